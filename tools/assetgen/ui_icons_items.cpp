// The seven stat-upgrade icons (icons 6-12) and the passive items 0-12 (icons 16-28). The later
// items borrow other icons (the game maps them), so only these thirteen have their own.
#include <cmath>

#include "tools/assetgen/ui_icons.h"
#include "tools/assetgen/ui_motifs.h"

namespace assetgen::ui {
namespace {

// Stat upgrades sit inside a faint hexagon of their colour.
void statBackdrop(Canvas& c, Color colour) {
    c.glow({0, 0}, 1.0f, colour, 0.4f);
    // Taking the smaller hexagon out of the larger leaves just a thin band, so the glow still
    // shows through the middle.
    c.fill(regular({0, 0}, 1.0f, 6, 0) - regular({0, 0}, 0.93f, 6, 0), colour, 0.55f);
}

void might(Canvas& c) {
    const Color plate = {0.86f, 0.32f, 0.22f};
    statBackdrop(c, plate);
    c.draw(rect({0, 0.78f}, {0.42f, 0.16f}, 0, 0.05f), pal::kGold);
    c.draw(rect({0.05f, 0.28f}, {0.52f, 0.42f}, 0, 0.16f), plate);
    // The fingers are spaced 0.24 apart but are 0.26 wide, so neighbours overlap by 0.02 and leave
    // no gap. Separate draws keep each finger distinct, and the thumb comes afterwards because it
    // lies across them.
    for (int i = 0; i < 4; ++i) c.draw(rect({-0.33f + 0.24f * float(i), -0.2f}, {0.13f, 0.24f}, 0, 0.11f), plate);
    c.draw(capsule({-0.6f, 0.3f}, {0.05f, 0.08f}, 0.14f), lighten(plate, 0.1f));
}

void haste(Canvas& c) {
    const Color col = {1.0f, 0.84f, 0.25f};
    statBackdrop(c, col);
    for (int i = 0; i < 3; ++i)
        c.fill(capsule({-0.95f, -0.4f + 0.4f * float(i)}, {-0.6f, -0.4f + 0.4f * float(i)}, 0.05f), col, 0.8f);
    // Each chevron has its tip at x + 0.85 and its notch at x + 0.47. The first tip therefore
    // reaches 0.4 and the second notch starts at 0.57, which leaves a clear gap between the two.
    for (float x : {-0.45f, 0.1f})
        c.draw(
            polygon({{x, -0.72f}, {x + 0.38f, -0.72f}, {x + 0.85f, 0}, {x + 0.38f, 0.72f}, {x, 0.72f}, {x + 0.47f, 0}}),
            col);
}

void multitude(Canvas& c) {
    const Color col = {0.3f, 0.86f, 0.8f};
    statBackdrop(c, col);
    for (float a : {-0.42f, 0.0f, 0.42f}) {
        // The arrow is modelled with its tail at the origin, so turning it by a swings it about
        // that tail and all three spread from (0, 0.75). The upright one has its point at 0.75 -
        // 1.45 = -0.7.
        const Xf xf{{0, 0.75f}, 1.0f, a};
        c.draw(xf(capsule({0, 0}, {0, -1.15f}, 0.065f) | polygon({{-0.2f, -1.05f}, {0, -1.45f}, {0.2f, -1.05f}})), col);
    }
}

void area(Canvas& c) {
    const Color col = {1.0f, 0.6f, 0.2f};
    statBackdrop(c, col);
    c.draw(ring({0, 0}, 0.36f, 0.08f), col);
    c.glow({0, 0}, 0.3f, col, 0.7f);
    for (int i = 0; i < 4; ++i) {
        const float a = kPi / 4 + float(i) * kPi / 2;
        const V2 d = polar({0, 0}, 1.0f, a);
        // n is d turned by a quarter, which gives the arrowhead its width whatever the direction.
        // The shaft runs from 0.5 to 0.72 along d and the head starts at 0.65, so the two overlap
        // and join cleanly.
        const V2 n{-d.y, d.x};
        c.draw(capsule(d * 0.5f, d * 0.72f, 0.06f) | polygon({d * 0.92f, d * 0.65f + n * 0.18f, d * 0.65f - n * 0.18f}),
               col);
    }
}

void agility(Canvas& c) {
    const Color col = {0.45f, 0.9f, 0.42f};
    statBackdrop(c, col);
    // Three gusts of wind, each curling up at its front end.
    const struct {
        float y, x0, x1, curl;
    } gusts[] = {{-0.42f, -0.7f, 0.35f, 0.26f}, {0.06f, -0.85f, 0.55f, 0.3f}, {0.5f, -0.6f, 0.2f, 0.22f}};
    for (const auto& g : gusts) {
        std::vector<V2> pts = {{g.x0, g.y}, {g.x1, g.y}};
        // The curl circles a centre that lies g.curl above the end of the stem. k = 0 would give
        // that end point again, already in the list, so the count starts at 1.
        for (int k = 1; k <= 12; ++k) {
            // The angle falls from kPi / 2 by 1.6 kPi in total, or 288 degrees. It starts off to
            // the right, in line with the stem, so there is no kink where the curl begins.
            const float a = kPi / 2 - float(k) / 12.0f * 1.6f * kPi;
            // The radius shrinks to 55 percent by the last step, from 0.26 to about 0.14 for the
            // first gust, which turns the circle into a spiral.
            const float r = g.curl * (1.0f - 0.45f * float(k) / 12.0f);
            pts.push_back(polar({g.x1, g.y - g.curl}, r, a));
        }
        c.draw(strokePath(pts, 0.05f, 0.1f), col);
    }
}

void magnet(Canvas& c) {
    const Color red = {0.88f, 0.18f, 0.2f};
    statBackdrop(c, red);
    // With y pointing down, 0 to kPi is the lower half of the circle. The limbs stand at the arc's
    // radius of 0.5, share its half width of 0.19 and reach 0.01 below its centre line, so the
    // three parts merge into one horseshoe.
    c.draw(arc({0, 0.05f}, 0.5f, 0.19f, 0.0f, kPi) | rect({-0.5f, -0.32f}, {0.19f, 0.38f}) |
               rect({0.5f, -0.32f}, {0.19f, 0.38f}),
           red);
    c.draw(rect({-0.5f, -0.66f}, {0.19f, 0.14f}) | rect({0.5f, -0.66f}, {0.19f, 0.14f}), pal::kSteel);
    for (float x : {-0.5f, 0.5f}) c.fill(capsule({x - 0.12f, -0.92f}, {x + 0.12f, -0.92f}, 0.03f), pal::kSteel, 0.8f);
}

void vitality(Canvas& c) {
    const Color rose = {0.92f, 0.22f, 0.3f};
    statBackdrop(c, rose);
    const Color leaf = {0.36f, 0.72f, 0.3f};
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 5; ++i) {
            // The leaves start 0.45 radians from the bottom and climb in steps of 0.42 to 2.13,
            // leaving the wreath open at the top. Multiplying by side mirrors both the position
            // and, below, the tilt of each leaf.
            const float a = kPi / 2 + side * (0.45f + 0.42f * float(i));
            const V2 at = polar({0, 0.05f}, 0.72f, a);
            c.draw(ellipse(at, 0.19f, 0.09f, a + side * 1.2f), leaf);
        }
    }
    c.draw(heart({0, 0.02f}, 0.52f), rose);
    c.draw(rect({0, -0.05f}, {0.05f, 0.2f}) | rect({0, -0.05f}, {0.2f, 0.05f}), pal::kGold, detailStyle());
}

