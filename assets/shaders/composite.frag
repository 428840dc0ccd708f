// The final image: scene plus bloom, a vignette that darkens towards the corners, and the
// screen ripple of a portal passage, a ring that widens from its centre as its strength fades
// while it bends the picture a little and tints it.
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomStrength;
uniform float uVignette;
uniform float uRipple;        // 1 when the ripple starts, falling to 0
uniform vec2 uRippleCenter;   // screen texture coordinates
uniform vec3 uRippleColor;
uniform float uAspect;        // window width / height

in vec2 vUV;
out vec4 fragColor;

void main() {
    vec2 uv = vUV;
    float ring = 0.0;
    if (uRipple > 0.0) {
        // Distances in units of the screen height, so the ring stays round.
        vec2 d = (vUV - uRippleCenter) * vec2(uAspect, 1.0);
        float dist = length(d);
        float radius = 0.05 + 0.95 * (1.0 - clamp(uRipple, 0.0, 1.0));
        float width = 0.04 + 0.08 * (1.0 - clamp(uRipple, 0.0, 1.0));
        float x = (dist - radius) / width;
        ring = exp(-x * x) * clamp(uRipple, 0.0, 1.0);
        vec2 outward = dist > 1e-5 ? d / dist : vec2(0.0);
        uv += outward * vec2(1.0 / max(uAspect, 1e-4), 1.0) * ring * 0.02 * sin(x * 3.0);
    }

    vec3 color = texture(uScene, uv).rgb + texture(uBloom, uv).rgb * uBloomStrength;

    // 0 at the centre, 1 in the corners, measured round in screen space.
    vec2 v = (vUV - 0.5) * vec2(uAspect, 1.0);
    float r = length(v) / length(vec2(0.5 * uAspect, 0.5));
    color *= 1.0 - uVignette * smoothstep(0.4, 1.2, r);

    color += uRippleColor * ring * 0.6;
    fragColor = vec4(color, 1.0);
}
