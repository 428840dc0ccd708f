// The camera of one view with the gates taken into account. Presentation only: it reads the
// simulation and changes the cameras, the portal eye records and the frame's flags.
#include "game/ui/render/view_camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/portal.h"
#include "game/core/game.h"
#include "game/town/travel/gate_sight.h"

namespace game {
namespace {

constexpr float kNearPlane = 0.3f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

}  // namespace

void interpolateHeroes(Game& game, float alpha) {
    game.frameState.renderAlpha = alpha;
    for (int i = 0; i < kHeroSlots; ++i) {
        const HeroState& hero = game.sim.heroes[i];
        game.frameState.heroDrawPos[i] = hero.prevPosition + alpha * (hero.position - hero.prevPosition);
    }
}

ViewCamera placeViewCamera(Game& game, int hero, glm::vec2 target, float aspect, float dt) {
    const int h = std::clamp(hero, 0, kHeroSlots - 1);
    ViewCamera view;
    view.shot = placeHeroCamera(game, h, target, dt);
    const CameraShot& shot = view.shot;
    view.projection = glm::perspective(shot.fov * kDegrees, aspect, kNearPlane,
                                       std::max(game.fogParams().farPlane, kNearPlane + 1.0f));
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::vec3 eye = shot.eye;
    glm::vec3 lookAt = shot.lookAt;
    const HeroCamera& camera = game.frameState.heroCameras[h];
    // A follow eye keeps out of the gates' stone, far enough for the near plane to stay clear of
    // it; a top view, high above every gate, leaves out the gates that would stand between it and
    // its hero instead.
    const bool top = camera.topView != 0;
    const float nearReach = engine::nearPlaneCornerDistance(shot.fov * kDegrees, aspect, kNearPlane);
    if (!top && shot.followsHero && game.screen == Screen::InRun)
        keepEyeOutOfGateStone(game, camera.focus, eye, lookAt, nearReach);
    game.frameState.topViewSight = top && game.screen == Screen::InRun;
    game.frameState.topViewEye = eye;
    game.frameState.topViewFeet = {game.frameState.heroDrawPos[h].x,
                                   heroDrawHeight(game.sim.heroes[h], game.frameState.renderAlpha),
                                   game.frameState.heroDrawPos[h].y};

    // The camera eye may pass through the transition portal ahead of its hero (or stay behind him
    // as he goes through): while the hero is seen through the portal, the whole view is drawn in
    // the world behind, with the far side's matrix carrying target and focus. Otherwise an islet
    // gate may carry the eye to its partner's side in the same way; and the eye keeps off the
    // islet gates' posts. The overlay projects with the camera before the transition portal.
    const glm::vec3 beforePortal = eye;
    const glm::vec3 lookBeforePortal = lookAt;
    const PortalEyePassage passage = game.portalEyeTransform(h, game.frameState.heroCameras[h].focus, eye, lookAt);
    if (passage.passed) {
        game.frameState.heroViewProj[h] = view.projection * glm::lookAt(beforePortal, lookBeforePortal, up);
    } else {
        game.isletPortalEyeCamera(h, eye, lookAt);
        game.frameState.heroViewProj[h] = view.projection * glm::lookAt(eye, lookAt, up);
    }
    const std::uint8_t beyond = passage.passed ? 1 : 0;
    if (beyond != game.frameState.eyeBeyondPortal) {
        if (game.testSwitches.autotest)
            game.autotestLog("Portal: oko kamery gracza %d %s (przejscia %d)", h + 1,
                             beyond != 0 ? "weszlo do swiata za portalem" : "wrocilo do zywego swiata",
                             game.runStats.portalCrossings);
        if (game.sim.travel.portalTransition.phase != 0 && game.frameState.portalEyeFlash < 0.35f) {
            game.frameState.portalEyeFlash = 1.0f;
            const glm::vec4 r = game.frameState.viewRects[0];
            game.frameState.portalRippleCenter = {r.x + 0.5f * r.z, 1.0f - (r.y + 0.5f * r.w)};
        }
    }
    game.frameState.eyeBeyondPortal = beyond;
    view.beyondPortal = beyond != 0;
    view.eye = eye;
    view.lookAt = lookAt;
    view.farSide = passage.transform;
    const auto carried = [&](glm::vec2 p) {
        const glm::vec4 q = view.farSide * glm::vec4(p.x, game.groundHeight(p), p.y, 1.0f);
        return glm::vec2(q.x, q.z);
    };
    view.focus = carried(glm::vec2(game.frameState.heroCameras[h].focus.x, game.frameState.heroCameras[h].focus.z));
    view.sceneTarget = view.beyondPortal ? carried(target) : target;
    return view;
}

}  // namespace game
