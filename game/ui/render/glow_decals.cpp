// The glow decals: coloured rings on the ground under shrines and elite enemies, then the rings
// of the other owners, drawn inside the ground-decal step of the world pass.
#include <cstdint>

#include "engine/math/det_math.h"
#include "game/combat/elites.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/town/market/town_drawing.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/scene_lists.h"

namespace game {
namespace {

float pulse(float x) { return engine::detSinf(x); }

}  // namespace

void collectGlowDecals(const Game& game, std::vector<GroundDecal>& out) {
    const float t = game.frameState.renderTime;
    for (const Shrine& shrine : game.sim.world.shrines) {
        const float radius = shrine.glow + 2.4f;
        if (shrine.depleted) {
            out.push_back({shrine.position, radius, glm::vec3(0.3f), 0.08f, 1.0f});
        } else {
            const float* c = shrineKindInfo(shrine.kind).colour;
            const float alpha = 0.18f + 0.06f * pulse(2.0f * t) + 0.4f * shrine.glow;
            out.push_back({shrine.position, radius, {c[0], c[1], c[2]}, alpha, 1.0f});
        }
    }
    for (const EnemyState& enemy : game.sim.enemies) {
        if (enemy.elite == 0) continue;
        // The phase takes the id as an unsigned number, so neighbouring elites pulse out of step.
        const float phase = static_cast<float>(static_cast<std::uint32_t>(enemy.id));
        out.push_back({enemy.position, 1.8f * enemyKindInfo(enemy.kind).radius,
                       0.6f * tableColour(eliteInfo(enemy.elite).tint), 0.35f + 0.1f * pulse(6.0f * t + phase), 1.0f});
    }
}

void drawGlowDecals(Game& game) {
    std::vector<GroundDecal> decals;
    collectGlowDecals(game, decals);
    drawGroundDecals(game, decals);
    game.drawEnemyTelegraphs();
    drawSquadMarkers(game);
    drawBossArenaMarkers(game);
    game.drawShrineChallengeRing();
    game.drawLandmarkGlows();
    drawTownGroundRings(game);
}

}  // namespace game
