#pragma once
// The enemies' near-query grid as it stood at its last rebuild: the grid, its points (point i is
// enemy i's position then) and the bodies saved beside them. Rebuilt by rebuildEnemyGrid and
// saveEnemyBodies; queried through the visitors of enemy_grid.h and enemy_update.h.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/spatial_grid.h"
#include "game/combat/enemy_update.h"

namespace game {

struct EnemyGridRun {
    engine::SpatialGrid enemyGrid;
    std::vector<glm::vec2> enemyGridPoints;  // the grid's points: enemy i's position at the last rebuild
    EnemyBodies enemyBodies;                 // beside the grid's points: radius and height at the last rebuild
};

}  // namespace game
