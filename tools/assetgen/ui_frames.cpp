// The ornamental frame "ui/frame.png" (256 x 256, read as a nine-slice cut at 22 % and 78 %,
// its centre unused) and the button skin "ui/buttons.png" (512 x 448: four state rows of 112
// pixels, each with a 6-pixel transparent margin at top and bottom; the game cuts them with
// corners 44 wide and 50 high). Everything between the cuts is uniform along the direction in
// which the game stretches it, so the skins keep their look at any size.
#include <cmath>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/ui_canvas.h"
#include "tools/assetgen/ui_motifs.h"

namespace assetgen::ui {
namespace {

constexpr int kFrameSize = 256;
constexpr int kButtonWidth = 512;
constexpr int kButtonCell = 112;
constexpr int kButtonMargin = 6;

// Styles in pixel units (these images are drawn one design unit per pixel).
Style pixelStyle(float outline, float bevelWidth, float bevel = 0.55f, float shade = 0.18f) {
    Style s;
    s.outline = outline;
    s.bevelWidth = bevelWidth;
    s.bevel = bevel;
    s.shade = shade;
    return s;
}

// A band between two insets of the whole image: the area between a rect inset by `outer` and one
// inset by `inner`, with corners rounded by the given radii.
Shape band(float size, float outer, float inner, float outerRound, float innerRound) {
    const float h = size * 0.5f;
    return rect({h, h}, {h - outer, h - outer}, 0, outerRound) - rect({h, h}, {h - inner, h - inner}, 0, innerRound);
}

// One corner ornament in the top-left corner: a square boss with a gem, the two rails running off
// from it, and a small spike pointing into the frame. `at` is the image centre, `turn` the
// quarter turns that carry the top-left corner to the wanted one.
void frameCorner(Canvas& c, float turn) {
    const float h = kFrameSize * 0.5f;
    const Xf xf{{h, h}, 1.0f, turn};
    auto local = [h](float x, float y) { return V2{x - h, y - h}; };
    const Style gold = pixelStyle(1.6f, 3.0f);
    // Dark plate under the boss.
    c.fill(xf(rect(local(20, 20), {19, 19}, kPi / 4, 4)), pal::kInk, 0.9f);
    // Leaf spike pointing inward along the diagonal.
    c.draw(xf(polygon({local(30, 38), local(50, 50), local(38, 30), local(33, 33)})), pal::kGold, gold);
    // Diamond boss.
    c.draw(xf(rect(local(20, 20), {15, 15}, kPi / 4, 2.5f)), pal::kGold, gold);
    c.draw(xf(rect(local(20, 20), {9.5f, 9.5f}, kPi / 4, 1.5f)), pal::kDarkGold, pixelStyle(0, 2.0f, 0.4f));
    // Crimson gem with its glint.
    c.draw(xf(circle(local(20, 20), 6.0f)), hex(0xB01828), pixelStyle(1.2f, 2.5f, 0.6f, 0.3f));
    c.fill(xf(circle(local(18, 18), 1.8f)), {1, 0.9f, 0.9f}, 0.85f);
    // Rivets where the rails leave the boss.
    for (const V2 p : {local(44, 8.5f), local(8.5f, 44)}) {
        c.draw(xf(circle(p, 3.2f)), pal::kGold, pixelStyle(1.0f, 1.5f));
    }
}

Canvas paintFrame() {
    const float s = float(kFrameSize);
    Canvas c(kFrameSize, kFrameSize);
    c.setView(0, 0, 1);
    // Dark backing, then a soft inner shadow falling onto the window.
    c.fill(band(s, 1, 22, 6, 2), {0.07f, 0.05f, 0.085f}, 0.96f);
    for (int i = 0; i < 8; ++i) {
        const float in = 22.0f + float(i);
        c.fill(band(s, in, in + 1.0f, 2, 2), {0.02f, 0.01f, 0.03f}, 0.45f * (1.0f - float(i) / 8.0f));
    }
    // Outer gold rail, a thin dark groove and the inner gold line.
    c.draw(band(s, 5, 11, 4, 1.5f), pal::kGold, pixelStyle(1.2f, 2.5f, 0.55f, 0.0f));
    c.draw(band(s, 15, 18, 1.5f, 0.5f), darken(pal::kGold, 0.15f), pixelStyle(0.8f, 1.2f, 0.4f, 0.0f));
    // A hairline highlight on the outer rail's top edge keeps the frame crisp when scaled down.
    c.fill(band(s, 6, 6.8f, 3, 3), lighten(pal::kGold, 0.55f), 0.35f);
    for (int k = 0; k < 4; ++k) frameCorner(c, float(k) * kPi * 0.5f);
    return c;
}

// Button faces per state: face top and bottom colours, rim colour and opacity.
struct ButtonLook {
    Color faceTop, faceBottom, rim, trim;
    float opacity;
    float glow;
};

ButtonLook buttonLook(int state) {
    switch (state) {
        case 1:  // selected: warmer face, bright gold, a glow along the inside
            return {hex(0x5A4470), hex(0x2E2140), lighten(pal::kGold, 0.15f), hex(0xFFE3A0), 1.0f, 0.35f};
        case 2:  // pressed: the face sinks, darker at the top
            return {hex(0x1A1222), hex(0x3A2B4A), pal::kGold, darken(pal::kGold, 0.2f), 1.0f, 0.15f};
        case 3:  // disabled: grey and faded
            return {hex(0x3A3640), hex(0x26232B), hex(0x6E6870), hex(0x57525A), 0.72f, 0.0f};
        default:  // normal: a dull bronze rim, so that only the selected button shines in gold
            return {hex(0x3B2D4C), hex(0x1E1628), saturate(darken(pal::kGold, 0.55f), 0.55f), hex(0x5E5244), 1.0f,
                    0.0f};
    }
}

void paintButtonRow(Canvas& c, int state) {
    const ButtonLook look = buttonLook(state);
    const float top = float(state * kButtonCell + kButtonMargin);
    const float height = float(kButtonCell - 2 * kButtonMargin);
    const float w = float(kButtonWidth);
    const V2 mid{w * 0.5f, top + height * 0.5f};
    c.setClip(0, int(top), kButtonWidth, int(top + height));
    // Face with a vertical gradient only, so horizontal stretching changes nothing.
    const Shape outer = rect(mid, {w * 0.5f - 1, height * 0.5f - 1}, 0, 16);
    const Shape face = rect(mid, {w * 0.5f - 7, height * 0.5f - 7}, 0, 11);
    c.fill(outer, pal::kInk, look.opacity);
    c.fillGradient(face, {0, top + 7}, look.faceTop, look.opacity, {0, top + height - 7}, look.faceBottom,
                   look.opacity);
    if (look.glow > 0) {
        for (int i = 0; i < 10; ++i) {
            const float in = 7.0f + float(i) * 1.5f;
            c.fill(rect(mid, {w * 0.5f - in, height * 0.5f - in}, 0, 11) -
                       rect(mid, {w * 0.5f - in - 1.5f, height * 0.5f - in - 1.5f}, 0, 11),
                   look.trim, look.glow * 0.35f * (1.0f - float(i) / 10.0f));
        }
    }
    // Gold rim and a fine inner line.
    Style rim = pixelStyle(0, 2.0f, 0.55f, 0.25f);
    rim.opacity = look.opacity;
    c.draw(outer - rect(mid, {w * 0.5f - 5, height * 0.5f - 5}, 0, 13), look.rim, rim);
    c.fill(
        rect(mid, {w * 0.5f - 9, height * 0.5f - 9}, 0, 9) - rect(mid, {w * 0.5f - 10.5f, height * 0.5f - 10.5f}, 0, 8),
        look.trim, 0.55f * look.opacity);
    // A sheen across the upper half of the face (pressed buttons lose it).
    if (state != 2) {
        c.fillGradient(rect({mid.x, top + 20}, {w * 0.5f - 12, 9}, 0, 6), {0, top + 11}, {1, 1, 1},
                       0.12f * look.opacity, {0, top + 29}, {1, 1, 1}, 0.0f);
    }
    // End caps: a vertical gold bar near each end and rivets in the four corners.
    for (float x : {22.0f, w - 22.0f}) {
        c.draw(capsule({x, top + 24}, {x, top + height - 24}, 2.5f), look.rim, rim);
        for (float y : {top + 16.0f, top + height - 16.0f}) c.draw(circle({x, y}, 3.5f), look.rim, rim);
    }
    c.resetClip();
}

Canvas paintButtons() {
    Canvas c(kButtonWidth, 4 * kButtonCell);
    c.setView(0, 0, 1);
    for (int state = 0; state < 4; ++state) paintButtonRow(c, state);
    return c;
}

}  // namespace
}  // namespace assetgen::ui

QV_ASSET_GENERATOR(ui_frames) {
    using namespace assetgen::ui;
    const bool frame = writeCanvasPng(ctx, "ui/frame.png", paintFrame());
    const bool buttons = writeCanvasPng(ctx, "ui/buttons.png", paintButtons());
    return frame && buttons;
}
