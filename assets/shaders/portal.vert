// The surface of an arched portal: a flat arch (or, when the camera is about to pass through,
// the same arch extruded backwards into a short tunnel). A ripple runs over the surface from
// the point where something passed through it.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;  // all (0, 0, 1): part of the mesh layout, not needed here

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec2 uHalf;   // half width and half height of the opening
uniform vec3 uWave;   // ripple point x, y on the surface; ripple age in seconds (< 0: none)
uniform float uTime;

out vec3 vLocal;
out float vRipple;

const float kRippleLife = 1.4;

void main() {
    vec3 local = aPosition;
    float ripple = 0.0;
    if (uWave.z >= 0.0 && uWave.z < kRippleLife) {
        float d = length(local.xy - uWave.xy);
        float front = d - uWave.z * 3.5;
        float fade = 1.0 - uWave.z / kRippleLife;
        ripple = sin(front * 7.0) * exp(-front * front * 1.5) * fade;
    }
    // A slow breathing of the surface, strongest in the middle of the opening.
    vec2 rel = local.xy / max(uHalf, vec2(0.01));
    float middle = clamp(1.0 - dot(rel, rel), 0.0, 1.0);
    float breath = sin(uTime * 1.3 + rel.y * 2.0) * 0.03 * middle;
    if (local.z > -0.5) local.z += ripple * 0.12 + breath;  // the front face only, not a tunnel's back

    vLocal = aPosition;
    vRipple = ripple;
    gl_Position = uViewProj * (uModel * vec4(local, 1.0));
}
