#pragma once
// Where the player's island lies in the town: every island position derives from one direction,
// 300 degrees from the town centre, through the deterministic sine.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "game/world/terrain.h"

namespace game {

class Game;

// (cos t, sin t) of the island's angle t.
glm::vec2 islandDirection();
// 150 m from the town centre along the island direction.
glm::vec2 islandCentre();
// The island as the town terrain's fifth isle: radius 34, height 0.
void addPlayerIslandIsle(std::vector<Isle>& isles);
// The hero is joined, not in the cloud travel, and stands on the island's isle.
bool heroOnIsland(const Game& game, int hero);

}  // namespace game