void wolfFang(Canvas& c) {
    c.glow({0, 0.1f}, 1.0f, {0.9f, 0.2f, 0.2f}, 0.4f);
    std::vector<V2> pts = {{-0.42f, -0.62f}};
    appendQuad(pts, {-0.42f, -0.62f}, {-0.45f, 0.45f}, {0.38f, 0.95f}, 14);
    appendQuad(pts, {0.38f, 0.95f}, {0.05f, 0.25f}, {0.32f, -0.62f}, 14);
    c.draw(polygon(pts), {0.96f, 0.93f, 0.84f});
    // The gum covers the flat top edge of the tooth at y -0.62, so it has to come after the tooth.
    c.draw(ellipse({-0.05f, -0.68f}, 0.48f, 0.2f), {0.6f, 0.16f, 0.18f});
    c.fill(capsule({-0.25f, -0.35f}, {-0.15f, 0.35f}, 0.04f), {1, 1, 1}, 0.6f);
    spark(c, {0.55f, 0.55f}, 0.16f, {1.0f, 0.35f, 0.3f});
}

void wanderersBoots(Canvas& c) {
    c.glow({0, 0}, 1.0f, {0.75f, 0.55f, 0.3f}, 0.35f);
    // The outline runs down the front of the leg, over the toe, along the sole and back up the
    // heel. The last curve ends on the starting point, so any change to the first point must be
    // repeated there.
    std::vector<V2> boot = {{-0.42f, -0.8f}, {0.18f, -0.8f}, {0.2f, 0.18f}};
    appendQuad(boot, {0.2f, 0.18f}, {0.85f, 0.18f}, {0.88f, 0.55f}, 6);
    boot.push_back({0.88f, 0.72f});
    boot.push_back({-0.5f, 0.72f});
    appendQuad(boot, {-0.5f, 0.72f}, {-0.55f, 0.3f}, {-0.42f, -0.8f}, 6);
    c.draw(polygon(boot), pal::kLeather);
    c.draw(rect({-0.12f, -0.72f}, {0.36f, 0.12f}, 0, 0.04f), lighten(pal::kLeather, 0.2f));
    c.draw(rect({0.18f, 0.8f}, {0.72f, 0.09f}, 0, 0.04f), {0.2f, 0.14f, 0.1f});
    for (int i = 0; i < 3; ++i) {
        // The laces fall at y -0.38, -0.16 and 0.06, all on the straight part of the leg above the
        // point where the toe begins to curve out.
        const float y = -0.38f + 0.22f * float(i);
        c.fill(capsule({0.02f, y}, {0.22f, y + 0.1f}, 0.03f), pal::kGold);
    }
}

