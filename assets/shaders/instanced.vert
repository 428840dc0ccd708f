// One mesh drawn many times: foliage, batched spheres and particles, blob shadows. Each copy
// brings its model matrix (locations 6 to 9) and its colour with one value (location 10); the
// value is the copy's glow (0 = plainly lit, 1 = fully self-lit).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 6) in vec4 aInstance0;
layout(location = 7) in vec4 aInstance1;
layout(location = 8) in vec4 aInstance2;
layout(location = 9) in vec4 aInstance3;
layout(location = 10) in vec4 aExtra;  // colour rgb, glow

uniform mat4 uViewProj;
uniform float uTime;

// Foliage: uSway is how far the kind bends in the wind, uFoliage how much it is shaded as grass
// (darker at the root, brighter and light-fringed at the tip).
uniform float uSway;
uniform float uFoliage;

// Ground conforming, as in basic.vert (the blob shadows use it).
uniform float uConform;
uniform sampler2D uHeightMap;
uniform vec3 uHeightInfo;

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

float groundHeight(vec2 xz) {
    ivec2 size = max(textureSize(uHeightMap, 0), ivec2(1));
    vec2 g = clamp((xz - uHeightInfo.xy) / max(uHeightInfo.z, 1e-4), vec2(0.0), vec2(size - 1));
    ivec2 i0 = ivec2(floor(g));
    ivec2 i1 = min(i0 + 1, size - 1);
    vec2 f = g - vec2(i0);
    float h00 = texelFetch(uHeightMap, i0, 0).r;
    float h10 = texelFetch(uHeightMap, ivec2(i1.x, i0.y), 0).r;
    float h01 = texelFetch(uHeightMap, ivec2(i0.x, i1.y), 0).r;
    float h11 = texelFetch(uHeightMap, i1, 0).r;
    return mix(mix(h00, h10, f.x), mix(h01, h11, f.x), f.y);
}

mat3 normalMatrix(mat4 m) {
    vec3 c0 = m[0].xyz, c1 = m[1].xyz, c2 = m[2].xyz;
    return mat3(c0 / max(dot(c0, c0), 1e-12), c1 / max(dot(c1, c1), 1e-12), c2 / max(dot(c2, c2), 1e-12));
}

// Tallest grass blade of the tuft mesh; the tip factor runs 0 at the root to 1 there.
const float kBladeHeight = 0.55;

void main() {
    mat4 model = mat4(aInstance0, aInstance1, aInstance2, aInstance3);
    vec4 world = model * vec4(aPosition, 1.0);
    float tip = clamp(aPosition.y / kBladeHeight, 0.0, 1.0);

    if (uSway > 0.0) {
        // Slow swell plus quicker flutter; the phase runs across the field so gusts travel.
        vec2 root = model[3].xz;
        float phase = dot(root, vec2(0.21, 0.17));
        float gust = sin(uTime * 0.7 + dot(root, vec2(0.045, 0.03))) * 0.5 + 0.5;
        float swell = sin(uTime * 1.8 + phase) * (0.45 + 0.55 * gust);
        float flutter = sin(uTime * 4.3 + phase * 2.7) * 0.2;
        float height = length(model[1].xyz);  // the tuft's vertical scale
        vec2 bend = vec2(0.93, 0.37) * swell + vec2(-0.37, 0.93) * flutter;
        world.xz += bend * (uSway * 0.35 * tip * tip * height);
    }
    if (uConform > 0.0) world.y += groundHeight(world.xz) + uConform;

    vWorldPos = world.xyz;
    vNormal = normalMatrix(model) * aNormal;
    vLocalPos = aPosition;
    vUV = vec2(0.0);
    vColor = aExtra.rgb;
    vEmissive = aExtra.a;
    vFlash = 0.0;
    vGlow = 0.0;
    vHue = 0.0;
    vBurn = 0.0;
    vFoliage = vec2(uFoliage, tip);
    vHeadCut = 0.0;
    gl_Position = uViewProj * world;
}
