// The 12 weapon-union icons (icons 84-95): the two weapons' motifs fused into one picture on a
// glow split between their colours inside a thin gold ring.
#include <cmath>

#include "tools/assetgen/ui_icons.h"
#include "tools/assetgen/ui_motifs.h"

namespace assetgen::ui {
namespace {

// The two weapons of each union, in the union table's order.
constexpr int kUnionWeapons[12][2] = {{0, 20}, {2, 5},   {4, 14},  {10, 5},  {12, 8}, {7, 6},
                                      {11, 3}, {16, 17}, {15, 19}, {13, 18}, {22, 3}, {24, 25}};

// In these painters a is the colour of the union's first weapon and b that of the second.
void venomBolts(Canvas& c, Color a, Color b) {
    bolt(c, Xf{{-0.05f, -0.1f}, 0.85f, -kPi / 4}, pal::kWood, lighten(a, 0.3f), a);
    for (const V2& p : {V2{0.42f, -0.12f}, V2{0.62f, 0.3f}, V2{0.2f, 0.42f}}) c.draw(drop(p, 0.1f), b);
}

void blazingPlague(Canvas& c, Color a, Color b) {
    flameMotif(c, Xf{{0, 0.02f}, 0.88f, 0}, darken(a, 0.2f), lighten(a, 0.1f), b, 0.15f);
    for (const V2& p : {V2{-0.62f, -0.5f}, V2{0.66f, -0.3f}}) c.draw(circle(p, 0.1f), a);
}

// The first colour has no name because this picture uses only the second, but the parameter stays
// so that the function fits the painter table.
void frostHarvest(Canvas& c, Color, Color b) {
    sword(c, Xf{{0, 0}, 0.95f, -kPi / 4}, lighten(b, 0.3f), pal::kGold, pal::kLeather);
    const Color ice = lighten(b, 0.25f);
    for (int i = 0; i < 3; ++i) {
        // The same transform as the sword's carries points on its axis to the icon, so the shards
        // follow the blade: i = 1 gives (0.33, 0), which lands at about (0.22, -0.22). The corners
        // are added after the transform, which keeps the shards upright rather than tilted. Change
        // both transforms together.
        const V2 at = Xf{{0, 0}, 0.95f, -kPi / 4}.apply({0.05f + 0.28f * float(i), 0});
        c.draw(polygon({at + V2{-0.12f, 0.05f}, at + V2{0.02f, -0.32f}, at + V2{0.12f, 0.02f}}), ice);
    }
}

void comet(Canvas& c, Color a, Color b) {
    c.fill(
        polygon({{-0.5f, 0.2f}, {0.95f, -0.9f}, {0.15f, 0.62f}}),
        [a](V2 p) { return mix(a, lighten(a, 0.5f), (0.9f - p.x) / 1.5f); }, 0.85f);
    c.fill(polygon({{-0.4f, 0.28f}, {0.7f, -0.6f}, {0.05f, 0.48f}}), b, 0.8f);
    c.glow({-0.3f, 0.42f}, 0.6f, {0.7f, 0.85f, 1.0f}, 0.9f);
    c.draw(circle({-0.3f, 0.42f}, 0.3f), {0.85f, 0.93f, 1.0f});
}

void soulStorm(Canvas& c, Color a, Color b) {
    tornado(c, Xf{{0, 0.05f}, 0.8f, 0}, a);
    wisp(c, {-0.66f, 0.4f}, 0.15f, b, 0.3f);
    wisp(c, {0.66f, -0.02f}, 0.14f, b, -0.3f);
    wisp(c, {0.42f, 0.66f}, 0.12f, b, 0.2f);
}

void whirlingBlades(Canvas& c, Color a, Color b) {
    for (int i = 0; i < 4; ++i) {
        const float t = float(i) * kPi / 2;
        // Each blade leaves the hub at t - 0.5, sweeps out to its tip at radius 0.98 and returns
        // at t + 0.6. Both inner ends lie at 0.18, inside the gold hub of 0.22 that is drawn later
        // and covers them.
        std::vector<V2> blade = {polar({0, 0}, 0.18f, t - 0.5f)};
        appendQuad(blade, blade[0], polar({0, 0}, 0.75f, t - 0.35f), polar({0, 0}, 0.98f, t + 0.25f), 8);
        appendQuad(blade, blade.back(), polar({0, 0}, 0.55f, t + 0.15f), polar({0, 0}, 0.18f, t + 0.6f), 8);
        c.draw(polygon(blade), i % 2 ? lighten(b, 0.2f) : a);
    }
    c.draw(circle({0, 0}, 0.22f), pal::kGold);
    c.fill(circle({0, 0}, 0.08f), pal::kInk);
}

void stormTotem(Canvas& c, Color a, Color b) {
    totem(c, Xf{{-0.15f, 0.12f}, 0.82f, 0}, {0.52f, 0.36f, 0.22f}, a);
    lightning(c, Xf{{0.55f, -0.3f}, 0.55f, 0.15f}, b);
}

void waveOfRuin(Canvas& c, Color a, Color b) {
    for (int i = 0; i < 2; ++i) {
        const float r = 0.55f + 0.3f * float(i);
        // Angles from 1.05 to 1.95 kPi are the upper part of the circle, so the waves rise above
        // the mine. The inner one keeps plain b and the outer one is lighter.
        c.draw(arc({0, 0.3f}, r, 0.05f, 1.05f * kPi, 1.95f * kPi), lighten(b, 0.15f * float(i)));
    }
    runeMine(c, Xf{{0, 0.38f}, 0.62f, 0}, a);
}

void curseRune(Canvas& c, Color a, Color b) {
    c.draw(rect({0, 0.05f}, {0.62f, 0.85f}, -0.1f, 0.3f), {0.3f, 0.26f, 0.34f});
    c.glow({0, 0}, 0.75f, a, 0.55f);
    runeGlyph(c, Xf{{0, 0.3f}, 0.4f, 0}, a, 2);
    eye(c, Xf{{0, -0.35f}, 0.48f, 0}, b, {0.95f, 0.85f, 0.85f});
}

void radiantLance(Canvas& c, Color a, Color b) {
    c.draw(Xf{{-0.1f, -0.05f}, 0.75f, -0.4f}(crescentShape(0.45f)), lighten(a, 0.3f));
    spear(c, Xf{{0.05f, 0.05f}, 1.0f, -kPi / 4}, lighten(b, 0.2f), pal::kWood);
}

void holyShield(Canvas& c, Color a, Color b) {
    // The intersection keeps just the part of the ring above y -0.65, which forms an arch over the
    // shield.
    c.draw(ring({0, -0.72f}, 0.45f, 0.05f) & rect({0, -0.95f}, {0.6f, 0.3f}), pal::kGold, detailStyle());
    roundShield(c, Xf{{0, 0.1f}, 0.8f, 0}, mix(pal::kIron, a, 0.4f), lighten(a, 0.1f));
    lightning(c, Xf{{0, 0.1f}, 0.4f, 0}, b);
}

void heavensVerdict(Canvas& c, Color a, Color b) {
    // Subtracting the smaller ellipse leaves a flat ring, like a circle on the ground seen at an
    // angle.
    c.draw(ellipse({0, 0.62f}, 0.92f, 0.3f) - ellipse({0, 0.62f}, 0.68f, 0.17f), b);
    c.glow({0, 0.62f}, 0.7f, b, 0.6f);
    warHammer(c, Xf{{0, -0.18f}, 0.72f, kPi}, a, pal::kWood);
}

using Painter = void (*)(Canvas&, Color, Color);
// The order must match the rows of kUnionWeapons, since one number indexes both tables.
constexpr Painter kPainters[12] = {venomBolts, blazingPlague, frostHarvest, comet,        soulStorm,  whirlingBlades,
                                   stormTotem, waveOfRuin,    curseRune,    radiantLance, holyShield, heavensVerdict};

}  // namespace

// unionId must be 0 to 11. For 4, the row {12, 8} passes the colour of weapon 12 to the tornado in
// soulStorm and that of weapon 8 to its wisps. The backdrop goes first, beneath the motif.
void paintUnionIcon(Canvas& c, int unionId) {
    const Color a = weaponColour(kUnionWeapons[unionId][0]), b = weaponColour(kUnionWeapons[unionId][1]);
    unionBackdrop(c, a, b);
    kPainters[unionId](c, a, b);
}

}  // namespace assetgen::ui