void rottenApple(Canvas& c) {
    const Color skin = {0.55f, 0.62f, 0.2f};
    c.glow({0, 0.1f}, 1.0f, skin, 0.35f);
    c.draw(capsule({0.02f, -0.5f}, {0.12f, -0.88f}, 0.05f), pal::kWood);
    c.draw(ellipse({0.36f, -0.72f}, 0.26f, 0.11f, -0.5f), {0.3f, 0.55f, 0.2f});
    // Two overlapping circles joined before drawing give the apple its lobes without a line down
    // the middle. They also cover the foot of the stalk drawn earlier.
    c.draw(circle({-0.25f, 0.18f}, 0.56f) | circle({0.25f, 0.18f}, 0.56f), skin);
    const Color rot = {0.33f, 0.25f, 0.1f};
    c.fill(circle({0.3f, 0.35f}, 0.2f) | circle({-0.35f, -0.02f}, 0.12f) | circle({-0.1f, 0.55f}, 0.09f), rot, 0.9f);
    c.fill(circle({0.3f, 0.35f}, 0.07f), pal::kInk);
    // The worm starts about 0.06 from the centre of the dark hole, whose radius is 0.07, so it
    // seems to crawl out of it. Move the hole and the worm together.
    std::vector<V2> worm = {{0.35f, 0.32f}};
    appendQuad(worm, {0.35f, 0.32f}, {0.7f, 0.15f}, {0.72f, 0.5f}, 8);
    c.draw(strokePath(worm, 0.06f, 0.05f), {0.92f, 0.6f, 0.62f});
}

void hourglass(Canvas& c) {
    c.glow({0, 0}, 1.0f, {0.95f, 0.75f, 0.35f}, 0.35f);
    const Color glass = {0.65f, 0.78f, 0.88f};
    c.draw(polygon({{-0.42f, -0.72f}, {0.42f, -0.72f}, {0.07f, 0}, {0.42f, 0.72f}, {-0.42f, 0.72f}, {-0.07f, 0}}),
           glass);
    const Color sand = {0.95f, 0.78f, 0.4f};
    c.fill(polygon({{-0.25f, -0.35f}, {0.25f, -0.35f}, {0.05f, -0.03f}, {-0.05f, -0.03f}}), sand);
    c.fill(polygon({{-0.38f, 0.68f}, {0.0f, 0.3f}, {0.38f, 0.68f}}), sand);
    c.fill(capsule({0, -0.02f}, {0, 0.45f}, 0.02f), sand);
    c.draw(capsule({-0.55f, -0.75f}, {-0.55f, 0.75f}, 0.06f) | capsule({0.55f, -0.75f}, {0.55f, 0.75f}, 0.06f),
           pal::kDarkGold);
    // The end plates come last because they cover the ends of the posts and the flat edges of the
    // glass.
    c.draw(rect({0, -0.84f}, {0.7f, 0.1f}, 0, 0.04f) | rect({0, 0.84f}, {0.7f, 0.1f}, 0, 0.04f), pal::kGold);
}

