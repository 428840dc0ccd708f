// Bright pass into a quarter-size target. Four bilinear taps one scene texel off the centre
// cover the 4 x 4 scene texels under this pixel; each tap keeps only what glows: the world
// programs write each pixel's glow share into the scene's alpha (self-lit parts, glowing
// material, fire, decals, the moon), so lit ground, walls, sky and fog add nothing however
// bright a world is lit, and small highlights survive the downsampling.
uniform sampler2D uTexture;
uniform vec2 uTexel;  // one scene texel

in vec2 vUV;
out vec4 fragColor;

// The scene is stored in 8 bits, so nothing is brighter than 1: what of a glowing pixel lies
// above the threshold is stretched back to the full range, and white glow blooms at full
// strength while dim glowing parts add little.
const float kThreshold = 0.35;
const float kKnee = 0.1;  // half-width of the soft bend around the threshold

vec3 brightPart(vec3 c) {
    float brightness = max(c.r, max(c.g, c.b));
    float soft = clamp(brightness - kThreshold + kKnee, 0.0, 2.0 * kKnee);
    soft = soft * soft / (4.0 * kKnee);
    float excess = max(soft, brightness - kThreshold) / (1.0 - kThreshold);
    return c * (excess / max(brightness, 1e-4));
}

vec3 glowPart(vec2 uv) {
    vec4 s = texture(uTexture, uv);
    return brightPart(s.rgb) * clamp(s.a, 0.0, 1.0);
}

void main() {
    vec3 sum = glowPart(vUV + uTexel * vec2(-1.0, -1.0));
    sum += glowPart(vUV + uTexel * vec2(1.0, -1.0));
    sum += glowPart(vUV + uTexel * vec2(-1.0, 1.0));
    sum += glowPart(vUV + uTexel * vec2(1.0, 1.0));
    fragColor = vec4(sum * 0.25, 1.0);
}
