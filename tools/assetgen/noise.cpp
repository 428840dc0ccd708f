/*
 * Produces repeatable, tileable noise and pseudo-random numbers from integer hashes, without
 * stored tables of random values. The noise functions scale u and v by the period, wrap the
 * surrounding lattice indices and hash them with the seed, so the pattern repeats when u or v
 * grows by 1. Value and gradient noise blend four corners, fbm stacks gradient noise, and cellular
 * measures distances to one hashed point per cell. Rng is separate: its calls advance a state, so
 * their order affects the results.
 */
#include "tools/assetgen/noise.h"

#include <cmath>

namespace assetgen {
namespace {

// Lattice index modulo the period; indices are almost always within one period of the tile.
int wrap(int i, int period) {
    // The period must be positive. With period 4, -1 becomes 3 and 4 becomes 0; -9 takes the slow
    // path, where the remainder -1 is lifted to 3.
    if (i >= 0 && i < period) return i;
    if (i < 0 && i >= -period) return i + period;
    if (i >= period && i < 2 * period) return i - period;
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// Quintic fade: zero first and second derivatives at the lattice points.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Sixteen unit gradient directions, 22.5 degrees apart.
constexpr float kGrad[16][2] = {
    {1.0f, 0.0f},  {0.9238795f, 0.3826834f},   {0.7071068f, 0.7071068f},   {0.3826834f, 0.9238795f},
    {0.0f, 1.0f},  {-0.3826834f, 0.9238795f},  {-0.7071068f, 0.7071068f},  {-0.9238795f, 0.3826834f},
    {-1.0f, 0.0f}, {-0.9238795f, -0.3826834f}, {-0.7071068f, -0.7071068f}, {-0.3826834f, -0.9238795f},
    {0.0f, -1.0f}, {0.3826834f, -0.9238795f},  {0.7071068f, -0.7071068f},  {0.9238795f, -0.3826834f},
};

float gradDot(int ix, int iy, int period, std::uint32_t seed, float dx, float dy) {
    // The top four bits of the hash, 0 to 15, pick the direction.
    const std::uint32_t h = hashPoint(wrap(ix, period), wrap(iy, period), seed) >> 28;
    return kGrad[h][0] * dx + kGrad[h][1] * dy;
}

// Feature point of a (possibly out-of-range) cell, in lattice units of the unwrapped plane.
void featurePoint(int cx, int cy, int period, std::uint32_t seed, float jitter, float& px, float& py,
                  std::uint32_t& id) {
    // Only the hash uses wrapped indices; the position keeps the unwrapped cell, so distances stay
    // right across the tile's seam. The low and high halves of the id give the x and y offsets,
    // and jitter 0 puts the point at the cell's centre.
    id = hashPoint(wrap(cx, period), wrap(cy, period), seed);
    const float ox = float(id & 0xffffu) / 65535.0f;
    const float oy = float(id >> 16) / 65535.0f;
    px = float(cx) + 0.5f + (ox - 0.5f) * jitter;
    py = float(cy) + 0.5f + (oy - 0.5f) * jitter;
}

}  // namespace

std::uint32_t hash32(std::uint32_t x) {
    // Each step can be undone, so different inputs never collide; 0 maps to 0.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

std::uint32_t hashPoint(int x, int y, std::uint32_t seed) {
    return hash32((std::uint32_t(x) * 0x85ebca77u) ^ (std::uint32_t(y) * 0xc2b2ae3du) ^ (seed * 0x27d4eb2fu));
}

// Keeps 24 bits, which a float holds exactly, so the largest result is 16777215/16777216 and 1 is
// never reached.
float hashUnit(int x, int y, std::uint32_t seed) { return float(hashPoint(x, y, seed) >> 8) * (1.0f / 16777216.0f); }

float valueNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * float(period), y = v * float(period);
    // Floor rather than truncation keeps the fraction in range for negative input: x = -0.4 gives
    // index -1 and fraction 0.6.
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int ix = int(fx0), iy = int(fy0);
    const float sx = fade(x - fx0), sy = fade(y - fy0);
    const int x0 = wrap(ix, period), x1 = wrap(ix + 1, period);
    const int y0 = wrap(iy, period), y1 = wrap(iy + 1, period);
    const float a = hashUnit(x0, y0, seed), b = hashUnit(x1, y0, seed);
    const float c = hashUnit(x0, y1, seed), d = hashUnit(x1, y1, seed);
    return lerp(lerp(a, b, sx), lerp(c, d, sx), sy);
}

float gradientNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * float(period), y = v * float(period);
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int ix = int(fx0), iy = int(fy0);
    const float dx = x - fx0, dy = y - fy0;
    const float sx = fade(dx), sy = fade(dy);
    const float a = gradDot(ix, iy, period, seed, dx, dy);
    // Each corner's gradient is dotted with the offset from that corner, hence the -1. On a
    // lattice point the offset is zero, and so is the noise.
    const float b = gradDot(ix + 1, iy, period, seed, dx - 1.0f, dy);
    const float c = gradDot(ix, iy + 1, period, seed, dx, dy - 1.0f);
    const float d = gradDot(ix + 1, iy + 1, period, seed, dx - 1.0f, dy - 1.0f);
    // Unit gradients give at most about 0.7 in magnitude; scale to roughly [-1, 1].
    return lerp(lerp(a, b, sx), lerp(c, d, sx), sy) * 1.4142135f;
}

float fbm(float u, float v, int basePeriod, int octaves, float gain, std::uint32_t seed) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    int period = basePeriod;
    for (int k = 0; k < octaves; ++k) {
        // The seed changes per octave so that layers do not repeat each other's gradients, and
        // doubling a whole period keeps every layer tileable.
        sum += gradientNoise(u, v, period, seed + std::uint32_t(k) * 0x9E3779B9u) * amp;
        norm += amp;
        amp *= gain;
        period *= 2;
    }
    // Needs at least one octave, or norm is 0. The factor 1.6 widens the contrast: an average of
    // 0.625 already reaches 1, and anything beyond is clamped.
    return clamp01(0.5f + 0.5f * sum / norm * 1.6f);
}

