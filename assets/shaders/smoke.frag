// A soft, lumpy smoke puff, lit from above by the night's ambient and the hero's lantern,
// fading where it meets the ground and into the fog. Drawn with ordinary alpha blending,
// back to front.
in vec3 vWorldPos;
in vec2 vCorner;
in vec2 vPattern;
in float vSeed;
in float vGround;
in vec4 vColor;
out vec4 fragColor;

uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientTop;
uniform vec3 uAmbientBottom;
uniform vec3 uLanternColor;
uniform float uLanternRadius;
uniform vec3 uFogColor;
uniform vec3 uFogCenter;
uniform float uFogStart;
uniform float uFogDensity;
uniform float uFogClear;
uniform float uFogFar;
uniform float uTime;
uniform float uAlpha;

float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

float valueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1.0, 0.0)), u.x), mix(hash12(i + vec2(0.0, 1.0)), hash12(i + vec2(1.0, 1.0)), u.x), u.y);
}

float distanceFog(vec3 p) {
    float d = length(p.xz - uFogCenter.xz);
    float k = max(d - uFogStart, 0.0) * uFogDensity * (1.0 - clamp(uFogClear, 0.0, 1.0));
    float near = 1.0 - exp(-k * k);
    float far = smoothstep(uFogFar * 0.55, uFogFar, length(p - uCameraPos));
    return clamp(max(near, far), 0.0, 1.0);
}

void main() {
    vec2 q = vPattern * 1.7 + vec2(vSeed * 3.1, vSeed * 1.7);
    float lumps = valueNoise(q + vec2(0.0, -uTime * 0.25)) * 0.65 + valueNoise(q * 2.3 - uTime * 0.4) * 0.35;
    float r = length(vCorner);
    float body = 1.0 - smoothstep(0.3, 1.0, r + (lumps - 0.5) * 0.45);
    if (body <= 0.0) discard;

    // Fake volume: the puff's upper side faces the sky, its lower side the ground.
    float top = clamp(vCorner.y * 0.5 + 0.5, 0.0, 1.0);
    vec3 light = mix(uAmbientBottom, uAmbientTop, top) + uLightColor * 0.25 * clamp(-uLightDir.y, 0.0, 1.0) * top;
    float lantern = 1.0 - smoothstep(0.2 * uLanternRadius, max(uLanternRadius, 0.01), length(vWorldPos.xz - uFogCenter.xz));
    light += uLanternColor * lantern * lantern * 0.9;
    vec3 color = vColor.rgb * light * (0.8 + 0.4 * lumps);

    float groundFade = smoothstep(0.0, 0.35, vWorldPos.y - vGround);
    float fog = distanceFog(vWorldPos);
    float alpha = vColor.a * body * groundFade * (1.0 - 0.8 * fog) * clamp(uAlpha, 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), clamp(alpha, 0.0, 1.0));
}
