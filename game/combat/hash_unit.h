#pragma once
// An integer hash turned into a float in [0, 1). The fire spread rolls with it instead of a
// random stream, and effect variety draws from it, so neither touches the simulation's streams.
#include <cstdint>

namespace game {

// All arithmetic in wrapping unsigned 32 bits; the low 24 bits of the mix times 2^-24.
inline constexpr float hashUnit(std::uint32_t h) {
    h = h ^ (h >> 16);
    h = h * 0x7FEB352Du;
    h = h ^ (h >> 15);
    h = h * 0x846CA68Bu;
    h = h ^ (h >> 16);
    return static_cast<float>(h & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

}  // namespace game
