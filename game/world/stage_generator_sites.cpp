// What the generator and the scatter keep away from besides their own work: the teleporter's
// keep-out points and the stage gates. Both rules belong to their owners (the stage flow and the
// stage gates); they are written here only until those are in the tree.
#include <algorithm>
#include <cstddef>

#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/world/stage_generator.h"

namespace game {
namespace {

// 15 units from p toward the centre, as the exit portal stands from the teleporter.
glm::vec2 pulledToCentre(glm::vec2 p) {
    const float length = std::max(engine::length2d(p), 0.001f);
    return {p.x - p.x / length * 15.0f, p.y - p.y / length * 15.0f};
}

}  // namespace

std::vector<glm::vec2> stageSiteList(const Game& game, bool pulledIn) {
    std::vector<glm::vec2> list;
    if (game.finalStage) return list;
    const int count = std::min<int>(game.siteCount, kTeleporterSiteCount);
    for (int i = 0; i < count; ++i) {
        const glm::vec2 site = game.teleporterSites[static_cast<std::size_t>(i)];
        list.push_back(pulledIn ? pulledToCentre(site) : site);
    }
    if (!game.teleporterHidden) {
        const glm::vec2 extra = pulledIn ? game.exitPortalPos : game.teleporterPos;
        bool listed = false;
        for (const glm::vec2& p : list) listed = listed || (p.x == extra.x && p.y == extra.y);
        if (!listed) list.push_back(extra);
    }
    return list;
}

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
