// The burnt set: scorched earth, drifted ash, basalt and charred ground near the lava.
#include <cmath>

#include "tools/assetgen/ground_textures.h"
#include "tools/assetgen/noise.h"
#include "tools/assetgen/paint.h"

namespace assetgen {

// Hands a palette and settings to paintSoil, which does the painting. With cracks at 0.5 the crack
// region fades in where its noise runs from 0.47 to 0.55, and a stoneDensity of 0.3 puts a stone
// in roughly three cells out of ten. paintSoil uses the seeds from 909 to 919, so a neighbouring
// texture should start beyond that range to avoid sharing noise.
Image makeAshDirt(int size) {
    SoilStyle s;
    s.dark = rgb(30, 26, 24);
    s.mid = rgb(58, 50, 45);
    s.light = rgb(88, 80, 74);
    s.stoneDark = rgb(20, 18, 18);
    s.stoneLight = rgb(52, 48, 46);
    s.stonePeriod = 26;
    s.stoneDensity = 0.3f;
    s.stoneSize = 0.3f;
    s.relief = 7.0f;
    s.cracks = 0.5f;
    s.speckColor = rgb(150, 146, 140);
    s.speckDensity = 0.03f;
    s.seed = 909;
    return paintSoil(size, s);
}

// Ash: soft grey drifts with fine ripples, pale flecks and bits of charcoal.
Image makeAsh(int size) {
    const int n = size;
    const float inv = 1.0f / float(n);
    const float scale = float(n) / 512.0f;
    const unsigned seed = 1010;
    Field height(n), tone(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            const float drift = fbm(u, v, 3, 5, 0.5f, seed);
            // Ridged noise: the crest lies where the gradient noise crosses zero. Shifting u by
            // the drift bends the ripples along with the drifts, and squaring the value below
            // narrows the crests.
            const float ripple = 1.0f - std::fabs(gradientNoise(u + 0.05f * drift, v, 24, seed + 1));
            const float fine = valueNoise(u, v, 192, seed + 2);
            height.at(x, y) = 0.3f * drift + 0.4f * ripple * ripple + 0.3f * fine;
            // Pulls the noise towards 0.5 to keep the ash low in contrast: 0.8 becomes 0.5 + 0.6 *
            // 0.3 = 0.68.
            tone.at(x, y) = 0.5f + 0.6f * (fbm(u, v, 8, 4, 0.5f, seed + 3) - 0.5f);
        }
    }
    // The strength grows with the size, 4 at 512 and 8 at 1024, because the same bump then spreads
    // over twice as many pixels and its step from one pixel to the next halves.
    const Field shade = reliefShade(height, 4.0f * scale);
    const Color dark = rgb(96, 92, 90), mid = rgb(118, 114, 110), light = rgb(142, 138, 132), warm = rgb(126, 114, 104);
    Canvas canvas(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float t = tone.at(x, y);
            // Two ramps that both reach mid at t = 0.5, so switching between them leaves no seam.
            Color c =
                t < 0.5f ? mix(dark, mid, smoothstep(0.25f, 0.5f, t)) : mix(mid, light, smoothstep(0.5f, 0.75f, t));
            c = mix(c, warm, 0.3f * smoothstep(0.55f, 0.8f, height.at(x, y)));
            canvas.at(x, y) = c * shade.at(x, y);
        }
    }
    Rng rng(seed);
    // The count follows the area, so the density stays the same: 1100 at 512, 4400 at 1024.
    const int bits = int(1100.0f * scale * scale);
    for (int i = 0; i < bits; ++i) {
        const float cx = rng.unit() * float(n), cy = rng.unit() * float(n);
        if (rng.unit() < 0.35f) {
            // a sliver of charcoal
            float dx = rng.range(-1.0f, 1.0f), dy = rng.range(-1.0f, 1.0f);
            // The small addend keeps the division below finite when both components are close to
            // zero. For (0.6, 0.8) and a len of 3 the stroke becomes about (1.8, 2.4).
            const float dl = std::sqrt(dx * dx + dy * dy) + 1e-3f;
            const float len = rng.range(1.5f, 4.5f) * scale;
            dx *= len / dl;
            dy *= len / dl;
            stampStroke(canvas, cx, cy, cx + dx, cy + dy, 1.1f * scale, 0.7f * scale, rgb(24, 22, 22), rgb(40, 36, 34),
                        0.9f);
        } else {
            stampDisc(canvas, cx, cy, rng.range(0.5f, 1.2f) * scale, rgb(212, 208, 200), rng.range(0.4f, 0.8f));
        }
    }
    return canvas.toImage();
}

