// The boss arena's ground markers of the glow pass: the red floor of the fight and a pulsing disc
// under every escort. Presentation only.
#include <glm/vec3.hpp>

#include "engine/math/det_math.h"
#include "game/combat/boss_arena.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"

namespace game {

void drawBossArenaMarkers(Game& game) {
    if (game.sim.world.inTown || !game.sim.boss.bossArena.active) return;
    game.drawGroundDisc(game.sim.boss.bossArena.centre.x, game.sim.boss.bossArena.centre.y, kBossArenaMarkerRadius,
                        glm::vec3(0.8f, 0.1f, 0.08f), 0.2f, 0.0f);
    const float alpha = 0.25f + 0.2f * (0.5f + 0.5f * engine::detSinf(10.0f * game.frameState.renderTime));
    for (const EnemyState& e : game.sim.enemies) {
        if (e.inArena == 0) continue;
        game.drawGroundDisc(e.position.x, e.position.y, enemyKindInfo(e.kind).radius + 0.45f,
                            glm::vec3(1.0f, 0.15f, 0.1f), alpha, 0.0f);
    }
}

}  // namespace game
