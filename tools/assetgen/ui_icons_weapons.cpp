// The 28 weapon icons (icons 0-5 and 32-53): each weapon's own object or effect in its colour
// from the weapon table, on a soft glow of that colour.
#include <cmath>

#include "tools/assetgen/ui_icons.h"
#include "tools/assetgen/ui_motifs.h"

namespace assetgen::ui {
namespace {

// Built from back to front: stock, limbs, strings, bolt, then the iron band, which goes last so
// that it crosses over the bolt's shaft. Design y grows downward, so the bolt's angle of -kPi / 2
// points it straight up.
void crossbow(Canvas& c, Color w) {
    c.draw(rect({0, 0.3f}, {0.15f, 0.66f}, 0, 0.06f), pal::kWood);
    const Shape limbs = arc({0, 0.5f}, 0.88f, 0.11f, 1.16f * kPi, 1.84f * kPi);
    c.draw(limbs, darken(w, 0.15f));
    // Finds the limb tips from the arc's own centre, radius and end angles, about (-0.77, 0.08)
    // and (0.77, 0.08), so that the strings start on the limbs. If the arc changes, these values
    // must change with it.
    const V2 l = polar({0, 0.5f}, 0.88f, 1.16f * kPi), r = polar({0, 0.5f}, 0.88f, 1.84f * kPi);
    c.fill(capsule(l, {0, 0.28f}, 0.03f) | capsule(r, {0, 0.28f}, 0.03f), lighten(w, 0.6f));
    bolt(c, Xf{{0, -0.22f}, 0.76f, -kPi / 2}, pal::kWood, lighten(w, 0.3f), w);
    c.draw(rect({0, 0.3f}, {0.24f, 0.075f}, 0, 0.03f), pal::kIron, detailStyle());
}

// Both arcs lie on one circle and sweep 0.8 kPi each, leaving a gap of 0.2 kPi at the left and
// another at the right.
void spinningSkulls(Canvas& c, Color w) {
    Style st = detailStyle();
    st.outline = 0.035f;
    c.draw(arc({0, 0}, 0.82f, 0.05f, 0.15f * kPi, 0.95f * kPi), w, st);
    c.draw(arc({0, 0}, 0.82f, 0.05f, 1.15f * kPi, 1.95f * kPi), w, st);
    const Color bone = mix(pal::kBone, w, 0.25f);
    skull(c, Xf{{0.5f, -0.48f}, 0.4f, 0.3f}, bone, w, true);
    skull(c, Xf{{-0.2f, 0.22f}, 0.62f, -0.15f}, bone, w, true);
}

void plagueCircle(Canvas& c, Color w) {
    c.draw(ring({0, 0.05f}, 0.58f, 0.2f), darken(w, 0.25f));
    for (int i = 0; i < 7; ++i) {
        // Starts at the top and steps by a seventh of a turn. Neighbouring centres end up about
        // 0.50 apart while two radii make 0.48, so the darker ring beneath shows through the
        // narrow gaps.
        const V2 at = polar({0, 0.05f}, 0.58f, -kPi / 2 + float(i) * 2.0f * kPi / 7.0f);
        // Seven is odd, so the alternation does not close: blobs 6 and 0 are neighbours and both
        // get the lighter shade.
        c.draw(circle(at, 0.24f), i % 2 ? w : lighten(w, 0.15f), plainStyle());
    }
    c.fill(circle({0, 0.05f}, 0.36f), darken(w, 0.7f));
    c.draw(drop({0, 0.12f}, 0.16f), lighten(w, 0.3f));
}

void stormsWrath(Canvas& c, Color w) {
    // Drawn before the cloud, which hides the flat top of the lightning: that top lies at y -0.27
    // and the cloud reaches down to about -0.21.
    lightning(c, Xf{{0.1f, 0.35f}, 0.62f, 0}, w);
    c.draw(Xf{{0, -0.48f}, 0.62f, 0}(cloudShape()), mix({0.32f, 0.34f, 0.42f}, w, 0.3f));
}

void swordIcon(Canvas& c, Color w) {
    sword(c, Xf{{0, 0}, 0.98f, -kPi / 4}, mix(pal::kSteel, w, 0.4f), pal::kGold, pal::kLeather);
}

void hellfire(Canvas& c, Color w) {
    flameMotif(c, Xf{{0.02f, -0.45f}, 0.5f, 0}, pal::kFlameOuter, pal::kFlameMid, pal::kFlameCore, 0.15f);
    const Shape flask = circle({0, 0.45f}, 0.5f) | rect({0, -0.12f}, {0.15f, 0.2f}, 0, 0.04f);
    c.draw(flask, mix({0.3f, 0.12f, 0.08f}, w, 0.3f));
    // The rectangle spans y 0.30 to 1.14, so cutting the circle with it gives the liquid a level
    // surface at 0.30. The colour blend is 0 at that surface and reaches 1 at y 0.85, close to the
    // bottom of the flask.
    c.fill(circle({0, 0.45f}, 0.42f) & rect({0, 0.72f}, {0.6f, 0.42f}),
           [w](V2 p) { return mix(lighten(w, 0.45f), darken(w, 0.2f), (p.y - 0.3f) / 0.55f); });
    c.draw(rect({0, -0.3f}, {0.2f, 0.07f}, 0, 0.03f), pal::kLeather, detailStyle());
    c.fill(ellipse({-0.2f, 0.3f}, 0.09f, 0.15f, 0.5f), {1, 1, 1}, 0.5f);
}

void daggers(Canvas& c, Color w) {
    // Fanned from one point near the lower left, the middle one longest.
    const V2 pivot{-0.6f, 0.6f};
    // The middle angle comes last so that the longest dagger lies on top of the other two, which
    // are turned 0.45 to either side of it.
    for (float a : {-0.33f, -1.23f, -0.78f}) {
        // The exact float comparison works because -0.78f is the same literal as in the list
        // above; change both together.
        const float scale = a == -0.78f ? 1.0f : 0.82f;
        // The dagger's origin sits 0.72 * scale from the pivot, which puts the pommels close to
        // the pivot at either size. The tips then reach 1.72 from it for the middle dagger and
        // about 1.41 for the others.
        dagger(c, Xf{pivot + polar({0, 0}, 0.72f * scale, a), scale, a}, w, pal::kLeather);
    }
}

void boomerang(Canvas& c, Color w) {
    std::vector<V2> left = {{-0.82f, -0.45f}};
    appendQuad(left, {-0.82f, -0.45f}, {-0.45f, 0.4f}, {0.0f, 0.5f}, 10);
    std::vector<V2> right = {{0.0f, 0.5f}};
    appendQuad(right, {0.0f, 0.5f}, {0.45f, 0.4f}, {0.82f, -0.45f}, 10);
    // Both strokes have width 0.2 where they meet at (0, 0.5), so the bend shows no step. The
    // pairs of circles form the knuckles at the two ends.
    const Shape bone = strokePath(left, 0.13f, 0.2f) | strokePath(right, 0.2f, 0.13f) |
                       circle({-0.86f, -0.58f}, 0.13f) | circle({-0.72f, -0.6f}, 0.12f) |
                       circle({0.86f, -0.58f}, 0.13f) | circle({0.72f, -0.6f}, 0.12f);
    c.draw(bone, w);
    Style st = detailStyle();
    st.opacity = 0.7f;
    // The two motion arcs mirror each other about the vertical axis: 0.2 and 0.38 kPi on the right
    // become 0.8 and 0.62 kPi on the left.
    c.draw(arc({0, 0.0f}, 0.98f, 0.03f, 0.2f * kPi, 0.38f * kPi), lighten(w, 0.3f), st);
    c.draw(arc({0, 0.0f}, 0.98f, 0.03f, 0.62f * kPi, 0.8f * kPi), lighten(w, 0.3f), st);
}

void wisps(Canvas& c, Color w) {
    wisp(c, {-0.35f, 0.32f}, 0.3f, w, 0.3f);
    wisp(c, {0.45f, 0.12f}, 0.24f, w, -0.2f);
    wisp(c, {-0.02f, -0.5f}, 0.2f, w, 0.25f);
}

void spikedChain(Canvas& c, Color w) {
    const Color iron = mix(pal::kIron, w, 0.25f);
    for (int i = 0; i < 3; ++i) {
        const V2 at{-0.72f + 0.32f * float(i), -0.72f + 0.32f * float(i)};
        // Links 0 and 2 lie along the diagonal and link 1 is turned a quarter further, across it.
        c.draw(Xf{at, 0.32f, kPi / 4 + (i % 2 ? kPi / 2 : 0)}(chainLinkShape()), iron);
    }
    const V2 ball{0.35f, 0.35f};
    c.draw(star(ball, 0.62f, 0.34f, 10, 0.1f), lighten(iron, 0.15f));
    // The radius 0.38 is larger than the star's inner radius 0.34, so the ball covers the notches
    // and only the star's points stand out as spikes.
    c.draw(circle(ball, 0.38f), iron);
    c.fill(circle(ball + V2{-0.12f, -0.12f}, 0.1f), {1, 1, 1}, 0.35f);
    c.glow(ball, 0.4f, w, 0.35f);
}

void meteors(Canvas& c, Color w) {
    // Paints one falling rock of radius r. The trail points up and to the right, is as wide as the
    // rock at its base and ends 4.2 r away; a brighter core of 0.6 the width runs 3 r along it.
    // The rock is drawn over both, hiding where they begin.
    const auto meteor = [&](V2 at, float r) {
        const V2 back = normalized({1, -1});
        c.draw(polygon({at + rotate(back, kPi / 2) * r, at + back * (r * 4.2f), at + rotate(back, -kPi / 2) * r}), w,
               plainStyle());
        c.fill(polygon({at + rotate(back, kPi / 2) * (r * 0.6f), at + back * (r * 3.0f),
                        at + rotate(back, -kPi / 2) * (r * 0.6f)}),
               pal::kFlameCore, 0.8f);
        c.draw(circle(at, r), {0.36f, 0.22f, 0.16f});
        c.fill(capsule(at + V2{-r * 0.4f, -r * 0.1f}, at + V2{r * 0.2f, r * 0.3f}, r * 0.12f), pal::kFlameMid);
    };
    meteor({0.42f, -0.5f}, 0.14f);
    meteor({0.72f, 0.12f}, 0.1f);
    // The largest meteor comes last, so its trail, about 1.43 long, passes in front of the small
    // one at (0.42, -0.5).
    meteor({-0.3f, 0.32f}, 0.34f);
}

void boneTotem(Canvas& c, Color w) { totem(c, Xf{{0, 0.05f}, 0.95f, 0}, {0.52f, 0.36f, 0.22f}, w); }

void shadowTwister(Canvas& c, Color w) { tornado(c, Xf{{0, 0}, 0.95f, 0}, w); }

void moonbeam(Canvas& c, Color w) {
    // A crescent moon casting a bright beam down to the right.
    const Shape beam = polygon({{-0.3f, -0.05f}, {-0.05f, -0.3f}, {0.98f, 0.5f}, {0.5f, 0.98f}});
    // The beam fades along its own diagonal, from nearly white and opaque by the moon to the
    // weapon colour at 0.35 opacity at the far end.
    c.fillGradient(beam, {-0.2f, -0.2f}, lighten(w, 0.8f), 1.0f, {0.75f, 0.75f}, w, 0.35f);
    c.fill(capsule({-0.15f, -0.15f}, {0.72f, 0.72f}, 0.05f), {1, 1, 1}, 0.8f);
    c.glow({-0.35f, -0.35f}, 0.85f, w, 0.6f);
    c.draw(Xf{{-0.35f, -0.35f}, 0.62f, -0.6f}(crescentShape(0.5f)), lighten(w, 0.45f));
    spark(c, {0.55f, 0.15f}, 0.1f, w);
    spark(c, {0.1f, 0.6f}, 0.08f, w);
}

void iceSpikes(Canvas& c, Color w) {
    const Color ice = lighten(w, 0.2f);
    // Draws a triangle standing on base, then a lighter facet over its left part. The facet stops
    // 0.1 * half short of the middle, so the ridge sits slightly off centre.
    const auto spike = [&](V2 base, float half, float height) {
        c.draw(polygon({{base.x - half, base.y}, {base.x, base.y - height}, {base.x + half, base.y}}), ice);
        c.fill(polygon({{base.x - half, base.y}, {base.x, base.y - height}, {base.x - half * 0.1f, base.y}}),
               lighten(ice, 0.5f), 0.6f);
    };
    spike({-0.52f, 0.8f}, 0.26f, 1.0f);
    spike({0.5f, 0.8f}, 0.25f, 1.15f);
    spike({0.0f, 0.85f}, 0.32f, 1.8f);
    // Drawn last: the slab covers y 0.79 to 0.93 and so hides the spikes' bases at 0.8 and 0.85.
    c.draw(rect({0, 0.86f}, {0.9f, 0.07f}, 0, 0.05f), {0.35f, 0.42f, 0.5f});
}

void cursedRune(Canvas& c, Color w) {
    c.draw(rect({0, 0.05f}, {0.55f, 0.85f}, 0.12f, 0.3f), {0.3f, 0.26f, 0.34f});
    // The glow goes between stone and glyph, tinting the stone while the glyph stays sharp. Stone
    // and glyph share the tilt 0.12 and must be turned together.
    c.glow({0, 0.05f}, 0.8f, w, 0.6f);
    runeGlyph(c, Xf{{0.02f, 0.05f}, 0.62f, 0.12f}, w, 0);
}

void runeMines(Canvas& c, Color w) {
    runeMine(c, Xf{{0, 0.2f}, 0.95f, 0}, w);
    spark(c, {-0.55f, -0.55f}, 0.16f, w);
    spark(c, {0.6f, -0.62f}, 0.12f, w);
}

void dreadWave(Canvas& c, Color w) {
    for (int i = 0; i < 3; ++i) {
        // The radii are 0.45, 0.87 and 1.29 around a centre at x -0.75, so the outermost wave
        // reaches x 0.54. Each wave is also thicker and lighter than the one before.
        const float r = 0.45f + 0.42f * float(i);
        c.draw(arc({-0.75f, 0.0f}, r, 0.05f + 0.02f * float(i), -0.3f * kPi, 0.3f * kPi), lighten(w, 0.1f * float(i)));
    }
    c.glow({-0.75f, 0}, 0.5f, w, 0.7f);
    c.draw(circle({-0.75f, 0}, 0.2f), lighten(w, 0.4f));
}

void spearOfLight(Canvas& c, Color w) {
    // A spear standing almost upright, its head in a burst of holy light.
    const V2 head{0.18f, -0.55f};
    c.glow(head, 0.75f, w, 0.8f);
    c.fill(star(head, 0.62f, 0.16f, 8, -kPi / 2), lighten(w, 0.35f), 0.55f);
    // Turned by kPi / 8, half the step between the points of an eight-pointed star, so these rays
    // fall between those of the larger star.
    c.fill(star(head, 0.42f, 0.1f, 8, -kPi / 2 + kPi / 8), lighten(w, 0.6f), 0.6f);
    // With this position, scale and angle, the point at 0.7 along the spear lands on about (0.18,
    // -0.55), which is `head`. Moving the spear means moving `head` too, or the burst leaves the
    // blade.
    spear(c, Xf{{0.05f, 0.08f}, 0.92f, -kPi / 2 + 0.2f}, lighten(w, 0.25f), pal::kWood);
}

void deathMark(Canvas& c, Color w) {
    c.draw(ring({0, 0}, 0.66f, 0.09f), w);
    // Each tick runs from 0.62 to 0.98 from the centre, so it crosses the ring at 0.66 and sticks
    // out beyond it.
    Shape ticks = capsule({0, -0.98f}, {0, -0.62f}, 0.06f) | capsule({0, 0.62f}, {0, 0.98f}, 0.06f) |
                  capsule({-0.98f, 0}, {-0.62f, 0}, 0.06f) | capsule({0.62f, 0}, {0.98f, 0}, 0.06f);
    c.draw(ticks, darken(w, 0.1f));
    c.draw(capsule({-0.32f, -0.32f}, {0.32f, 0.32f}, 0.1f) | capsule({0.32f, -0.32f}, {-0.32f, 0.32f}, 0.1f),
           lighten(w, 0.2f));
    c.draw(drop({0.32f, 0.52f}, 0.07f), w, detailStyle());
}

void poisonDarts(Canvas& c, Color w) {
    bolt(c, Xf{{0.05f, -0.1f}, 0.78f, -0.55f}, {0.35f, 0.3f, 0.26f}, pal::kSteel, w);
    bolt(c, Xf{{-0.1f, 0.2f}, 0.78f, -1.05f}, {0.35f, 0.3f, 0.26f}, pal::kSteel, w);
    c.draw(drop({0.55f, 0.55f}, 0.16f), w);
}

void smokeBomb(Canvas& c, Color w) {
    for (const V2& p : {V2{-0.55f, 0.62f}, V2{0.6f, 0.6f}, V2{0.1f, 0.78f}})
        c.draw(circle(p, 0.3f), lighten(w, 0.25f), plainStyle());
    bomb(c, Xf{{0, -0.05f}, 0.78f, 0}, darken(w, 0.45f));
}

void orbitingShields(Canvas& c, Color w) {
    Style st = detailStyle();
    st.outline = 0.03f;
    c.draw(ellipse({0, 0}, 0.88f, 0.4f, -0.35f) - ellipse({0, 0}, 0.8f, 0.33f, -0.35f), lighten(w, 0.2f), st);
    // The shields sit at opposite points around the centre. The lower left one is larger, 0.46
    // against 0.4, which makes it look nearer.
    roundShield(c, Xf{{-0.5f, 0.28f}, 0.46f, 0}, mix(pal::kIron, w, 0.4f), w);
    roundShield(c, Xf{{0.5f, -0.28f}, 0.4f, 0}, mix(pal::kIron, w, 0.4f), w);
}

void shieldThrow(Canvas& c, Color w) {
    for (int i = 0; i < 3; ++i) {
        const float y = -0.35f + 0.35f * float(i);
        c.fill(capsule({-0.95f, y}, {-0.45f + 0.1f * float(i % 2), y}, 0.04f), lighten(w, 0.3f), 0.8f);
    }
    const Xf xf{{0.2f, 0.02f}, 0.78f, 0.3f};
    c.draw(xf(heaterShieldShape()), w);
    // Shrinks the outline by 0.18 before xf is applied, which leaves a border of the weapon colour
    // about 0.14 wide at this scale. All layers go through the same xf so that they tilt as one.
    c.draw(xf(grown(heaterShieldShape(), -0.18f)), {0.55f, 0.12f, 0.14f}, detailStyle());
    c.draw(xf(rect({0, -0.05f}, {0.08f, 0.55f}) | rect({0, -0.2f}, {0.4f, 0.08f})), w, detailStyle());
}

void hammerOfJudgment(Canvas& c, Color w) {
    // Painted first so that it stays behind the hammer, whose head ends up around (0.32, -0.47)
    // after the tilt.
    c.glow({0.3f, -0.35f}, 0.75f, w, 0.55f);
    warHammer(c, Xf{{0.05f, 0.02f}, 0.92f, 0.5f}, w, pal::kWood);
}

void consecratedGround(Canvas& c, Color w) {
    // The shaft of light narrows upward and fades from 0.6 opacity near the ground to nothing at y
    // -0.55, so its top edge does not show.
    c.fillGradient(polygon({{-0.62f, 0.58f}, {-0.2f, -0.6f}, {0.2f, -0.6f}, {0.62f, 0.58f}}), {0, 0.6f},
                   lighten(w, 0.4f), 0.6f, {0, -0.55f}, w, 0.0f);
    c.draw(ellipse({0, 0.58f}, 0.92f, 0.32f) - ellipse({0, 0.58f}, 0.7f, 0.18f), w);
    c.glow({0, 0.58f}, 0.7f, w, 0.5f);
    c.glow({0, -0.5f}, 0.5f, w, 0.8f);
    c.draw(star({0, -0.5f}, 0.42f, 0.12f, 4), lighten(w, 0.45f));
    c.draw(star({0, -0.5f}, 0.24f, 0.08f, 4, -kPi / 4), lighten(w, 0.3f), detailStyle());
}

void throwingAxes(Canvas& c, Color w) {
    Style st = detailStyle();
    st.opacity = 0.75f;
    c.draw(arc({0, 0}, 0.92f, 0.035f, 0.55f * kPi, 1.05f * kPi), lighten(w, 0.3f), st);
    axe(c, Xf{{0.05f, 0.05f}, 0.9f, 0.45f}, mix(pal::kSteel, w, 0.35f), pal::kWood);
}

void bloodyWhirlwind(Canvas& c, Color w) {
    vortex(c, Xf{{0, 0}, 1.0f, 0}, w, 3, 0.16f);
    // The hub's radius 0.16 covers the inner ends of the vortex arms, which start at 0.12.
    c.draw(circle({0, 0}, 0.16f), darken(w, 0.3f));
    c.draw(drop({0.72f, 0.62f}, 0.09f), pal::kBlood);
    c.draw(drop({-0.7f, -0.5f}, 0.07f), pal::kBlood);
}

using Painter = void (*)(Canvas&, Color);
// The position in the table is the weapon number, so entry 7 is the boomerang. Keep the order in
// step with the weapon table; an entry too few would leave a null pointer at the end, while one
// too many does not compile.
constexpr Painter kPainters[28] = {
    crossbow,  spinningSkulls,  plagueCircle, stormsWrath,      swordIcon,         hellfire,      daggers,
    boomerang, wisps,           spikedChain,  meteors,          boneTotem,         shadowTwister, moonbeam,
    iceSpikes, cursedRune,      runeMines,    dreadWave,        spearOfLight,      deathMark,     poisonDarts,
    smokeBomb, orbitingShields, shieldThrow,  hammerOfJudgment, consecratedGround, throwingAxes,  bloodyWhirlwind,
};

}  // namespace

// Looks up the colour once and hands it to both the backdrop and the painter, so they match. The
// backdrop has to come first because the painter draws over it. weapon must be 0 to 27, as it
// indexes the table directly.
void paintWeaponIcon(Canvas& c, int weapon) {
    const Color w = weaponColour(weapon);
    weaponBackdrop(c, w);
    kPainters[weapon](c, w);
}

}  // namespace assetgen::ui
