// The squads' ground markers of the glow pass: a pulsing disc where a flanking squad gathers, and
// a red disc under each member for the first 1.2 s of a charge. Presentation only.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/math/det_math.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"

namespace game {

void drawSquadMarkers(Game& game) {
    const float b = 0.5f + 0.5f * engine::detSinf(6.0f * game.frameState.renderTime);
    for (const EnemySquad& squad : game.sim.director.squads) {
        if (!squad.active || squad.state != static_cast<std::uint8_t>(SquadState::Flanking) || squad.members == 0)
            continue;
        if (squad.target < 0 || squad.target >= kHeroSlots) continue;
        const glm::vec2 hero = game.sim.heroes[squad.target].position;
        const float x = hero.x + engine::detCosf(squad.heading) * 19.0f;
        const float z = hero.y + engine::detSinf(squad.heading) * 19.0f;
        game.drawGroundDisc(x, z, 2.5f + 0.25f * static_cast<float>(squad.inPosition), glm::vec3(0.75f, 0.08f, 0.06f),
                            0.12f + 0.12f * b, 0.0f);
    }
    for (const EnemyState& e : game.sim.enemies) {
        if (e.squad < 1 || e.squad > kSquadCount) continue;
        const EnemySquad& squad = game.sim.director.squads[e.squad - 1];
        if (!squad.active || squad.state != static_cast<std::uint8_t>(SquadState::Charging) || squad.timer <= 5.8f)
            continue;
        game.drawGroundDisc(e.position.x, e.position.y, enemyKindInfo(e.kind).radius + 0.5f,
                            glm::vec3(1.0f, 0.15f, 0.1f), 0.1f + 0.35f * b, 0.0f);
    }
}

}  // namespace game
