// Effect models (bolts, skulls, coins, crystals ...) drawn in batches. The models are unskinned:
// their vertices already sit in the model's own space, so the joint inputs are declared only to
// keep the shared vertex layout. Each copy brings its matrix (6 to 9) and colour with its glow
// value (10).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
layout(location = 5) in float aGlow;
layout(location = 6) in vec4 aInstance0;
layout(location = 7) in vec4 aInstance1;
layout(location = 8) in vec4 aInstance2;
layout(location = 9) in vec4 aInstance3;
layout(location = 10) in vec4 aExtra;  // colour rgb, glow

uniform mat4 uViewProj;

out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vLocalPos;
out vec2 vUV;
out vec3 vColor;
out float vEmissive;
out float vFlash;
out float vGlow;
out float vHue;
out float vBurn;
out vec2 vFoliage;
out float vHeadCut;

mat3 normalMatrix(mat4 m) {
    vec3 c0 = m[0].xyz, c1 = m[1].xyz, c2 = m[2].xyz;
    return mat3(c0 / max(dot(c0, c0), 1e-12), c1 / max(dot(c1, c1), 1e-12), c2 / max(dot(c2, c2), 1e-12));
}

void main() {
    mat4 model = mat4(aInstance0, aInstance1, aInstance2, aInstance3);
    vec4 world = model * vec4(aPosition, 1.0);

    vWorldPos = world.xyz;
    vNormal = normalMatrix(model) * aNormal;
    vLocalPos = aPosition;
    vUV = aUV;
    vColor = aExtra.rgb;
    vEmissive = aExtra.a;
    vFlash = 0.0;
    vGlow = aGlow;
    vHue = 0.0;
    vBurn = 0.0;
    vFoliage = vec2(0.0);
    vHeadCut = 0.0;
    gl_Position = uViewProj * world;
}
