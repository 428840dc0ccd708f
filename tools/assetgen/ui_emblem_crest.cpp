// The title emblem "ui/emblem.png" (512 x 384; the title screen hangs it from its top centre) and
// the crest "ui/crest.png" (512 x 256; the level-up screen stands it on its bottom point above the
// title). Both are drawn whole at 90-170 pixels high, so their shapes are bold and their outlines
// thick enough to survive that reduction.
#include <cmath>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/ui_canvas.h"
#include "tools/assetgen/ui_motifs.h"

namespace assetgen::ui {
namespace {

constexpr int kEmblemWidth = 512;
constexpr int kEmblemHeight = 384;
constexpr int kCrestWidth = 512;
constexpr int kCrestHeight = 256;

Style bold(float outline = 0.035f) {
    Style s;
    s.outline = outline;
    s.bevelWidth = 0.045f;
    return s;
}

// A bat wing on one side (side = -1 left, +1 right): a membrane between finger bones ending in a
// scalloped lower edge.
void batWing(Canvas& c, float side) {
    const V2 shoulder{0.42f * side, -0.42f};
    const V2 tips[] = {{1.64f, -0.98f}, {1.66f, 0.02f}, {1.24f, 0.3f}, {0.78f, 0.42f}};
    const V2 valleys[] = {{1.38f, -0.08f}, {1.02f, 0.12f}, {0.62f, 0.3f}};
    std::vector<V2> edge = {shoulder, {tips[0].x * side, tips[0].y}};
    for (int i = 1; i < 4; ++i) {
        const V2 from = edge.back(), to{tips[i].x * side, tips[i].y};
        const V2 valley{valleys[i - 1].x * side, valleys[i - 1].y};
        if (i == 1) {
            edge.push_back(to);
        } else {
            appendQuad(edge, from, valley, to, 8);
        }
    }
    edge.push_back({0.36f * side, 0.3f});
    const Color membrane = hex(0x3A2A48);
    c.draw(polygon(edge), membrane, bold());
    // Finger bones from the shoulder to each tip, and the arm along the top edge.
    for (const V2& t : tips) {
        c.draw(taper(shoulder, {t.x * side, t.y}, 0.045f, 0.018f), pal::kDarkGold, bold(0.02f));
    }
    c.draw(taper(shoulder, {1.64f * side, -0.98f}, 0.07f, 0.03f), pal::kGold, bold(0.025f));
    c.draw(circle({1.64f * side, -0.98f}, 0.055f), pal::kGold, bold(0.02f));
}

Canvas paintEmblem() {
    Canvas c(kEmblemWidth, kEmblemHeight);
    c.setView(kEmblemWidth * 0.5f, kEmblemHeight * 0.5f + 6, 150);
    c.glow({0, -0.05f}, 1.5f, hex(0x7A2030), 0.45f);
    batWing(c, -1);
    batWing(c, 1);
    // Crossed swords behind the shield, hilts below it.
    for (float a : {-kPi / 4, -3 * kPi / 4}) {
        const V2 dir = polar({0, 0}, 1.0f, a);
        sword(c, Xf{V2{0, 0.12f} + dir * 0.05f, 1.22f, a}, pal::kSteel, pal::kGold, pal::kLeather);
    }
    // The shield: gold rim, crimson field darkening to the point, a fine inner line.
    const Xf shield{{0, 0.02f}, 0.92f, 0};
    c.draw(shield(heaterShieldShape()), pal::kGold, bold());
    c.fill(shield(grown(heaterShieldShape(), -0.1f)), [](V2 p) {
        const float t = (p.y + 0.8f) / 1.7f;
        return mix(hex(0x9A1A24), hex(0x2A060C), t < 0 ? 0 : (t > 1 ? 1 : t));
    });
    c.fill(shield(grown(heaterShieldShape(), -0.14f) - grown(heaterShieldShape(), -0.165f)), pal::kGold, 0.7f);
    // The skull with cold, ghostly eyes.
    skull(c, Xf{{0, 0.0f}, 0.5f, 0}, pal::kBone, hex(0x7CFFD0), true);
    // A spiked gold crown over the shield's top edge.
    const Shape crown = polygon({{-0.42f, -0.78f},
                                 {-0.46f, -1.08f},
                                 {-0.24f, -0.9f},
                                 {0, -1.2f},
                                 {0.24f, -0.9f},
                                 {0.46f, -1.08f},
                                 {0.42f, -0.78f}});
    c.draw(crown, pal::kGold, bold());
    for (const V2 p : {V2{-0.46f, -1.1f}, V2{0, -1.22f}, V2{0.46f, -1.1f}})
        c.draw(circle(p, 0.05f), pal::kGold, bold(0.02f));
    c.draw(rect({0, -0.87f}, {0.07f, 0.07f}, kPi / 4), hex(0x2FA37A), bold(0.015f));
    return c;
}

Canvas paintCrest() {
    Canvas c(kCrestWidth, kCrestHeight);
    c.setView(kCrestWidth * 0.5f, 150, 118);
    c.glow({0, -0.1f}, 1.3f, pal::kGold, 0.3f);
    // Gold feathered wings sweeping up and out from the gem.
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 4; i >= 0; --i) {
            const float a = -0.25f - 0.2f * float(i);  // radians above the horizontal
            const float len = 1.95f - 0.22f * float(i);
            const V2 root{0.25f * side, -0.05f - 0.04f * float(i)};
            const V2 tip{root.x + side * len * std::cos(a), root.y + len * std::sin(a)};
            const V2 bend = lerp(root, tip, 0.55f) + V2{0, 0.12f};
            std::vector<V2> pts = {root};
            appendQuad(pts, root, bend, tip, 10);
            const Color tone = i % 2 ? pal::kGold : lighten(pal::kGold, 0.12f);
            c.draw(strokePath(pts, 0.1f - 0.008f * float(i), 0.02f), tone, bold(0.03f));
        }
    }
    // Crown spikes and the point the crest stands on.
    c.draw(polygon({{-0.26f, -0.3f},
                    {-0.3f, -0.72f},
                    {-0.12f, -0.5f},
                    {0, -0.95f},
                    {0.12f, -0.5f},
                    {0.3f, -0.72f},
                    {0.26f, -0.3f}}),
           pal::kGold, bold());
    c.draw(polygon({{-0.2f, 0.2f}, {0, 0.86f}, {0.2f, 0.2f}}), pal::kDarkGold, bold());
    // The gem in its setting.
    c.draw(rect({0, -0.05f}, {0.36f, 0.36f}, kPi / 4, 0.04f), pal::kGold, bold());
    c.draw(rect({0, -0.05f}, {0.24f, 0.24f}, kPi / 4, 0.03f), hex(0xC0182C), bold(0.02f));
    c.fill(polygon({{-0.17f, -0.05f}, {0, -0.22f}, {0, -0.05f}}), {1, 0.75f, 0.75f}, 0.55f);
    c.fill(circle({-0.07f, -0.14f}, 0.035f), {1, 1, 1}, 0.9f);
    return c;
}

}  // namespace
}  // namespace assetgen::ui

QV_ASSET_GENERATOR(ui_emblem_crest) {
    using namespace assetgen::ui;
    const bool emblem = writeCanvasPng(ctx, "ui/emblem.png", paintEmblem());
    const bool crest = writeCanvasPng(ctx, "ui/crest.png", paintCrest());
    return emblem && crest;
}
