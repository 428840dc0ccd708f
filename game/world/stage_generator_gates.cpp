// The stage gates the generator and the scatter keep away from. The rule belongs to the stage
// gates; it is written here only until they are in the tree.
#include "game/core/game.h"
#include "game/world/stage_generator.h"

namespace game {

bool nearStageGate(const Game& game, glm::vec2 point, float radius) {
    const float reach = radius + 6.0f;
    for (const StageGate& gate : game.stageGates) {
        const float dx = point.x - gate.position.x;
        const float dz = point.y - gate.position.y;
        if (dx * dx + dz * dz < reach * reach) return true;
    }
    return false;
}

}  // namespace game
