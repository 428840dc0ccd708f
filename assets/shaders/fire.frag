// Fire in premultiplied alpha (blended with one, one minus source alpha): a flame is a licking
// teardrop whose noise scrolls upwards, white-yellow at the core, orange, then deep red at the
// edges, and adds more light than it covers; a spark is a small hot dot. Both fade into the fog.
in vec3 vWorldPos;
in vec2 vCorner;
in float vSeed;
in float vKind;
in vec4 vColor;
out vec4 fragColor;

uniform vec3 uCameraPos;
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
    vec2 q = vCorner;
    float heat;
    vec3 color;
    float cover;
    if (vKind > 0.5) {
        heat = 1.0 - smoothstep(0.0, 1.0, length(q));
        heat *= heat;
        color = vColor.rgb * (1.0 + heat);
        cover = heat * 0.5;
    } else {
        // y runs 0 at the base to 1 at the tip; the flame narrows and wavers as it rises.
        float y = q.y * 0.5 + 0.5;
        float t = uTime * 2.4 + vSeed * 7.0;
        float sway = (valueNoise(vec2(y * 3.0 - t, vSeed)) - 0.5) * 0.5 * y;
        // Teardrop: a rounded base, widest low down, drawn out to a point.
        float width = 0.85 * pow(max(1.0 - y, 0.0), 0.75) * sqrt(clamp(y / 0.2, 0.0, 1.0)) + 0.02;
        float body = 1.0 - smoothstep(width * 0.25, width, abs(q.x - sway));
        float tongues = valueNoise(vec2(q.x * 3.0 + vSeed * 5.0, y * 4.0 - t * 1.6));
        heat = body * smoothstep(1.05, 0.15, y + (tongues - 0.5) * 0.7);
        vec3 hot = vec3(1.0, 0.92, 0.6);
        vec3 warm = vec3(1.0, 0.5, 0.12);
        vec3 deep = vec3(0.65, 0.12, 0.04);
        color = heat > 0.6 ? mix(warm, hot, (heat - 0.6) / 0.4) : mix(deep, warm, heat / 0.6);
        color *= vColor.rgb * 1.3;
        cover = smoothstep(0.05, 0.5, heat) * 0.45;
    }
    if (heat <= 0.003) discard;
    float fade = (1.0 - distanceFog(vWorldPos)) * clamp(vColor.a * uAlpha, 0.0, 1.0);
    fragColor = vec4(color * heat * fade, cover * fade);
}
