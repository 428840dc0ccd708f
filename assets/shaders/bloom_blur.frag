// One direction of a separable Gaussian blur (sigma about 2 texels). Nine taps are read as
// five: the outer pairs sit between texels so that linear filtering blends them.
uniform sampler2D uTexture;
uniform vec2 uDirection;  // one texel along the blur axis

in vec2 vUV;
out vec4 fragColor;

const float kOffset1 = 1.3846153846;
const float kOffset2 = 3.2307692308;
const float kWeight0 = 0.2270270270;
const float kWeight1 = 0.3162162162;
const float kWeight2 = 0.0702702703;

void main() {
    vec3 sum = texture(uTexture, vUV).rgb * kWeight0;
    sum += texture(uTexture, vUV + uDirection * kOffset1).rgb * kWeight1;
    sum += texture(uTexture, vUV - uDirection * kOffset1).rgb * kWeight1;
    sum += texture(uTexture, vUV + uDirection * kOffset2).rgb * kWeight2;
    sum += texture(uTexture, vUV - uDirection * kOffset2).rgb * kWeight2;
    fragColor = vec4(sum, 1.0);
}