void boneArmour(Canvas& c) {
    c.glow({0, 0}, 1.0f, {0.85f, 0.8f, 0.65f}, 0.3f);
    c.draw(polygon({{-0.82f, -0.62f},
                    {-0.3f, -0.88f},
                    {0.3f, -0.88f},
                    {0.82f, -0.62f},
                    {0.68f, 0.28f},
                    {0.36f, 0.88f},
                    {-0.36f, 0.88f},
                    {-0.68f, 0.28f}}),
           {0.3f, 0.22f, 0.18f});
    const Color bone = pal::kBone;
    Style st;
    st.outline = 0.035f;
    for (int i = 0; i < 4; ++i) {
        // Going down, the ribs sit at y -0.5, -0.2, 0.1 and 0.4, while their reach shrinks from
        // 0.58 to 0.4 to follow the narrowing breastplate.
        const float y = -0.5f + 0.3f * float(i), span = 0.58f - 0.06f * float(i);
        for (float side : {-1.0f, 1.0f}) {
            std::vector<V2> rib = {{0.05f * side, y}};
            appendQuad(rib, {0.05f * side, y}, {span * side, y - 0.12f}, {span * side * 0.9f, y + 0.2f}, 8);
            c.draw(strokePath(rib, 0.07f, 0.045f), bone, st);
        }
    }
    // The ribs start 0.05 from the middle and the spine has a radius of 0.08, so drawing it last
    // hides all the rib roots.
    c.draw(capsule({0, -0.7f}, {0, 0.72f}, 0.08f), bone, st);
}

void ravenFeather(Canvas& c) {
    c.glow({0, 0}, 1.0f, {0.55f, 0.5f, 0.95f}, 0.55f);
    // The feather is modelled lying along the x axis and every part goes through this one
    // transform, so the vane, highlight, notches and quill stay aligned when the tilt changes.
    const Xf xf{{0, 0}, 1.05f, -kPi / 4 - 0.1f};
    std::vector<V2> vane = {{-0.92f, 0}};
    appendQuad(vane, {-0.92f, 0}, {-0.2f, -0.62f}, {0.98f, 0.0f}, 12);
    appendQuad(vane, {0.98f, 0.0f}, {-0.2f, 0.58f}, {-0.7f, 0.02f}, 12);
    Style st;
    st.bevel = 0.8f;
    st.bevelWidth = 0.1f;
    c.draw(xf(polygon(vane)), {0.3f, 0.32f, 0.5f}, st);
    c.fill(xf(polygon({{-0.5f, -0.1f}, {0.6f, -0.2f}, {0.2f, -0.02f}})), {0.62f, 0.6f, 0.95f}, 0.85f);
    // The notches are cut from what is already drawn, so they must follow the vane and its
    // highlight. Their tips stop at y 0.05 and -0.05, just outside the quill's radius of 0.04.
    c.erase(xf(polygon({{0.1f, 0.36f}, {0.25f, 0.05f}, {0.32f, 0.4f}})));
    c.erase(xf(polygon({{-0.3f, -0.4f}, {-0.15f, -0.05f}, {-0.1f, -0.45f}})));
    c.draw(xf(capsule({-1.05f, 0.0f}, {0.85f, 0.0f}, 0.04f)), {0.75f, 0.75f, 0.82f}, detailStyle());
}

void pouch(Canvas& c) {
    c.glow({0, 0}, 1.0f, {0.95f, 0.75f, 0.3f}, 0.35f);
    // The coin goes in first so that the neck of the pouch covers its lower part and it seems to
    // stick out of the opening.
    coin(c, Xf{{0.12f, -0.55f}, 0.3f, 0}, pal::kGold);
    c.draw(
        polygon({{-0.48f, -0.72f}, {-0.2f, -0.42f}, {0.2f, -0.42f}, {0.5f, -0.74f}, {0.3f, -0.22f}, {-0.3f, -0.22f}}),
        lighten(pal::kLeather, 0.1f));
    c.draw(circle({0, 0.3f}, 0.62f), pal::kLeather);
    c.draw(capsule({-0.36f, -0.25f}, {0.36f, -0.25f}, 0.06f), pal::kGold);
    c.draw(circle({0, 0.32f}, 0.13f), pal::kGold, detailStyle());
}

