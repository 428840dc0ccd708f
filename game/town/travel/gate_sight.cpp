// Where a camera stands at the gates: the follow eye's room before a gate's frame and its rise over
// the hero where there is none, the eye kept out of the gates' stone, the gates a top view leaves
// out and the pieces of stone a follow view leaves out. Drawing only: nothing here changes the
// simulation.
#include "game/town/travel/gate_sight.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/town/travel/gate_solids.h"

namespace game {
namespace {

constexpr float kEyeBeforePlane = 0.6f;  // an eye before a gate keeps this far from its plane
constexpr float kPitchStep = 0.02f;      // radians between the pitches tried as the eye rises
constexpr float kStoneClearance = 0.05f;
constexpr float kLookAheadOverHero = 0.15f;  // an eye over its hero looks at the ground this far ahead of it
constexpr float kGateReach = 14.0f;          // no gate stands taller or wider than this from its foot
// The top view's sight lines run to the hero's feet, middle and head and to the ground round him.
constexpr float kSightHeights[] = {0.1f, 1.0f, 2.0f};
constexpr float kSightRing = 2.5f;
constexpr int kSightRingPoints = 8;
constexpr float kSightMargin = 0.3f;
// The follow view leaves out a piece of stone that stands this near its eye (its box grown by this
// holds the eye), though off its lines to the hero: a post 1.5 m away spans some 30 degrees, a
// third of a 60 degree view's width on a wide screen, and all of its height; nearer, a piece fills
// the screen.
constexpr float kNearEyeStone = 1.5f;

// The segment from a to b passes within a gate's reach of its foot.
bool nearGate(const GateFrame& gate, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 foot(gate.toWorld[3]);
    const glm::vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(foot - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(a + t * ab, foot) < kGateReach * gate.size;
}

// The segment from a to b passes through the opening grown by a margin.
bool throughGrownOpening(const engine::PortalFrame& opening, const glm::vec3& a, const glm::vec3& b, float margin) {
    engine::PortalFrame grown = opening;
    grown.halfSize += glm::vec2(margin);
    return throughPortalOpening(grown, a, b);
}

}  // namespace

FollowSpan followSpanBefore(const GateSightSpan& gate, const glm::vec3& focus, const glm::vec3& direction) {
    const glm::vec2 from(focus.x, focus.z);
    const glm::vec2 flat(direction.x, direction.z);
    const float d = gate.plane.signedDistance(from);
    const float side = d >= 0.0f ? 1.0f : -1.0f;
    // How fast the eye comes toward the plane per metre along the direction.
    const float approach = -side * (flat.x * gate.plane.normal.x + flat.y * gate.plane.normal.y);
    const float room = std::abs(d) - kEyeBeforePlane;
    // Where a point of the sight line stands against the frame: 0 in front of it, else above it or
    // beside it to the one side or the other.
    const auto against = [&](float along) {
        const float lateral = gate.plane.lateralOffset(from + along * flat);
        if (focus.y + along * direction.y > gate.top) return 1;
        if (std::abs(lateral) > gate.halfWidth) return lateral > 0.0f ? 2 : 3;
        return 0;
    };
    FollowSpan span;
    if (approach > 0.0f) {
        // The view is clear while the line passes over or beside the frame from where the eye
        // would come within the margin of the plane to where it meets the plane.
        const float most = room / approach;
        const int there = against(std::abs(d) / approach);
        if (there != 0 && there == against(std::max(most, 0.0f))) return span;
        span.most = most;
        return span;
    }
    // Leaving the plane (or along it): only a focus in the frame's doorway has an eye to bring out.
    if (room >= 0.0f || against(0.0f) != 0) return span;
    span.least = approach < 0.0f ? -room / -approach : kNoReachLimit;
    return span;
}

glm::vec3 followDirection(float yaw, float pitch) {
    const float level = engine::detCosf(pitch);
    return {-engine::detSinf(yaw) * level, engine::detSinf(pitch), engine::detCosf(yaw) * level};
}

FollowRoom followRoomAtGates(const Game& game, int hero, const glm::vec3& focus, float yaw, float pitch,
                             const glm::vec3& eye) {
    FollowRoom room;
    for (float p = pitch;; p = std::min(p + kPitchStep, kHighestFollowPitch)) {
        room.pitch = p;
        room.span = followSpanAtGates(game, hero, focus, followDirection(yaw, p), eye);
        if ((room.span.least <= kLeastEyeDistance && kLeastEyeDistance <= room.span.most) || p >= kHighestFollowPitch)
            return room;
    }
}

void keepEyeOutOfGateStone(const Game& game, const glm::vec3& focus, glm::vec3& eye, glm::vec3& lookAt,
                           float nearReach) {
    const std::vector<GateFrame> gates = standingGateFrames(game);
    if (gates.empty()) return;
    const float margin = nearReach + kStoneClearance;
    // How far out from the focus toward a point the line stays clear of the stone.
    const auto clearTo = [&](const glm::vec3& to) {
        float t = 2.0f;
        for (const GateFrame& gate : gates)
            if (nearGate(gate, focus, to)) t = std::min(t, firstGateStoneHit(gate, focus, to, margin));
        const float length = glm::distance(focus, to);
        return t > 1.0f ? length : std::max(t * length - kStoneClearance, 0.0f);
    };
    const float length = glm::distance(focus, eye);
    if (length < 1e-4f) return;
    float clear = clearTo(eye);
    if (clear >= length) return;
    const glm::vec3 direction = (eye - focus) / length;
    // (A shaken eye may stand a little nearer than the least distance: it keeps its own.)
    const float least = std::min(kLeastEyeDistance, length);
    // The look-at point comes in as the eye does, so that the hero stays in the view.
    const glm::vec3 ahead = lookAt - focus;
    const glm::vec2 flatAhead(ahead.x, ahead.z);
    const float was = glm::length(flatAhead);
    if (clear >= least) {
        eye = focus + clear * direction;
        const float keep = std::min(was, followLookAhead(clear));
        if (was > 1e-4f) lookAt = focus + glm::vec3(flatAhead.x * keep / was, ahead.y, flatAhead.y * keep / was);
        return;
    }

    // Too near: over the focus along the eye's heading, the first pitch whose line is clear far
    // enough out (else the clearest one).
    const glm::vec2 flat(direction.x, direction.z);
    const float level = std::sqrt(flat.x * flat.x + flat.y * flat.y);
    const glm::vec2 heading = level > 1e-4f ? flat / level : glm::vec2(0.0f, 1.0f);
    const float from = std::atan2(direction.y, level);
    float bestClear = clear;
    glm::vec3 best = direction;
    for (float p = from + kPitchStep; p <= kHighestFollowPitch; p += kPitchStep) {
        const glm::vec3 d(heading.x * std::cos(p), std::sin(p), heading.y * std::cos(p));
        const float c = std::min(clearTo(focus + length * d), least);
        if (c > bestClear) {
            bestClear = c;
            best = d;
        }
        if (c >= least) break;
    }
    eye = focus + bestClear * best;
    // The look-at point comes in toward the focus as the eye comes over it, and keeps ahead of it.
    const float levelWas = std::max(level, 1e-4f);
    const float now = best.x * heading.x + best.z * heading.y;
    const float reach = std::min(was, followLookAhead(bestClear));
    const float keep = std::max(reach * std::clamp(now / levelWas, 0.0f, 1.0f),
                                bestClear * std::max(-now, 0.0f) + kLookAheadOverHero);
    const glm::vec2 forward = was > 1e-4f ? flatAhead / was : -heading;
    lookAt = focus + glm::vec3(forward.x * keep, ahead.y, forward.y * keep);
}

bool gateLeftOutOfView(const Game& game, const GateFrame& gate) {
    const FrameState& frame = game.frameState;
    if (!frame.topViewSight || frame.drawingPortalView || frame.portalViewSwapped != 0) return false;
    const glm::vec3 feet = frame.topViewFeet;
    const glm::vec3 foot(gate.toWorld[3]);
    if (glm::length(glm::vec2(foot.x - feet.x, foot.z - feet.z)) > kGateReach + kSightRing) return false;
    const auto across = [&](const glm::vec3& point) {
        return firstGateStoneHit(gate, frame.topViewEye, point, kSightMargin) <= 1.0f ||
               (gate.picture && throughGrownOpening(gate.opening, frame.topViewEye, point, kSightMargin));
    };
    for (const float height : kSightHeights)
        if (across(feet + glm::vec3(0.0f, height, 0.0f))) return true;
    for (int i = 0; i < kSightRingPoints; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSightRingPoints;
        if (across(feet + glm::vec3(kSightRing * std::cos(a), 0.5f, kSightRing * std::sin(a)))) return true;
    }
    return false;
}

std::uint32_t gateStoneLeftOut(const Game& game, const GateFrame& gate) {
    if (gateLeftOutOfView(game, gate)) return ~GatePieceMask{0};
    const FrameState& frame = game.frameState;
    const FollowSight& sight = frame.followSight;
    // A picture's view of another world does not show the hero.
    if (!sight.on || (frame.drawingPortalView && frame.portalViewSwapped != 0)) return 0;
    const bool ownPass = !frame.drawingPortalView;
    const glm::vec3& eye = ownPass ? sight.eye : sight.liveEye;
    const glm::vec3* hero = ownPass ? sight.hero : sight.liveHero;
    if (!nearGate(gate, eye, hero[1])) return 0;
    GatePieceMask mask = gatePiecesHolding(gate, eye, std::max(sight.nearReach + kStoneClearance, kNearEyeStone));
    for (int i = 0; i < 3; ++i) mask |= gatePiecesOnSegment(gate, eye, hero[i], kSightMargin);
    return mask;
}

}  // namespace game
