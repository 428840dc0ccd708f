#pragma once
// The stone gates of stages 1 to 3 (Game::stageGates): the placement seed and the measures the
// drawing shares with the step.
#include <cstdint>

namespace game {

// The seed of a stage's gate placement: stage × 40503 − run seed × 1640531527 + 977, wrapping.
std::uint32_t stageGateSeed(std::int32_t stage, std::uint32_t runSeed);

inline constexpr float kGatePostHeight = 7.705f;  // a gate post's height at size 1

}  // namespace game
