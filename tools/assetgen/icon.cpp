// The window icon: a heater shield with two crossed swords and a flame rising where they cross,
// on a transparent background. Drawn from signed distances and supersampled, so the emblem keeps
// a clean silhouette when the system scales it down to taskbar size.
#include <cmath>
#include <cstdio>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/noise.h"

namespace assetgen {
namespace {

constexpr int kIconSize = 256;
constexpr int kSamples = 4;  // per axis and pixel

struct Rgba {
    Color c;
    float a = 0;
};

// Paints colour c with coverage a over dst.
void over(Rgba& dst, Color c, float a) {
    dst.c = mix(dst.c, c, a);
    dst.a = dst.a + (1.0f - dst.a) * a;
}

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Heater shield in icon space (x right, y down, both in [-1, 1]): two circles meet in the point
// at the bottom; the top edge bows slightly upwards. Negative inside, roughly Euclidean.
float shieldDistance(float x, float y) {
    const float r = 2.30f, d = 1.55f, cy = -0.70f;
    const float left = length(x + d, y - cy) - r;   // right-hand side of the shield
    const float right = length(x - d, y - cy) - r;  // left-hand side
    const float top = (-0.74f - 0.08f * (1.0f - (x / 0.75f) * (x / 0.75f))) - y;
    float s = left > right ? left : right;
    return s > top ? s : top;
}

// One sword along the axis from (x0, y0) towards its tip, drawn onto dst; `len` is the length.
void drawSword(Rgba& dst, float x, float y, float x0, float y0, float ax, float ay, float len) {
    // Local frame: s along the sword from the pommel, t across it.
    const float px = x - x0, py = y - y0;
    const float s = px * ax + py * ay, t = -px * ay + py * ax;
    const float outline = 0.028f;
    const Color dark = rgb(12, 10, 12);

    // Silhouette pieces as distances: pommel disc, grip, crossguard, blade.
    const float pommel = length(s - 0.05f, t) - 0.06f;
    const float gripD = std::fmax(std::fabs(s - 0.16f) - 0.1f, std::fabs(t) - 0.032f);
    const float guard = std::fmax(std::fabs(s - 0.285f) - 0.032f, std::fabs(t) - 0.19f);
    const float taper = len - 0.28f;
    float halfWidth = 0.065f;
    if (s > taper) halfWidth = 0.065f * (len - s) / (len - taper);
    const float blade = std::fmax(std::fmax(0.31f - s, s - len), std::fabs(t) - halfWidth);

    const float all = std::fmin(std::fmin(pommel, gripD), std::fmin(guard, blade));
    if (all < outline) over(dst, dark, 1.0f);
    if (all >= 0.0f) return;

    if (blade < 0.0f) {
        // Steel: the half towards the light is brighter, a dark fuller runs down the middle.
        Color steel = t < 0.0f ? rgb(214, 220, 228) : rgb(140, 148, 160);
        if (std::fabs(t) < 0.012f && s < taper) steel = rgb(90, 96, 108);
        if (-blade < 0.012f) steel = mix(steel, rgb(250, 252, 255), 0.6f);
        over(dst, steel, 1.0f);
    }
    if (gripD < 0.0f) {
        // Leather wrapped in bands.
        const float band = s * 50.0f - std::floor(s * 50.0f);
        over(dst, band < 0.5f ? rgb(88, 50, 30) : rgb(60, 32, 20), 1.0f);
    }
    if (guard < 0.0f || pommel < 0.0f) {
        // Brass, lit from the upper left.
        const float at = guard < 0.0f ? 0.285f : 0.05f, reach = guard < 0.0f ? 2.2f : 6.0f;
        const float cx = x0 + ax * at, cy = y0 + ay * at;
        const float lit = clamp01(0.55f - reach * ((x - cx) + (y - cy)));
        over(dst, mix(rgb(130, 86, 28), rgb(240, 196, 104), lit), 1.0f);
    }
}

// A flame tongue from its base (bx, by) upwards: round at the bottom, pointed at the top, its tip
// pushed sideways by `lean`. Returns the normalised distance (< 1 inside).
float flameShape(float x, float y, float bx, float by, float width, float height, float lean) {
    const float t = (by - y) / height;  // 0 at the base, 1 at the tip
    if (t < -width / height || t > 1.0f) return 2.0f;
    const float cx = bx + lean * (2.0f * t * t - t);  // a slight S: away first, then into the lean
    const float round = width / height;
    float w;
    if (t < round) {
        const float k = (round - t) / round;
        w = width * std::sqrt(clamp01(1.0f - k * k));
    } else {
        const float k = (t - round) / (1.0f - round);
        w = width * (1.0f - k) * (1.0f + 0.8f * k) * (1.0f - 0.35f * k * k);
    }
    if (t < 0.0f) return 2.0f;
    return w > 1e-4f ? std::fabs(x - cx) / w : 2.0f;
}

// The whole flame at a nested scale: a main tongue and two smaller side tongues.
bool insideFlame(float x, float y, float scale, bool sides) {
    const float by = 0.40f;
    if (flameShape(x, y, 0.0f, by, 0.28f * scale, 1.0f * scale, 0.14f * scale) < 1.0f) return true;
    if (!sides) return false;
    if (flameShape(x, y, -0.12f * scale, by - 0.02f, 0.2f * scale, 0.64f * scale, -0.2f * scale) < 1.0f) return true;
    return flameShape(x, y, 0.13f * scale, by - 0.03f, 0.18f * scale, 0.54f * scale, 0.19f * scale) < 1.0f;
}

Rgba iconSample(float x, float y) {
    Rgba px;
    const float sd = shieldDistance(x, y);
    const Color outlineColor = rgb(12, 10, 12);

    // Shield: dark outline, iron rim, crimson field shading to near black at the point.
    if (sd < 0.035f) over(px, outlineColor, 1.0f);
    if (sd < 0.0f) {
        if (sd > -0.075f) {
            const float lit = clamp01(0.5f - 0.6f * (x + y));
            Color iron = mix(rgb(58, 60, 68), rgb(150, 152, 160), lit);
            if (sd > -0.02f) iron = iron * 1.25f;  // bevel catching the light
            over(px, iron, 1.0f);
            // Rivets along the rim.
            const float rivets[6][2] = {{-0.62f, -0.62f}, {0.62f, -0.62f}, {-0.6f, 0.1f},
                                        {0.6f, 0.1f},     {-0.34f, 0.62f}, {0.34f, 0.62f}};
            for (const auto& r : rivets)
                if (length(x - r[0], y - r[1]) < 0.028f) over(px, rgb(200, 200, 206), 1.0f);
        } else {
            const float depth = clamp01((y + 0.8f) / 1.7f);
            Color field = mix(rgb(132, 20, 24), rgb(34, 6, 10), depth * depth);
            // Warm light thrown by the flame.
            const float gd = length(x, y - 0.05f);
            field = field + rgb(255, 120, 30) * (0.5f / (1.0f + 18.0f * gd * gd) - 0.05f > 0.0f
                                                     ? 0.5f / (1.0f + 18.0f * gd * gd) - 0.05f
                                                     : 0.0f);
            if (sd > -0.095f) field = field * 0.45f;  // inner shadow under the rim
            over(px, field, 1.0f);
        }
    }

    // Crossed swords: hilts at the upper corners, tips past the lower sides.
    const float k = 0.70710678f;
    drawSword(px, x, y, -0.80f, -0.78f, k, k, 1.95f);
    drawSword(px, x, y, 0.80f, -0.78f, -k, k, 1.95f);

    // The flame, in nested layers from a dark red rim to a pale core, with a dark outline.
    const float base = 1.08f;
    // The outline is the flame dilated by a fixed radius (probed in eight directions).
    constexpr float kRing[8][2] = {{1, 0},  {0.7071068f, 0.7071068f},   {0, 1},  {-0.7071068f, 0.7071068f},
                                   {-1, 0}, {-0.7071068f, -0.7071068f}, {0, -1}, {0.7071068f, -0.7071068f}};
    bool outlined = insideFlame(x, y, base, true);
    for (int i = 0; i < 8 && !outlined; ++i)
        outlined = insideFlame(x + kRing[i][0] * 0.032f, y + kRing[i][1] * 0.032f, base, true);
    if (outlined) over(px, outlineColor, 1.0f);
    if (insideFlame(x, y, base, true)) over(px, rgb(176, 30, 12), 1.0f);
    if (insideFlame(x, y - 0.03f, base * 0.8f, true)) over(px, rgb(236, 96, 20), 1.0f);
    if (insideFlame(x, y - 0.05f, base * 0.56f, false)) over(px, rgb(252, 178, 48), 1.0f);
    if (insideFlame(x, y - 0.06f, base * 0.32f, false)) over(px, rgb(255, 238, 170), 1.0f);
    return px;
}

Image paintIcon(int size) {
    Image image(size, size);
    const float inv = 1.0f / float(size * kSamples);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Average with premultiplied alpha, then un-premultiply.
            Color sum;
            float alpha = 0.0f;
            for (int j = 0; j < kSamples; ++j) {
                for (int i = 0; i < kSamples; ++i) {
                    const float sx = (float(x * kSamples + i) + 0.5f) * inv * 2.0f - 1.0f;
                    const float sy = (float(y * kSamples + j) + 0.5f) * inv * 2.0f - 1.0f;
                    const Rgba s = iconSample(sx * 1.04f, sy * 1.04f);
                    sum = sum + s.c * s.a;
                    alpha += s.a;
                }
            }
            alpha /= float(kSamples * kSamples);
            const Color c = alpha > 0.0f ? sum * (1.0f / (alpha * float(kSamples * kSamples))) : Color{};
            image.set(x, y, c, alpha);
        }
    }
    return image;
}

}  // namespace
}  // namespace assetgen

QV_ASSET_GENERATOR(icon) {
    const std::vector<std::uint8_t> png = assetgen::encodePng(assetgen::paintIcon(assetgen::kIconSize), 4);
    if (png.empty()) {
        std::fprintf(stderr, "assetgen: cannot encode ui/ikona.png\n");
        return false;
    }
    return ctx.writeFile("ui/ikona.png", png);
}