// Basalt: the tops of cooled columns, polygons split by dark joints, a dull glow deep in a few.
Image makeBasalt(int size) {
    const int n = size;
    const float inv = 1.0f / float(n);
    const float scale = float(n) / 512.0f;
    const unsigned seed = 1111;
    const int period = 6;
    Field height(n), joint(n), glow(n), tone(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            const CellSample c = cellular(u, v, period, seed, 0.55f);
            // Each column top is a slightly tilted plane with a rough skin.
            const float tx = unitOf(c.id) - 0.5f;
            // Offsets added to the cell id give independent values that stay constant across one
            // column: 0 and 1 for the tilt, 2 for the tone.
            const float ty = unitOf(c.id + 1) - 0.5f;
            const float rough = fbm(u, v, 48, 4, 0.55f, seed + 1);
            const float width = 0.018f + 0.015f * valueNoise(u, v, 40, seed + 2);
            // Gas pits: small round hollows scattered over the column tops.
            const CellSample pit = cellular(u, v, 36, seed + 4, 1.0f, false);
            // Pit radius, 0.12 to 0.24 in the units of the 36-period cells. About one cell in five
            // gets a pit, and its rim softens over the last 0.06.
            const float pitSize = 0.12f + 0.12f * unitOf(pit.id + 1);
            const float hollow = unitOf(pit.id) < 0.2f ? 1.0f - smoothstep(pitSize - 0.06f, pitSize, pit.f1) : 0.0f;
            // The ramp is 1.5 pixels wide whatever the size, converted to cell units: 1.5 * 6 /
            // 512 is about 0.018. The bevel is a fixed 0.08 instead, so it grows with the texture.
            const float inside = smoothstep(width, width + 1.5f * float(period) * inv, c.edge);
            const float bevel = smoothstep(width, width + 0.08f, c.edge);
            height.at(x, y) =
                inside * (0.7f + 0.2f * bevel + 0.25f * (tx * c.dx + ty * c.dy) - 0.25f * hollow) + 0.2f * rough;
            joint.at(x, y) = 1.0f - inside;
            // Only some joints still smoulder.
            const float hot = smoothstep(0.58f, 0.7f, fbm(u, v, 3, 3, 0.5f, seed + 3));
            // The glow dies out at 80% of the joint width, before the column top begins at width,
            // so it never spills onto the stone.
            glow.at(x, y) = hot * (1.0f - smoothstep(0.0f, width * 0.8f, c.edge));
            // With its inputs at 0.5 and no pit the sum is 0.3 + 0.15 + 0.1 - 0.05 = 0.5, midway
            // between dark and light. The column's own value weighs most, which sets neighbours
            // apart.
            tone.at(x, y) =
                unitOf(c.id + 2) * 0.6f + 0.3f * rough + 0.2f * fbm(u, v, 5, 3, 0.5f, seed + 5) - 0.3f * hollow - 0.05f;
        }
    }
    const Field shade = reliefShade(height, 8.0f * scale);
    const Color dark = rgb(34, 34, 38), light = rgb(74, 72, 76), crack = rgb(10, 9, 10), ember = rgb(190, 60, 18);
    Canvas canvas(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            Color c = mix(dark, light, tone.at(x, y));
            c = mix(c, crack, joint.at(x, y)) * shade.at(x, y);
            // Ember goes on after the shading, so the relief of the joint does not darken the
            // glow.
            canvas.at(x, y) = mix(c, ember, glow.at(x, y) * 0.8f);
        }
    }
    return canvas.toImage();
}

// Charred ground: black crust broken into plates by two scales of cracks, embers in some cracks.
Image makeChar(int size) {
    const int n = size;
    const float inv = 1.0f / float(n);
    const float scale = float(n) / 512.0f;
    const unsigned seed = 1212;
    Field height(n), crack(n), glow(n), sheen(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) * inv, v = (float(y) + 0.5f) * inv;
            // Bends the straight cell borders. Both crack scales read the same warped position, so
            // they are distorted together.
            const float wu = u + 0.025f * gradientNoise(u, v, 6, seed),
                        wv = v + 0.025f * gradientNoise(u, v, 6, seed + 1);
            const CellSample big = cellular(wu, wv, 8, seed + 2);
            const CellSample small = cellular(wu, wv, 22, seed + 3);
            const float bigLine = 1.0f - smoothstep(0.015f, 0.05f, big.edge);
            const float smallLine = (1.0f - smoothstep(0.02f, 0.07f, small.edge)) * 0.7f;
            // Taking the larger value rather than the sum keeps line within 0 to 1 where the two
            // scales cross. Small cracks stop at 0.7, so they stay shallower and paler than the
            // big ones.
            const float line = std::max(bigLine, smallLine);
            // The square root rises steeply at the border and flattens inwards, giving a domed
            // plate: an edge of 0.08 gives about 0.49, and from 1/3 on it is full.
            const float plate = std::sqrt(clamp01(small.edge * 3.0f));
            const float rough = fbm(u, v, 64, 3, 0.5f, seed + 4);
            height.at(x, y) = (1.0f - line) * (0.5f + 0.3f * plate) + 0.2f * rough;
            crack.at(x, y) = line;
            const float hot = smoothstep(0.55f, 0.68f, fbm(u, v, 4, 3, 0.5f, seed + 5));
            // Follows the big cracks alone and ends at 0.03, inside the dark line that fades out
            // at 0.05, so embers keep a black rim.
            glow.at(x, y) = hot * (1.0f - smoothstep(0.0f, 0.03f, big.edge));
            sheen.at(x, y) = smoothstep(0.6f, 0.9f, valueNoise(u, v, 32, seed + 6));
        }
    }
    const Field shade = reliefShade(height, 7.0f * scale);
    const Color crust = rgb(30, 27, 26), grey = rgb(66, 62, 60), black = rgb(6, 5, 5), ember = rgb(220, 86, 20),
                core = rgb(255, 170, 60);
    Canvas canvas(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            Color c = mix(crust, grey, sheen.at(x, y) * 0.6f);
            c = mix(c, black, crack.at(x, y)) * shade.at(x, y);
            const float g = glow.at(x, y);
            // Squaring g holds the bright core back to the hottest part: g = 0.5 takes 25% core at
            // 45% cover, g = 1 is pure core at 90%.
            canvas.at(x, y) = mix(c, mix(ember, core, g * g), g * 0.9f);
        }
    }
    return canvas.toImage();
}

}  // namespace assetgen
