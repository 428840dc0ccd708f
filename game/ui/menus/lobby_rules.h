#pragma once
// The lobby's hero choice without a window.
#include <array>
#include <cstdint>

namespace game {

// The class after a step of -1, 0 or +1 from current (modulo 4), skipping classes that are not
// unlocked (four tries at most); a class that is still not unlocked falls back to 0.
int lobbyClassAfterStep(const std::array<std::uint8_t, 4>& unlocked, int current, int step);

}  // namespace game
