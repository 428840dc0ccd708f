#pragma once
// The level curve of a run's hero.
#include <cstdint>

namespace game {

// Experience a hero needs to leave `level` (at least 2).
std::int32_t xpNeededForLevel(std::int32_t level);

}  // namespace game
