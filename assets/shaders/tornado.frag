// Streaks of wind running up and around the funnel, fading at its foot and mouth and thinning
// where the wall is seen face-on. uDark 1: the dark, shadowy layers, alpha-blended. uDark 0:
// the bright layers, added to the image (blended one, one), so their colour is premultiplied
// and their alpha is 0 to leave the target's alpha alone.
in vec3 vWorldPos;
in vec3 vNormal;
in float vHeight;
in float vAngle;
in float vLayer;
in vec4 vColor;
out vec4 fragColor;

uniform float uDark;
uniform vec3 uCameraPos;
uniform vec3 uAmbientTop;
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

// Noise that wraps around the funnel: period 'period' cells in x.
float wrappedNoise(vec2 p, float period) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float x0 = mod(i.x, period), x1 = mod(i.x + 1.0, period);
    return mix(mix(hash12(vec2(x0, i.y)), hash12(vec2(x1, i.y)), u.x),
               mix(hash12(vec2(x0, i.y + 1.0)), hash12(vec2(x1, i.y + 1.0)), u.x), u.y);
}

float distanceFog(vec3 p) {
    float d = length(p.xz - uFogCenter.xz);
    float k = max(d - uFogStart, 0.0) * uFogDensity * (1.0 - clamp(uFogClear, 0.0, 1.0));
    float near = 1.0 - exp(-k * k);
    float far = smoothstep(uFogFar * 0.55, uFogFar, length(p - uCameraPos));
    return clamp(max(near, far), 0.0, 1.0);
}

void main() {
    const float kCells = 12.0;
    float around = vAngle / 6.2831853 * kCells;
    float climb = vHeight * 5.0 - uTime * (1.2 + 0.5 * vLayer);
    float streak = wrappedNoise(vec2(around + vHeight * 4.0, climb), kCells);
    streak = smoothstep(0.35, 0.85, streak * 0.7 + wrappedNoise(vec2(around * 2.0, climb * 2.0 + 3.0), kCells * 2.0) * 0.3);

    vec3 view = normalize(uCameraPos - vWorldPos);
    float edgeOn = 1.0 - abs(dot(normalize(vNormal), view));
    float ends = smoothstep(0.0, 0.1, vHeight) * (1.0 - smoothstep(0.8, 1.0, vHeight));
    float amount = (0.35 + 0.65 * edgeOn) * ends * (0.25 + 0.75 * streak) * vColor.a * clamp(uAlpha, 0.0, 1.0);
    float fog = distanceFog(vWorldPos);

    if (uDark > 0.5) {
        vec3 color = vColor.rgb * (0.7 + 0.3 * uAmbientTop);
        fragColor = vec4(mix(color, uFogColor, fog), clamp(amount * (1.0 - 0.6 * fog), 0.0, 1.0));
    } else {
        fragColor = vec4(vColor.rgb * amount * 1.4 * (1.0 - fog), clamp(amount * (1.0 - fog), 0.0, 1.0));
    }
}
