// The town set: warm, well-kept ground under a bright sky.
#include <cmath>

#include "tools/assetgen/ground_textures.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/paint.h"

namespace assetgen {
namespace {

// Shared by the plain town grass and the flower meadow so that both have the same colours. The
// seed is passed in so the two tiles do not repeat each other's blades, and the meadow lowers the
// blade count after the call.
GrassStyle townGrassStyle(unsigned seed) {
    GrassStyle s;
    s.soil = rgb(58, 46, 28);
    s.root = rgb(36, 70, 24);
    s.tipA = rgb(104, 160, 54);
    s.tipB = rgb(138, 176, 62);
    s.dry = rgb(170, 168, 84);
    s.dryAmount = 0.2f;
    s.blades = 46000;
    s.length = 10.0f;
    s.width = 1.35f;
    s.seed = seed;
    return s;
}

}  // namespace

Image makeTownEarth(int size) {
    SoilStyle s;
    s.dark = rgb(64, 42, 26);
    s.mid = rgb(106, 74, 46);
    s.light = rgb(140, 102, 64);
    s.stoneDark = rgb(104, 88, 70);
    s.stoneLight = rgb(150, 134, 112);
    s.stonePeriod = 26;
    // Sparser than the style's default of 0.3: with 26 cells across there are 676 cells, so about
    // 68 of them hold a pebble.
    s.stoneDensity = 0.1f;
    s.stoneSize = 0.28f;
    s.relief = 6.0f;
    s.speckColor = rgb(46, 30, 18);
    s.speckDensity = 0.03f;
    s.seed = 505;
    return paintSoil(size, s);
}

Image makeTownGrass(int size) { return paintGrass(size, townGrassStyle(606)).toImage(); }

// Cobbles: rounded stones of varied warm greys, set in earth with a little moss in the joints.
Image makeTownCobbles(int size) {
    const int n = size;
    const float inv = 1.0f / float(n);
    const float scale = float(n) / 512.0f;
    const unsigned seed = 707;
    // Stones across the tile. It has to stay a whole number, or the stones would be cut at the
    // tile's border.
    const int period = 9;
    Field height(n), mortar(n);
    std::vector<Color> stoneColor(std::size_t(n) * std::size_t(n));
    const Color stoneA = rgb(118, 112, 102), stoneB = rgb(164, 154, 136), stoneC = rgb(140, 120, 100);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            // The cell lookup is bent by noise so the joints are not ruler-straight. The noise is
            // itself sampled at the unbent position; its factor of 0.012 is about 6 pixels at 512.
            const float wu = u + 0.012f * gradientNoise(u, v, 18, seed),
                        wv = v + 0.012f * gradientNoise(u, v, 18, seed + 1);
            const CellSample c = cellular(wu, wv, period, seed + 2, 0.7f);
            const float gap = 0.045f + 0.025f * valueNoise(u, v, 64, seed + 3);
            // The distance inside the stone: to its cell border, but also to a circle round its centre,
            // which rounds off the polygon's corners.
            const float round = 0.7f * (0.7f - c.f1);
            // The nearer of the two limits wins, then the joint's half-width is taken off. Depth
            // is in cell units and is negative inside a joint.
            const float depth = (c.edge < round ? c.edge : round) - gap;
            // One pixel is period * inv cells wide, so the stone's edge fades over 1.5 pixels at
            // any texture size; at 512 that is about 0.026 cells.
            const float inside = smoothstep(0.0f, 1.5f * float(period) * inv, depth);
            // Depth has to be clamped before the root because it is negative in the joints. The
            // dome is full from 0.2 cells inwards: a depth of 0.05 gives 0.5, so a height of 0.8
            // before roughness.
            const float dome = std::sqrt(clamp01(depth / 0.2f));
            const float rough = fbm(u, v, 64, 3, 0.5f, seed + 4);
            height.at(x, y) = inside * (0.6f + 0.4f * dome) + 0.12f * rough * inside + 0.1f * rough * (1.0f - inside);
            mortar.at(x, y) = 1.0f - inside;
            // Both values come from the cell's id, not the pixel, so a stone keeps one base colour
            // over its whole face; the finer noise below then mottles it.
            const float a = unitOf(c.id), b = unitOf(c.id + 9);
            Color sc = mix(stoneA, stoneB, a);
            sc = mix(sc, stoneC, b * 0.5f);
            sc = sc * (0.86f + 0.28f * fbm(u, v, 32, 3, 0.5f, seed + 5));
            stoneColor[height.index(x, y)] = sc;
        }
    }
    // Neighbouring pixels differ less in height on a larger tile, so the strength grows with the
    // size: 9 at 512, 18 at 1024. Shading takes the finished height field, which is why the
    // colours are composed in a second pass.
    const Field shade = reliefShade(height, 9.0f * scale);
    const Color earth = rgb(72, 60, 42), moss = rgb(66, 94, 36);
    Canvas canvas(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            const float m = mortar.at(x, y);
            const Color joint = mix(earth, moss, smoothstep(0.45f, 0.7f, fbm(u, v, 6, 3, 0.5f, seed + 6)));
            const Color c = mix(stoneColor[height.index(x, y)], joint, m);
            canvas.at(x, y) = c * shade.at(x, y);
        }
    }
    return canvas.toImage();
}