CellSample cellular(float u, float v, int period, std::uint32_t seed, float jitter, bool withEdge) {
    const float x = u * float(period), y = v * float(period);
    const int ix = int(std::floor(x)), iy = int(std::floor(y));

    CellSample s;
    float d1 = 1e18f, d2 = 1e18f;  // squared distances
    float nx = 0, ny = 0;
    int ncx = ix, ncy = iy;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            float px, py;
            std::uint32_t id;
            featurePoint(ix + i, iy + j, period, seed, jitter, px, py, id);
            const float d = (x - px) * (x - px) + (y - py) * (y - py);
            if (d < d1) {
                // The old nearest must move to second place before it is overwritten. On a tie the
                // first point found stays nearest and f2 equals f1.
                d2 = d1;
                d1 = d;
                s.id = id;
                nx = px;
                ny = py;
                ncx = ix + i;
                ncy = iy + j;
            } else if (d < d2) {
                d2 = d;
            }
        }
    }
    s.f1 = std::sqrt(d1);
    s.f2 = std::sqrt(d2);
    s.dx = x - nx;
    s.dy = y - ny;
    if (!withEdge) return s;

    // Distance to the nearest bisector between the nearest point and the points of the cells
    // around its own cell (the neighbours that shape its cell on a jittered grid).
    s.edge = 1e9f;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            if (i == 0 && j == 0) continue;
            float px, py;
            std::uint32_t id;
            featurePoint(ncx + i, ncy + j, period, seed, jitter, px, py, id);
            const float ex = px - nx, ey = py - ny;
            const float len2 = ex * ex + ey * ey;
            if (len2 < 1e-8f) continue;
            const float mx = 0.5f * (px + nx) - x, my = 0.5f * (py + ny) - y;
            // Projects the vector to the midpoint onto the direction between both points. With the
            // nearest at (0,0), a neighbour at (1,0) and the sample at (0.2,0), the border is 0.3
            // away.
            const float d = (mx * ex + my * ey) / std::sqrt(len2);
            if (d < s.edge) s.edge = d;
        }
    }
    return s;
}

std::uint32_t Rng::next() {
    // splitmix64 step, folded to 32 bits.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    // Mixing works on a copy; the state itself only moves by a fixed odd step, so it visits all
    // 64-bit values before repeating.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return std::uint32_t(z >> 32);
}

float Rng::unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * unit(); }

// Scales by the high half of the product instead of a remainder: with n = 6, a draw of 2^31 gives
// 3. n must not be negative.
int Rng::below(int n) { return int((std::uint64_t(next()) * std::uint64_t(n)) >> 32); }

float smoothstep(float a, float b, float t) {
    // a and b must differ. With a > b the ramp falls instead: a = 1, b = 0, t = 0.25 gives x =
    // 0.75.
    const float x = clamp01((t - a) / (b - a));
    return x * x * (3.0f - 2.0f * x);
}

}  // namespace assetgen
