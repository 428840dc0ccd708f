// The per-frame camera helpers of the transition portal: turning a hero's camera toward the
// portal he runs at, keeping the camera eye out of the portal's posts, and keeping it before the
// portal's frame on its hero's side. They run on the frame, not in the simulation step.
#include <algorithm>
#include <cmath>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/portal_geometry.h"

namespace game {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kManualLookPause = 0.5f;  // seconds the assist keeps out after a look by hand
constexpr float kAssistDepth = 9.0f;
constexpr float kAssistNearest = 0.3f;
constexpr float kAssistHalfWidth = 4.9975f;
constexpr float kAssistMinSpeed = 2.0f;
constexpr float kAssistPitch = 0.3f;
constexpr float kPostRadius = 1.3f;
constexpr float kPostHeight = 7.705f + 1.5f;  // above the portal ground the posts no longer block

constexpr float kNoReachLimit = 1e9f;
constexpr float kThroughWithHeroSpeed = 1.0f;  // an eye beyond the portal stays there while its hero moves
constexpr float kEyeBeforePlane = 0.6f;        // the eye keeps this far before the portal's plane
constexpr float kLeastReach = 1.0f;

// x wrapped into [-pi, pi).
float wrapAngle(float x) { return x - 2.0f * kPi * std::floor((x + kPi) / (2.0f * kPi)); }

}  // namespace

void Game::portalCameraAssist(int hero, bool manualLook, float frameDt) {
    if (hero < 0 || hero >= kHeroSlots) return;
    float& pause = frameState.portalAssistPause[hero];
    if (manualLook) pause = kManualLookPause;
    pause = std::max(pause - frameDt, 0.0f);
    HeroCamera& camera = frameState.heroCameras[hero];
    const HeroState& h = sim.heroes[hero];
    const PortalTransition& portal = sim.portalTransition;
    if (pause > 0.0f || camera.topView != 0 || !h.joined || h.down) return;
    if (portal.phase == 0 || static_cast<TransitionKind>(portal.kind) == TransitionKind::ArrivalOpen ||
        portal.open < kPortalPullOpen)
        return;

    const PortalFrameGeometry frame = portalFrameAt(portal.position, portal.yaw);
    const float d = frame.signedDistance(h.position);
    const float s = frame.lateralOffset(h.position);
    if (std::abs(d) > kAssistDepth || std::abs(d) < kAssistNearest || std::abs(s) > kAssistHalfWidth) return;
    const glm::vec2 toward = d >= 0.0f ? -frame.normal : frame.normal;
    const float u = h.velocity.x * toward.x + h.velocity.y * toward.y;
    if (u < kAssistMinSpeed) return;

    const float strength = (1.0f - std::abs(d) / kAssistDepth) * std::min((u - kAssistMinSpeed) * 0.25f, 1.0f);
    const float k = std::min(frameDt * 4.0f * strength, 1.0f);
    const float target = cameraYawAlong(toward);
    camera.yaw += wrapAngle(target - camera.yaw) * k;
    if (camera.pitch > kAssistPitch) camera.pitch += (kAssistPitch - camera.pitch) * k * 0.6f;
}

void Game::keepCameraOutOfPortalPosts(const glm::vec3& focus, glm::vec3& eye) const {
    const PortalTransition& portal = sim.portalTransition;
    if (portal.phase == 0 || screen != Screen::InRun) return;
    const PortalFrameGeometry frame = portalFrameAt(portal.position, portal.yaw);
    const glm::vec2 from(focus.x, focus.z);
    const glm::vec2 span(eye.x - focus.x, eye.z - focus.z);
    const float a = span.x * span.x + span.y * span.y;
    float best = 1e30f;
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec2 post = portal.position + side * kPortalPostOffset * frame.lateral;
        const glm::vec2 rel = from - post;
        const float c = rel.x * rel.x + rel.y * rel.y - kPostRadius * kPostRadius;
        if (c < 0.0f || a <= 0.0f) continue;  // the focus inside the post, or no segment
        const float b = 2.0f * (rel.x * span.x + rel.y * span.y);
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f) continue;
        const float t = (-b - std::sqrt(disc)) / (2.0f * a);
        const float height = focus.y + t * (eye.y - focus.y);
        if (t >= 0.0f && t < best && height <= portal.ground + kPostHeight) best = t;
    }
    if (best < 1.0f) eye = focus + std::max(best - 0.05f, 0.1f) * (eye - focus);
}

float Game::portalCameraReach(int hero, const glm::vec3& focus, float yaw, float pitch) const {
    const PortalTransition& portal = sim.portalTransition;
    if (hero < 0 || hero >= kHeroSlots || portal.phase == 0 || screen != Screen::InRun) return kNoReachLimit;
    const HeroState& h = sim.heroes[hero];
    // An eye that went through ahead of its hero backing into the portal, or stayed behind the
    // hero just launched out of it, follows the designed passage while the hero is on the move.
    const float speed = std::sqrt(h.velocity.x * h.velocity.x + h.velocity.y * h.velocity.y);
    if (frameState.portalEyeRecords[hero].passed != 0 && speed >= kThroughWithHeroSpeed) return kNoReachLimit;

    // The follow eye lies at focus + distance × (cos pitch × back, sin pitch), back being the
    // horizontal direction opposite to the camera's forward.
    const PortalFrameGeometry frame = portalFrameAt(portal.position, portal.yaw);
    const glm::vec2 from(focus.x, focus.z);
    const float level = engine::detCosf(pitch);
    const glm::vec2 back(-engine::detSinf(yaw) * level, engine::detCosf(yaw) * level);
    const float toward = back.x * frame.normal.x + back.y * frame.normal.y;  // signed distance per metre
    const float d = frame.signedDistance(from);
    if (d == 0.0f || toward == 0.0f || (d > 0.0f) == (toward > 0.0f)) return kNoReachLimit;

    // Where the sight line meets the plane: beside or above the frame the view is clear.
    const float hit = -d / toward;
    const float lateral = frame.lateralOffset(from + hit * back);
    const float height = focus.y + hit * engine::detSinf(pitch);
    if (std::abs(lateral) > kPortalPostOffset + kPostRadius || height > portal.ground + kPostHeight)
        return kNoReachLimit;
    return std::max((std::abs(d) - kEyeBeforePlane) / std::abs(toward), kLeastReach);
}

}  // namespace game
