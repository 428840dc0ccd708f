// The drawn frame: the heroes are interpolated between the last two steps and posed, the shown
// hero's camera is placed, the world pass draws the view into the scene target and the
// post-processing composes the final image. Runs on the main thread after the fixed steps and
// never touches the simulation: only the render clock and presentation state change.
#include <algorithm>
#include <chrono>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/draw/frame_zones.h"
#include "game/town/island/islet_drawing.h"
#include "game/town/travel/portal_drawing.h"
#include "game/town/travel/portal_views.h"
#include "game/town/travel/scene_through_portal.h"
#include "game/town/travel/stage_gates_drawing.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/view_camera.h"

namespace game {
namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

using Clock = std::chrono::steady_clock;

float millisecondsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<float, std::milli>(end - start).count();
}

// The hero a frame shows: the local player's in a network run, else the first.
int shownHero(const Game& game) {
    if (game.netSession.netMode != NetMode::None && game.screen == Screen::InRun && game.netSession.localSlot >= 0 &&
        game.netSession.localSlot < kHeroSlots)
        return game.netSession.localSlot;
    return 0;
}

}  // namespace

void Game::render(const engine::FrameInfo& frame) {
    // A frame without a fixed step sends what the network update held back for it now.
    releaseNetSends();
    if (noDrawing) {
        frameState.renderTime += frame.dt;
        return;
    }
    if (runSaveState.resuming) {
        // A saved run being re-simulated shows only a plain backdrop until it catches up.
        frameState.renderTime += frame.dt;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, frame.width, frame.height);
        glClearColor(0.03f, 0.025f, 0.05f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    const Clock::time_point start = Clock::now();
    frameState.drawCalls = 0;
    frameState.trianglesDrawn = 0.0;
    markFrameZone(*this, -1);
    // Ragdolls move only while the run is played: a card choice, the pause or another screen
    // freezes them (a hit-stop does not).
    if (sim.simMode == SimMode::Running && screen == Screen::InRun) updateRagdolls(*this, frame.dt);

    frameState.renderTime += frame.dt;
    if (frame.width <= 0 || frame.height <= 0) return;

    gpu.post.beginScene(frame.width, frame.height);
    frameState.frameSize = {frame.width, frame.height};
    // Alpha 0: the target keeps the fog colour without covering what the composite adds.
    glClearColor(sim.world.lighting.fogColor.r, sim.world.lighting.fogColor.g, sim.world.lighting.fogColor.b, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);

    interpolateHeroes(*this, frame.alpha);
    const glm::vec2 centre = partyCentre(sim.heroes, frameState.heroDrawPos);

    poseHeroes(*this, frame.dt);
    animatePets(*this, frame.dt);
    updateFxForFrame(frame.dt);

    const int shown = shownHero(*this);
    const bool followShown = netSession.netMode != NetMode::None && screen == Screen::InRun;
    const glm::vec2 target = followShown ? frameState.heroDrawPos[shown] : centre;

    frameState.viewRects[0] = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    frameState.viewHeroes[0] = shown;
    const glm::ivec2 size = gpu.post.renderSize;
    glViewport(0, 0, size.x, size.y);
    drawWorld(*this, frame, shown, target, static_cast<float>(size.x) / static_cast<float>(std::max(size.y, 1)));
    frameState.heroViewProj[0] = frameState.viewProj;

    gpu.post.ripple = screen == Screen::InRun ? frameState.portalEyeFlash : 0.0f;
    gpu.post.rippleCenter = frameState.portalRippleCenter;
    gpu.post.finish();
    markFrameZone(*this, 10);

    if (testSwitches.gpuTiming) {
        const Clock::time_point submitted = Clock::now();
        glFinish();
        frameState.cpuSubmitMs = millisecondsSince(start, submitted);
        frameState.gpuWaitMs = millisecondsSince(submitted, Clock::now());
    }
    if (testSwitches.finishEachFrame) glFinish();
    frameState.renderMs = millisecondsSince(start, Clock::now());
    frameState.renderMsAvg = 0.9f * frameState.renderMsAvg + 0.1f * frameState.renderMs;
}

void drawWorld(Game& game, const engine::FrameInfo& frame, int viewHero, glm::vec2 target, float aspect) {
    const int h = std::clamp(viewHero, 0, kHeroSlots - 1);
    const ViewCamera camera = placeViewCamera(game, h, target, aspect, frame.dt);
    const glm::vec3& eye = camera.eye;
    const glm::mat4& projection = camera.projection;
    const glm::mat4 view = glm::lookAt(eye, camera.lookAt, glm::vec3(0.0f, 1.0f, 0.0f));
    const std::uint8_t beyond = camera.beyondPortal ? 1 : 0;
    const glm::vec2 focus = camera.focus;
    const glm::vec2 sceneTarget = camera.sceneTarget;

    markFrameZone(game, 0);
    const glm::ivec4 viewport(0, 0, game.gpu.post.renderSize.x, game.gpu.post.renderSize.y);
    const float fovY = camera.shot.fov * kDegrees;
    renderTransitionPortalView(game, frame, h, sceneTarget, focus, eye, view, projection, beyond, viewport);
    if (beyond == 0) {
        renderPortalViews(game, frame, h, eye, view, projection, viewport);
    } else {
        for (std::int32_t& slot : game.portalViews.portalViewSlotIds) slot = -1;
    }

    game.frameState.viewProj = projection * view;
    game.frameState.occlusionFadeOn = !game.frameState.eyeBeyondPortal && game.screen == Screen::InRun;
    game.frameState.viewEye = eye;
    game.frameState.viewFocus = glm::vec3(sceneTarget.x, game.groundHeight(target) + 1.0f, sceneTarget.y);
    game.frameState.viewHeroHead = heroHeadPoint(
        game, h,
        {game.frameState.heroDrawPos[h].x, heroDrawHeight(game.sim.heroes[h], game.frameState.renderAlpha),
         game.frameState.heroDrawPos[h].y},
        facingYaw(game.sim.heroes[h].facing));
    drawSceneThroughPortal(game, frame, h, sceneTarget, focus, eye, beyond != 0, camera.farSide);
    game.frameState.occlusionFadeOn = false;

    game.frameState.viewProj = projection * view;
    drawTransitionPortalSurface(game, eye, beyond, fovY, aspect);
    if (beyond == 0) {
        drawIsletPortalSurfaces(game, eye, fovY, aspect);
        drawGateSurfaces(game, eye, fovY, aspect);
    }
    markFrameZone(game, 9);

    // The overlay projects with the camera as it was before any portal adjustment.
    game.frameState.viewProj = game.frameState.heroViewProj[h];
}

}  // namespace game
