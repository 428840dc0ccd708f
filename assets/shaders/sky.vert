// The sky: one triangle over the whole viewport from the vertex index alone (three vertices, no
// attributes), placed on the far plane so that it only fills what the world left empty
// (drawn with depth test LEQUAL and no depth writes).
out vec2 vNdc;

void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));  // (0,0) (2,0) (0,2)
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
