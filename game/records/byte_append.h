#pragma once
// Little-endian appends shared by the replay stream, replay files and the run save.
#include <cstdint>
#include <vector>

namespace game {

inline void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace game
