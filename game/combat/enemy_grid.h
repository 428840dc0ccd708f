#pragma once
// The enemy grid's rebuild and the visitors of its near query. The grid (EnemyGridRun::enemyGrid,
// 2 m cells over EnemyGridRun::enemyGridPoints, point i = enemy i) only narrows the candidates
// and hands them over in a fixed order (ascending bucket, then ascending index); each visitor
// makes its own exact test.
// The order matters: visitors draw from the combat stream and change enemies as they go.
//
// A visitor skips any index at or past the current enemy count: a grid built before enemies were
// removed may still name them.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

class Game;
struct EnemyGridRun;
struct EnemyState;
struct FireSpreadSource;

// The enemy at a grid index whose body overlaps the circle (closer than its kind's radius plus
// radius); null for an index the list no longer holds or an enemy out of reach.
EnemyState* enemyTouching(Game& game, int index, glm::vec2 centre, float radius);

// Rebuilds the grid's points from the enemies' positions, in list order, and the grid over
// them with 2 m cells.
void rebuildEnemyGrid(EnemyGridRun& grid, const std::vector<EnemyState>& enemies);

// Game::damageEnemiesInRadius: every enemy whose body overlaps the disc takes the hit, not
// directional, pushed away from the centre.
struct AreaDamage {
    Game& game;
    glm::vec2 centre;
    float radius;
    float damage;
    float knockback;
    std::int32_t hits = 0;  // hits on enemies that were alive
    void operator()(int index);
};

// nearestEnemyIndex: the living enemy nearest to the point, strictly within the radius
// (best starts at radius squared); ties go to the lower index whatever the bucket order.
struct NearestEnemy {
    const Game& game;
    glm::vec2 point;
    float best;
    std::int32_t result = -1;
    void operator()(int index);
};

// The spread pass of spreadBurning: each candidate goes to spreadFireToEnemy.
struct FireSpread {
    Game& game;
    const FireSpreadSource& source;
    void operator()(int index);
};

}  // namespace game
