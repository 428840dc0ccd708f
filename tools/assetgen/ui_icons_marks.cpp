// The single icons of the HUD and the menus: coin (13), experience crystal (14), kills (15),
// health (29), teleporter (30), boss (31), and the two spare cells of the second sheet: a soul
// (54) and a level star (55).
#include <cmath>

#include "tools/assetgen/ui_icons.h"
#include "tools/assetgen/ui_motifs.h"

namespace assetgen::ui {
namespace {

void coinIcon(Canvas& c) {
    c.glow({0, 0}, 1.0f, pal::kGold, 0.4f);
    coin(c, Xf{{0, 0}, 0.98f, 0}, pal::kGold);
    c.fill(ellipse({-0.35f, -0.38f}, 0.18f, 0.09f, -0.8f), {1, 1, 0.9f}, 0.7f);
}

void experienceCrystal(Canvas& c) {
    const Color violet = {0.68f, 0.42f, 1.0f};
    c.glow({0, 0}, 1.0f, violet, 0.55f);
    crystal(c, Xf{{-0.52f, 0.35f}, 0.42f, -0.35f}, darken(violet, 0.1f));
    crystal(c, Xf{{0.52f, 0.38f}, 0.38f, 0.4f}, darken(violet, 0.1f));
    // The large crystal comes last and keeps the full colour. The side ones are darkened and
    // partly covered by it, which sets them back.
    crystal(c, Xf{{0, -0.02f}, 0.95f, 0}, violet);
}

void kills(Canvas& c) {
    c.glow({0, 0}, 1.0f, {0.85f, 0.15f, 0.12f}, 0.4f);
    const Color bone = pal::kBone;
    for (float side : {-1.0f, 1.0f}) {
        // Flipping x by side gives the two diagonals of the cross, while the y values stay the
        // same.
        const V2 a{-0.78f * side, -0.72f}, b{0.78f * side, 0.78f};
        // n is perpendicular to the bone and places a pair of knobs 0.08 to either side of each
        // end. The end points must differ, as the direction comes from normalizing their
        // difference.
        const V2 d = normalized(b - a), n{-d.y, d.x};
        c.draw(capsule(a, b, 0.09f) | circle(a + n * 0.08f, 0.12f) | circle(a - n * 0.08f, 0.12f) |
                   circle(b + n * 0.08f, 0.12f) | circle(b - n * 0.08f, 0.12f),
               bone);
    }
    // The skull is drawn last so that it covers the place where the bones cross.
    skull(c, Xf{{0, -0.02f}, 0.78f, 0}, bone, {0.9f, 0.1f, 0.1f}, false);
}

void health(Canvas& c) {
    const Color red = {0.88f, 0.12f, 0.16f};
    c.glow({0, 0}, 1.0f, red, 0.45f);
    c.draw(heart({0, 0.06f}, 0.86f), red);
    c.fill(ellipse({-0.42f, -0.3f}, 0.2f, 0.11f, -0.7f), {1, 0.85f, 0.85f}, 0.8f);
}

void teleporter(Canvas& c) {
    const Color violet = {0.7f, 0.45f, 1.0f};
    c.glow({0, 0.1f}, 1.0f, violet, 0.4f);
    const Color stone = {0.5f, 0.47f, 0.55f};
    // The opening reaches down to y 0.9 while the stone ends at 0.87, so the cut goes right
    // through the bottom and leaves two free legs. Both round tops have the radius of their
    // straight part's half width, 0.72 and 0.45, so the sides flow into the curve.
    const Shape arch = (rect({0, 0.25f}, {0.72f, 0.62f}) | circle({0, -0.35f}, 0.72f)) -
                       (rect({0, 0.35f}, {0.45f, 0.55f}) | circle({0, -0.2f}, 0.45f));
    c.draw(arch, stone);
    // This repeats the shape of the opening cut from the arch above. The two must stay equal, or a
    // gap or a dark rim would appear along the stone.
    c.fill(rect({0, 0.35f}, {0.45f, 0.55f}) | circle({0, -0.2f}, 0.45f), {0.12f, 0.06f, 0.2f});
    c.glow({0, 0.1f}, 0.55f, violet, 0.9f);
    vortex(c, Xf{{0, 0.1f}, 0.42f, 0}, lighten(violet, 0.2f), 3, 0.1f);
    // The step spans y 0.8 to 0.96 and so hides the feet of the arch and the lower edge of the
    // dark opening.
    c.draw(rect({0, 0.88f}, {0.9f, 0.08f}, 0, 0.03f), darken(stone, 0.2f));
    c.draw(regular({0, -0.92f}, 0.12f, 4), lighten(violet, 0.3f), detailStyle());
}

void boss(Canvas& c) {
    const Color crimson = {0.85f, 0.1f, 0.2f};
    c.glow({0, 0}, 1.0f, crimson, 0.5f);
    const Color horn = {0.3f, 0.22f, 0.2f};
    for (float side : {-1.0f, 1.0f}) {
        std::vector<V2> h = {{0.4f * side, -0.42f}};
        appendQuad(h, {0.4f * side, -0.42f}, {1.05f * side, -0.55f}, {0.82f * side, -0.98f}, 10);
        // The horn tapers from 0.16 at the root to 0.02 at the tip. Horns go before the skull so
        // that it covers their thick roots.
        c.draw(strokePath(h, 0.16f, 0.02f), horn);
    }
    skull(c, Xf{{0, 0.12f}, 0.8f, 0}, {0.82f, 0.74f, 0.66f}, {1.0f, 0.2f, 0.1f}, true);
    // The crown rests on the brow, so it must follow the skull.
    c.draw(polygon({{-0.3f, -0.62f}, {-0.15f, -0.82f}, {0, -0.66f}, {0.15f, -0.82f}, {0.3f, -0.62f}}), pal::kGold);
}

void soul(Canvas& c) {
    const Color pale = {0.75f, 0.8f, 1.0f};
    c.glow({0, 0.1f}, 1.0f, {0.55f, 0.55f, 1.0f}, 0.5f);
    flameMotif(c, Xf{{0, 0.0f}, 0.9f, 0}, {0.45f, 0.5f, 0.95f}, pale, {1, 1, 1}, 0.25f);
    c.fill(ellipse({-0.16f, 0.28f}, 0.07f, 0.11f) | ellipse({0.16f, 0.28f}, 0.07f, 0.11f), {0.15f, 0.15f, 0.35f});
}

void levelStar(Canvas& c) {
    c.glow({0, 0}, 1.0f, pal::kGold, 0.45f);
    c.draw(star({0, 0.06f}, 0.95f, 0.42f, 5), pal::kGold);
    // The lower three points of the chevron repeat the upper three shifted by 0.2 in y, which
    // gives the stripe the same height throughout.
    c.draw(polygon({{-0.25f, 0.25f}, {0, 0}, {0.25f, 0.25f}, {0.25f, 0.05f}, {0, -0.2f}, {-0.25f, 0.05f}}),
           lighten(pal::kGold, 0.45f), detailStyle());
}

}  // namespace

// Here index is the icon number itself, not a position in a table. A number without a case draws
// nothing and leaves the canvas as it was.
void paintMarkIcon(Canvas& c, int index) {
    switch (index) {
        case 13: coinIcon(c); break;
        case 14: experienceCrystal(c); break;
        case 15: kills(c); break;
        case 29: health(c); break;
        case 30: teleporter(c); break;
        case 31: boss(c); break;
        case 54: soul(c); break;
        case 55: levelStar(c); break;
        default: break;
    }
}

}  // namespace assetgen::ui
