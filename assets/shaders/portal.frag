// The portal's face: the view rendered through the portal, sampled at this pixel's place on the
// screen, shown through a swirling veil in the portal's colour. uShow fades from the bare swirl
// (no view yet) to the clear view; the rim of the arch glows; uOpen brightens the veil while
// the portal is still opening.
in vec3 vLocal;
in float vRipple;
out vec4 fragColor;

uniform sampler2D uView;
uniform vec2 uInvTarget;  // 1 / size of the target holding the view
uniform vec2 uHalf;
uniform float uOpen;
uniform float uShow;
uniform float uTime;
uniform vec3 uColor;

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

// Distance inside the arch outline: a rectangle topped by a half circle of radius hx (for a
// portal lower than half its width, a half ellipse over the whole height, as the mesh is built).
float insideArch(vec2 q, vec2 h) {
    float sides = h.x - abs(q.x);
    float bottom = q.y + h.y;
    float topRadius = min(h.x, 2.0 * h.y);
    float shoulder = h.y - topRadius;
    float top = q.y > shoulder ? (1.0 - length(vec2(q.x / h.x, (q.y - shoulder) / topRadius))) * topRadius : h.y - q.y;
    return min(min(sides, bottom), top);
}

// The rim's width. A camera that looks at its hero through a portal keeps its line of sight at
// least 0.2 m inside the opening, so the rim glows within that margin and never hides the hero.
const float kRim = 0.2;

void main() {
    vec2 h = max(uHalf, vec2(0.01));
    vec2 q = vLocal.xy;
    float inside = insideArch(q, h);
    float edge = 1.0 - smoothstep(0.0, min(0.35 * min(h.x, h.y), kRim), inside);

    // Swirl: noise in polar coordinates about the arch's middle, turning inwards.
    vec2 c = q - vec2(0.0, -0.15 * h.y);
    float radius = length(c / h.x);
    float angle = atan(c.y, c.x);
    float swirl = valueNoise(vec2(angle * 2.0 + radius * 3.0 - uTime * 1.6, radius * 4.0 - uTime * 0.7));
    swirl = swirl * 0.7 + 0.3 * valueNoise(vec2(angle * 5.0 - uTime * 2.3, radius * 9.0));
    vec3 veil = uColor * (0.35 + 0.9 * swirl) + uColor * vRipple * 0.5;

    // The view, nudged by the swirl and the ripple.
    vec2 screen = gl_FragCoord.xy * uInvTarget;
    vec2 nudge = (vec2(swirl, valueNoise(q * 3.0 + uTime)) - 0.5) * 0.012 * (1.0 - uShow * 0.6) + vRipple * 0.01;
    vec4 view = texture(uView, screen + nudge);

    float show = clamp(uShow, 0.0, 1.0) * (1.0 - edge * 0.85);
    vec3 color = mix(veil, view.rgb, show);
    float opening = 1.0 - clamp(uOpen, 0.0, 1.0);
    color += uColor * (edge * 1.2 + opening * 0.6);
    // The glow share for the bloom: the veil and the rim glow, the view keeps the glow of what
    // it shows.
    float glow = mix(0.8, view.a, show) + edge + opening * 0.5;
    fragColor = vec4(color, clamp(glow, 0.0, 1.0));
}
