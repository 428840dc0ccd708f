#pragma once
// The walk over the enemy grid that the pending blasts' freeze uses: every non-boss enemy in the
// grid cells a square covers, in the grid's fixed order, for a visitor that makes its own
// distance test. The passives and the blasts themselves are methods of the game object
// (passives.cpp).
#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/spatial_grid.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_table.h"

namespace game {

// Calls visit(EnemyState&) for each enemy the grid holds in the cells of centre ± halfSize (a
// bucket may bring enemies of other cells; the visitor tests the distance). Bosses are skipped,
// and so is any index the grid names past the end of the list (a grid built before removals).
template <class Visitor>
void forEachEnemyInSquare(const engine::SpatialGrid& grid, std::vector<EnemyState>& enemies, glm::vec2 centre,
                          float halfSize, Visitor&& visit) {
    auto visitIndex = [&](int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= enemies.size()) return;
        EnemyState& enemy = enemies[static_cast<std::size_t>(index)];
        if (isBossKind(enemy.kind)) return;
        visit(enemy);
    };
    grid.forEachNear(centre, halfSize, visitIndex);
}

}  // namespace game
