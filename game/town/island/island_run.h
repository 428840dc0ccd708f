#pragma once
// The island in the current run: the house walked and edited in it with what is derived from it,
// the altar upgrade levels that act in it (the island file's, or a replay's own), the flying ship
// and the training islet. The island file itself is the Island record (island.h).
#include <cstdint>
#include <vector>

#include <glm/ext/vector_int2.hpp>

#include "game/town/island/island.h"
#include "game/town/island/training_meter.h"

namespace game {

struct IslandRun {
    bool onIsland = false;
    HouseGrid liveHouse;
    // Derived from the live house after every change (Game::rebuildHouse): its stairs runs, whether
    // anything is built, and the box of what is built in grid units (max exclusive; empty: min > max).
    std::vector<HouseStair> houseStairs;
    std::uint8_t hasHouse = 0;
    glm::ivec2 houseMin{32, 32};
    glm::ivec2 houseMax{-1, -1};
    std::uint8_t upgradesInEffect[kIslandUpgradeCount] = {};
    ShipState ship;          // the island's flying ship
    TrainingIslet training;  // the training islet's dummy and meters
};

}  // namespace game
