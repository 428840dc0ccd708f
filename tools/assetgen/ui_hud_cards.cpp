// The HUD skin "ui/hud.png" (512 x 512, square as the game requires: it sizes the panel's
// nine-slice from the width alone) in four quarters: the panel (top left, cut with 40-pixel
// corners), the slot tile (top right, stretched over tiles and strip slots), the level badge
// (bottom right) and the minimap frame ring (bottom left, turned with the view; the map disc
// shows through its hole, which reaches 0.64 of the quarter's half side).
// The level-up card skin "ui/cards.png" (1024 x 456): four columns of 256 x 456, one per card
// kind, each cut into a left and a right half with 70-pixel top and bottom bands; the rows
// between the bands only vary across, so they stretch cleanly to any card height.
#include <cmath>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/ui_canvas.h"
#include "tools/assetgen/ui_motifs.h"

namespace assetgen::ui {
namespace {

constexpr int kHudSize = 512;
constexpr float kQuarter = kHudSize / 2.0f;
constexpr int kCardWidth = 256;
constexpr int kCardHeight = 456;

Style px(float outline, float bevelWidth, float bevel = 0.55f, float shade = 0.18f) {
    Style s;
    s.outline = outline;
    s.bevelWidth = bevelWidth;
    s.bevel = bevel;
    s.shade = shade;
    return s;
}

const Color kPanelDark = {0.085f, 0.065f, 0.11f};

// The rounded-rect band between two insets of a square of side `size` centred on c.
Shape squareBand(V2 c, float size, float outer, float inner, float outerRound, float innerRound) {
    const float h = size * 0.5f;
    return rect(c, {h - outer, h - outer}, 0, outerRound) - rect(c, {h - inner, h - inner}, 0, innerRound);
}

void paintPanel(Canvas& c) {
    const V2 mid{kQuarter * 0.5f, kQuarter * 0.5f};
    c.setClip(0, 0, int(kQuarter), int(kQuarter));
    c.fill(rect(mid, {kQuarter * 0.5f - 2, kQuarter * 0.5f - 2}, 0, 16), pal::kInk, 0.95f);
    c.fill(rect(mid, {kQuarter * 0.5f - 5, kQuarter * 0.5f - 5}, 0, 13), kPanelDark, 0.93f);
    c.draw(squareBand(mid, kQuarter, 7, 10, 12, 9), darken(pal::kGold, 0.12f), px(0, 1.5f, 0.5f, 0.0f));
    c.fill(squareBand(mid, kQuarter, 14, 15, 8, 7), pal::kDarkGold, 0.5f);
    // Gold brackets in the corners (all inside the 40-pixel cut).
    for (int k = 0; k < 4; ++k) {
        const Xf xf{mid, 1.0f, float(k) * kPi * 0.5f};
        const V2 o{-kQuarter * 0.5f, -kQuarter * 0.5f};
        c.draw(xf(capsule(o + V2{13, 13}, o + V2{33, 13}, 2.0f) | capsule(o + V2{13, 13}, o + V2{13, 33}, 2.0f)),
               pal::kGold, px(1.0f, 1.5f));
        c.draw(xf(rect(o + V2{13, 13}, {5, 5}, kPi / 4, 1)), pal::kGold, px(1.0f, 2.0f));
    }
    c.resetClip();
}

void paintSlot(Canvas& c) {
    const V2 mid{kQuarter * 1.5f, kQuarter * 0.5f};
    const float h = kQuarter * 0.5f;
    c.setClip(int(kQuarter), 0, kHudSize, int(kQuarter));
    const Shape outer = rect(mid, {h - 4, h - 4}, 0, 30);
    const Shape inner = rect(mid, {h - 20, h - 20}, 0, 18);
    c.fill(outer, pal::kInk, 0.96f);
    c.fillGradient(inner, {0, mid.y - h}, hex(0x2C2236), 0.95f, {0, mid.y + h}, hex(0x120D18), 0.95f);
    c.draw(outer - inner, darken(pal::kGold, 0.35f), px(0, 5.0f, 0.6f, 0.3f));
    c.fill(rect(mid, {h - 24, h - 24}, 0, 15) - rect(mid, {h - 28, h - 28}, 0, 13), pal::kGold, 0.25f);
    // A shadow along the inner top edge makes the tile read as a recess.
    c.fillGradient(inner, {0, mid.y - h + 20}, {0, 0, 0}, 0.45f, {0, mid.y - h + 48}, {0, 0, 0}, 0.0f);
    c.resetClip();
}

void paintBadge(Canvas& c) {
    const V2 mid{kQuarter * 1.5f, kQuarter * 1.5f};
    c.setClip(int(kQuarter), int(kQuarter), kHudSize, kHudSize);
    // Six small spikes between the rim's corners.
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * kPi / 3.0f;
        c.draw(polygon({polar(mid, 96, a - 0.2f), polar(mid, 124, a), polar(mid, 96, a + 0.2f)}), pal::kGold,
               px(2.0f, 3.0f));
    }
    c.draw(regular(mid, 112, 6, -kPi / 2), pal::kGold, px(3.0f, 7.0f, 0.6f, 0.25f));
    c.draw(regular(mid, 94, 6, -kPi / 2), darken(pal::kGold, 0.45f), px(0, 4.0f, 0.5f));
    c.fill(regular(mid, 86, 6, -kPi / 2), [mid](V2 p) {
        const float t = length(p - mid) / 86.0f;
        return mix(hex(0x3D2A4C), hex(0x150E1C), t);
    });
    c.fill(regular(mid, 80, 6, -kPi / 2) - regular(mid, 77, 6, -kPi / 2), pal::kGold, 0.35f);
    c.resetClip();
}

void paintMapRing(Canvas& c) {
    const V2 mid{kQuarter * 0.5f, kQuarter * 1.5f};
    const float hole = 0.64f * kQuarter * 0.5f - 3.0f;  // slightly inside the map disc's rim
    c.setClip(0, int(kQuarter), int(kQuarter), kHudSize);
    c.fill(ring(mid, (hole + 112) * 0.5f, (112 - hole) * 0.5f), hex(0x1A1420), 0.97f);
    c.fill(ring(mid, 100, 9), hex(0x2A2133), 0.9f);
    c.draw(ring(mid, hole + 3, 3.5f), pal::kGold, px(1.5f, 2.0f));
    c.draw(ring(mid, 110, 3.5f), pal::kGold, px(1.5f, 2.0f));
    // Ticks every 30 degrees, longer at the four quarters.
    for (int i = 0; i < 12; ++i) {
        const float a = -kPi / 2 + float(i) * kPi / 6.0f;
        const bool major = i % 3 == 0;
        if (i == 0) continue;  // north has its own marker
        c.draw(capsule(polar(mid, major ? 90 : 94, a), polar(mid, 106, a), major ? 2.6f : 1.6f),
               major ? pal::kGold : darken(pal::kGold, 0.3f), px(0.8f, 1.2f));
    }
    // North: a red-tipped spear head standing out of the ring.
    const V2 n0 = polar(mid, 86, -kPi / 2), n1 = polar(mid, 125, -kPi / 2);
    c.draw(polygon({n0 + V2{-11, 0}, n1, n0 + V2{11, 0}, n0 + V2{0, 8}}), pal::kGold, px(2.0f, 3.0f));
    c.draw(polygon({n0 + V2{-6, -6}, n1 + V2{0, 9}, n0 + V2{6, -6}, n0 + V2{0, 2}}), hex(0xC42A2A), px(0, 2.0f, 0.5f));
    c.resetClip();
}

Canvas paintHud() {
    Canvas c(kHudSize, kHudSize);
    c.setView(0, 0, 1);
    paintPanel(c);
    paintSlot(c);
    paintBadge(c);
    paintMapRing(c);
    return c;
}

// The card kinds' accents, matching the card screen's colours for the columns: gold (weapon
// level), green (stat upgrade), violet (new weapon, pact) and orange (evolution, union).
const Color kCardAccents[4] = {hex(0xF0C75E), hex(0x79D5A8), hex(0xA67CF0), hex(0xFF8A3D)};

void paintCard(Canvas& c, int column) {
    const Color accent = kCardAccents[column];
    const float x0 = float(column * kCardWidth);
    const float w = float(kCardWidth), h = float(kCardHeight);
    const V2 mid{x0 + w * 0.5f, h * 0.5f};
    c.setClip(int(x0), 0, int(x0 + w), kCardHeight);
    const Shape body = rect(mid, {w * 0.5f - 5, h * 0.5f - 5}, 0, 22);
    c.fill(body, pal::kInk, 0.97f);
    // The body darkens towards its sides only (never along its height).
    c.fill(rect(mid, {w * 0.5f - 11, h * 0.5f - 11}, 0, 17), [&](V2 p) {
        const float t = std::fabs(p.x - mid.x) / (w * 0.5f);
        return mix(mix(hex(0x2A1F33), accent, 0.08f), hex(0x130D17), t * t);
    });
    // Accent border with a gold inner line.
    c.draw(body - rect(mid, {w * 0.5f - 12, h * 0.5f - 12}, 0, 16), darken(accent, 0.1f), px(0, 3.0f, 0.6f, 0.0f));
    c.fill(rect(mid, {w * 0.5f - 17, h * 0.5f - 17}, 0, 12) - rect(mid, {w * 0.5f - 19, h * 0.5f - 19}, 0, 11),
           pal::kGold, 0.6f);
    // Corner pieces: small gold triangles.
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            const V2 corner{mid.x + sx * (w * 0.5f - 17), mid.y + sy * (h * 0.5f - 17)};
            c.draw(polygon({corner, corner + V2{-sx * 26, 0}, corner + V2{0, -sy * 26}}), pal::kGold, px(1.2f, 2.0f));
        }
    }
    // Top: a gem of the accent colour on a gold setting, with filigree to both sides.
    const V2 gem{mid.x, 14};
    for (float sx : {-1.0f, 1.0f}) {
        std::vector<V2> curl = {gem + V2{sx * 14, 8}};
        appendQuad(curl, curl.back(), gem + V2{sx * 40, 34}, gem + V2{sx * 70, 12}, 12);
        c.draw(strokePath(curl, 3.2f, 1.4f), pal::kGold, px(1.0f, 1.5f));
    }
    c.draw(rect(gem, {15, 15}, kPi / 4, 2), pal::kGold, px(1.6f, 3.0f));
    c.draw(rect(gem, {9, 9}, kPi / 4, 1.5f), accent, px(0, 3.0f, 0.7f, 0.3f));
    c.fill(circle(gem + V2{-3, -4}, 2.2f), {1, 1, 1}, 0.8f);
    // Bottom: gold bars flanking the number badge (centred 7.5 % of the height above the bottom).
    const float by = h - 0.075f * h;
    for (float sx : {-1.0f, 1.0f}) {
        c.draw(capsule({mid.x + sx * 30, by}, {mid.x + sx * 76, by}, 2.2f), pal::kGold, px(1.0f, 1.5f));
        c.draw(rect({mid.x + sx * 82, by}, {5, 5}, kPi / 4, 1), accent, px(1.0f, 2.0f));
    }
    c.resetClip();
}

Canvas paintCards() {
    Canvas c(4 * kCardWidth, kCardHeight);
    c.setView(0, 0, 1);
    for (int column = 0; column < 4; ++column) paintCard(c, column);
    return c;
}

}  // namespace
}  // namespace assetgen::ui

QV_ASSET_GENERATOR(ui_hud_cards) {
    using namespace assetgen::ui;
    const bool hud = writeCanvasPng(ctx, "ui/hud.png", paintHud());
    const bool cards = writeCanvasPng(ctx, "ui/cards.png", paintCards());
    return hud && cards;
}
