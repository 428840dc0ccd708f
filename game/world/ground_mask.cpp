// The ground mask builder: noise-shaped grass and dirt per texel (rows on the worker pool), then
// worn paths, clearings, bare spots and moss stamped on the main thread, then packed into bytes.
// Plain single-precision sin and sqrt are used: the mask is decoration, not simulation state, but
// every operation keeps its written order so that the bytes do not depend on the thread count.
#include "game/world/ground_mask.h"

#include <algorithm>
#include <cmath>

#include "game/world/ground_render.h"
#include "game/world/terrain.h"
#include "game/world/worker_pool.h"

namespace game {
namespace {

constexpr float kPi = 3.1415927f;

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// t^2 (3 - 2t) of t clamped to [0, 1].
float smooth(float t) {
    t = clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

// Truncation toward zero that saturates instead of overflowing (NaN gives lo).
std::int32_t truncSaturated(float v, std::int32_t lo, std::int32_t hi) {
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<std::int32_t>(v);
}

float length2(glm::vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The texel centre of column xi (or row zi).
float texelCentre(std::int32_t i) { return (static_cast<float>(i) + 0.5f) * kMaskTexel - kMaskHalfSize; }

// Everything a row of the build reads, and the two layers the rows write.
struct MaskBuild {
    const Terrain* terrain = nullptr;
    std::int32_t seed = 1;
    float arenaRadius = 1e9f;
    std::vector<float> grass;
    std::vector<float> path;
    std::vector<float> dirt;
    std::vector<float> moss;

    float noise(glm::vec2 p, std::int32_t channel) const {
        return groundNoise(
            p, static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) + static_cast<std::uint32_t>(channel)));
    }
};

// The row body: grass and dirt of one row of texels. Writes only its own row.
void groundMaskRow(MaskBuild& b, std::int32_t zi) {
    const float z = texelCentre(zi);
    const float arena2 = b.arenaRadius * b.arenaRadius;
    float* grass = b.grass.data() + static_cast<std::size_t>(zi) * kMaskSize;
    float* dirt = b.dirt.data() + static_cast<std::size_t>(zi) * kMaskSize;
    for (std::int32_t xi = 0; xi < kMaskSize; ++xi) {
        const float x = texelCentre(xi);
        if (arena2 < x * x + z * z) {
            grass[xi] = 0.0f;
            dirt[xi] = 0.8f;
            continue;
        }
        const float land = b.terrain->landDepth({x, z});
        const float shore = smooth((land - 14.0f) / -12.0f);
        const float g = smooth((0.35f * b.noise({x / 8.0f, z / 8.0f}, 2) + 0.65f * b.noise({x / 22.0f, z / 22.0f}, 1) +
                                0.18f * (b.noise({x / 2.5f, z / 2.5f}, 3) - 0.5f) - 0.4f) /
                               0.22f);
        const float d = smooth((0.2f * (b.noise({x / 3.0f, z / 3.0f}, 5) - 0.5f) +
                                b.noise({x / 13.0f + 37.0f, z / 13.0f + 37.0f}, 4) - 0.58f) /
                               0.16000003f);
        grass[xi] = (1.0f - 0.7f * shore) * g;
        dirt[xi] = std::max(0.8f * shore, d * (1.0f - 0.4f * g));
    }
}

// Visits the texels of the box [x0, x1] x [z0, z1], row by row, both bounds included.
template <class Visit>
void forTexelBox(float x0, float x1, float z0, float z1, Visit&& visit) {
    std::int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    maskTexelRange(x0, x1, c0, c1);
    maskTexelRange(z0, z1, r0, r1);
    for (std::int32_t zi = r0; zi <= r1; ++zi) {
        const float z = texelCentre(zi);
        for (std::int32_t xi = c0; xi <= c1; ++xi)
            visit(static_cast<std::size_t>(zi) * kMaskSize + xi, glm::vec2(texelCentre(xi), z));
    }
}

// The path-layer rule: the edge runs from 0.35 inside to 0.35 outside the width, shifted by up
// to 0.8 either way by the noise.
void stampPath(MaskBuild& b, std::size_t i, glm::vec2 texel, float dist, float width) {
    const float n = b.noise(0.8f * texel, 6);
    const float t = ((n - 0.5f) * 1.6f + dist - (width + 0.35f)) / ((width - 0.35f) - (width + 0.35f));
    b.path[i] = std::max(b.path[i], smooth(t));
}

float segmentDistance(glm::vec2 p, glm::vec2 s0, glm::vec2 s1) {
    const glm::vec2 e = s1 - s0;
    const glm::vec2 d = p - s0;
    const float u = clamp01((d.x * e.x + d.y * e.y) / std::max(e.x * e.x + e.y * e.y, 1e-6f));
    return length2(p - (s0 + u * e));
}

void stampPaths(MaskBuild& b, const GroundExclusion& exclusion) {
    for (std::size_t k = 0; k < exclusion.pathEnds.size(); ++k) {
        const glm::vec2 end = exclusion.pathEnds[k];
        const float length = length2(end);
        if (length < 4.0f) continue;
        const glm::vec2 dir = end / length;
        const glm::vec2 side(-dir.y, dir.x);
        const std::int32_t segments = std::max(2, truncSaturated(length / 2.5f, 0, 1 << 20));
        const float amplitude = std::min(0.12f * length, 8.0f);
        glm::vec2 prev(0.0f, 0.0f);
        for (std::int32_t l = 1; l <= segments; ++l) {
            const float w = static_cast<float>(l) / static_cast<float>(segments);
            const float g = length * w;
            const float offset =
                std::sin(kPi * w) * amplitude * 2.0f * (b.noise({g / 18.0f, 7.0f * static_cast<float>(k)}, 7) - 0.5f);
            const glm::vec2 cur = dir * g + side * offset;
            const float width = 0.95f + 0.3f * b.noise(cur / 6.0f, 8);
            const float grow = width + 1.5f;
            forTexelBox(std::min(prev.x, cur.x) - grow, std::max(prev.x, cur.x) + grow, std::min(prev.y, cur.y) - grow,
                        std::max(prev.y, cur.y) + grow, [&](std::size_t i, glm::vec2 texel) {
                            stampPath(b, i, texel, segmentDistance(texel, prev, cur), width);
                        });
            prev = cur;
        }
    }
}

void stampClearings(MaskBuild& b, const GroundExclusion& exclusion) {
    const std::size_t count = std::min(exclusion.clearings.size(), exclusion.clearingRadii.size());
    for (std::size_t k = 0; k < count; ++k) {
        const glm::vec2 c = exclusion.clearings[k];
        const float r = exclusion.clearingRadii[k];
        forTexelBox(c.x - (r + 2.0f), c.x + (r + 2.0f), c.y - (r + 2.0f), c.y + (r + 2.0f),
                    [&](std::size_t i, glm::vec2 texel) { stampPath(b, i, texel, length2(texel - c), r); });
    }
}

void stampBareSpots(MaskBuild& b, const GroundExclusion& exclusion) {
    for (const glm::vec2 p : exclusion.bareSpots) {
        forTexelBox(p.x - 2.0f, p.x + 2.0f, p.y - 2.0f, p.y + 2.0f, [&](std::size_t i, glm::vec2 texel) {
            const float a =
                smooth(((b.noise(1.5f * texel, 9) - 0.5f) * 0.8f + length2(texel - p) - 1.8f) / -1.1999999f);
            b.grass[i] *= 1.0f - a;
            b.dirt[i] *= 1.0f - 0.6f * a;
        });
    }
}

void stampMoss(MaskBuild& b, const GroundExclusion& exclusion) {
    for (const MossDisc& disc : exclusion.mossDiscs) {
        const glm::vec2 c(disc.x, disc.z);
        forTexelBox(c.x - disc.radius, c.x + disc.radius, c.y - disc.radius, c.y + disc.radius,
                    [&](std::size_t i, glm::vec2 texel) {
                        const float f = std::max(0.0f, 1.0f - length2(texel - c) / disc.radius);
                        b.moss[i] += disc.strength * (f * f);
                    });
    }
}

std::uint8_t maskByte(float v) {
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(clamp01(v) * 255.0f + 0.5f));
}

}  // namespace

