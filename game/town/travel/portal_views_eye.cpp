// The camera eye passing through the transition portal ahead of its hero: once it crossed the
// opening the whole frame is drawn in the world behind, for as long as the hero is seen through
// the opening, and the eye is held inside the opening so that the near plane never cuts the
// frame's posts.
#include <algorithm>
#include <cmath>

#include "game/core/game.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

constexpr float kGroundClearance = 0.4f;

float sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

glm::vec3 transformPoint(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

}  // namespace

PortalEyePassage Game::portalEyeTransform(int viewport, const glm::vec3& focus, glm::vec3& eye, glm::vec3& target) {
    PortalEyePassage result;
    const int v = std::clamp(viewport, 0, kHeroSlots - 1);
    PortalEyeRecord& record = portalViews.portalEyeRecords[v];
    const PortalTransition& portal = sim.travel.portalTransition;
    // A top view looks down on its hero from far above the portal and stays in the hero's world.
    if (portal.phase == 0 || screen != Screen::InRun || frameState.heroCameras[v].topView != 0) {
        record = PortalEyeRecord{};
        return result;
    }

    const engine::PortalFrame frame = transitionPortalFrame(*this, 0, true);
    const float hx = frame.halfSize.x;
    const float hy = frame.halfSize.y;
    const float a = hy - hx;  // the arch circle's centre above the frame's centre
    const glm::vec3 e = frame.toLocal(eye);
    // Where the line from the focus (1.4 m over the hero's feet) to the eye crosses the portal's
    // plane. The eye is beyond the portal only while that line passes by the opening, so that the hero is
    // seen through it: an eye that comes through toward its hero, whose hero steps round a post,
    // or whose line to the hero leaves the opening stays in the hero's world (else the whole
    // view shows the other world and no hero, for as long as both stand).
    const glm::vec3 f = frame.toLocal(focus);
    float t = 0.0f;
    float bx = 0.0f;
    float by = 0.0f;
    bool headThrough = false;
    if (sign(f.z) != sign(e.z)) {
        t = f.z / (f.z - e.z);
        bx = f.x + (e.x - f.x) * t;
        by = f.y + (e.y - f.y) * t;
        headThrough = std::abs(bx) <= hx + 1.0f && by >= -hy - 0.5f && by <= hy + 0.9f;
    }

    if (record.active != 0) {
        const glm::vec3 l = frame.toLocal(record.lastEye);
        if (record.passed != 0 && record.side == 0.0f) record.side = sign(l.z);
        if (sign(l.z) != sign(e.z)) {
            if (record.passed != 0) {
                record.passed = 0;
            } else if (portal.kind != static_cast<std::uint8_t>(TransitionKind::ArrivalOpen) && headThrough) {
                const float u = l.z / (l.z - e.z);
                const float x = l.x + (e.x - l.x) * u;
                const float y = l.y + (e.y - l.y) * u;
                if (std::abs(x) < hx && y > -hy - 0.3f && (y < a || hx * hx > (y - a) * (y - a) + x * x)) {
                    record.passed = 1;
                    record.side = sign(e.z);
                }
            }
        }
    }
    if (record.passed != 0 && record.side != 0.0f && sign(e.z) != record.side) record.passed = 0;
    if (record.passed != 0 && !headThrough) record.passed = 0;
    record.lastEye = eye;
    record.active = 1;
    if (record.passed == 0) return result;

    // The eye is held inside the (slightly shrunk) opening, so the near plane never cuts the posts.
    const float c = hx - std::min(0.4f * hx, 0.3f);
    const float cx = std::clamp(bx, -c, c);
    const float top = std::sqrt(std::max(c * c - cx * cx, 0.0f)) + a;
    const float cy = std::clamp(by, 0.2f - hy, std::max(top, 0.2f - hy));
    if (cx != bx || cy != by) {
        const float s = std::max(t, 0.05f);
        const glm::vec3 local(f.x + (cx - f.x) / s, f.y + (cy - f.y) / s, e.z);
        const glm::vec3 moved = transformPoint(frame.transform, local);
        target += 0.35f * (moved - eye);
        eye = moved;
    }

    result.passed = true;
    result.transform = transitionPortalMatrix(*this);
    eye = transformPoint(result.transform, eye);
    target = transformPoint(result.transform, target);

    const float ground = sim.travel.portalWorld_.world.terrain.height({eye.x, eye.z}, false) + kGroundClearance;
    if (eye.y < ground) {
        target.y += ground - eye.y;
        eye.y = ground;
    }
    return result;
}

}  // namespace game
