// The option icons of the character look editor, "ui/look/<stem>_<option>.png", 128 x 128 each:
// head gear 0 (the class's own hood), 1 (none) and 3 (horned helmet), the only ones the editor
// offers; hair 0-6; beard 0-5. Every icon shows the same bust facing the viewer, so the tiles of a
// row differ only in the part they offer.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/ui_canvas.h"
#include "tools/assetgen/ui_motifs.h"

namespace assetgen::ui {
namespace {

constexpr int kLookIcon = 128;

const Color kSkin = {0.86f, 0.67f, 0.54f};
const Color kHair = {0.45f, 0.27f, 0.15f};
const Color kTunic = {0.3f, 0.22f, 0.38f};

const V2 kHeadCentre{0, -0.08f};
constexpr float kHeadRx = 0.4f, kHeadRy = 0.5f;

Shape headShape() { return ellipse(kHeadCentre, kHeadRx, kHeadRy); }

// Hair over the crown of the head, down to `line` (design y) on the forehead.
Shape hairCap(float line) {
    return (grown(headShape(), 0.06f) & rect({0, line - 0.6f}, {0.6f, 0.6f})) |
           capsule({-0.39f, -0.3f}, {-0.39f, -0.04f}, 0.045f) | capsule({0.39f, -0.3f}, {0.39f, -0.04f}, 0.045f);
}

Canvas newIcon() {
    Canvas c(kLookIcon, kLookIcon);
    c.setView(kLookIcon * 0.5f, kLookIcon * 0.5f, 58);
    c.setClip(2, 2, kLookIcon - 2, kLookIcon - 2);
    return c;
}

void bust(Canvas& c) {
    c.draw(ellipse({0, 1.02f}, 0.86f, 0.44f), kTunic);
    c.draw(rect({0, 0.46f}, {0.15f, 0.16f}, 0, 0.05f), darken(kSkin, 0.12f));
    c.fill(polygon({{-0.2f, 0.6f}, {0, 0.82f}, {0.2f, 0.6f}}), darken(kTunic, 0.3f));
    c.draw(circle({-0.4f, -0.04f}, 0.09f) | circle({0.4f, -0.04f}, 0.09f), darken(kSkin, 0.05f));
    c.draw(headShape(), kSkin);
}

void face(Canvas& c) {
    c.fill(ellipse({-0.15f, -0.06f}, 0.05f, 0.06f) | ellipse({0.15f, -0.06f}, 0.05f, 0.06f), pal::kInk);
    c.fill(capsule({-0.24f, -0.19f}, {-0.08f, -0.2f}, 0.02f) | capsule({0.08f, -0.2f}, {0.24f, -0.19f}, 0.02f),
           darken(kHair, 0.2f));
    c.fill(capsule({0, -0.02f}, {0.03f, 0.12f}, 0.022f), darken(kSkin, 0.25f));
    c.fill(capsule({-0.09f, 0.24f}, {0.09f, 0.24f}, 0.02f), hex(0x8A3B3B));
}

void shortHair(Canvas& c, Color hair) { c.draw(hairCap(-0.3f), hair); }

// A braid hanging from `top` to `bottom`: a chain of small lobes, a gold band at the end.
void braid(Canvas& c, V2 top, V2 bottom, Color hair, float width) {
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        const V2 at = lerp(top, bottom, (float(i) + 0.5f) / float(n));
        c.draw(ellipse(at, width, width * 0.8f, (i % 2 ? 0.4f : -0.4f)), hair, plainStyle());
    }
    c.draw(rect(bottom, {width * 0.8f, 0.04f}, 0, 0.02f), pal::kGold, plainStyle());
}

void paintHair(Canvas& c, int option) {
    switch (option) {
        case 1:  // long: falls behind the shoulders
            c.draw(rect({0, 0.18f}, {0.52f, 0.62f}, 0, 0.3f), darken(kHair, 0.1f));
            break;
        case 2:  // ponytail at the back, swinging out to one side
        {
            std::vector<V2> tail = {{0.3f, -0.42f}};
            appendQuad(tail, {0.3f, -0.42f}, {0.85f, -0.2f}, {0.62f, 0.62f}, 12);
            c.draw(strokePath(tail, 0.14f, 0.05f), darken(kHair, 0.05f));
            break;
        }
        default: break;
    }
    bust(c);
    face(c);
    switch (option) {
        case 0: shortHair(c, kHair); break;
        case 1:
            c.draw(hairCap(-0.25f) | rect({-0.42f, 0.0f}, {0.08f, 0.35f}, 0, 0.06f) |
                       rect({0.42f, 0.0f}, {0.08f, 0.35f}, 0, 0.06f),
                   kHair);
            break;
        case 2:
            shortHair(c, kHair);
            c.draw(rect({0.36f, -0.42f}, {0.05f, 0.08f}, 0.5f, 0.02f), pal::kGold, plainStyle());
            break;
        case 3:  // bun on top
            c.draw(circle({0, -0.72f}, 0.2f), kHair);
            c.fill(capsule({-0.18f, -0.6f}, {0.18f, -0.6f}, 0.035f), pal::kGold);
            shortHair(c, kHair);
            break;
        case 4: {  // mohawk: a shaved head and a crest of spikes
            c.fill(grown(headShape(), 0.0f) & rect({0, -0.9f}, {0.6f, 0.62f}), darken(kSkin, 0.18f), 0.5f);
            Shape spikes = rect({0, -0.52f}, {0.1f, 0.12f}, 0, 0.04f);
            for (int i = 0; i < 5; ++i) {
                const float a = -kPi / 2 + (float(i) - 2.0f) * 0.28f;
                const V2 base = polar(kHeadCentre, 0.44f, a);
                spikes =
                    spikes | polygon({base + V2{-0.09f, 0.06f}, polar(kHeadCentre, 0.86f, a), base + V2{0.09f, 0.06f}});
            }
            c.draw(spikes, hex(0xB0302A));
            break;
        }
        case 5:  // bald: only a shine on the scalp
            c.fill(ellipse({-0.14f, -0.42f}, 0.12f, 0.06f, -0.5f), {1, 1, 1}, 0.45f);
            break;
        case 6:  // braids down both sides
            shortHair(c, kHair);
            braid(c, {-0.42f, -0.05f}, {-0.5f, 0.7f}, kHair, 0.09f);
            braid(c, {0.42f, -0.05f}, {0.5f, 0.7f}, kHair, 0.09f);
            break;
        default: break;
    }
}

void paintBeard(Canvas& c, int option) {
    bust(c);
    face(c);
    shortHair(c, kHair);
    const Color beard = darken(kHair, 0.05f);
    const Shape jaw = grown(headShape(), 0.05f) & rect({0, 0.62f}, {0.6f, 0.48f});
    const Shape mouth = ellipse({0, 0.24f}, 0.13f, 0.06f);
    const Shape moustache =
        taper({-0.02f, 0.16f}, {-0.26f, 0.28f}, 0.06f, 0.025f) | taper({0.02f, 0.16f}, {0.26f, 0.28f}, 0.06f, 0.025f);
    switch (option) {
        case 1: c.draw(jaw - mouth, beard); break;
        case 2: c.draw((jaw | polygon({{-0.36f, 0.3f}, {0, 0.92f}, {0.36f, 0.3f}})) - mouth, beard); break;
        case 3: c.draw(moustache, beard); break;
        case 4: c.draw(polygon({{-0.14f, 0.3f}, {0, 0.66f}, {0.14f, 0.3f}}) | moustache, beard); break;
        case 5:
            c.draw(jaw - mouth, beard);
            braid(c, {-0.12f, 0.42f}, {-0.14f, 0.9f}, beard, 0.07f);
            braid(c, {0.12f, 0.42f}, {0.14f, 0.9f}, beard, 0.07f);
            break;
        default: break;  // the class's own face: clean-shaven here
    }
}

void paintHeadGear(Canvas& c, int option) {
    bust(c);
    face(c);
    switch (option) {
        case 0: {  // the class's own: a dark hood with gold trim
            const Shape hood = (grown(headShape(), 0.16f) | rect({0, 0.5f}, {0.58f, 0.3f}, 0, 0.2f)) -
                               ellipse({0, 0.02f}, 0.3f, 0.38f);
            c.draw(hood, hex(0x3B2D4C));
            c.fill((grown(headShape(), 0.16f) - grown(headShape(), 0.11f)) & rect({0, -0.3f}, {0.7f, 0.4f}), pal::kGold,
                   0.8f);
            break;
        }
        case 3: {  // horned helmet with a nose guard
            for (float side : {-1.0f, 1.0f}) {
                std::vector<V2> horn = {{0.36f * side, -0.42f}};
                appendQuad(horn, horn.back(), {0.9f * side, -0.42f}, {0.76f * side, -0.9f}, 12);
                c.draw(strokePath(horn, 0.12f, 0.02f), pal::kBone);
            }
            const Shape dome = grown(headShape(), 0.07f) & rect({0, -0.55f}, {0.6f, 0.4f});
            c.draw(dome, pal::kSteel);
            c.draw(rect({0, -0.16f}, {0.48f, 0.06f}, 0, 0.03f), pal::kIron);
            c.draw(rect({0, -0.04f}, {0.045f, 0.16f}, 0, 0.02f), pal::kIron);
            for (float x : {-0.3f, 0.0f, 0.3f}) c.fill(circle({x, -0.16f}, 0.025f), pal::kGold);
            break;
        }
        default: shortHair(c, kHair); break;  // none: bare head
    }
}

bool writeLook(const Context& ctx, const char* stem, int option, const Canvas& c) {
    char path[64];
    std::snprintf(path, sizeof(path), "ui/look/%s_%d.png", stem, option);
    return writeCanvasPng(ctx, path, c);
}

}  // namespace
}  // namespace assetgen::ui

QV_ASSET_GENERATOR(ui_look_icons) {
    using namespace assetgen::ui;
    bool ok = true;
    for (int option : {0, 1, 3}) {
        Canvas c = newIcon();
        paintHeadGear(c, option);
        ok = writeLook(ctx, "head", option, c) && ok;
    }
    for (int option = 0; option < 7; ++option) {
        Canvas c = newIcon();
        paintHair(c, option);
        ok = writeLook(ctx, "hair", option, c) && ok;
    }
    for (int option = 0; option < 6; ++option) {
        Canvas c = newIcon();
        paintBeard(c, option);
        ok = writeLook(ctx, "beard", option, c) && ok;
    }
    return ok;
}
