// The two shared ground recipes: bare soil (with pebbles, cracks and flecks) and grass.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/ground_textures.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/paint.h"

namespace assetgen {

// Works in passes because shading and blurring need whole fields: the first loop fills height,
// tone and the stone mask, the second turns them into colour, and specks are stamped last, on top
// of the lit ground. The noise layers use the seeds from s.seed to s.seed + 10; a new layer needs
// an offset of its own.
Image paintSoil(int size, const SoilStyle& s) {
    const int n = size;
    const float inv = 1.0f / float(n);
    const float scale = float(n) / 512.0f;  // pixel sizes below are tuned at 512
    Field height(n), tone(n), stone(n);
    std::vector<Color> stoneColor(std::size_t(n) * std::size_t(n));

    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            const float clod = fbm(u, v, 4, 5, 0.55f, s.seed);
            const float grain = fbm(u, v, 48, 3, 0.5f, s.seed + 1);
            const CellSample lumps = cellular(u, v, 20, s.seed + 2);
            // Zero on the cell borders, so the per-clod height never jumps from one cell to the next.
            const float lump = smoothstep(0.0f, 0.35f, lumps.edge) * (0.4f + 0.6f * float(lumps.id >> 24) / 255.0f);
            float h = 0.35f * clod + 0.35f * lump + 0.3f * grain;

            // A higher s.cracks widens the cracked area, not the depth: the region starts at a
            // noise value of 0.47 for 0.5 and at 0.32 for 1.0. The cut is at most 0.5 deep.
            if (s.cracks > 0.0f) {
                const float wu = u + 0.03f * gradientNoise(u, v, 8, s.seed + 3);
                const float wv = v + 0.03f * gradientNoise(u, v, 8, s.seed + 4);
                const CellSample c = cellular(wu, wv, 7, s.seed + 5);
                const float line = 1.0f - smoothstep(0.0f, 0.045f, c.edge);
                const float region =
                    smoothstep(0.62f - 0.3f * s.cracks, 0.7f - 0.3f * s.cracks, fbm(u, v, 3, 3, 0.5f, s.seed + 6));
                h -= 0.5f * line * region;
            }

            float st = 0.0f;
            Color sc;
            if (s.stoneDensity > 0.0f) {
                const CellSample c = cellular(u, v, s.stonePeriod, s.seed + 7, 0.8f, false);
                // The cell id alone decides whether there is a stone and what it looks like, so
                // all pixels of a cell agree without any stored list.
                if (unitOf(c.id) < s.stoneDensity) {
                    const float r = s.stoneSize * (0.4f + 0.6f * unitOf(c.id + 1));
                    // An irregular, somewhat elongated outline: stretch along a random axis, then wobble.
                    float ax = unitOf(c.id + 3) - 0.5f, ay = unitOf(c.id + 4) - 0.5f;
                    const float al = std::sqrt(ax * ax + ay * ay) + 1e-6f;
                    ax /= al;
                    ay /= al;
                    const float stretch = 1.0f + 0.5f * unitOf(c.id + 5);
                    // Splits the offset into parts along and across the axis. Dividing the first
                    // by stretch makes the distance grow more slowly that way, so the stone
                    // reaches up to 1.5 times as far.
                    const float along = (c.dx * ax + c.dy * ay) / stretch, across = -c.dx * ay + c.dy * ax;
                    const float wobble = 1.0f + 0.3f * gradientNoise(u, v, s.stonePeriod * 3, s.seed + 8);
                    const float d = std::sqrt(along * along + across * across) * wobble;
                    // The bounds run from high to low: the mask is 1 inside the stone and falls to
                    // 0 at r. The soft edge is 1.5 pixels in cell units, for a period of 26 at 512
                    // about 0.076.
                    st = smoothstep(r, r - 1.5f * float(s.stonePeriod) * inv, d);
                    const float top = smoothstep(0.0f, 0.7f, 1.0f - d / r);
                    // Replaces the ground height instead of adding to it, so a stone hides the
                    // lumps and cracks beneath. It stands at 0.55 by the rim and at up to 1.0 in
                    // the middle.
                    h = lerp(h, 0.55f + 0.35f * top + 0.1f * unitOf(c.id + 6), st);
                    sc = mix(s.stoneDark, s.stoneLight, unitOf(c.id + 2));
                    sc = sc * (0.85f + 0.3f * valueNoise(u, v, s.stonePeriod * 6, s.seed + 9));
                }
            }
            height.at(x, y) = h;
            stone.at(x, y) = st;
            stoneColor[height.index(x, y)] = sc;
            // Shares grain with the height, so the colour varies with the visible surface.
            tone.at(x, y) = 0.4f * fbm(u, v, 6, 4, 0.5f, s.seed + 10) + 0.6f * grain;
        }
    }

    const Field shade = reliefShade(height, s.relief * scale);
    const Field smooth = blur(height, std::max(1, int(4.0f * scale)));
    // Stones cast a short soft shadow away from the light.
    const Field stoneShadow = blur(stone, std::max(1, int(1.5f * scale)));
    // Two pixels at 512 and four at 1024, with a minimum of one so that small textures keep a
    // shadow.
    const int shadowShift = std::max(1, int(2.0f * scale + 0.5f));
    Canvas canvas(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float t = tone.at(x, y);
            Color c = t < 0.5f ? mix(s.dark, s.mid, smoothstep(0.2f, 0.5f, t))
                               : mix(s.mid, s.light, smoothstep(0.5f, 0.8f, t));
            // Reading up and to the left drops the shadow to the lower right, and the stone mask
            // keeps it off the stones. Near the top and left borders the coordinates go negative,
            // so this relies on Field::at accepting them.
            c = c * (1.0f - 0.45f * stoneShadow.at(x - shadowShift, y - shadowShift) * (1.0f - stone.at(x, y)));
            c = mix(c, stoneColor[height.index(x, y)], stone.at(x, y));
            const float cavity = height.at(x, y) - smooth.at(x, y);
            // Brightens what stands above its blurred surroundings and darkens what lies below.
            // The clamp limits the change to 1.2 * 0.25, or 30% either way.
            const float light = shade.at(x, y) * (1.0f + 1.2f * std::max(-0.25f, std::min(0.25f, cavity)));
            canvas.at(x, y) = c * light;
        }
    }

    if (s.speckDensity > 0.0f) {
        Rng rng(s.seed * 7919u + 13u);
        // Already proportional to the area, so it takes no scale factor: a density of 0.03 at 512
        // gives 2621 specks.
        const int count = int(s.speckDensity * float(n) * float(n) / 3.0f);
        for (int i = 0; i < count; ++i) {
            const float cx = rng.unit() * float(n), cy = rng.unit() * float(n);
            const float r = rng.range(0.5f, 1.3f) * scale;
            stampDisc(canvas, cx, cy, r, s.speckColor * rng.range(0.7f, 1.2f), rng.range(0.5f, 0.9f));
        }
    }
    return canvas.toImage();
}