float groundCornerHash(std::int32_t x, std::int32_t z, std::int32_t c) {
    std::uint32_t m = static_cast<std::uint32_t>(x) * 0x85ebca77u ^ static_cast<std::uint32_t>(z) * 0xc2b2ae3du ^
                      static_cast<std::uint32_t>(c) * 0x27d4eb2fu;
    m ^= m >> 15;
    m *= 0x2c1b3c6du;
    m ^= m >> 12;
    m *= 0x297a2d39u;
    m ^= m >> 15;
    return static_cast<float>(m & 0xffffffu) / 16777215.0f;
}

float groundNoise(glm::vec2 p, std::int32_t seed) {
    const float fx0 = std::floor(p.x);
    const float fz0 = std::floor(p.y);
    const std::int32_t ix = truncSaturated(fx0, INT32_MIN, INT32_MAX);
    const std::int32_t iz = truncSaturated(fz0, INT32_MIN, INT32_MAX);
    const float fx = p.x - fx0;
    const float fz = p.y - fz0;
    // The neighbours wrap modulo 2^32 like the hash itself.
    const auto next = [](std::int32_t i) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(i) + 1u); };
    const float a00 = groundCornerHash(ix, iz, seed);
    const float a10 = groundCornerHash(next(ix), iz, seed);
    const float a01 = groundCornerHash(ix, next(iz), seed);
    const float a11 = groundCornerHash(next(ix), next(iz), seed);
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sz = fz * fz * (3.0f - 2.0f * fz);
    return ((a11 + ((a00 - a10) - a01)) * sx) * sz + ((((a10 - a00) * sx) + a00) + (a01 - a00) * sz);
}

