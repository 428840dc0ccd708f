// The camera of one view with the gates taken into account. Presentation only: it reads the
// simulation and changes the cameras, the portal eye records and the frame's flags.
#include "game/ui/render/view_camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/gfx/portal.h"
#include "game/core/game.h"
#include "game/town/travel/gate_sight.h"

namespace game {
namespace {

constexpr float kNearPlane = 0.3f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// The follow view's sight lines run to the hero's feet, middle and head.
constexpr float kSightFeet = 0.1f;
constexpr float kSightMiddle = 1.0f;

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
    bool carriedByIslet = false;
    if (passage.passed) {
        game.frameState.heroViewProj[h] = view.projection * glm::lookAt(beforePortal, lookBeforePortal, up);
    } else {
        carriedByIslet = game.isletPortalEyeCamera(h, eye, lookAt);
        game.frameState.heroViewProj[h] = view.projection * glm::lookAt(eye, lookAt, up);
    }
    // The follow view's line of sight to its hero, where the view draws him (through the gate the
    // eye went through, if it did) and where he stands.
    FollowSight& sight = game.frameState.followSight;
    sight.on = !top && shot.followsHero && game.screen == Screen::InRun;
    const glm::mat4 toDrawn =
        passage.passed ? passage.transform : carriedByIslet ? game.townViews.islets.eyeTransform : glm::mat4(1.0f);
    const glm::vec3& feet = game.frameState.topViewFeet;
    const glm::vec3 points[3] = {feet + glm::vec3(0.0f, kSightFeet, 0.0f), feet + glm::vec3(0.0f, kSightMiddle, 0.0f),
                                 heroHeadPoint(game, h, feet, facingYaw(game.sim.heroes[h].facing))};
    for (int i = 0; i < 3; ++i) {
        sight.liveHero[i] = points[i];
        sight.hero[i] = glm::vec3(toDrawn * glm::vec4(points[i], 1.0f));
    }
    sight.eye = eye;
    sight.liveEye = glm::vec3(glm::inverse(toDrawn) * glm::vec4(eye, 1.0f));
    sight.nearReach = nearReach;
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