void explosiveSkull(Canvas& c) {
    c.glow({0, 0.1f}, 1.0f, {1.0f, 0.5f, 0.15f}, 0.45f);
    // The fuse is drawn before the skull, which hides its lower end. The spark is placed within a
    // few hundredths of the other end at (0.66, -0.76), so the two have to move together.
    std::vector<V2> fuse = {{0.12f, -0.5f}};
    appendQuad(fuse, {0.12f, -0.5f}, {0.3f, -0.92f}, {0.66f, -0.76f}, 8);
    c.draw(strokePath(fuse, 0.06f, 0.045f), pal::kLeather);
    skull(c, Xf{{-0.05f, 0.2f}, 0.78f, 0}, {0.9f, 0.78f, 0.6f}, pal::kFlameMid, true);
    c.fill(strokePath({{-0.3f, -0.55f}, {-0.22f, -0.35f}, {-0.35f, -0.2f}}, 0.025f, 0.02f), {0.85f, 0.3f, 0.05f});
    spark(c, {0.68f, -0.78f}, 0.2f, pal::kFlameMid);
}

void ricochet(Canvas& c) {
    // A bolt bouncing between two stone walls, its trail bright where it struck.
    const Color violet = weaponColour(0);
    c.glow({0, 0}, 1.0f, violet, 0.3f);
    const Color stone = {0.42f, 0.4f, 0.46f};
    c.draw(rect({-0.86f, 0.05f}, {0.11f, 0.82f}, 0, 0.04f), stone);
    c.draw(rect({0.86f, 0.05f}, {0.11f, 0.82f}, 0, 0.04f), stone);
    // The first and last points are the ends of the flight and the two between them are the
    // bounces. Those lie at x 0.7 and -0.7, just short of the inner wall faces at 0.75 and -0.75.
    const V2 path[] = {{-0.28f, 0.9f}, {0.7f, 0.38f}, {-0.7f, -0.2f}, {0.12f, -0.62f}};
    Style trail = plainStyle();
    trail.shade = 0.1f;
    for (int i = 0; i + 1 < 4; ++i) {
        // Each piece ends at the width the next one starts with: 0.035 to 0.055, then 0.055 to
        // 0.075, then 0.075 to 0.095. The trail so widens towards the bolt without a step.
        c.draw(taper(path[i], path[i + 1], 0.035f + 0.02f * float(i), 0.055f + 0.02f * float(i)),
               lighten(violet, 0.35f), trail);
    }
    for (int i = 1; i < 3; ++i) spark(c, path[i], 0.2f, lighten(violet, 0.2f));
    // The angle is the direction of the last stretch, worked out by hand from (0.12, -0.62) minus
    // (-0.7, -0.2), which is (0.82, -0.42). If either of those points moves, these numbers must
    // change too.
    bolt(c, Xf{{0.3f, -0.72f}, 0.56f, std::atan2(-0.42f, 0.82f)}, pal::kWood, lighten(violet, 0.4f), violet);
}

void bloodChalice(Canvas& c) {
    c.glow({0, 0}, 1.0f, {0.85f, 0.15f, 0.15f}, 0.4f);
    // The outline goes along the rim, down the right side, across the narrow base and back up to
    // the first point. The stem is drawn before it so that the cup covers their joint.
    std::vector<V2> cup = {{-0.65f, -0.62f}, {0.65f, -0.62f}};
    appendQuad(cup, {0.65f, -0.62f}, {0.62f, 0.12f}, {0.08f, 0.15f}, 10);
    cup.push_back({-0.08f, 0.15f});
    appendQuad(cup, {-0.08f, 0.15f}, {-0.62f, 0.12f}, {-0.65f, -0.62f}, 10);
    c.draw(rect({0, 0.4f}, {0.08f, 0.3f}) | ellipse({0, 0.8f}, 0.45f, 0.13f), pal::kDarkGold);
    c.draw(polygon(cup), pal::kGold);
    c.draw(ellipse({0, -0.62f}, 0.6f, 0.14f), pal::kBlood, detailStyle());
    c.draw(drop({0.38f, -0.3f}, 0.08f, false), pal::kBlood, detailStyle());
    c.draw(regular({0, -0.18f}, 0.12f, 4), {0.85f, 0.1f, 0.2f}, detailStyle());
}