void maskTexelRange(float lo, float hi, std::int32_t& first, std::int32_t& last) {
    // Saturating before the clamp gives the same texel for every finite coordinate and keeps far
    // or broken coordinates from overflowing the conversion.
    first = std::clamp(truncSaturated((lo + kMaskHalfSize) / kMaskTexel, -2, kMaskSize + 2), 0, kMaskSize - 1);
    last = std::clamp(1 - truncSaturated((hi + kMaskHalfSize) / -kMaskTexel, -kMaskSize - 2, 2), 0, kMaskSize - 1);
}

void buildGroundMask(GroundRender& ground, const Terrain& terrain, const GroundExclusion& exclusion, int threads) {
    constexpr std::size_t texels = std::size_t(kMaskSize) * kMaskSize;
    MaskBuild b;
    b.terrain = &terrain;
    b.seed = exclusion.seed;
    b.grass.assign(texels, 0.0f);
    b.path.assign(texels, 0.0f);
    b.dirt.assign(texels, 0.0f);
    b.moss.assign(texels, 0.0f);

    b.arenaRadius = terrain.mainRadius < 100000.0f ? terrain.mainRadius * 1.07f + 40.0f : 1e9f;
    for (const Isle& isle : terrain.isles)
        b.arenaRadius =
            std::max(b.arenaRadius, std::sqrt(isle.x * isle.x + isle.z * isle.z) + 1.2f * isle.radius + 10.0f);

    const IndexBody rows = [&b](std::int32_t row) { groundMaskRow(b, row); };
    if (threads > 0)
        parallelFor(kMaskSize, rows, threads);
    else
        parallelRows(kMaskSize, rows);

    stampPaths(b, exclusion);
    stampClearings(b, exclusion);
    stampBareSpots(b, exclusion);
    stampMoss(b, exclusion);

    ground.mask.resize(kMaskBytes);
    std::uint8_t* out = ground.mask.data();
    for (std::size_t i = 0; i < texels; ++i) {
        const float grass = b.grass[i];
        const float path = b.path[i];
        out[i * 4 + 0] = maskByte((1.0f - path) * grass);
        out[i * 4 + 1] = maskByte(path);
        out[i * 4 + 2] = maskByte((1.0f - 0.5f * grass) * ((1.0f - path) * b.dirt[i]));
        out[i * 4 + 3] = maskByte(b.moss[i]);
    }
}

}  // namespace game
