#pragma once
// Where the player's island lies in the town: every island position derives from one direction,
// 300 degrees from the town centre, through the deterministic sine.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "game/town/travel/travel.h"
#include "game/world/terrain.h"

namespace game {

class Game;
struct PropPlacer;

// (cos t, sin t) of the island's angle t: the way from the town centre to the island.
glm::vec2 islandDirection();
// (-sin t, cos t): across the island direction.
glm::vec2 islandSideDirection();
// 150 m from the town centre along the island direction.
glm::vec2 islandCentre();
// The island's own portal, 28 m before its centre on the side that faces the town.
glm::vec2 islandLandingPoint();
glm::vec2 altarPosition();
// The ship's pier at the island's far side, and the way a ship waiting there faces.
glm::vec2 shipHomePosition();
float shipHomeYaw();
glm::vec2 gardenPosition();
glm::vec2 shrinePosition();
// Facing away from the town, and facing the town.
float islandOutwardYaw();
float islandInwardYaw();

// The island as the town terrain's fifth isle: radius 34, height 0.
void addPlayerIslandIsle(std::vector<Isle>& isles);
// The hero is joined, not in the cloud travel, and stands on the island's isle.
bool heroOnIsland(const Game& game, int hero);

// Appends the island's portal pair (the town-side portal and the landing point, each the other's
// partner) when the island exists.
void addIslandPortals(const Game& game, std::vector<IsletPortal>& portals);
// The posts beside both portals, the trees on the island's rim and the lanterns at the plot's
// corners, when the island exists.
void placeIslandPortalProps(Game& game, const PropPlacer& placer);
// The two posts across a portal at p facing yaw: too tall to climb.
void addPortalPostColliders(Game& game, glm::vec2 p, float yaw);

}  // namespace game
