// Night sky behind the world: the view ray of each pixel is rebuilt from the inverse
// view-projection. Zenith-to-horizon gradient with a glow low on the horizon, twinkling stars,
// the moon with its halo, drifting clouds and -- over floating land -- a sea of clouds far
// below. Near the horizon everything sinks into the fog colour, so the sky meets the fogged
// world without a seam.
in vec2 vNdc;
out vec4 fragColor;

uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGlow;
uniform vec3 uFogColor;
uniform vec3 uMoonDir;
uniform vec3 uMoonColor;
uniform float uMoonSize;  // the moon's disc: 1 - cos(angular radius)
uniform float uStars;
uniform vec3 uCloudColor;
uniform float uClouds;
uniform float uSea;
uniform float uSeaY;
uniform vec3 uSeaColor;
uniform float uTime;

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

float fbm(vec2 p) {
    float sum = 0.0;
    float amp = 0.5;
    for (int i = 0; i < 4; ++i) {
        sum += amp * valueNoise(p);
        p = p * 2.03 + vec2(17.1, 9.7);
        amp *= 0.5;
    }
    return sum;
}

vec3 viewRay() {
    vec4 nearPoint = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    return normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
}

// Stars on a grid of direction cells: one candidate per cell, few lit, each twinkling.
float stars(vec3 d) {
    vec2 cell = vec2(atan(d.z, d.x) * 60.0, d.y * 95.0);
    vec2 id = floor(cell);
    float pick = hash12(id);
    if (pick < 0.93) return 0.0;
    vec2 centre = id + 0.2 + 0.6 * vec2(hash12(id + 3.1), hash12(id + 7.7));
    float dot_ = 1.0 - smoothstep(0.0, 0.22, length(cell - centre));
    float twinkle = 0.65 + 0.35 * sin(uTime * (1.5 + 3.0 * pick) + pick * 40.0);
    return dot_ * twinkle * (pick - 0.93) / 0.07;
}

void main() {
    vec3 d = viewRay();
    float up = d.y;

    vec3 sky = mix(uSkyHorizon, uSkyZenith, pow(clamp(up, 0.0, 1.0), 0.55));
    sky += uSkyGlow * exp(-abs(up) * 7.0) * 0.8;

    vec3 moonDir = normalize(uMoonDir);
    float away = 1.0 - dot(d, moonDir);
    float size = max(uMoonSize, 1e-5);
    float disc = 1.0 - smoothstep(size * 0.8, size, away);
    float halo = exp(-away / (size * 14.0)) * 0.35 + exp(-away / (size * 120.0)) * 0.08;

    // Clouds: a noise layer seen through the ray's slope, drifting slowly.
    float cloud = 0.0;
    if (up > 0.0) {
        vec2 uv = d.xz / (up + 0.12) * 1.6 + vec2(uTime * 0.012, uTime * 0.005);
        cloud = smoothstep(0.55 - 0.35 * uClouds, 0.95, fbm(uv)) * clamp(uClouds, 0.0, 1.0);
        cloud *= smoothstep(0.0, 0.15, up);
    }
    float starLight = up > 0.0 ? stars(d) * clamp(uStars, 0.0, 2.0) * smoothstep(0.02, 0.25, up) : 0.0;

    vec3 color = sky + vec3(0.85, 0.9, 1.0) * starLight * (1.0 - cloud) * (1.0 - disc);
    // The moon: a faintly mottled disc, the halo lighting the cloud edges.
    float mottle = 0.85 + 0.15 * valueNoise(d.xy / size * 0.6);
    color = mix(color, uMoonColor * mottle * 1.3, disc * (1.0 - 0.7 * cloud));
    color += uMoonColor * halo;
    vec3 cloudLit = uCloudColor + uMoonColor * halo * 1.5;
    color = mix(color, cloudLit, cloud * 0.9);

    // Below the horizon: the sea of clouds when asked, else the fog.
    if (up < 0.0) {
        vec3 below = uFogColor;
        if (uSea > 0.5 && uCameraPos.y > uSeaY) {
            float t = (uSeaY - uCameraPos.y) / up;
            vec2 hit = uCameraPos.xz + d.xz * t;
            float billow = fbm(hit * 0.018 + vec2(uTime * 0.01, 0.0));
            vec3 sea = uSeaColor * (0.75 + 0.45 * billow) + uMoonColor * halo * 0.6;
            below = mix(sea, uFogColor, smoothstep(150.0, 1400.0, t));
        }
        color = mix(color, below, smoothstep(0.0, -0.03, up));
    }
    // The horizon band melts into the fog.
    float band = exp(-abs(up) * 18.0) * 0.6;
    color = mix(color, uFogColor, band);
    // Only the moon, its halo and the stars glow in the bloom; the sky's own light does not.
    float glow = (disc * (1.0 - 0.7 * cloud) + halo * 1.5 + starLight) * (1.0 - band);
    fragColor = vec4(color, clamp(up < 0.0 ? 0.0 : glow, 0.0, 1.0));
}
