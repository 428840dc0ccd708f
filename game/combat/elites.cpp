// How often a new enemy is an elite, and making one.
#include "game/combat/elites.h"

#include <algorithm>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"

namespace game {

float eliteChance(const Game& game) {
    const float t = game.sim.runTime;
    if (game.sim.world.stage == 1 && t < 60.0f) return 0.0f;
    const float base =
        std::min(0.1f, (static_cast<float>(game.sim.world.stage - 1) * 120.0f + t) / 150.0f * 0.012f + 0.004f);
    return base * (1.0f + 0.15f * static_cast<float>(std::max(game.joinedHeroCount() - 1, 0)));
}

void Game::applyElite(EnemyState& enemy, EliteKind kind) const {
    const auto k = static_cast<std::uint8_t>(kind);
    if (k == 0 || k >= kEliteKindCount || isBossKind(enemy.kind)) return;
    enemy.elite = k;
    // The hit points already carry the difficulty's scale.
    enemy.hp = enemy.hp * kEliteTable[k].hpFactor;
}

}  // namespace game
