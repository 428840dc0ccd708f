// Placing props: the prop record at its base height and its collider circles in world space.
// Simulation data (heroes and enemies collide with it), so the yaw goes through the
// deterministic sine and the arithmetic keeps its order.
#include <algorithm>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/world/props.h"

namespace game {
namespace {

// The base sits this far below the lowest ground sampled, so no edge floats on a slope.
constexpr float kBaseSink = 0.04f;
// Game::placeProp samples the ground this far (times the scale) to each side.
constexpr float kProbeDistance = 1.2f;

}  // namespace

void addProp(std::vector<PropInstance>& props, std::vector<PropCollider>& colliders, PropKind kind, glm::vec2 position,
             float rotation, float scale, float y) {
    PropInstance prop;
    prop.position = position;
    prop.y = y;
    prop.rotation = rotation;
    prop.scale = scale;
    prop.kind = static_cast<std::uint8_t>(kind);
    props.push_back(prop);

    const PropKindInfo& info = propKindInfo(kind);
    const float c = engine::detCosf(rotation);
    const float s = engine::detSinf(rotation);
    for (int i = 0; i < info.circleCount; ++i) {
        const PropCircle& circle = info.circles[i];
        PropCollider collider;
        collider.x = position.x + scale * (circle.x * c + circle.z * s);
        collider.z = position.y + scale * (-circle.x * s + circle.z * c);
        collider.radius = circle.r * scale;
        collider.top = y + info.colliderHeight * scale;
        collider.dirX = c;
        collider.dirZ = -s;
        collider.roofSlope = info.roofSlope;
        colliders.push_back(collider);
    }
}

void Game::placeProp(PropKind kind, glm::vec2 position, float rotation, float scale) {
    const float d = kProbeDistance * scale;
    float y = groundHeight(position);
    y = std::min(y, groundHeight({position.x + d, position.y}));
    y = std::min(y, groundHeight({position.x - d, position.y}));
    y = std::min(y, groundHeight({position.x, position.y + d}));
    y = std::min(y, groundHeight({position.x, position.y - d}));
    addProp(sim.world.props, sim.world.propColliders, kind, position, rotation, scale, y - kBaseSink);
}

void Game::placePropCentred(PropKind kind, glm::vec2 position, float rotation, float scale) {
    addProp(sim.world.props, sim.world.propColliders, kind, position, rotation, scale, groundHeight(position) - kBaseSink);
}

void PropPlacer::operator()(PropKind kind, glm::vec2 position, float rotation, float scale) const {
    game->placeProp(kind, position, rotation, scale);
}

}  // namespace game
