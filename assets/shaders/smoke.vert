// Smoke puffs: the shared quad (corners at +-1) turned to face the camera. Copy record:
//   6: puff centre x, y, z; size (half width of the quad)
//   7: billboard rotation; seed; ground height under the puff; 1
//   8, 9: unused (not read)
//   10: colour rgb, alpha
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;  // all (0, 0, 1): part of the mesh layout, not needed here
layout(location = 6) in vec4 aPuff;
layout(location = 7) in vec4 aParams;
layout(location = 10) in vec4 aColor;

uniform mat4 uViewProj;
uniform vec3 uCameraPos;

out vec3 vWorldPos;
out vec2 vCorner;   // unrotated corner, -1..1: the puff's outline
out vec2 vPattern;  // rotated corner: the puff's texture
out float vSeed;
out float vGround;
out vec4 vColor;

void main() {
    vec3 centre = aPuff.xyz;
    vec3 toCamera = uCameraPos - centre;
    vec3 view = length(toCamera) > 1e-4 ? normalize(toCamera) : vec3(0.0, 0.0, 1.0);
    vec3 right = cross(vec3(0.0, 1.0, 0.0), view);
    right = dot(right, right) > 1e-6 ? normalize(right) : vec3(1.0, 0.0, 0.0);
    vec3 up = cross(view, right);

    float c = cos(aParams.x), s = sin(aParams.x);
    vec2 turned = vec2(c * aPosition.x - s * aPosition.y, s * aPosition.x + c * aPosition.y);
    vec3 world = centre + (right * aPosition.x + up * aPosition.y) * aPuff.w;

    vWorldPos = world;
    vCorner = aPosition.xy;
    vPattern = turned;
    vSeed = aParams.y;
    vGround = aParams.z;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
