// The transition portal's frame on the ground and the camera yaw along a direction.
#include "game/town/travel/portal_geometry.h"

#include "engine/math/det_math.h"

namespace game {

PortalFrameGeometry portalFrameAt(glm::vec2 position, float yaw) {
    const float s = engine::detSinf(yaw);
    const float c = engine::detCosf(yaw);
    PortalFrameGeometry frame;
    frame.position = position;
    frame.normal = {s, c};
    frame.lateral = {c, -s};
    return frame;
}

float cameraYawAlong(glm::vec2 direction) { return engine::detAtan2(direction.x, -direction.y); }

}  // namespace game
