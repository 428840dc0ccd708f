#pragma once
// What the server reads of a stored replay: the run header its file begins with ("QVR1"), only the
// fields the stored-replay list shows. The reader is bounded like the game's own: it never reads
// past the block or the bytes given, and a block shorter than its fields is refused.
#include <cstddef>
#include <cstdint>
#include <string>

namespace server {

struct RunHeaderSummary {
    std::string version;
    std::uint8_t playerMask = 0;
    std::uint8_t localPlayer = 0;  // the slot of the player who recorded the run
    std::uint8_t heroClasses[4] = {};
    std::int64_t startTime = 0;  // seconds since 1970
    std::string nick;
    std::string replayId;
    std::string result;
    std::uint32_t steps = 0;
    std::uint16_t stage = 0;
    std::uint32_t kills = 0;
    float runTime = 0.0f;  // seconds
};

// Reads the header block at the start of bytes. False when the bytes hold no whole block, the magic
// is wrong or the block is shorter than its fields.
bool readRunHeaderSummary(const std::uint8_t* bytes, std::size_t count, RunHeaderSummary& out);

// The Polish name of a hero class as the game's hero table has it (the client translates it), or
// empty for a value outside the table.
const char* heroClassName(std::uint8_t heroClass);

}  // namespace server
