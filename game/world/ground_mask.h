#pragma once
// The ground mask: a 1024 x 1024 RGBA8 image over x, z in [-300, 300] that tells the ground
// shader how much grass (R), worn path (G), bare dirt (B) and moss (A) to show per texel, and
// tells the foliage scatter where plants may grow. It is computed on the CPU from the world's
// terrain and from the paths, clearings, bare spots and moss discs collected from the world's
// objects; the rows run on the worker pool. The mask is decoration, yet a pure function of its
// inputs, so every peer sees the same ground whatever the number of threads.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

struct GroundRender;
struct Terrain;

inline constexpr int kMaskSize = 1024;                                 // texels per side
inline constexpr float kMaskHalfSize = 300.0f;                         // covers [-300, 300]
inline constexpr float kMaskTexel = 2.0f * kMaskHalfSize / kMaskSize;  // 0.5859375 units
inline constexpr std::size_t kMaskBytes = std::size_t(kMaskSize) * kMaskSize * 4;

struct MossDisc {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
    float strength = 0.0f;
};

// What one decoration rebuild collects from the world's objects; discarded afterwards.
struct GroundExclusion {
    std::int32_t seed = 1;            // of all noise of the mask and of the foliage
    std::vector<glm::vec2> pathEnds;  // every worn path runs from the origin to one of these
    std::vector<glm::vec2> clearings;
    std::vector<float> clearingRadii;  // same index as clearings
    std::vector<glm::vec2> bareSpots;  // grass is removed around them
    std::vector<MossDisc> mossDiscs;
};

// The corner value of the ground noise for lattice point (x, z) and seed c, in [0, 1]; also the
// per-item random value of the foliage meshes.
float groundCornerHash(std::int32_t x, std::int32_t z, std::int32_t c);
// Value noise on the unit lattice with a cubic fade, in [0, 1]. Pure; safe on any thread.
float groundNoise(glm::vec2 p, std::int32_t seed);

// The texel range [first, last] of a coordinate range [lo, hi] on one axis of the mask: first is
// the texel holding lo, last one beyond the texel holding hi, both clamped to 0..1023.
void maskTexelRange(float lo, float hi, std::int32_t& first, std::int32_t& last);

// Fills GroundRender::mask (4 194 304 bytes) from the terrain and the exclusion, on the main
// thread with the rows spread over the worker pool; threads > 0 overrides the pool's thread count
// (the result is the same for any count). It does not touch the texture.
void buildGroundMask(GroundRender& ground, const Terrain& terrain, const GroundExclusion& exclusion, int threads = 0);

}  // namespace game
