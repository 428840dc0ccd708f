// The per-frame camera helpers at the gates: turning a hero's camera toward the transition portal
// he runs at, keeping the camera eye out of the posts of that portal and of the stage gates, and
// keeping it before every gate's frame on its hero's side. They run on the frame, not in the
// simulation step.
#include <algorithm>
#include <cmath>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/portal_geometry.h"
#include "game/town/travel/stage_gates.h"
#include "game/town/town_helpers.h"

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
constexpr float kPostReachAbove = 1.5f;  // the posts block sight lines this far above their tops
constexpr float kPostHeight = kGatePostHeight + kPostReachAbove;  // above the portal ground
constexpr float kThroughWithHeroSpeed = 1.0f;  // an eye beyond a gate stays there while its hero moves

// x wrapped into [-pi, pi).
float wrapYaw(float x) { return x - 2.0f * kPi * std::floor((x + kPi) / (2.0f * kPi)); }

}  // namespace

void Game::portalCameraAssist(int hero, bool manualLook, float frameDt) {
    if (hero < 0 || hero >= kHeroSlots) return;
    float& pause = frameState.portalAssistPause[hero];
    if (manualLook) pause = kManualLookPause;
    pause = std::max(pause - frameDt, 0.0f);
    HeroCamera& camera = frameState.heroCameras[hero];
    const HeroState& h = sim.heroes[hero];
    const PortalTransition& portal = sim.travel.portalTransition;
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
    camera.yaw += wrapYaw(target - camera.yaw) * k;
    if (camera.pitch > kAssistPitch) camera.pitch += (kAssistPitch - camera.pitch) * k * 0.6f;
}

void Game::keepCameraOutOfPortalPosts(const glm::vec3& focus, glm::vec3& eye) const {
    if (screen != Screen::InRun) return;
    const glm::vec2 from(focus.x, focus.z);
    const glm::vec2 span(eye.x - focus.x, eye.z - focus.z);
    const float a = span.x * span.x + span.y * span.y;
    float best = 1e30f;
    // The first entry of the sight line into a post's circle below the post's reach. An eye that
    // looks down from above that reach (the top view) sees past the posts and stays where it is.
    const auto post = [&](glm::vec2 centre, float top) {
        if (eye.y > top) return;
        const glm::vec2 rel = from - centre;
        const float c = rel.x * rel.x + rel.y * rel.y - kPostRadius * kPostRadius;
        if (c < 0.0f || a <= 0.0f) return;  // the focus inside the post, or no segment
        const float b = 2.0f * (rel.x * span.x + rel.y * span.y);
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f) return;
        const float t = (-b - std::sqrt(disc)) / (2.0f * a);
        const float height = focus.y + t * (eye.y - focus.y);
        if (t >= 0.0f && t < best && height <= top) best = t;
    };
    const PortalTransition& portal = sim.travel.portalTransition;
    if (portal.phase != 0) {
        const PortalFrameGeometry frame = portalFrameAt(portal.position, portal.yaw);
        for (float side : {-1.0f, 1.0f}) post(portal.position + side * kPortalPostOffset * frame.lateral, portal.ground + kPostHeight);
    }
    // The stage gates stand on until they have sunk; their posts are the portal's.
    if (gateFade() > 0.0f) {
        for (const StageGate& gate : sim.world.stageGates) {
            if (isTransitionPortalAt(*this, gate.position)) continue;
            const PortalFrameGeometry frame = portalFrameAt(gate.position, gate.yaw);
            const float top = groundHeight(gate.position) + gate.size * kGatePostHeight + kPostReachAbove;
            for (float side : {-1.0f, 1.0f}) post(gate.position + side * gate.size * kPortalPostOffset * frame.lateral, top);
        }
    }
    if (best < 1.0f) eye = focus + std::max(best - 0.05f, 0.1f) * (eye - focus);
}

float Game::portalCameraReach(int hero, const glm::vec3& focus, float yaw, float pitch) const {
    if (hero < 0 || hero >= kHeroSlots || screen != Screen::InRun) return kNoReachLimit;
    const HeroState& h = sim.heroes[hero];
    const bool moving = std::sqrt(h.velocity.x * h.velocity.x + h.velocity.y * h.velocity.y) >= kThroughWithHeroSpeed;
    // The follow eye lies at focus + distance x (cos pitch x back, sin pitch), back being the
    // horizontal direction opposite to the camera's forward.
    const float level = engine::detCosf(pitch);
    const glm::vec2 back(-engine::detSinf(yaw) * level, engine::detCosf(yaw) * level);
    const float rise = engine::detSinf(pitch);
    float reach = kNoReachLimit;

    // An eye that went through the portal ahead of its hero backing into it, or stayed behind the
    // hero just launched out of it, follows the designed passage while the hero is on the move.
    const PortalTransition& portal = sim.travel.portalTransition;
    if (portal.phase != 0 && !(portalViews.portalEyeRecords[hero].passed != 0 && moving)) {
        const GateSightSpan span{portalFrameAt(portal.position, portal.yaw), kPortalPostOffset + kPostRadius,
                                 portal.ground + kPostHeight};
        reach = std::min(reach, followReachBefore(span, focus, back, rise));
    }
    // A gate without the portal shows the town through its opening (and a closed glow from behind):
    // the hero is never looked at through it.
    if (gatesUsable()) {
        for (const StageGate& gate : sim.world.stageGates) {
            if (isTransitionPortalAt(*this, gate.position)) continue;
            const GateSightSpan span{portalFrameAt(gate.position, gate.yaw),
                                     gate.size * kPortalPostOffset + kPostRadius,
                                     groundHeight(gate.position) + gate.size * kGatePostHeight + kPostReachAbove};
            reach = std::min(reach, followReachBefore(span, focus, back, rise));
        }
    }
    return std::min(reach, isletGateReach(*this, hero, focus, back, rise, moving));
}

}  // namespace game