// Lays down mottled soil, then stamps blades over it from the lowest layer to the highest; the
// order matters because later strokes cover earlier ones. Returns the canvas rather than an image,
// so a caller can stamp more on top before converting it.
Canvas paintGrass(int size, const GrassStyle& s) {
    const int n = size;
    const float inv = 1.0f / float(n);
    const float px = float(n) / 512.0f;  // pixels per pixel-at-512
    Canvas canvas(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            const float t = fbm(u, v, 16, 4, 0.5f, s.seed);
            canvas.at(x, y) = mix(s.soil * 0.7f, s.soil * 1.2f, t);
        }
    }

    // Three layers, each lighter and sparser: the lower blades read as depth between the upper ones.
    Rng rng(s.seed * 2654435761u + 7u);
    // The shares below add up to 1. For 42000 blades at 512 the layers get about 18900, 14700 and
    // 8400; at 1024 there are four times as many.
    const int total = int(float(s.blades) * px * px);
    const float layerShare[3] = {0.45f, 0.35f, 0.2f};
    const float layerLight[3] = {0.55f, 0.8f, 1.05f};
    for (int layer = 0; layer < 3; ++layer) {
        const int count = int(float(total) * layerShare[layer]);
        for (int i = 0; i < count; ++i) {
            const float x0 = rng.unit() * float(n), y0 = rng.unit() * float(n);
            const float u = x0 * inv, v = y0 * inv;
            // Blades lean mostly one way with a wide spread, like grass seen from above and a little aside.
            float dx = rng.range(-1.0f, 1.0f), dy = rng.range(-1.0f, 0.35f);
            const float dl = std::sqrt(dx * dx + dy * dy);
            // Skips directions too short to normalise; the blade is dropped, not drawn again.
            if (dl < 1e-3f) continue;
            dx /= dl;
            dy /= dl;
            const float len = s.length * px * rng.range(0.55f, 1.45f);
            // Patch and dryness are sampled at the root, so nearby blades share a colour, while
            // the random shift of up to 0.15 frays the patch borders.
            const float patch = fbm(u, v, 4, 3, 0.5f, s.seed + 1);
            const float dry = smoothstep(0.55f, 0.75f, fbm(u, v, 3, 3, 0.5f, s.seed + 2)) * s.dryAmount;
            Color tip = mix(s.tipA, s.tipB, smoothstep(0.3f, 0.7f, patch + rng.range(-0.15f, 0.15f)));
            tip = mix(tip, s.dry, dry * rng.range(0.5f, 1.0f));
            const float lum = layerLight[layer] * rng.range(0.85f, 1.15f);
            // Blades narrow towards the tip. One rooted near a border can end outside the canvas,
            // so stampStroke has to accept such end points.
            stampStroke(canvas, x0, y0, x0 + dx * len, y0 + dy * len, s.width * px * rng.range(0.7f, 1.2f), 0.25f * px,
                        s.root * lum, tip * lum, 0.95f);
        }
    }
    return canvas;
}

}  // namespace assetgen
