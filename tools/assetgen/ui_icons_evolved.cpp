// The 28 evolved weapon icons (icons 56-83): the weapon grown into its evolved form, drawn over
// a gold burst so an evolution reads apart from the plain weapon at a glance.
#include <cmath>

#include "tools/assetgen/ui_icons.h"
#include "tools/assetgen/ui_motifs.h"

namespace assetgen::ui {
namespace {

// Coordinates run about -1 to 1 around the centre with y growing downwards, and later shapes land
// on top of earlier ones, so the order of calls decides what hides what.
void hailOfBolts(Canvas& c, Color w) {
    for (int i = 0; i < 3; ++i) {
        // The i % 2 term drops the middle bolt: the centres come out at (-0.45, -0.15), (0, 0.1)
        // and (0.45, -0.15).
        const V2 at{-0.45f + 0.45f * float(i), -0.15f + 0.25f * float(i % 2)};
        bolt(c, Xf{at, 0.62f, 2.0f}, pal::kWood, lighten(w, 0.35f), w);
    }
}

void ringOfSouls(Canvas& c, Color w) {
    c.draw(ring({0, 0}, 0.62f, 0.06f), w);
    const Color bone = mix(pal::kBone, w, 0.3f);
    // The skulls sit on the ring's own radius of 0.62, a quarter turn apart from -kPi / 2 at the
    // top. Change both radii together or the skulls leave the ring.
    for (int i = 0; i < 4; ++i)
        skull(c, Xf{polar({0, 0}, 0.62f, -kPi / 2 + float(i) * kPi / 2), 0.3f, 0}, bone, w, true);
    c.glow({0, 0}, 0.45f, w, 0.8f);
}

void drainingMist(Canvas& c, Color w) {
    c.draw(Xf{{0, -0.3f}, 0.75f, 0}(cloudShape()), mix({0.3f, 0.38f, 0.2f}, w, 0.5f));
    c.draw(Xf{{-0.25f, -0.1f}, 0.45f, 0}(cloudShape()), mix({0.4f, 0.5f, 0.25f}, w, 0.6f), plainStyle());
    c.draw(heart({0.05f, 0.55f}, 0.3f), pal::kBlood);
    for (float x : {-0.25f, 0.35f}) c.draw(drop({x, 0.5f}, 0.07f, false), pal::kBlood, detailStyle());
}

void storm(Canvas& c, Color w) {
    // Both flashes go down before the clouds, so the clouds cover their upper ends and the
    // lightning seems to come out from underneath.
    lightning(c, Xf{{-0.35f, 0.35f}, 0.5f, 0.1f}, w);
    lightning(c, Xf{{0.35f, 0.4f}, 0.45f, -0.1f}, w);
    c.draw(Xf{{0, -0.42f}, 0.82f, 0}(cloudShape()), {0.22f, 0.22f, 0.3f});
    c.draw(Xf{{0.1f, -0.5f}, 0.45f, 0}(cloudShape()), {0.32f, 0.33f, 0.42f}, plainStyle());
}

void reapersBlade(Canvas& c, Color w) {
    c.draw(capsule({-0.6f, 0.95f}, {0.45f, -0.85f}, 0.07f), pal::kWood);
    // The outline is one continuous run: the outer curve goes from the top of the handle to the
    // tip at (-0.85, -0.35), the inner one returns from that tip to (0.36, -0.6), and the polygon
    // closes the short gap at the handle. Both curves must share the tip point.
    std::vector<V2> blade = {{0.45f, -0.85f}};
    appendQuad(blade, {0.45f, -0.85f}, {-0.2f, -1.05f}, {-0.85f, -0.35f}, 12);
    appendQuad(blade, {-0.85f, -0.35f}, {-0.25f, -0.72f}, {0.36f, -0.6f}, 12);
    c.draw(polygon(blade), mix(pal::kSteel, w, 0.3f));
    c.fill(capsule({0.3f, -0.82f}, {-0.3f, -0.8f}, 0.025f), {1, 1, 1}, 0.6f);
}

void seaOfFire(Canvas& c, Color w) {
    flameMotif(c, Xf{{-0.5f, 0.12f}, 0.5f, 0}, pal::kFlameOuter, w, pal::kFlameCore, -0.2f);
    flameMotif(c, Xf{{0.5f, 0.15f}, 0.48f, 0}, pal::kFlameOuter, w, pal::kFlameCore, 0.2f);
    flameMotif(c, Xf{{0, -0.05f}, 0.62f, 0}, pal::kFlameOuter, w, pal::kFlameCore, 0.1f);
    std::vector<V2> wave = {{-0.95f, 0.7f}};
    for (int i = 0; i < 4; ++i) {
        // Each crest starts where the last one ended, at x -0.95, -0.475, 0 and 0.475, so four
        // steps of 0.475 finish at 0.95 and span the icon evenly. Ends stay at y 0.7 while the
        // middle point at 0.5 pulls the curve upwards.
        const float x0 = -0.95f + 0.475f * float(i);
        appendQuad(wave, {x0, 0.7f}, {x0 + 0.24f, 0.5f}, {x0 + 0.475f, 0.7f}, 5);
    }
    c.draw(strokePath(wave, 0.1f, 0.1f), pal::kFlameOuter);
}

void thousandBlades(Canvas& c, Color w) {
    for (int i = 0; i < 8; ++i) {
        // One angle serves as both position and turn, so all eight daggers keep the same stance
        // towards the centre. The first is at the top and the rest follow every 45 degrees; the
        // gold disc then covers the middle.
        const float a = float(i) * kPi / 4 - kPi / 2;
        dagger(c, Xf{polar({0, 0}, 0.52f, a), 0.42f, a}, w, pal::kLeather);
    }
    c.draw(circle({0, 0}, 0.2f), pal::kGold);
}

void moonSickle(Canvas& c, Color w) {
    c.glow({0.1f, -0.2f}, 0.9f, w, 0.5f);
    c.draw(capsule({-0.1f, 0.1f}, {-0.65f, 0.92f}, 0.08f), pal::kBone);
    c.draw(Xf{{0.15f, -0.2f}, 0.85f, 2.3f}(crescentShape(0.35f)), lighten(w, 0.3f));
}

void choirOfSouls(Canvas& c, Color w) {
    const Color body = lighten(w, 0.35f), eyes = {0.05f, 0.18f, 0.25f};
    ghost(c, Xf{{-0.5f, -0.15f}, 0.45f, -0.15f}, body, eyes);
    ghost(c, Xf{{0.5f, -0.15f}, 0.45f, 0.15f}, body, eyes);
    c.glow({0, 0.1f}, 0.7f, w, 0.6f);
    // The front ghost comes after the glow, larger and paler than the two behind it, so the glow
    // tints the pair at the back but not this one.
    ghost(c, Xf{{0, 0.18f}, 0.6f, 0}, lighten(w, 0.55f), eyes);
}

void chainsOfTheDamned(Canvas& c, Color w) {
    const Color iron = mix({0.6f, 0.6f, 0.66f}, w, 0.35f);
    c.glow({0, 0}, 0.6f, w, 0.6f);
    for (int i = 0; i < 5; ++i) {
        // t walks along both diagonals at once as -0.74, -0.37, 0, 0.37 and 0.74: the links at (t,
        // t) form one chain and those at (t, -t) the other.
        const float t = -0.74f + 0.37f * float(i);
        // At i == 2 both chains would put a link at the centre, where the ring drawn after the
        // loop joins them instead.
        if (i == 2) continue;
        // Odd links get an extra quarter turn, so a link and its neighbour on the same arm lie
        // crosswise, as in a real chain.
        c.draw(Xf{{t, t}, 0.36f, kPi / 4 + (i % 2 ? kPi / 2 : 0)}(chainLinkShape()), iron);
        c.draw(Xf{{t, -t}, 0.36f, -kPi / 4 + (i % 2 ? kPi / 2 : 0)}(chainLinkShape()), iron);
    }
    c.draw(ring({0, 0}, 0.3f, 0.1f), lighten(iron, 0.15f));
}

void apocalypse(Canvas& c, Color w) {
    // The wide end of this trail runs from (-0.55, 0.05) to (0.05, 0.55), with its middle at about
    // (-0.25, 0.3). The skull is centred close to that and drawn last, so it hides the blunt edge
    // and only the streaming tail shows.
    c.draw(polygon({{-0.55f, 0.05f}, {0.95f, -0.95f}, {0.05f, 0.55f}}), w, plainStyle());
    c.fill(polygon({{-0.4f, 0.1f}, {0.7f, -0.75f}, {0.0f, 0.4f}}), pal::kFlameCore, 0.8f);
    skull(c, Xf{{-0.3f, 0.3f}, 0.62f, -0.5f}, {0.55f, 0.35f, 0.28f}, pal::kFlameMid, true);
}

void cryptGuardian(Canvas& c, Color w) {
    const Color stone = {0.45f, 0.43f, 0.48f};
    for (float side : {-1.0f, 1.0f}) {
        // Only x is multiplied by side, which mirrors the wing about the centre line. It also
        // reverses the direction of the outline, so polygon receives its points both clockwise and
        // anticlockwise here.
        std::vector<V2> wing = {{0.2f * side, -0.1f},  {0.95f * side, -0.75f}, {0.85f * side, -0.2f},
                                {0.95f * side, 0.05f}, {0.7f * side, 0.1f},    {0.75f * side, 0.35f},
                                {0.2f * side, 0.3f}};
        c.draw(polygon(wing), stone);
    }
    totem(c, Xf{{0, 0.08f}, 0.85f, 0}, {0.5f, 0.47f, 0.52f}, w);
}

void abyss(Canvas& c, Color w) {
    c.glow({0, 0}, 1.0f, w, 0.6f);
    vortex(c, Xf{{0, 0}, 0.95f, 0.5f}, w, 4, 0.12f);
    // The dark disc must follow the vortex, whose arms would otherwise run on into the middle. The
    // thin ring at radius 0.33 then marks the edge of the hole at 0.32.
    c.draw(circle({0, 0}, 0.32f), {0.04f, 0.02f, 0.07f}, plainStyle());
    c.fill(ring({0, 0}, 0.33f, 0.03f), lighten(w, 0.5f));
}

void fullMoon(Canvas& c, Color w) {
    c.glow({0, 0}, 1.0f, w, 0.7f);
    c.draw(circle({0, 0}, 0.72f), lighten(w, 0.4f));
    // Crater size grows slightly with distance from the vertical axis, and fabs keeps craters on
    // the left from shrinking: x -0.25 gives a radius of 0.11 and x 0.3 gives 0.112. Even the
    // farthest one reaches only about 0.55 from the centre, well inside the disc of 0.72.
    for (const V2& p : {V2{-0.25f, -0.2f}, V2{0.28f, 0.18f}, V2{-0.1f, 0.38f}, V2{0.3f, -0.32f}})
        c.fill(circle(p, 0.1f + 0.04f * std::fabs(p.x)), darken(lighten(w, 0.4f), 0.18f));
}

void permafrost(Canvas& c, Color w) {
    c.glow({0, 0}, 0.9f, w, 0.6f);
    snowflake(c, Xf{{0, 0}, 0.95f, 0}, lighten(w, 0.35f));
}

void runeOfDoom(Canvas& c, Color w) {
    c.glow({0, 0}, 0.95f, w, 0.6f);
    c.draw(ring({0, 0}, 0.82f, 0.06f) | ring({0, 0}, 0.62f, 0.035f), w);
    // The studs sit at 0.72, halfway between the rings at 0.82 and 0.62, one every 60 degrees.
    for (int i = 0; i < 6; ++i)
        c.draw(regular(polar({0, 0}, 0.72f, float(i) * kPi / 3), 0.07f, 4), lighten(w, 0.4f), detailStyle());
    runeGlyph(c, Xf{{0, 0}, 0.5f, 0}, w, 3);
}

void minefield(Canvas& c, Color w) {
    runeMine(c, Xf{{-0.45f, -0.35f}, 0.5f, 0}, w);
    runeMine(c, Xf{{0.45f, -0.35f}, 0.5f, 0}, w);
    // The nearest mine is larger and comes last, so it overlaps the two behind it.
    runeMine(c, Xf{{0, 0.32f}, 0.62f, 0}, w);
}

void bansheeScream(Canvas& c, Color w) {
    for (int i = 0; i < 2; ++i) {
        const float r = 0.75f + 0.2f * float(i);
        c.draw(arc({0, 0.1f}, r, 0.04f, -0.35f * kPi, 0.3f * kPi), lighten(w, 0.2f), detailStyle());
        // These angles mirror the arc above: an angle a becomes kPi - a, so -0.35 and 0.3 of kPi
        // turn into 1.35 and 0.7, given in rising order. Change one side and the other has to
        // follow.
        c.draw(arc({0, 0.1f}, r, 0.04f, 0.7f * kPi, 1.35f * kPi), lighten(w, 0.2f), detailStyle());
    }
    // The shroud leaves the circle at (-0.5, -0.2) and (0.5, -0.2), its widest points, so the
    // sides run on without a step. As a single shape, head and shroud show no seam between them.
    const Shape head =
        circle({0, -0.2f}, 0.5f) | polygon({{-0.5f, -0.2f}, {-0.35f, 0.85f}, {0, 0.6f}, {0.35f, 0.85f}, {0.5f, -0.2f}});
    c.draw(head, lighten(w, 0.2f));
    const Color dark = {0.06f, 0.12f, 0.1f};
    c.fill(ellipse({-0.18f, -0.25f}, 0.1f, 0.14f, 0.4f) | ellipse({0.18f, -0.25f}, 0.1f, 0.14f, -0.4f), dark);
    c.fill(ellipse({0, 0.18f}, 0.16f, 0.26f), dark);
}

void finalJudgment(Canvas& c, Color w) {
    c.glow({0, -0.45f}, 0.75f, w, 0.6f);
    // All three spears share the centre (0, 0.1) and differ only in angle, so they cross there and
    // fan out by 0.45 radians to either side of upright.
    for (float a : {-0.45f, 0.0f, 0.45f}) spear(c, Xf{{0.0f, 0.1f}, 0.85f, -kPi / 2 + a}, lighten(w, 0.2f), pal::kWood);
}

void soulHarvest(Canvas& c, Color w) {
    c.draw(ring({0, 0.05f}, 0.8f, 0.08f), w);
    // The ticks straddle the ring at the left, top and right. The ring's left edge is at x -0.8,
    // for instance, and its tick runs from -0.98 to -0.72.
    Shape ticks = capsule({0, -0.98f}, {0, -0.72f}, 0.06f) | capsule({-0.98f, 0.05f}, {-0.72f, 0.05f}, 0.06f) |
                  capsule({0.72f, 0.05f}, {0.98f, 0.05f}, 0.06f);
    c.draw(ticks, w);
    skull(c, Xf{{0, 0.08f}, 0.62f, 0}, mix(pal::kBone, w, 0.2f), w, true);
}

void basiliskVenom(Canvas& c, Color w) {
    const Color scales = darken(w, 0.25f);
    std::vector<V2> neck = {{-0.58f, 0.86f}};
    appendQuad(neck, {-0.58f, 0.86f}, {-0.68f, 0.1f}, {-0.25f, -0.05f}, 10);
    c.draw(strokePath(neck, 0.2f, 0.24f), scales);
    const Shape upper =
        polygon({{-0.45f, -0.3f}, {-0.1f, -0.62f}, {0.55f, -0.5f}, {0.9f, -0.32f}, {0.55f, -0.18f}, {-0.2f, 0.05f}});
    const Shape lower = polygon({{-0.3f, 0.02f}, {0.45f, 0.05f}, {0.78f, 0.2f}, {0.35f, 0.32f}, {-0.25f, 0.28f}});
    c.draw(lower, darken(scales, 0.15f));
    // The fangs go between the two jaws in drawing order: their roots lie inside the upper jaw,
    // which is drawn next and hides them, while their tips stay visible over the lower jaw.
    c.fill(polygon({{0.5f, -0.2f}, {0.58f, 0.12f}, {0.64f, -0.22f}}) |
               polygon({{0.25f, -0.12f}, {0.3f, 0.1f}, {0.36f, -0.14f}}),
           pal::kBone);
    c.draw(upper, scales);
    c.fill(ellipse({0.05f, -0.38f}, 0.1f, 0.06f, -0.2f), {1.0f, 0.85f, 0.2f});
    c.fill(ellipse({0.05f, -0.38f}, 0.025f, 0.055f), pal::kInk);
    c.draw(drop({0.6f, 0.55f}, 0.1f), lighten(w, 0.2f));
}

void veilOfNight(Canvas& c, Color w) {
    // The moon comes first so that the cloud bank covers its lower part.
    c.draw(Xf{{0.25f, -0.42f}, 0.52f, -0.6f}(crescentShape()), {0.95f, 0.92f, 0.7f});
    c.draw(Xf{{0, 0.25f}, 0.95f, 0}(cloudShape()), darken(w, 0.25f));
    c.draw(Xf{{-0.2f, 0.3f}, 0.55f, 0}(cloudShape()), darken(w, 0.05f), plainStyle());
    spark(c, {-0.55f, -0.55f}, 0.12f, {0.9f, 0.9f, 1.0f});
    spark(c, {-0.15f, -0.8f}, 0.08f, {0.9f, 0.9f, 1.0f});
}

void bastion(Canvas& c, Color w) {
    const Color stone = mix({0.5f, 0.5f, 0.55f}, w, 0.3f);
    Shape tower = rect({0, 0.2f}, {0.5f, 0.72f}, 0, 0.02f);
    // The second pair in rect is half the size, so the outer battlements at 0.38 with half width
    // 0.12 end at 0.5, flush with the wall. They reach down to -0.46, past the wall top at -0.52,
    // and the overlap keeps the joined shape in one piece.
    for (float x : {-0.38f, 0.0f, 0.38f}) tower = tower | rect({x, -0.6f}, {0.12f, 0.14f});
    c.draw(tower, stone);
    const Color dark = {0.1f, 0.08f, 0.12f};
    c.fill(rect({0, 0.62f}, {0.16f, 0.3f}) | circle({0, 0.32f}, 0.16f), dark);
    c.fill(rect({-0.22f, -0.1f}, {0.05f, 0.12f}) | rect({0.22f, -0.1f}, {0.05f, 0.12f}), {1.0f, 0.8f, 0.4f});
    c.draw(rect({0, -0.4f}, {0.56f, 0.06f}), lighten(stone, 0.15f), detailStyle());
}

void thunderShield(Canvas& c, Color w) {
    const Xf xf{{0, 0}, 0.92f, 0};
    c.draw(xf(heaterShieldShape()), w);
    // The negative growth shrinks the shield before xf scales it, so the inset of 0.16 becomes
    // about 0.15 on the icon and the first shield remains visible as a border.
    c.draw(xf(grown(heaterShieldShape(), -0.16f)), {0.16f, 0.22f, 0.45f}, detailStyle());
    lightning(c, Xf{{0, 0.02f}, 0.5f, 0}, {0.55f, 0.75f, 1.0f});
}

void hammerOfHeaven(Canvas& c, Color w) {
    for (float side : {-1.0f, 1.0f}) {
        std::vector<V2> wing = {{0.25f * side, -0.45f}, {0.98f * side, -0.95f}, {0.92f * side, -0.5f},
                                {0.98f * side, -0.3f},  {0.8f * side, -0.1f},   {0.25f * side, -0.15f}};
        c.draw(polygon(wing), {0.95f, 0.95f, 0.9f});
    }
    // The hammer follows the wings to cover the inner edges where they meet its shaft.
    warHammer(c, Xf{{0, 0.05f}, 0.9f, 0}, w, pal::kWood);
}

void sanctuary(Canvas& c, Color w) {
    c.glow({0, -0.1f}, 0.95f, w, 0.6f);
    const Color stone = {0.75f, 0.72f, 0.65f};
    c.draw(rect({0, 0.45f}, {0.6f, 0.42f}) | polygon({{-0.72f, 0.05f}, {0, -0.62f}, {0.72f, 0.05f}}), stone);
    // The circle's radius equals the doorway's half width of 0.17 and its centre lies just below
    // the top of the rectangle, so the round head runs into the straight sides.
    c.fill(rect({0, 0.62f}, {0.17f, 0.25f}) | circle({0, 0.38f}, 0.17f), lighten(w, 0.3f));
    c.draw(rect({0, -0.8f}, {0.05f, 0.18f}) | rect({0, -0.84f}, {0.14f, 0.05f}), pal::kGold, detailStyle());
}

void stormOfAxes(Canvas& c, Color w) {
    axe(c, Xf{{-0.18f, 0.05f}, 0.85f, -0.55f}, mix(pal::kSteel, w, 0.3f), pal::kWood);
    axe(c, Xf{{0.18f, 0.05f}, 0.85f, 0.55f}, mix(pal::kSteel, w, 0.3f), pal::kWood);
}

void slaughterWhirl(Canvas& c, Color w) {
    c.draw(star({0, 0}, 0.95f, 0.68f, 12, 0.1f), mix(pal::kSteel, w, 0.35f));
    vortex(c, Xf{{0, 0}, 0.62f, 0}, w, 3, 0.16f);
    c.draw(circle({0, 0}, 0.14f), darken(w, 0.3f));
}

using Painter = void (*)(Canvas&, Color);
// The position in this table is the weapon number, so the order carries meaning: entry 3 is storm,
// icon 59. The fixed size of 28 rejects an extra entry at compile time, but a missing one would
// leave a null pointer at the end.
constexpr Painter kPainters[28] = {
    hailOfBolts, ringOfSouls,  drainingMist,      storm,          reapersBlade,  seaOfFire,   thousandBlades,
    moonSickle,  choirOfSouls, chainsOfTheDamned, apocalypse,     cryptGuardian, abyss,       fullMoon,
    permafrost,  runeOfDoom,   minefield,         bansheeScream,  finalJudgment, soulHarvest, basiliskVenom,
    veilOfNight, bastion,      thunderShield,     hammerOfHeaven, sanctuary,     stormOfAxes, slaughterWhirl,
};

}  // namespace

// weapon must lie in 0 to 27, because it indexes the table directly. The backdrop has to come
// first, since the painters add only the weapon on top of it, and both take the same colour.
void paintEvolvedIcon(Canvas& c, int weapon) {
    const Color w = weaponColour(weapon);
    evolvedBackdrop(c, w);
    kPainters[weapon](c, w);
}

}  // namespace assetgen::ui
