#pragma once
#include <cstdint>

namespace game {

// The effect random source: a minimal-standard generator (x 48271 mod 2^31 - 1) that varies
// particles, sound pitch and the music choice. It lives in the game object, is seeded once at
// construction and is never part of the simulation state, so no simulation decision may read it.
inline constexpr std::uint32_t kFxRandomSeed = 12345;

// Advances the state one step and returns it (1 .. 2^31 - 2).
inline std::uint32_t fxRandomAdvance(std::uint32_t& state) {
    state = static_cast<std::uint32_t>(static_cast<std::uint64_t>(state) * 48271u % 2147483647u);
    return state;
}

// A float in [0, 1) with 24 random bits: values whose v - 1 lies above 127 * 2^24 - 1 are skipped
// so that each 24-bit result is equally likely.
inline float fxRandomUnit(std::uint32_t& state) {
    std::uint32_t v = fxRandomAdvance(state);
    while (v - 1u > 2130706431u) v = fxRandomAdvance(state);
    return static_cast<float>((v - 1u) / 127u) * (1.0f / 16777216.0f);
}

// A uniform integer in [0, range) for range >= 1 (0 otherwise): the state's 2^31 - 2 equally
// likely values, with the incomplete top share skipped.
inline std::uint32_t fxRandomBelow(std::uint32_t& state, std::uint32_t range) {
    if (range == 0) return 0;
    constexpr std::uint32_t kValues = 2147483646u;
    const std::uint32_t limit = kValues - kValues % range;
    std::uint32_t x = fxRandomAdvance(state) - 1u;
    while (x >= limit) x = fxRandomAdvance(state) - 1u;
    return x % range;
}

}  // namespace game
