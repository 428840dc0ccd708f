#pragma once
// Deterministic, seamlessly tileable noise for generated textures. Everything is integer hashing
// and plain float arithmetic (no library random numbers, no clock), so the same seed gives the
// same bits on every run. Coordinates are in texture space: u, v in [0, 1) cover one tile, and
// every function repeats with period 1 in u and v.
#include <cstdint>

namespace assetgen {

// A well-mixed 32-bit integer hash (lowbias32).
std::uint32_t hash32(std::uint32_t x);
// Hash of a lattice point and a seed.
std::uint32_t hashPoint(int x, int y, std::uint32_t seed);
// The same hash mapped to [0, 1).
float hashUnit(int x, int y, std::uint32_t seed);
// A further value in [0, 1) drawn from a hash (e.g. a cell id plus a parameter index).
inline float unitOf(std::uint32_t h) { return float(hash32(h) >> 8) * (1.0f / 16777216.0f); }

// Value noise on a lattice of period × period cells over the tile, in [0, 1].
float valueNoise(float u, float v, int period, std::uint32_t seed);

// Gradient noise on a lattice of period × period cells over the tile, roughly in [-1, 1].
float gradientNoise(float u, float v, int period, std::uint32_t seed);

// Fractal sum of gradient noise: octave k has period basePeriod × 2^k and amplitude gain^k.
// Normalised to roughly [0, 1] with mean 0.5.
float fbm(float u, float v, int basePeriod, int octaves, float gain, std::uint32_t seed);

// Cellular (Voronoi) noise over period × period jittered feature points, one per cell.
struct CellSample {
    float f1 = 0;          // distance to the nearest feature point, in cell units
    float f2 = 0;          // distance to the second nearest
    float edge = 0;        // distance to the nearest cell border (the bisector), in cell units
    std::uint32_t id = 0;  // hash of the nearest cell (wrapped, so equal across the seam)
    float dx = 0, dy = 0;  // offset from the nearest feature point to the sample, in cell units
};
// `edge` is only computed when withEdge is set (it costs a second pass over the neighbours).
CellSample cellular(float u, float v, int period, std::uint32_t seed, float jitter = 1.0f, bool withEdge = true);

// Small deterministic generator (splitmix/PCG style) for scattering strokes and stamps.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(0x9E3779B97F4A7C15ull ^ seed) {}
    std::uint32_t next();
    float unit();                     // [0, 1)
    float range(float lo, float hi);  // [lo, hi)
    int below(int n);                 // 0 … n-1 (n > 0)
private:
    std::uint64_t state_;
};

// Smooth step of t between edges a and b, clamped.
float smoothstep(float a, float b, float t);
inline float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace assetgen
