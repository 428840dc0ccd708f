// The enemy grid's rebuild and the visitors of its near query.
#include "game/combat/enemy_grid.h"

#include <cmath>
#include <cstddef>

#include "game/combat/burning.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"

namespace game {

// Copies the enemies' positions into the grid's point array, so an index the grid hands out leads
// straight back to the enemy list. The points stay as they were at the rebuild while enemies move
// and die, so the overlap and nearest visitors read the live enemy again and do their own distance
// test.
void rebuildEnemyGrid(EnemyGridRun& grid, const std::vector<EnemyState>& enemies) {
    grid.enemyGridPoints.resize(enemies.size());
    for (std::size_t i = 0; i < enemies.size(); ++i) grid.enemyGridPoints[i] = enemies[i].position;
    grid.enemyGrid.build(grid.enemyGridPoints.data(), static_cast<unsigned>(grid.enemyGridPoints.size()), 2.0f);
}

// The pointer goes into the enemy vector itself, so it holds only until an enemy is added or
// removed.
EnemyState* enemyTouching(Game& game, int index, glm::vec2 centre, float radius) {
    if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return nullptr;
    EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
    return enemyReach(e, centre, radius).within() ? &e : nullptr;
}

void AreaDamage::operator()(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
    EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
    const EnemyReach reach = enemyReach(e, centre, radius);
    if (!reach.within()) return;
    glm::vec2 dir(0.0f, 0.0f);
    // Within a millimetre of the centre there is no usable direction: dir stays zero, which also
    // avoids dividing by zero.
    if (reach.distance2 > 0.000001f) {
        const float d = std::sqrt(reach.distance2);
        dir = glm::vec2(reach.offset.x / d, reach.offset.y / d);
    }
    if (game.damageEnemy(e, damage, dir, knockback, false)) ++hits;
}

void NearestEnemy::operator()(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
    const EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
    if (e.hp <= 0.0f) return;
    const float dx = e.position.x - point.x;
    const float dz = e.position.y - point.y;
    const float d2 = dx * dx + dz * dz;
    // The result >= 0 test keeps the radius exclusive: with best starting at 25, an enemy at
    // exactly 5 m is not taken.
    if (d2 < best || (d2 == best && result >= 0 && index < result)) {
        best = d2;
        result = index;
    }
}

void FireSpread::operator()(int index) { spreadFireToEnemy(game, source, index); }

}  // namespace game
