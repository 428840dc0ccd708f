// The hero cameras: focus and distance smoothing, the top and follow views, the menu shots with
// their dog and face close-ups, and the shake. Presentation only: the render clock and frame time
// drive everything, never the simulation's random streams.
#include "game/draw/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/gfx/look_tables.h"
#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/island/house_builder.h"
#include "game/town/travel/gate_sight.h"
#include "game/ui/render/render_helpers.h"

namespace game {
namespace {

constexpr float kFocusRateXz = 14.0f;
constexpr float kFocusRateY = 6.0f;
constexpr float kDistanceRate = 3.0f;
constexpr float kCloseInRate = 8.0f;  // toward a distance that a portal behind the hero allows
constexpr float kLeastLift = 1e-4f;   // a rise over the hero this small is none
constexpr float kLookAhead = 2.0f;    // the follow camera looks at a point this far ahead of its hero...
constexpr float kLookAheadShare = 0.25f;  // ...or a quarter of its distance from him, where that is less
constexpr float kLookAheadOverHero = 0.15f;
constexpr float kKeepToLimit = 0.5f;  // metres beyond a gate's limit an eye is held at it, not eased in
constexpr float kFollowFocusHeight = 1.4f;
constexpr float kEyeAboveGround = 0.4f;
constexpr float kMenuEyeAboveGround = 0.6f;
constexpr float kMenuSwayRate = 2.5f;
constexpr float kCloseUpRate = 4.0f;
constexpr float kFaceBlendRate = 5.0f;
constexpr float kCloseUpFov = 42.0f;
constexpr float kBlendVisible = 0.001f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

float sinf(float x) { return engine::detSinf(x); }
float cosf(float x) { return engine::detCosf(x); }

// A unit facing, (0, 1) when it is 0.01 long or shorter, turned by an angle.
glm::vec2 turnedFacing(glm::vec2 facing, float angle) {
    const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    const glm::vec2 f = length > 0.01f ? facing / length : glm::vec2(0.0f, 1.0f);
    const float c = cosf(angle);
    const float s = sinf(angle);
    return {f.x * c - f.y * s, f.x * s + f.y * c};
}

// The eye behind and above a focus at a horizontal distance d and height up along the yaw.
glm::vec3 orbitEye(const glm::vec3& focus, float yaw, float d, float up) {
    return focus + glm::vec3(-d * sinf(yaw), up, d * cosf(yaw));
}

void blendShot(CameraShot& shot, const glm::vec3& eye, const glm::vec3& lookAt, float amount) {
    shot.eye += amount * (eye - shot.eye);
    shot.lookAt += amount * (lookAt - shot.lookAt);
    shot.fov += amount * (kCloseUpFov - shot.fov);
}

// The swaying wide shot of the menus, which closes in on the hero on the hero screen.
CameraShot menuShot(Game& game, const HeroCamera& camera, float dt) {
    const float goal = game.screen == Screen::HeroSelect ? 0.0f : 1.0f;
    game.frameState.menuSway = smoothToward(game.frameState.menuSway, goal, kMenuSwayRate, dt);
    const float s = smoothstep01(game.frameState.menuSway);
    const float t = game.frameState.renderTime;
    const float angle = camera.yaw + s * (0.07f * sinf(0.07f * t) + 0.025f * sinf(0.17f * t + 1.0f));
    const glm::vec3 f(sinf(angle), 0.0f, -cosf(angle));
    const glm::vec3 r(cosf(angle), 0.0f, sinf(angle));
    const float back = s * (8.2f + 0.5f * sinf(0.09f * t)) + 4.6f * (1.0f - s);
    const float up = s * (2.6f + 0.2f * sinf(0.13f * t)) + 0.9f * (1.0f - s);
    const float side = 0.4f * (1.0f - s) + 2.4f * s;
    CameraShot shot;
    shot.eye = camera.focus - back * f + glm::vec3(0.0f, up, 0.0f) - side * r;
    shot.eye.y = std::max(shot.eye.y, game.groundHeight({shot.eye.x, shot.eye.z}) + kMenuEyeAboveGround);
    shot.lookAt = camera.focus + 7.0f * s * f + glm::vec3(0.0f, -0.5f * s - 0.35f * (1.0f - s), 0.0f) - side * r;
    shot.fov = 52.0f * s + 50.0f * (1.0f - s);
    return shot;
}

// The pets screen's look page moves in on the hero's dog.
void dogCloseUp(Game& game, int hero, CameraShot& shot, float dt) {
    const HeroDog& dog = game.sim.heroes[hero].dog;
    const bool wanted = game.screen == Screen::Pets && game.menus.petLookEditorOpen && dog.active;
    game.frameState.petZoom = smoothToward(game.frameState.petZoom, wanted ? 1.0f : 0.0f, kCloseUpRate, dt);
    if (game.frameState.petZoom <= kBlendVisible) return;
    const float p = smoothstep01(game.frameState.petZoom);
    const glm::vec2 r = turnedFacing(dog.facing, game.frameState.petPreviewYaw);
    const glm::vec2 at(dog.position.x + 2.9f * r.x, dog.position.y + 2.9f * r.y);
    const glm::vec3 eye(at.x, std::max(game.groundHeight(at) + 0.3f, dog.height + 1.1f), at.y);
    const glm::vec3 lookAt(dog.position.x - 0.75f * r.y, dog.height + 0.5f, dog.position.y + 0.75f * r.x);
    blendShot(shot, eye, lookAt, p);
}

// The character look editor moves in on the hero, and on to the face while a head part is edited.
void lookCloseUp(Game& game, int hero, const glm::vec3& feet, CameraShot& shot, float dt) {
    const bool wanted = game.screen == Screen::HeroSelect && game.menus.lookEditorOpen;
    game.frameState.lookZoom = smoothToward(game.frameState.lookZoom, wanted ? 1.0f : 0.0f, kCloseUpRate, dt);
    game.frameState.lookOrbitYaw = smoothToward(game.frameState.lookOrbitYaw, 0.0f, kCloseUpRate, dt);
    const float faceGoal = std::max(game.frameState.lookHeadPart != 0 ? 0.75f : 0.0f, game.frameState.lookFaceZoom);
    game.frameState.lookFaceBlend = smoothToward(game.frameState.lookFaceBlend, faceGoal, kFaceBlendRate, dt);
    const HeroState& state = game.sim.heroes[hero];
    if (game.frameState.lookZoom <= kBlendVisible || !state.joined) return;
    const float z = smoothstep01(game.frameState.lookZoom);
    const float h = smoothstep01(game.frameState.lookFaceBlend);
    const glm::vec3 head = heroHeadPoint(game, hero, feet, facingYaw(state.facing));
    const glm::vec3 target(h * head.x + (1.0f - h) * feet.x,
                           (1.0f - h) * (feet.y + 0.55f * (head.y - feet.y)) + h * (head.y - 0.05f),
                           h * head.z + (1.0f - h) * feet.z);
    const glm::vec2 r = turnedFacing(state.facing, game.frameState.lookOrbitYaw);
    const float dist = 4.4f * (1.0f - h) + 1.8f * h;
    glm::vec3 eye = target + dist * glm::vec3(r.x, 0.0f, r.y);
    eye.y = std::max(game.groundHeight({eye.x, eye.z}) + 0.3f, target.y + 0.7f * (1.0f - h) + 0.12f * h);
    const glm::vec3 lookAt = target + 0.3f * dist * glm::vec3(-r.y, 0.0f, r.x);
    blendShot(shot, eye, lookAt, z);
}

}  // namespace

float smoothingFactor(float rate, float dt) { return 1.0f - engine::detExp(-rate * dt); }

float smoothToward(float value, float goal, float rate, float dt) {
    return value + smoothingFactor(rate, dt) * (goal - value);
}

float smoothstep01(float s) {
    const float c = std::clamp(s, 0.0f, 1.0f);
    return c * c * (3.0f - 2.0f * c);
}

glm::vec3 cameraForward(float yaw) { return {sinf(yaw), 0.0f, -cosf(yaw)}; }

float followLookAhead(float eyeDistance) { return std::min(kLookAhead, kLookAheadShare * eyeDistance); }

float heroDrawHeight(const HeroState& hero, float alpha) {
    return hero.prevHeight + alpha * (hero.height - hero.prevHeight);
}

float facingYaw(glm::vec2 facing) {
    if (facing.x == 0.0f && facing.y == 0.0f) return 0.0f;
    return engine::detAtan2(facing.x, facing.y);
}

glm::vec2 partyCentre(const HeroState (&heroes)[kHeroSlots], const glm::vec2 (&drawn)[kHeroSlots]) {
    for (const bool standingOnly : {true, false}) {
        glm::vec2 sum(0.0f);
        int count = 0;
        for (int i = 0; i < kHeroSlots; ++i) {
            if (!heroes[i].joined || (standingOnly && heroes[i].down)) continue;
            sum += drawn[i];
            ++count;
        }
        if (count > 0) return sum / static_cast<float>(count);
    }
    return {0.0f, 0.0f};
}

glm::vec3 cameraShakeOffset(float trauma, float shakeScale, float renderTime, bool topView) {
    const float s = trauma * trauma * shakeScale;
    if (!(s > 0.0f)) return glm::vec3(0.0f);
    const float u = 30.0f * renderTime;
    const float amplitude = (topView ? 0.6f : 0.25f) * s;
    return amplitude * glm::vec3(sinf(1.3f * u) + 0.5f * sinf(2.9f * u), sinf(1.7f * u + 1.0f),
                                 sinf(1.1f * u + 2.0f) + 0.5f * sinf(3.3f * u));
}

glm::vec3 heroHeadPoint(const Game& game, int hero, const glm::vec3& drawnFeet, float yaw) {
    const int heroClass = game.sim.heroes[hero].heroClass;
    const glm::vec3 fallback = drawnFeet + glm::vec3(0.0f, 1.5f, 0.0f);
    if (heroClass >= engine::kLookClassCount) return fallback;
    const HeroModelSet& record = heroModelSet(game, heroClass);
    const std::vector<glm::mat4>& bones = game.frameState.heroBones[hero];
    if (record.headBone < 0 || static_cast<std::size_t>(record.headBone) >= bones.size()) return fallback;
    const glm::mat4 model = playerModelMatrix(game, hero, drawnFeet, yaw);
    const glm::vec4 head = model * bones[static_cast<std::size_t>(record.headBone)] *
                           glm::vec4(engine::kLookHeadPlacement[heroClass].headOffset, 1.0f);
    return glm::vec3(head);
}

CameraShot placeHeroCamera(Game& game, int hero, glm::vec2 target, float dt) {
    HeroCamera& camera = game.frameState.heroCameras[hero];
    const HeroState& state = game.sim.heroes[hero];
    const glm::vec2 drawn = game.frameState.heroDrawPos[hero];
    const glm::vec3 feet(drawn.x, heroDrawHeight(state, game.frameState.renderAlpha), drawn.y);
    const CameraTuning& tuning = game.frameState.cameraTuning;
    const bool top = camera.topView != 0;

    // A replay shows the recorded player's view: the camera turns with the aim of the hero's last
    // stepped command (the step never turns a camera from a recording). An ended replay keeps
    // its last view; before the first step the run's own view stands.
    const ReplayPlayer& replay = game.replays.replayPlayer;
    if (replay.playing && !replay.ended && replay.stepCounter > 0) camera.yaw = game.sim.stepInputs[hero].aimAngle;

    const glm::vec3 goal = top ? glm::vec3(target.x, game.groundHeight(target), target.y)
                               : feet + glm::vec3(0.0f, kFollowFocusHeight, 0.0f);
    const float kxz = smoothingFactor(kFocusRateXz, dt);
    const float ky = smoothingFactor(kFocusRateY, dt);
    camera.focus.x += kxz * (goal.x - camera.focus.x);
    camera.focus.z += kxz * (goal.z - camera.focus.z);
    camera.focus.y += ky * (goal.y - camera.focus.y);

    CameraShot shot;
    if (top) {
        const float a = tuning.topAngle * kDegrees;
        shot.eye = orbitEye(camera.focus, camera.yaw, cosf(a) * tuning.topDistance, sinf(a) * tuning.topDistance);
        shot.lookAt = camera.focus;
        shot.fov = tuning.topFov;
    } else {
        const float speed = std::sqrt(state.velocity.x * state.velocity.x + state.velocity.y * state.velocity.y);
        // The ship's pilot sees more of the sky around it.
        const float wanted = std::min(speed, 25.0f) * 0.12f + tuning.followDistance + game.shipCameraPullback(hero);
        // A gate standing behind the hero keeps the eye on the hero's side of its frame; the
        // camera then closes in quickly, and where the gate leaves it no room behind him it rises
        // over him instead of coming nearer than kLeastEyeDistance.
        const glm::vec3 was = camera.focus + std::max(camera.distance, kLeastEyeDistance) *
                                                 followDirection(camera.yaw, camera.pitch + camera.gateLift);
        const FollowRoom room = followRoomAtGates(game, hero, camera.focus, camera.yaw, camera.pitch, was);
        const float lift = room.pitch - camera.pitch;
        // A rise kept from a lower pitch never takes the eye past the highest: the player pitching
        // up by hand does not swing it over and down in front of the hero.
        camera.gateLift = std::min(camera.gateLift, std::max(kHighestFollowPitch - camera.pitch, 0.0f));
        camera.gateLift =
            smoothToward(camera.gateLift, lift, lift > camera.gateLift ? kCloseInRate : kDistanceRate, dt);
        if (camera.gateLift < kLeastLift) camera.gateLift = 0.0f;
        FollowSpan span = camera.gateLift == lift ? room.span
                                                  : followSpanAtGates(game, hero, camera.focus,
                                                                      followDirection(camera.yaw, camera.pitch +
                                                                                                      camera.gateLift),
                                                                      was);
        // A rise still on its way leaves the eye no room where the gates ask for a sudden one (a
        // pitch dropped or a turn made by hand): it would stand behind the gate's stone or through
        // its picture while the hero stands. There the rise is taken at once.
        const bool riseAtOnce =
            camera.gateLift != lift && !(span.least <= kLeastEyeDistance && kLeastEyeDistance <= span.most);
        if (riseAtOnce) {
            camera.gateLift = lift;
            span = room.span;
        }
        const float pitch = camera.pitch + camera.gateLift;
        const bool over = cosf(pitch) < 0.0f;  // the eye has come over the hero, a little ahead of him
        const float distanceGoal = std::clamp(over ? span.least : std::min(wanted, span.most), kLeastEyeDistance,
                                              std::max(wanted, kLeastEyeDistance));
        const bool closingIn = distanceGoal < wanted && camera.distance > distanceGoal;
        camera.distance = smoothToward(camera.distance, distanceGoal, closingIn ? kCloseInRate : kDistanceRate, dt);
        // An eye already at a gate's limit keeps to it as the limit moves in (as the rise settles).
        if (closingIn && camera.distance - distanceGoal < kKeepToLimit) camera.distance = distanceGoal;
        // Nor does the eye of a rise taken at once stand past the gate's limit there (behind its
        // stone or through its picture) while its distance closes in.
        if (riseAtOnce && span.most >= kLeastEyeDistance) camera.distance = std::min(camera.distance, span.most);
        const float distance = std::max(camera.distance, kLeastEyeDistance);
        shot.eye = orbitEye(camera.focus, camera.yaw, cosf(pitch) * distance, sinf(pitch) * distance);
        shot.eye.y = std::max(shot.eye.y, game.groundHeight({shot.eye.x, shot.eye.z}) + kEyeAboveGround);
        // The look-at point comes in toward the hero as the eye rises over him, and keeps ahead of it.
        const float level = followLookAhead(distance);
        const float ahead = std::max(level * std::clamp(cosf(pitch) / cosf(camera.pitch), 0.0f, 1.0f),
                                     std::max(-cosf(pitch) * distance, 0.0f) + kLookAheadOverHero);
        shot.lookAt = camera.focus + (camera.gateLift > 0.0f ? ahead : level) * cameraForward(camera.yaw);
        shot.fov = tuning.followFov;

        if (game.screen != Screen::InRun) {
            shot = menuShot(game, camera, dt);
            dogCloseUp(game, hero, shot, dt);
            lookCloseUp(game, hero, feet, shot, dt);
        }
    }

    // The boss intro's camera may take the shot over; then the house builder's.
    const CameraShot follow = shot;
    game.bossIntroCamera(drawn, shot.eye, shot.lookAt, shot.fov);
    houseBuildCamera(game, hero, shot.eye, shot.lookAt, shot.fov, dt);
    shot.followsHero = shot.eye == follow.eye && shot.lookAt == follow.lookAt;

    const glm::vec3 shake =
        cameraShakeOffset(camera.trauma, game.frameState.shakeScale, game.frameState.renderTime, top);
    shot.eye += shake;
    shot.lookAt += 0.5f * shake;
    return shot;
}

void Game::addCameraShake(int slot, float amount) {
    if (slot >= kHeroSlots) return;
    for (int i = 0; i < kHeroSlots; ++i) {
        if (slot >= 0 && i != slot) continue;
        frameState.heroCameras[i].trauma = std::min(frameState.heroCameras[i].trauma + amount, 1.0f);
    }
}

}  // namespace game
