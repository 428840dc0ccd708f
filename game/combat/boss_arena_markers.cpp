// The boss arena's ground markers of the glow pass: the red floor of the fight and a pulsing disc
// under every escort. Presentation only.
#include <glm/vec3.hpp>

#include "engine/math/det_math.h"
#include "game/combat/boss_arena.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"

namespace game {

void Game::drawBossArenaMarkers() {
    if (sim.world.inTown || !sim.bossArena.active) return;
    drawGroundDisc(sim.bossArena.centre.x, sim.bossArena.centre.y, kBossArenaMarkerRadius, glm::vec3(0.8f, 0.1f, 0.08f), 0.2f,
                   0.0f);
    const float alpha = 0.25f + 0.2f * (0.5f + 0.5f * engine::detSinf(10.0f * frameState.renderTime));
    for (const EnemyState& e : sim.enemies) {
        if (e.inArena == 0) continue;
        drawGroundDisc(e.position.x, e.position.y, enemyKindInfo(e.kind).radius + 0.45f, glm::vec3(1.0f, 0.15f, 0.1f),
                       alpha, 0.0f);
    }
}

}  // namespace game