// Meadow flowers in the grass: five-petal blooms in small clumps of one colour each.
Image makeTownFlowers(int size) {
    const int n = size;
    const float scale = float(n) / 512.0f;
    const unsigned seed = 808;
    GrassStyle gs = townGrassStyle(seed);
    gs.blades = 40000;
    Canvas canvas = paintGrass(n, gs);

    // Unit vectors of a regular pentagon.
    constexpr float kPetal[5][2] = {{0.0f, -1.0f},
                                    {0.9510565f, -0.3090170f},
                                    {0.5877853f, 0.8090170f},
                                    {-0.5877853f, 0.8090170f},
                                    {-0.9510565f, -0.3090170f}};
    const Color petals[4] = {rgb(240, 236, 220), rgb(250, 210, 60), rgb(214, 86, 120), rgb(130, 120, 220)};
    const Color centre = rgb(236, 180, 40), centreWhite = rgb(200, 140, 30);
    // Blooms come in small clumps of one colour.
    Rng rng(seed + 1);
    // The count follows the tile's area, which keeps the density equal: 95 clumps at 512, 23 at
    // 256. Each draw below advances the same generator, so adding or reordering one changes all
    // later blooms.
    const int clumps = int(95.0f * scale * scale);
    for (int k = 0; k < clumps; ++k) {
        const float kx = rng.unit() * float(n), ky = rng.unit() * float(n);
        const int kind = rng.below(4);
        const int blooms = 3 + rng.below(6);
        for (int i = 0; i < blooms; ++i) {
            const float cx = kx + rng.range(-16.0f, 16.0f) * scale, cy = ky + rng.range(-16.0f, 16.0f) * scale;
            const float r = rng.range(3.6f, 5.6f) * scale;
            float ax = rng.range(-1.0f, 1.0f), ay = rng.range(-1.0f, 1.0f);
            const float al = std::sqrt(ax * ax + ay * ay);
            // A direction this short cannot be normalised reliably, so the bloom is dropped before
            // its colour is drawn.
            if (al < 1e-3f) continue;
            ax /= al;
            ay /= al;
            const Color pc = petals[kind] * rng.range(0.85f, 1.05f);
            // The shadow goes down first, offset to the lower right, so the petals cover all but
            // its rim.
            stampDisc(canvas, cx + 1.0f * scale, cy + 1.2f * scale, r * 1.1f, rgb(16, 34, 10), 0.4f, 2.0f * scale);
            for (const auto& p : kPetal) {
                // Rotates the pentagon by the bloom's random direction: with (ax, ay) = (0, 1) the
                // first petal (0, -1) turns to (1, 0).
                const float px = p[0] * ax - p[1] * ay, py = p[0] * ay + p[1] * ax;
                stampDisc(canvas, cx + px * r * 0.55f, cy + py * r * 0.55f, r * 0.45f, pc, 1.0f);
                // a darker vein towards the centre gives each petal some shape
                stampDisc(canvas, cx + px * r * 0.3f, cy + py * r * 0.3f, r * 0.18f, pc * 0.8f, 0.6f);
            }
            // Stamped last, to close the gap the petals leave round the middle. The yellow blooms
            // take the darker centre, since the usual one would hardly show on them.
            stampDisc(canvas, cx, cy, r * 0.26f, kind == 1 ? centreWhite : centre, 1.0f);
        }
    }
    return canvas.toImage();
}

}  // namespace assetgen
