#pragma once
// The binary block of a run header ("QVR1") that replay files and the run save begin with.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/records/run_setup.h"

namespace game {

// The longest text the block keeps; the writer cuts longer ones.
inline constexpr std::size_t kRunSetupTextMaxBytes = 40;
// The largest block its 16-bit length field can describe, the field included.
inline constexpr std::size_t kRunSetupBlockMaxBytes = 2 + 65535;

// The block: a 16-bit length, then the body. Strings are cut to 40 bytes.
std::vector<std::uint8_t> writeRunSetup(const RunSetup& setup);

// Reads one block from the start of bytes; consumed = the block's size. False on short input or
// a wrong magic.
bool readRunSetup(const std::uint8_t* bytes, std::size_t count, RunSetup& setup, std::size_t& consumed);

}  // namespace game
