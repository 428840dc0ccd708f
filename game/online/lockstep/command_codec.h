#pragma once
// The 6-byte form of a step command (game/core/input_command.h). Peers, replays and resumed
// runs all simulate the decoded form, so the local player's command goes through the same
// encoding before the local simulation uses it (quantizeCommand).
//
// Wire form: [0] moveX and [1] moveY as signed bytes (clamped to [-1, 1], x 127, rounded half
// away from zero); [2..3] the aim angle wrapped into [0, 2pi) as a 16-bit fraction of a turn,
// little-endian (a whole turn wraps to 0); [4] buttons 0..4 in bits 0..4; [5] the extra byte.
#include <cstdint>
#include <vector>

#include "game/core/input_command.h"
#include "game/online/lockstep/packet.h"

namespace game {

// Appends the 6 bytes.
void encodeCommand(PacketWriter& writer, const InputCommand& command);
// Reads 6 bytes. Missing bytes read as 0 (so a short command has extra 0, not 255) and clear the
// reader's ok flag.
InputCommand decodeCommand(PacketReader& reader);

// The command exactly as the other peers receive it: encoded and decoded again. Encoding the
// result once more gives the same 6 bytes.
InputCommand roundTripCommand(const InputCommand& command);
// The same operation under the name the replay recorder uses.
InputCommand quantizeCommand(const InputCommand& command);

// The 6-byte form as raw bytes (replay streams, and the own commands a step packet repeats).
void encodeCommandBytes(const InputCommand& command, std::uint8_t out[kCommandBytes]);
InputCommand decodeCommandBytes(const std::uint8_t bytes[kCommandBytes]);
void appendCommandBytes(std::vector<std::uint8_t>& out, const InputCommand& command);

}  // namespace game
