// Flames and sparks: the shared quad (corners at +-1) turned to the camera with its up side
// kept as close to world up as the view allows, so flames rise even seen from above. Copy
// record:
//   6: quad centre x, y, z; size (metres per corner unit)
//   7: seed; kind (0 flame, 1 spark); shape (vertical stretch of a flame); 0
//   8, 9: unused (not read)
//   10: colour rgb, alpha
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;  // all (0, 0, 1): part of the mesh layout, not needed here
layout(location = 6) in vec4 aPlace;
layout(location = 7) in vec4 aParams;
layout(location = 10) in vec4 aColor;

uniform mat4 uViewProj;
uniform vec3 uCameraPos;

out vec3 vWorldPos;
out vec2 vCorner;
out float vSeed;
out float vKind;
out vec4 vColor;

void main() {
    vec3 centre = aPlace.xyz;
    vec3 toCamera = uCameraPos - centre;
    vec3 view = length(toCamera) > 1e-4 ? normalize(toCamera) : vec3(0.0, 0.0, 1.0);
    vec3 right = cross(vec3(0.0, 1.0, 0.0), view);
    right = dot(right, right) > 1e-6 ? normalize(right) : vec3(1.0, 0.0, 0.0);
    vec3 up = cross(view, right);

    float stretch = aParams.y < 0.5 ? max(aParams.z, 0.5) : 1.0;
    vec3 world = centre + (right * aPosition.x + up * aPosition.y * stretch) * aPlace.w;

    vWorldPos = world;
    vCorner = aPosition.xy;
    vSeed = aParams.x;
    vKind = aParams.y;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
