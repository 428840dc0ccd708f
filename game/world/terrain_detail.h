#pragma once

// Small helpers shared by the terrain's source files. Every operation is written out in the order
// the terrain's bits depend on; do not fold, reorder or "simplify" them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/vec2_math.h"

#if defined(__FAST_MATH__)
#error "the terrain must not be built with fast-math"
#endif

namespace game::terrain_detail {

inline float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// t^2 (3 - 2t) of clamp01(t).
inline float smooth(float t) {
    const float c = clamp01(t);
    return (c * c) * (3.0f - 2.0f * c);
}

// Rises from e0 to e1; with e0 > e1 it rises as x falls.
inline float smoothstep(float e0, float e1, float x) { return smooth((x - e0) / (e1 - e0)); }

// floor(f) as a lattice index. Values beyond the int32 range wrap modulo 2^32 like the hash they
// feed (a plain conversion would be undefined there); NaN and absurd magnitudes give 0.
inline std::uint32_t latticeIndex(float floored) {
    if (floored >= -2147483648.0f && floored < 2147483648.0f) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(floored));
    }
    if (floored >= -9.2e18f && floored <= 9.2e18f) {
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(floored));
    }
    return 0u;
}

inline std::uint32_t finish(std::uint32_t m) {
    m ^= m >> 15;
    m *= 739982445u;
    m ^= m >> 12;
    m *= 695872825u;
    return m;
}

// The low 24 bits (after a last mix) over 16777215, in single precision. One double product gives
// the same float as the single-precision quotient for every 24-bit value (the terrain tests check
// them all) and costs far less than a division.
inline float unitOf(std::uint32_t m) {
    const auto bits = static_cast<std::int32_t>((m ^ (m >> 15)) & 0xffffffu);
    return static_cast<float>(static_cast<double>(bits) * (1.0 / 16777215.0));
}

// Half width of a cave tunnel at point i. The generator gives one width per point; a list that
// falls short repeats its last width (2 when empty) instead of reading past its end.
inline float tunnelWidth(const std::vector<float>& widths, std::size_t i) {
    if (i < widths.size()) {
        return widths[i];
    }
    return widths.empty() ? 2.0f : widths.back();
}

constexpr std::uint32_t kHashX = 0x85ebca77u;
constexpr std::uint32_t kHashZ = 0xc2b2ae3du;
constexpr std::uint32_t kHashSeed = 0x9e3779b1u;
constexpr std::uint32_t kHashChannel = 668265263u;

}  // namespace game::terrain_detail
