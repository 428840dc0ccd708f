// The gate pillars of the live world: the posts of every gate frame that stands this frame, from
// the same stone the cameras keep out of, so a label keeps off the posts as they are drawn (a stage
// gate sinking as the gates fade, the transition portal's frame rising as it opens).
#include "game/town/travel/gate_pillars.h"

#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/town/travel/gate_solids.h"

namespace game {

std::vector<GatePillar> gatePillars(const Game& game) {
    std::vector<GatePillar> out;
    for (const GateFrame& frame : standingGateFrames(game))
        for (const GatePiece& post : framePosts(frame)) out.push_back({gatePieceCorners(frame, post)});
    return out;
}

void gatePillarRects(const Game& game, const glm::mat4& viewProjection, glm::vec2 origin, glm::vec2 size,
                     std::vector<DepthRect>& out) {
    out.clear();
    for (const GatePillar& pillar : gatePillars(game)) {
        DepthRect box;
        if (screenBoxOf(viewProjection, pillar.corners.data(), static_cast<int>(pillar.corners.size()), origin, size,
                        box))
            out.push_back(box);
    }
}

}  // namespace game
