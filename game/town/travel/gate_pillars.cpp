// The gate pillars of the live world as boxes, from the frame model's measures: in its own units a
// post stands 1.9 to 2.95 m to each side of the centre line, 0.54 m deep to each side of the gate's
// plane, from the ground to 6.7 m, where the arch begins. The islet gates use the model as it is;
// the stone gates and the transition portal widen it by 1.35 and raise it by 1.15 (times a stage
// gate's size).
#include "game/town/travel/gate_pillars.h"

#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/portal_geometry.h"

namespace game {
namespace {

constexpr float kPostInner = 1.9f;
constexpr float kPostOuter = 2.95f;
constexpr float kPostDepth = 0.54f;
constexpr float kPostTop = 6.7f;
constexpr glm::vec3 kStoneGateScale{1.35f, 1.15f, 1.15f};

void addGate(std::vector<GatePillar>& out, glm::vec2 at, float ground, float yaw, const glm::vec3& scale) {
    const PortalFrameGeometry frame = portalFrameAt(at, yaw);
    for (const float side : {-1.0f, 1.0f}) {
        GatePillar pillar;
        std::size_t k = 0;
        for (const float across : {kPostInner, kPostOuter})
            for (const float deep : {-kPostDepth, kPostDepth})
                for (const float up : {0.0f, kPostTop}) {
                    const glm::vec2 p = at + side * across * scale.x * frame.lateral + deep * scale.z * frame.normal;
                    pillar.corners[k++] = {p.x, ground + up * scale.y, p.y};
                }
        out.push_back(pillar);
    }
}

}  // namespace

std::vector<GatePillar> gatePillars(const Game& game) {
    std::vector<GatePillar> out;
    if (game.sim.world.inTown && game.sim.menuBackdrop == 0 && !game.sim.world.terrain.isles.empty())
        for (const IsletPortal& p : game.buildIsletPortals())
            addGate(out, p.position, game.groundHeight(p.position), p.yaw, glm::vec3(1.0f));
    if (!game.sim.world.inTown && game.gateFade() > 0.0f)
        for (const StageGate& gate : game.sim.world.stageGates)
            if (!isTransitionPortalAt(game, gate.position))
                addGate(out, gate.position, game.groundHeight(gate.position), gate.yaw, gate.size * kStoneGateScale);
    const PortalTransition& portal = game.sim.travel.portalTransition;
    if (portal.phase != 0) addGate(out, portal.position, portal.ground, portal.yaw, kStoneGateScale);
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