void spikedArmour(Canvas& c) {
    c.glow({0, 0}, 1.0f, {0.75f, 0.8f, 0.9f}, 0.3f);
    const Color steel = mix(pal::kSteel, {0.55f, 0.6f, 0.7f}, 0.5f);
    c.draw(polygon({{-0.72f, -0.6f},
                    {-0.3f, -0.8f},
                    {-0.2f, -0.58f},
                    {0, -0.48f},
                    {0.2f, -0.58f},
                    {0.3f, -0.8f},
                    {0.72f, -0.6f},
                    {0.62f, 0.3f},
                    {0.32f, 0.86f},
                    {-0.32f, 0.86f},
                    {-0.62f, 0.3f}}),
           steel);
    c.fill(capsule({0, -0.4f}, {0, 0.72f}, 0.04f), darken(steel, 0.35f));
    for (float side : {-1.0f, 1.0f}) {
        const V2 at{0.66f * side, -0.5f};
        for (float a : {-0.5f, 0.1f}) {
            // Both angles are multiplied by side, so the left spikes mirror the right ones. On the
            // right they come to -1.0 and -0.4 radians, which point up and outwards.
            const V2 d = rotate({side, 0}, a * side - 0.5f * side);
            const V2 n{-d.y, d.x};
            c.draw(polygon({at + d * 0.15f - n * 0.1f, at + d * 0.45f, at + d * 0.15f + n * 0.1f}), pal::kSteel);
        }
        // The shoulder plate follows its spikes because it hides their bases, which start only
        // 0.15 from its centre, while the tips at 0.45 stick out beyond it.
        c.draw(ellipse(at, 0.3f, 0.2f, -0.35f * side), lighten(steel, 0.1f));
    }
    for (const V2& s : {V2{-0.3f, -0.05f}, V2{0.3f, -0.05f}, V2{0, 0.42f}})
        c.draw(regular(s, 0.18f, 4), lighten(steel, 0.2f));
}

void phoenixHeart(Canvas& c) {
    c.glow({0, 0}, 1.0f, {1.0f, 0.5f, 0.15f}, 0.45f);
    flameMotif(c, Xf{{-0.48f, 0.05f}, 0.5f, -0.45f}, pal::kFlameOuter, pal::kFlameMid, pal::kFlameCore, -0.2f);
    flameMotif(c, Xf{{0.48f, 0.05f}, 0.5f, 0.45f}, pal::kFlameOuter, pal::kFlameMid, pal::kFlameCore, 0.2f);
    // The heart comes after the two flames, which lean outwards behind it like wings.
    c.draw(heart({0, 0.15f}, 0.58f), {0.92f, 0.25f, 0.12f});
    c.fill(ellipse({-0.25f, -0.08f}, 0.12f, 0.07f, -0.6f), {1, 1, 0.8f}, 0.7f);
}

void eyeOfTheStorm(Canvas& c) {
    const Color blue = {0.4f, 0.6f, 1.0f};
    c.glow({0, 0}, 1.0f, blue, 0.5f);
    c.draw(circle({0, 0}, 0.7f), {0.16f, 0.22f, 0.45f});
    vortex(c, Xf{{0, 0}, 0.6f, 0}, {0.45f, 0.62f, 0.95f}, 3, 0.12f);
    lightning(c, Xf{{0, 0}, 0.42f, 0.2f}, {0.7f, 0.85f, 1.0f});
    for (float a : {-0.6f, 2.2f}) {
        const V2 p = polar({0, 0}, 0.82f, a);
        c.draw(capsule(p, p + polar({0, 0}, 0.2f, a + 0.6f), 0.035f), {0.8f, 0.9f, 1.0f}, detailStyle());
    }
}

}  // namespace

// stat must be 0 to 6, as it indexes the table directly, and entry n belongs to icon 6 + n. Each
// painter picks its own colour and lays its own backdrop, so nothing has to be drawn beforehand.
void paintStatIcon(Canvas& c, int stat) {
    using Painter = void (*)(Canvas&);
    constexpr Painter kStats[7] = {might, haste, multitude, area, agility, magnet, vitality};
    kStats[stat](c);
}

// item must be 0 to 12 and stands for icon 16 + item, so item 8 is ricochet at icon 24. Reordering
// the table would give items the wrong pictures without any compile error.
void paintItemIcon(Canvas& c, int item) {
    using Painter = void (*)(Canvas&);
    constexpr Painter kItems[13] = {wolfFang,     wanderersBoots, rottenApple,    hourglass, boneArmour,
                                    ravenFeather, pouch,          explosiveSkull, ricochet,  bloodChalice,
                                    spikedArmour, phoenixHeart,   eyeOfTheStorm};
    kItems[item](c);
}

}  // namespace assetgen::ui
