// The drawn frame: the heroes are interpolated between the last two steps and posed, the shown
// hero's camera is placed, the world pass draws the view into the scene target and the
// post-processing composes the final image. Runs on the main thread after the fixed steps and
// never touches the simulation: only the render clock and presentation state change.
#include <algorithm>
#include <chrono>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/ui/camera.h"
#include "game/ui/frame_zones.h"
#include "game/ui/scene_through_portal.h"

namespace game {
namespace {

constexpr float kNearPlane = 0.3f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

using Clock = std::chrono::steady_clock;

float millisecondsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<float, std::milli>(end - start).count();
}

// The hero a frame shows: the local player's in a network run, else the first.
int shownHero(const Game& game) {
    if (game.netMode != NetMode::None && game.screen == Screen::InRun && game.localSlot >= 0 &&
        game.localSlot < kHeroSlots)
        return game.localSlot;
    return 0;
}

}  // namespace

void Game::render(const engine::FrameInfo& frame) {
    if (noDrawing) {
        renderTime += frame.dt;
        return;
    }
    if (resuming) {
        // A saved run being re-simulated shows only a plain backdrop until it catches up.
        renderTime += frame.dt;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, frame.width, frame.height);
        glClearColor(0.03f, 0.025f, 0.05f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    const Clock::time_point start = Clock::now();
    drawCalls = 0;
    trianglesDrawn = 0.0;
    markFrameZone(*this, -1);
    // Ragdolls move only while the run is played: a card choice, the pause or another screen
    // freezes them (a hit-stop does not).
    if (simMode == SimMode::Running && screen == Screen::InRun) updateRagdolls(frame.dt);

    renderTime += frame.dt;
    if (frame.width <= 0 || frame.height <= 0) return;

    post.beginScene(frame.width, frame.height);
    frameSize = {frame.width, frame.height};
    // Alpha 0: the target keeps the fog colour without covering what the composite adds.
    glClearColor(lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);

    renderAlpha = frame.alpha;
    for (int i = 0; i < kHeroSlots; ++i)
        heroDrawPos[i] = heroes[i].prevPosition + frame.alpha * (heroes[i].position - heroes[i].prevPosition);
    const glm::vec2 centre = partyCentre(heroes, heroDrawPos);

    poseHeroes(frame.dt);
    animatePets(frame.dt);
    updateFxForFrame(frame.dt);

    const int shown = shownHero(*this);
    const bool followShown = netMode != NetMode::None && screen == Screen::InRun;
    const glm::vec2 target = followShown ? heroDrawPos[shown] : centre;

    viewRects[0] = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    viewHeroes[0] = shown;
    const glm::ivec2 size = post.renderSize;
    glViewport(0, 0, size.x, size.y);
    drawWorld(frame, shown, target, static_cast<float>(size.x) / static_cast<float>(std::max(size.y, 1)));
    heroViewProj[0] = viewProj;

    post.ripple = screen == Screen::InRun ? portalEyeFlash : 0.0f;
    post.rippleCenter = portalRippleCenter;
    post.finish();
    markFrameZone(*this, 10);

    if (testSwitches.gpuTiming) {
        const Clock::time_point submitted = Clock::now();
        glFinish();
        cpuSubmitMs = millisecondsSince(start, submitted);
        gpuWaitMs = millisecondsSince(submitted, Clock::now());
    }
    if (testSwitches.finishEachFrame) glFinish();
    renderMs = millisecondsSince(start, Clock::now());
    renderMsAvg = 0.9f * renderMsAvg + 0.1f * renderMs;
}

void Game::drawWorld(const engine::FrameInfo& frame, int viewHero, glm::vec2 target, float aspect) {
    const int h = std::clamp(viewHero, 0, kHeroSlots - 1);
    const CameraShot shot = placeHeroCamera(*this, h, target, frame.dt);
    const glm::mat4 projection =
        glm::perspective(shot.fov * kDegrees, aspect, kNearPlane, std::max(fogParams().farPlane, kNearPlane + 1.0f));
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::vec3 eye = shot.eye;
    keepCameraOutOfPortalPosts(shot.lookAt, eye);
    heroViewProj[h] = projection * glm::lookAt(eye, shot.lookAt, up);

    // The camera eye may pass through the transition portal ahead of its hero: the whole view is
    // then drawn in the world behind, with the far side's matrix carrying target and focus.
    glm::vec3 lookAt = shot.lookAt;
    const PortalEyePassage passage = portalEyeTransform(h, shot.lookAt, eye, lookAt);
    const std::uint8_t beyond = passage.passed ? 1 : 0;
    if (beyond != eyeBeyondPortal) {
        if (testSwitches.autotest)
            autotestLog("Portal: oko kamery gracza %d %s (przejscia %d)", h + 1,
                        beyond != 0 ? "weszlo do swiata za portalem" : "wrocilo do zywego swiata",
                        runStats.portalCrossings);
        if (portalTransition.phase != 0 && portalEyeFlash < 0.35f) {
            portalEyeFlash = 1.0f;
            const glm::vec4 r = viewRects[0];
            portalRippleCenter = {r.x + 0.5f * r.z, 1.0f - (r.y + 0.5f * r.w)};
        }
    }
    eyeBeyondPortal = beyond;
    const glm::mat4 view = glm::lookAt(eye, lookAt, up);
    const glm::mat4& farSide = passage.transform;
    const auto carried = [&](glm::vec2 p) {
        const glm::vec4 q = farSide * glm::vec4(p.x, groundHeight(p), p.y, 1.0f);
        return glm::vec2(q.x, q.z);
    };
    const glm::vec2 focus = carried(glm::vec2(heroCameras[h].focus.x, heroCameras[h].focus.z));
    const glm::vec2 sceneTarget = beyond != 0 ? carried(target) : target;

    markFrameZone(*this, 0);
    const glm::ivec4 viewport(0, 0, post.renderSize.x, post.renderSize.y);
    const float fovY = shot.fov * kDegrees;
    renderTransitionPortalView(frame, h, sceneTarget, focus, eye, view, projection, beyond, viewport);
    if (beyond == 0) {
        renderPortalViews(frame, h, eye, view, projection, viewport);
    } else {
        for (std::int32_t& slot : portalViewSlotIds) slot = -1;
    }

    viewProj = projection * view;
    occlusionFadeOn = !eyeBeyondPortal && screen == Screen::InRun;
    viewEye = eye;
    viewFocus = glm::vec3(sceneTarget.x, groundHeight(target) + 1.0f, sceneTarget.y);
    viewHeroHead = heroHeadPoint(*this, h, {heroDrawPos[h].x, heroDrawHeight(heroes[h], renderAlpha), heroDrawPos[h].y},
                                 facingYaw(heroes[h].facing));
    drawSceneThroughPortal(*this, frame, h, sceneTarget, focus, eye, beyond != 0, farSide);
    occlusionFadeOn = false;

    viewProj = projection * view;
    drawTransitionPortalSurface(eye, beyond, fovY, aspect);
    if (beyond == 0) drawGateSurfaces(eye, fovY, aspect);
    markFrameZone(*this, 9);

    // The overlay projects with the camera as it was before any portal adjustment.
    viewProj = heroViewProj[h];
}

}  // namespace game
