/*
 * Smooths and shades height fields, and stamps strokes, discs and bumps pixel by pixel.
 * Coordinates may run past the borders, since the field and canvas accessors are relied on to wrap
 * them. The stamps share one scheme: scan a bounding box, measure from each pixel centre to the
 * figure, turn that into coverage or height, and skip pixels that get nothing.
 */
#include "tools/assetgen/paint.h"

#include <cmath>

#include "tools/assetgen/noise.h"

namespace assetgen {

// Each pass filters rows from a into b, then columns from b back into a, so the result ends in a
// and zero passes return an unchanged copy.
Field blur(const Field& field, int radius, int passes) {
    Field a = field;
    Field b(field.size);
    const int n = field.size;
    const float inv = 1.0f / float(2 * radius + 1);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < n; ++y) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) sum += a.at(k, y);
            for (int x = 0; x < n; ++x) {
                b.at(x, y) = sum * inv;
                // Slides the window by one pixel, so the cost per pixel does not grow with the
                // radius.
                sum += a.at(x + radius + 1, y) - a.at(x - radius, y);
            }
        }
        for (int x = 0; x < n; ++x) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) sum += b.at(x, k);
            for (int y = 0; y < n; ++y) {
                a.at(x, y) = sum * inv;
                sum += b.at(x, y + radius + 1) - b.at(x, y - radius);
            }
        }
    }
    return a;
}

Field reliefShade(const Field& height, float strength) {
    const int n = height.size;
    Field shade(n);
    // Light from the upper left and above; a flat pixel gets exactly 1.
    const float lx = -0.45f, ly = -0.45f, lz = 0.7713624f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = (height.at(x + 1, y) - height.at(x - 1, y)) * 0.5f * strength;
            const float dy = (height.at(x, y + 1) - height.at(x, y - 1)) * 0.5f * strength;
            const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            // Unit normal (-dx, -dy, 1) / len dotted with the light. For dx = 1, dy = 0 this is
            // 1.221 / 1.414 = 0.864, or 1.12 after dividing by lz.
            const float d = (-dx * lx - dy * ly + lz) / len;
            shade.at(x, y) = d / lz;
        }
    }
    return shade;
}

void stampStroke(Canvas& canvas, float x0, float y0, float x1, float y1, float w0, float w1, Color c0, Color c1,
                 float opacity) {
    const float wmax = (w0 > w1 ? w0 : w1) + 1.0f;
    const int bx0 = int(std::floor((x0 < x1 ? x0 : x1) - wmax)), bx1 = int(std::ceil((x0 > x1 ? x0 : x1) + wmax));
    const int by0 = int(std::floor((y0 < y1 ? y0 : y1) - wmax)), by1 = int(std::ceil((y0 > y1 ? y0 : y1) + wmax));
    const float ex = x1 - x0, ey = y1 - y0;
    // The floor avoids dividing by zero: a stroke of no length gets t = 0 and becomes a dot of w0
    // and c0.
    const float len2 = ex * ex + ey * ey > 1e-6f ? ex * ex + ey * ey : 1e-6f;
    for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
            const float px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
            const float t = clamp01((px * ex + py * ey) / len2);
            const float qx = px - ex * t, qy = py - ey * t;
            const float dist = std::sqrt(qx * qx + qy * qy);
            // With half-width 2, coverage is 1 at distance 1.5, 0.5 at 2 and 0 at 2.5.
            const float cover = clamp01(lerp(w0, w1, t) - dist + 0.5f);
            if (cover <= 0.0f) continue;
            canvas.blend(x, y, mix(c0, c1, t), cover * opacity);
        }
    }
}

void stampDisc(Canvas& canvas, float cx, float cy, float radius, Color color, float opacity, float edge) {
    const float reach = radius + edge;
    const int bx0 = int(std::floor(cx - reach)), bx1 = int(std::ceil(cx + reach));
    const int by0 = int(std::floor(cy - reach)), by1 = int(std::ceil(cy + reach));
    for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float dist = std::sqrt(dx * dx + dy * dy);
            // The fade is centred on the rim: radius 5 and edge 2 run from 1 at distance 4 to 0 at
            // 6. edge must be above 0.
            const float cover = clamp01((radius - dist) / edge + 0.5f);
            if (cover <= 0.0f) continue;
            canvas.blend(x, y, color, cover * opacity);
        }
    }
}

void stampBump(Field& height, float cx, float cy, float radius, float top) {
    const int bx0 = int(std::floor(cx - radius)), bx1 = int(std::ceil(cx + radius));
    const int by0 = int(std::floor(cy - radius)), by1 = int(std::ceil(cy + radius));
    for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
            const float dx = (float(x) + 0.5f - cx) / radius, dy = (float(y) + 0.5f - cy) / radius;
            const float r2 = dx * dx + dy * dy;
            // Also keeps the square root below from going negative.
            if (r2 >= 1.0f) continue;
            const float h = top * std::sqrt(1.0f - r2);
            float& v = height.at(x, y);
            if (h > v) v = h;
        }
    }
}

}  // namespace assetgen
