// The stage gates as they are seen: a glowing ring on the ground under each, the stone frame
// (a model, or two posts and a lintel without one) sinking into the ground as the gates fade,
// and the live surface that shows the town through every gate that does not hold the portal.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/draw_math.h"
#include "game/core/game.h"
#include "game/draw/world_draw.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/gate_solids.h"
#include "game/town/travel/portal_geometry.h"
#include "game/town/travel/stage_gates.h"
#include "game/town/travel/stage_gates_drawing.h"

namespace game {
namespace {

// Makes separate passes over the world's list of stage gates, each working only on the in-run
// screen. Rings and frames stop once the gates have faded out, while surfaces check the town flag
// and not the fade. A gate's index in the list picks both the frame whose stones may be missing
// and the key of its live view. Frames and surfaces skip the gate that holds the transition
// portal; rings do not.
constexpr float kRingRadius = 3.6975f;
constexpr glm::vec3 kRingColour{1.0f, 0.78f, 0.38f};
constexpr float kSurfaceRange = 240.0f;
constexpr glm::vec3 kGateSurfaceColour{0.95f, 0.78f, 0.45f};
constexpr float kSurfaceNearPlane = 0.3f;

bool loaded(const engine::Model& model) { return model.indexCount > 0; }

}  // namespace

void drawGateRings(Game& game) {
    if (game.screen != Screen::InRun || game.gateFade() <= 0.0f || !game.gatesUsable()) return;
    for (const StageGate& gate : game.sim.world.stageGates) {
        // The alpha swings between 0.09 and 0.19. The gate's x position shifts the phase, so gates
        // at different x do not pulse in step.
        const float alpha = 0.14f + 0.05f * std::sin(2.0f * game.frameState.renderTime + gate.position.x);
        game.drawGroundDisc(gate.position.x, gate.position.y, kRingRadius, kRingColour, alpha, 0.6f);
    }
}

void drawGateFrames(Game& game) {
    if (game.screen != Screen::InRun || game.gateFade() <= 0.0f || game.sim.world.stageGates.empty()) return;
    // Model 0 is preferred, then model 1; -1 means neither has indices and the frame is built from
    // plain pieces.
    const int model = loaded(game.gpu.portalFrameModels[0]) ? 0 : loaded(game.gpu.portalFrameModels[1]) ? 1 : -1;
    const engine::Shader& skinned =
        game.gpu.shaders.activeSkinned ? *game.gpu.shaders.activeSkinned : game.gpu.shaders.skinned;
    if (model >= 0) {
        skinned.use();
        skinned.setFloat("uUseTexture", 1.0f);
        skinned.setInt("uAlbedo", 0);
        // Set on a shader shared with other drawing, so it goes back to 0 after the loop.
        skinned.setFloat("uGlowTexture", 1.0f);
    } else {
        game.gpu.shaders.basic.use();
    }
    for (std::size_t i = 0; i < game.sim.world.stageGates.size(); ++i) {
        const StageGate& gate = game.sim.world.stageGates[i];
        if (isTransitionPortalAt(game, gate.position)) continue;
        const std::uint32_t leftOut = gateStoneLeftOut(game, stageGateFrame(game, static_cast<std::int32_t>(i)));
        const glm::vec3 at(gate.position.x, stageGateFrameBase(game, gate), gate.position.y);
        if (model >= 0) {
            const glm::vec3 scale = gate.size * kGateFrameScale;
            drawGateFrameModel(game, model, engine::modelMatrix(at, gate.yaw, scale), leftOut);
            continue;
        }
        // The plain frame stands whole or not at all.
        if (leftOut != 0) continue;
        // The matrix has scale 1 and the pieces carry gate.size themselves, so a larger gate gets
        // taller, wider-set posts of the same 0.6 by 0.7 section.
        const glm::mat4 frame = engine::modelMatrix(at, gate.yaw, glm::vec3(1.0f));
        const float height = gate.size * kGatePostHeight;
        for (float side : {-1.0f, 1.0f})
            drawFramePiece(game, frame, {side * gate.size * kPortalPostOffset, 0.5f * height, 0.0f}, 0.0f,
                           {0.6f, height, 0.7f}, {0.78f, 0.72f, 0.62f}, 0.0f);
        // Centred 0.25 above the posts and 0.5 thick, the lintel rests on their tops; its extra
        // 0.8 of length passes each post's outer face by 0.1.
        drawFramePiece(game, frame, {0.0f, height + 0.25f, 0.0f}, 0.0f,
                       {gate.size * kPortalPostOffset * 2.0f + 0.8f, 0.5f, 0.8f}, {0.82f, 0.756f, 0.65f}, 0.0f);
    }
    if (model >= 0) skinned.setFloat("uGlowTexture", 0.0f);
}

void drawGateSurfaces(Game& game, const glm::vec3& eye, float fovY, float aspect) {
    if (game.sim.world.stageGates.empty() || game.screen != Screen::InRun || game.sim.world.inTown ||
        !game.gatesUsable())
        return;
    const float q = engine::nearPlaneCornerDistance(fovY, aspect, kSurfaceNearPlane);
    const glm::vec2 inverseSize =
        1.0f / glm::vec2(std::max(game.gpu.post.renderSize.x, 1), std::max(game.gpu.post.renderSize.y, 1));
    for (std::size_t i = 0; i < game.sim.world.stageGates.size(); ++i) {
        const StageGate& gate = game.sim.world.stageGates[i];
        if (isTransitionPortalAt(game, gate.position) ||
            gateLeftOutOfView(game, stageGateFrame(game, static_cast<std::int32_t>(i))))
            continue;
        const engine::PortalFrame frame = gatePortalFrame(game, gate);
        if (glm::length(glm::vec3(frame.transform[3]) - eye) > kSurfaceRange) continue;
        // Gate 2 looks for its view under key 1002. Without a slot the texture stays 0 and show
        // becomes 0, but the surface is still drawn.
        const int slot = findPortalViewSlot(game, 1000 + static_cast<int>(i));
        engine::PortalDrawParams params;
        params.viewProj = game.frameState.viewProj;
        params.invTargetSize = inverseSize;
        params.targetTexture = slot >= 0 ? game.gpu.portalViewTargets[slot].colorTexture : 0u;
        params.open = 1.0f;
        params.show = params.targetTexture != 0 ? 1.0f : 0.0f;
        params.time = game.frameState.renderTime + 1.3f * static_cast<float>(i);
        params.colour = kGateSurfaceColour;
        params.wave = {0.0f, 0.0f, -1.0f};
        const float d = frame.signedDistance(eye);
        // With the eye this close to the opening, the near plane could cut a flat surface, so it
        // is given depth, signed by the eye's side. For q = 0.4 and d = -0.2, 0.2 is under 0.45,
        // the depth is 0.7 and the scale -1. The depth stops at 0.95.
        if (std::abs(d) < q + 0.05f && frame.containsLocal(frame.toLocal(eye), q)) {
            params.depth = std::min(std::abs(d) + q + 0.1f, 0.95f);
            params.depthScale = d < 0.0f ? -1.0f : 1.0f;
        }
        game.gpu.portalViewRenderer.draw(frame, params);
    }
}

}  // namespace game
