// The per-frame camera helpers at the gates: turning a hero's camera toward the transition portal
// he runs at, and keeping the follow eye before every gate's frame on its hero's side. They run on
// the frame, not in the simulation step.
#include <algorithm>
#include <cmath>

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

FollowSpan followSpanAtGates(const Game& game, int hero, const glm::vec3& focus, const glm::vec3& direction,
                             const glm::vec3& eye) {
    FollowSpan span;
    if (hero < 0 || hero >= kHeroSlots || game.screen != Screen::InRun) return span;
    const HeroState& h = game.sim.heroes[hero];
    const bool moving = std::sqrt(h.velocity.x * h.velocity.x + h.velocity.y * h.velocity.y) >= kThroughWithHeroSpeed;
    const auto limit = [&](const GateSightSpan& gate) {
        const FollowSpan s = followSpanBefore(gate, focus, direction);
        span.least = std::max(span.least, s.least);
        span.most = std::min(span.most, s.most);
    };

    // An eye that went through the portal ahead of its hero backing into it, or stayed behind the
    // hero just launched out of it, follows the designed passage while the hero is on the move.
    const PortalTransition& portal = game.sim.travel.portalTransition;
    if (portal.phase != 0 && !(game.portalViews.portalEyeRecords[hero].passed != 0 && moving))
        limit(
            {portalFrameAt(portal.position, portal.yaw), kPortalPostOffset + kPostRadius, portal.ground + kPostHeight});
    // A gate without the portal shows the town through its opening (and a closed glow from behind):
    // the hero is never looked at through it.
    if (game.gatesUsable()) {
        for (const StageGate& gate : game.sim.world.stageGates) {
            if (isTransitionPortalAt(game, gate.position)) continue;
            limit({portalFrameAt(gate.position, gate.yaw), gate.size * kPortalPostOffset + kPostRadius,
                   game.groundHeight(gate.position) + gate.size * kGatePostHeight + kPostReachAbove});
        }
    }
    const FollowSpan islets = isletGateSpan(game, hero, focus, direction, eye, moving);
    span.least = std::max(span.least, islets.least);
    span.most = std::min(span.most, islets.most);
    return span;
}

}  // namespace game
