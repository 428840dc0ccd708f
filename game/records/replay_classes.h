#pragma once
// Which hero class each player slot played in a recorded run. The run header holds the classes
// the run started with; a slot that joined later carries its class in its join record, and a
// change of class at the hero fountain travels in that hero's command.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/records/run_setup.h"

namespace game {

// The length of the record at `at` as the stream frames it (an island record carries the count
// of its body), or 0 for an unknown tag or a record that runs past the stream's end.
std::size_t replayRecordLength(const std::vector<std::uint8_t>& stream, std::size_t at);

// The class each slot ends the stream with: the header's, then every join and every change of
// class in the order the stream holds them. The fountain offers a change only where the step
// takes it (in the town before the first stage), so each one a stream holds was made. Reading
// stops at a record it cannot frame.
std::array<std::uint8_t, 4> playedHeroClasses(const RunSetup& setup, const std::vector<std::uint8_t>& stream);

}  // namespace game
