// The graveyard set: cold, damp earth under a dark sky.
#include <cmath>

#include "tools/assetgen/ground_textures.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/paint.h"

namespace assetgen {

// Sparse stones on dark earth: about one cell in seven holds one. At 512 a cell is some 23 pixels
// wide, so the radius runs from about 2.8 to 7 pixels before stretch and wobble.
Image makeDirt(int size) {
    SoilStyle s;
    s.dark = rgb(38, 31, 25);
    s.mid = rgb(68, 56, 44);
    s.light = rgb(96, 82, 64);
    s.stoneDark = rgb(58, 54, 48);
    s.stoneLight = rgb(100, 94, 84);
    s.stonePeriod = 22;
    s.stoneDensity = 0.14f;
    s.stoneSize = 0.3f;
    s.relief = 7.0f;
    s.speckColor = rgb(24, 20, 16);
    s.speckDensity = 0.03f;
    s.seed = 101;
    return paintSoil(size, s);
}

// Lengths, widths and the blade count are given for a 512 texture; paintGrass rescales them. The
// base length of 10 varies per blade from 5.5 to 14.5 pixels.
Image makeGrass(int size) {
    GrassStyle s;
    s.soil = rgb(40, 34, 24);
    s.root = rgb(26, 38, 18);
    s.tipA = rgb(80, 104, 42);
    s.tipB = rgb(100, 108, 50);
    s.dry = rgb(112, 100, 58);
    s.dryAmount = 0.45f;
    s.blades = 42000;
    s.length = 10.0f;
    s.width = 1.3f;
    s.seed = 202;
    return paintGrass(size, s).toImage();
}

Image makePath(int size) {
    SoilStyle s;
    s.dark = rgb(72, 64, 54);
    s.mid = rgb(104, 94, 78);
    s.light = rgb(128, 116, 96);
    s.stoneDark = rgb(80, 76, 70);
    s.stoneLight = rgb(136, 128, 116);
    s.stonePeriod = 40;
    s.stoneDensity = 0.45f;
    s.stoneSize = 0.3f;
    s.relief = 5.0f;
    s.speckColor = rgb(60, 52, 44);
    s.speckDensity = 0.02f;
    s.seed = 303;
    return paintSoil(size, s);
}

// Moss: soft cushions packed together, each a mass of tiny round tufts, yellow-green where the
// light catches the tops and nearly black in the hollows between cushions.
Image makeMoss(int size) {
    const int n = size;
    const float inv = 1.0f / float(n);
    const float scale = float(n) / 512.0f;
    const unsigned seed = 404;
    Field height(n), tint(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            const float wu = u + 0.03f * gradientNoise(u, v, 10, seed),
                        wv = v + 0.03f * gradientNoise(u, v, 10, seed + 1);
            const CellSample big = cellular(wu, wv, 7, seed + 2);
            const CellSample tufts = cellular(u, v, 80, seed + 3, 1.0f, false);
            const CellSample grain = cellular(u, v, 150, seed + 4, 1.0f, false);
            // Rises steeply from the cushion border and levels off at an edge of 0.3, which makes
            // a round cushion with a narrow hollow around it.
            const float cushion = std::sqrt(clamp01(big.edge / 0.3f));
            const float tuft = clamp01(1.0f - tufts.f1 * 1.3f);
            const float fine = clamp01(1.0f - grain.f1 * 1.3f);
            // The weights add up to 1. Tufts keep half their height in the hollows, so those are
            // darker but not smooth.
            height.at(x, y) = 0.3f * cushion + 0.45f * tuft * (0.5f + 0.5f * cushion) + 0.25f * fine;
            tint.at(x, y) = fbm(u, v, 6, 4, 0.5f, seed + 6);
        }
    }
    const Field shade = reliefShade(height, 4.0f * scale);
    const Color deep = rgb(10, 18, 10), body = rgb(40, 66, 30), top = rgb(88, 110, 44), olive = rgb(74, 84, 40),
                teal = rgb(34, 66, 48);
    Canvas canvas(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float h = height.at(x, y), t = tint.at(x, y);
            Color c =
                h < 0.45f ? mix(deep, body, smoothstep(0.1f, 0.45f, h)) : mix(body, top, smoothstep(0.45f, 0.85f, h));
            // The tint weight is zero at t = 0.5, where olive changes to teal, so the switch does
            // not show. The factor 2 makes up for the darkening when two colours are multiplied.
            c = mix(c, c * (t > 0.5f ? olive : teal) * 2.0f, std::fabs(t - 0.5f) * 0.8f);
            canvas.at(x, y) = c * shade.at(x, y);
        }
    }
    // Spore stalks: tiny pale dots on the tops.
    Rng rng(seed);
    const int dots = int(1800.0f * scale * scale);
    for (int i = 0; i < dots; ++i) {
        const float cx = rng.unit() * float(n), cy = rng.unit() * float(n);
        // Drops tries that land in hollows, so 1800 is the number of attempts at 512, not of
        // visible dots.
        if (height.at(int(cx), int(cy)) < 0.6f) continue;
        stampDisc(canvas, cx, cy, rng.range(0.5f, 0.9f) * scale, rgb(150, 146, 72), rng.range(0.3f, 0.7f));
    }
    return canvas.toImage();
}

}  // namespace assetgen
