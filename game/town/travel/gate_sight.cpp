// How far a follow camera may stand behind its hero before a gate's frame comes between them.
#include "game/town/travel/gate_sight.h"

#include <algorithm>
#include <cmath>

namespace game {

float followReachBefore(const GateSightSpan& gate, const glm::vec3& focus, glm::vec2 back, float rise) {
    constexpr float kEyeBeforePlane = 0.6f;  // the eye keeps this far before the gate's plane
    constexpr float kLeastReach = 1.0f;
    const glm::vec2 from(focus.x, focus.z);
    const float toward = back.x * gate.plane.normal.x + back.y * gate.plane.normal.y;  // signed distance per metre
    const float d = gate.plane.signedDistance(from);
    if (d == 0.0f || toward == 0.0f || (d > 0.0f) == (toward > 0.0f)) return kNoReachLimit;

    // Where the sight line meets the plane: beside or above the frame the view is clear.
    const float hit = -d / toward;
    const float lateral = gate.plane.lateralOffset(from + hit * back);
    const float height = focus.y + hit * rise;
    if (std::abs(lateral) > gate.halfWidth || height > gate.top) return kNoReachLimit;
    return std::max((std::abs(d) - kEyeBeforePlane) / std::abs(toward), kLeastReach);
}

}  // namespace game
