// One triangle that covers the whole viewport, made from the vertex index alone (drawn with
// three vertices and no attributes). Its corners are (-1,-1), (3,-1) and (-1,3); the texture
// coordinates run 0..1 across the visible part.
out vec2 vUV;

void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
