// Bright pass into a quarter-size target. Four bilinear taps one scene texel off the centre
// cover the 4 x 4 scene texels under this pixel; each tap keeps only what lies above a soft
// threshold, so small highlights survive the downsampling and dim areas add nothing.
uniform sampler2D uTexture;
uniform vec2 uTexel;  // one scene texel

in vec2 vUV;
out vec4 fragColor;

// The scene is stored in 8 bits, so nothing is brighter than 1: what lies above the threshold
// is stretched back to the full range, and white blooms at full strength.
const float kThreshold = 0.6;
const float kKnee = 0.2;  // half-width of the soft bend around the threshold

vec3 brightPart(vec3 c) {
    float brightness = max(c.r, max(c.g, c.b));
    float soft = clamp(brightness - kThreshold + kKnee, 0.0, 2.0 * kKnee);
    soft = soft * soft / (4.0 * kKnee);
    float excess = max(soft, brightness - kThreshold) / (1.0 - kThreshold);
    return c * (excess / max(brightness, 1e-4));
}

void main() {
    vec3 sum = brightPart(texture(uTexture, vUV + uTexel * vec2(-1.0, -1.0)).rgb);
    sum += brightPart(texture(uTexture, vUV + uTexel * vec2(1.0, -1.0)).rgb);
    sum += brightPart(texture(uTexture, vUV + uTexel * vec2(-1.0, 1.0)).rgb);
    sum += brightPart(texture(uTexture, vUV + uTexel * vec2(1.0, 1.0)).rgb);
    fragColor = vec4(sum * 0.25, 1.0);
}
