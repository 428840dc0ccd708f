// The islets as they are seen: the gates (the frame model, or posts and a glowing placeholder
// where no live view can be shown), the live surfaces that show the partner gate's side, and the
// training dummy with its wobble. Drawing only: nothing here changes the simulation.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/draw_math.h"
#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/draw/world_draw.h"
#include "game/town/island/islet_drawing.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/gate_solids.h"

namespace game {
namespace {

// Draws the islets' gates, the training dummy and the surfaces in the gates' openings. drawIslets
// paints the solid parts and steps the dummy's wobble, while drawIsletPortalSurfaces fills the
// openings with the portal views' textures. Both give up when the terrain has no isles or the menu
// backdrop is on. Both ask buildIsletPortals for the gates, and a gate's index in that list is
// what the portal views and the gate sight helpers know it by, so the list must not be filtered or
// reordered here. What lasts between frames is the wobble kept in IsletViewState.
constexpr float kGateCentreHeight = 3.35f;
constexpr float kGateCullRadius = 5.0f;
constexpr float kPostSide = 2.65f;
constexpr float kSurfaceRange = 240.0f;
constexpr float kSurfaceCullRadius = 4.35f;
constexpr float kSurfaceNearPlane = 0.3f;
constexpr float kWobbleLimit = 0.35f;
constexpr float kWobbleKick = 2.2f;
constexpr float kWobbleMaxSpeed = 4.0f;

// The first frame model loaded (-1: none).
int frameModel(const Game& game) {
    for (int i = 0; i < 2; ++i)
        if (game.gpu.portalFrameModels[i].indexCount > 0) return i;
    return -1;
}

// One primitive placed in a frame: translated by offset, then scaled.
void drawPiece(Game& game, const engine::Mesh& mesh, const glm::mat4& frame, const glm::vec3& offset,
               const glm::vec3& size, const glm::vec3& colour, float emissive) {
    // The size scales the mesh before it is moved, so offset stays in the frame's own units
    // however thin the piece is.
    game.drawMesh(mesh, glm::scale(glm::translate(frame, offset), size), colour, emissive, 0.0f);
}

// Works in two passes: the frame models under the skinned shader, then the plain posts and the
// placeholder glow, which go through drawPiece.
void drawGates(Game& game, const std::vector<IsletPortal>& portals) {
    const float t = game.frameState.renderTime;
    const int model = frameModel(game);
    const auto visible = [&](const IsletPortal& p) {
        return game.sphereVisible({p.position.x, game.groundHeight(p.position) + kGateCentreHeight, p.position.y},
                                  kGateCullRadius);
    };
    const auto leftOut = [&](std::size_t i) {
        return gateLeftOutOfView(game, isletGateFrame(game, portals, static_cast<std::int32_t>(i)));
    };
    if (model >= 0) {
        const engine::Shader& skinned =
            game.gpu.shaders.activeSkinned ? *game.gpu.shaders.activeSkinned : game.gpu.shaders.skinned;
        skinned.use();
        skinned.setFloat("uUseTexture", 1.0f);
        skinned.setInt("uAlbedo", 0);
        // A uniform keeps its value in the shader program, so the glow is switched off again after
        // the loop, before another skinned model can be drawn with it.
        skinned.setFloat("uGlowTexture", 1.0f);
        for (std::size_t i = 0; i < portals.size(); ++i) {
            const IsletPortal& p = portals[i];
            if (!visible(p)) continue;
            drawGateFrameModel(game, model,
                               engine::modelMatrix({p.position.x, game.groundHeight(p.position), p.position.y}, p.yaw,
                                                   glm::vec3(1.0f)),
                               gateStoneLeftOut(game, isletGateFrame(game, portals, static_cast<std::int32_t>(i))));
        }
        skinned.setFloat("uGlowTexture", 0.0f);
        game.gpu.shaders.basic.use();
    }

    // Behind the gate a portal view looks through, its own posts and glow would stand in the way.
    const bool placeholder = game.gpu.portalViewRenderer.program.program == 0 || game.frameState.drawingPortalView;
    const engine::Mesh& sphere = game.gpu.shapeMeshes[0];
    const engine::Mesh& cube = game.gpu.shapeMeshes[2];
    for (std::size_t i = 0; i < portals.size(); ++i) {
        const IsletPortal& p = portals[i];
        // The gate being looked through is skipped in this pass alone; the loop above still draws
        // its frame model, less what gateStoneLeftOut returns for it.
        if (static_cast<std::int32_t>(i) == game.portalViews.activePortalTag || !visible(p) || leftOut(i)) continue;
        const glm::mat4 frame =
            engine::modelMatrix({p.position.x, game.groundHeight(p.position), p.position.y}, p.yaw, glm::vec3(1.0f));
        // The plain posts stand whole or not at all.
        if (model < 0 && gateStoneLeftOut(game, isletGateFrame(game, portals, static_cast<std::int32_t>(i))) == 0)
            for (const float side : {-kPostSide, kPostSide})
                drawPiece(game, cube, frame, {side, kGateCentreHeight, 0.0f}, {0.7f, 6.7f, 0.8f}, {0.92f, 0.88f, 0.8f},
                          0.0f);
        if (!placeholder) continue;
        // The index shifts the phase, so the gates do not pulse together; pulse swings between 0
        // and 1 about every 2.6 seconds.
        const float pulse = 0.5f + 0.5f * std::sin(2.4f * t + static_cast<float>(i));
        drawPiece(game, sphere, frame, {0.0f, 3.283f, 0.0f}, {1.665f, 3.082f, 0.05f},
                  p.colour * (0.75f + 0.15f * pulse), 0.9f + 0.4f * pulse);
        // Six sparks start about 60 degrees apart (1.047 radians) and circle at 0.9 to 1.65
        // radians a second, so their spacing keeps changing. Their path is an ellipse from about
        // 0.84 to 5.86 above the ground, set off from the disc by 0.12 so that it does not hide
        // them from the front.
        for (int k = 0; k < 6; ++k) {
            const float a = (0.9f + 0.15f * static_cast<float>(k)) * t + 1.047f * static_cast<float>(k);
            drawPiece(game, sphere, frame,
                      {1.85f * 0.7f * std::cos(a), kGateCentreHeight + 0.75f * kGateCentreHeight * std::sin(a), 0.12f},
                      glm::vec3(0.07f), {1.0f, 0.97f, 0.85f}, 1.6f);
        }
    }
}

void drawDummy(Game& game, std::int32_t islet) {
    IsletViewState& view = game.townViews.islets;
    const float flash = game.sim.islandRun.training.dummy.hitFlash;
    // Stepped before the visibility test, so the spring keeps settling while the dummy is out of
    // view. A second drawing at the same render time changes nothing: the time step is 0 and the
    // flash has not risen.
    stepDummyWobble(view, flash, game.frameState.renderTime);

    const glm::vec2 d = isletDirection(islet);
    // One unit beyond the islet's centre, seen from the town. placeIsletProps puts the dummy's
    // collider at the same point, so the two must change together.
    const glm::vec2 at = (kIslets[static_cast<std::size_t>(islet)].distance + 1.0f) * d;
    const float ground = game.groundHeight(at);
    if (!game.sphereVisible({at.x, ground + 1.2f, at.y}, 3.0f)) return;
    const glm::mat4 base = engine::modelMatrix({at.x, ground, at.y}, engine::detAtan2(-d.x, -d.y), glm::vec3(1.0f));
    // The turn is about the ground point, so the post leans from its foot, toward the town or away
    // from it; the foot plate uses base and stays flat.
    const glm::mat4 tilted = glm::rotate(base, view.wobbleAngle, glm::vec3(1.0f, 0.0f, 0.0f));
    // A flash of 0.125 or more shows fully white; under that it fades, so 0.05 gives lit = 0.4.
    const float lit = std::min(8.0f * flash, 1.0f);
    const float unlit = 1.0f - lit;
    const engine::Mesh& sphere = game.gpu.shapeMeshes[0];
    const engine::Mesh& cube = game.gpu.shapeMeshes[2];
    const glm::vec3 wood(0.42f, 0.28f, 0.16f);
    const glm::vec3 straw(0.86f, 0.72f, 0.4f);
    drawPiece(game, cube, base, {0.0f, 0.06f, 0.0f}, {0.9f, 0.12f, 0.9f}, {0.336f, 0.224f, 0.128f}, 0.0f);
    drawPiece(game, cube, tilted, {0.0f, 1.0f, 0.0f}, {0.14f, 2.0f, 0.14f}, wood, 0.0f);
    drawPiece(game, cube, tilted, {0.0f, 1.62f, 0.0f}, {1.35f, 0.13f, 0.13f}, wood, 0.0f);
    drawPiece(game, cube, tilted, {0.0f, 1.3f, 0.0f}, {0.6f, 0.78f, 0.4f}, straw * unlit + glm::vec3(lit), 0.6f * lit);
    for (const float side : {-0.72f, 0.72f})
        drawPiece(game, sphere, tilted, {side, 1.62f, 0.0f}, {0.16f, 0.13f, 0.13f}, straw, 0.6f * lit);
    // The target's two layers lie at 0.21 and 0.225, the smaller one further out, so that neither
    // is buried in the straw body or in the other.
    drawPiece(game, cube, tilted, {0.0f, 1.36f, 0.21f}, {0.34f, 0.34f, 0.03f}, {0.85f, 0.2f, 0.18f}, lit + 0.15f);
    drawPiece(game, cube, tilted, {0.0f, 1.36f, 0.225f}, {0.16f, 0.16f, 0.03f}, glm::vec3(0.95f), lit + 0.1f);
    drawPiece(game, sphere, tilted, {0.0f, 1.98f, 0.0f}, glm::vec3(0.27f),
              glm::vec3(0.78f, 0.68f, 0.5f) * unlit + glm::vec3(lit), 0.6f * lit);
    drawPiece(game, cube, tilted, {0.0f, 1.76f, 0.0f}, {0.22f, 0.07f, 0.22f}, {0.294f, 0.196f, 0.112f}, 0.0f);
}

}  // namespace

// Moves a damped spring by the render time that has passed. A hit is recognised by the flash
// rising more than 0.01 above its last value; a flash that is fading gives no kick.
void stepDummyWobble(IsletViewState& view, float hitFlash, float renderTime) {
    // A negative last time means that no step was made yet, so the spring does not move. The clamp
    // ignores time that runs back and keeps a long pause from throwing the spring about.
    const float dt = view.wobbleLastTime < 0.0f ? 0.0f : std::clamp(renderTime - view.wobbleLastTime, 0.0f, 0.1f);
    view.wobbleLastTime = renderTime;
    // A new hit kicks the spring further the way it already swings.
    if (hitFlash > view.wobbleLastFlash + 0.01f) {
        view.wobbleVelocity += view.wobbleVelocity < 0.0f ? -kWobbleKick : kWobbleKick;
        // From rest a kick gives 2.2; a second one straight after it would give 4.4 and is held to
        // 4.
        view.wobbleVelocity = std::clamp(view.wobbleVelocity, -kWobbleMaxSpeed, kWobbleMaxSpeed);
    }
    view.wobbleLastFlash = hitFlash;
    // The new velocity already moves the angle in this same step, which keeps the spring steady
    // even at the longest step: angle 0.1, velocity 0 and dt 0.1 give velocity -0.6 and angle
    // 0.04.
    view.wobbleVelocity += (-60.0f * view.wobbleAngle - 5.0f * view.wobbleVelocity) * dt;
    view.wobbleAngle = std::clamp(view.wobbleAngle + view.wobbleVelocity * dt, -kWobbleLimit, kWobbleLimit);
}

void drawIslets(Game& game) {
    if (game.sim.world.terrain.isles.empty() || game.sim.menuBackdrop != 0) return;
    drawGates(game, game.buildIsletPortals());
    const std::int32_t training = trainingIsletIndex();
    if (training >= 0) drawDummy(game, training);
}

void drawIsletPortalSurfaces(Game& game, const glm::vec3& eye, float fovY, float aspect) {
    if (game.sim.world.terrain.isles.empty() || game.sim.menuBackdrop != 0 || game.screen != Screen::InRun ||
        game.gpu.portalViewRenderer.program.program == 0)
        return;
    const std::vector<IsletPortal> portals = game.buildIsletPortals();
    // How far the near plane's corners lie from the eye: closer to a surface than this, the near
    // plane can cut into it.
    const float q = engine::nearPlaneCornerDistance(fovY, aspect, kSurfaceNearPlane);
    // A render size of 0 counts as 1, so there is no division by zero.
    const glm::vec2 inverseSize =
        1.0f / glm::vec2(std::max(game.gpu.post.renderSize.x, 1), std::max(game.gpu.post.renderSize.y, 1));
    for (std::size_t j = 0; j < portals.size(); ++j) {
        const engine::PortalFrame frame = game.isletPortalFrame(portals[j]);
        const glm::vec3 centre(frame.transform[3]);
        if (!game.sphereVisible(centre, kSurfaceCullRadius) || glm::length(centre - eye) > kSurfaceRange ||
            gateLeftOutOfView(game, isletGateFrame(game, portals, static_cast<std::int32_t>(j))))
            continue;
        // A gate without a slot has no rendered view: texture 0 then sets show to 0, and the
        // surface is still drawn.
        const int slot = findPortalViewSlot(game, static_cast<int>(j));
        engine::PortalDrawParams params;
        params.viewProj = game.frameState.viewProj;
        params.invTargetSize = inverseSize;
        params.targetTexture = slot >= 0 ? game.gpu.portalViewTargets[slot].colorTexture : 0u;
        params.open = 1.0f;
        params.show = params.targetTexture != 0 ? 1.0f : 0.0f;
        // The index shifts the time, so the gates' surfaces do not move in step.
        params.time = 1.7f * static_cast<float>(j) + game.frameState.renderTime;
        params.colour = portals[j].colour;
        params.wave = {0.0f, 0.0f, -1.0f};
        // The surface gets depth while the camera passes through it, so that it never vanishes.
        const float m = frame.signedDistance(eye);
        // For example, with q = 0.4 and the eye 0.1 behind the surface (m = -0.1), 0.1 is under
        // 0.45; if the eye is also within the opening, depth becomes 0.6 and depthScale -1 for the
        // far side.
        if (std::abs(m) < q + 0.05f && frame.containsLocal(frame.toLocal(eye), q)) {
            params.depth = std::min(std::abs(m) + q + 0.1f, 0.95f);
            params.depthScale = m >= 0.0f ? 1.0f : -1.0f;
        }
        game.gpu.portalViewRenderer.draw(frame, params);
    }
}

}  // namespace game
