// The gates' pictures a view sees: the openings of the gate frames standing this frame whose live
// surface is drawn (a gate the top view leaves out has none), from the same frames the cameras and
// the posts' boxes read.
#include "game/town/travel/gate_pictures.h"

#include <algorithm>

#include <glm/vec4.hpp>

#include "game/core/game.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/gate_solids.h"

namespace game {

void gatePictures(const Game& game, const glm::mat4& viewProjection, glm::vec2 origin, glm::vec2 size,
                  std::vector<engine::PortalFrame>& openings, std::vector<DepthRect>& boxes) {
    openings.clear();
    boxes.clear();
    for (const GateFrame& frame : standingGateFrames(game)) {
        if (!frame.picture || gateLeftOutOfView(game, frame)) continue;
        const engine::PortalFrame& opening = frame.opening;
        openings.push_back(opening);
        glm::vec4 ndc(0.0f);
        if (!opening.screenRect(viewProjection, ndc, 0.0f)) continue;
        const float middle = (viewProjection * opening.transform[3]).w;
        boxes.push_back({{origin.x + (0.5f * ndc.x + 0.5f) * size.x, origin.y + (0.5f - 0.5f * ndc.w) * size.y,
                          origin.x + (0.5f * ndc.z + 0.5f) * size.x, origin.y + (0.5f - 0.5f * ndc.y) * size.y},
                         std::max(middle, 0.0f)});
    }
}

}  // namespace game
