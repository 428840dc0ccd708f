// The ring of a running shrine challenge on the ground (glow pass).
#include <cmath>
#include <cstddef>

#include "game/core/game.h"

namespace game {

void Game::drawShrineChallengeRing() {
    const std::int32_t index = sim.events.worldEvents.challengeShrine;
    if (index < 0 || static_cast<std::size_t>(index) >= sim.world.shrines.size()) return;
    const glm::vec2 at = sim.world.shrines[static_cast<std::size_t>(index)].position;
    const float alpha = 0.35f + 0.1f * std::sin(4.0f * frameState.renderTime);
    drawGroundDisc(at.x, at.y, 13.0f, glm::vec3(0.45f, 0.75f, 1.0f), alpha, 1.0f);
}

}  // namespace game
