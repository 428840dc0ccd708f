// The camera eye passing through the transition portal ahead of its hero: once it crossed the
// opening the whole frame is drawn in the world behind, and while the hero is still on the near
// side the eye is held inside the opening so that the near plane never cuts the frame's posts.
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
    PortalEyeRecord& record = frameState.portalEyeRecords[std::clamp(viewport, 0, kHeroSlots - 1)];
    const PortalTransition& portal = sim.portalTransition;
    if (portal.phase == 0 || screen != Screen::InRun) {
        record = PortalEyeRecord{};
        return result;
    }

    const engine::PortalFrame frame = transitionPortalFrame(*this, 0, true);
    const float hx = frame.halfSize.x;
    const float hy = frame.halfSize.y;
    const float a = hy - hx;  // the arch circle's centre above the frame's centre
    const glm::vec3 e = frame.toLocal(eye);
    // The side the hero itself stands on: the eye is beyond the portal only while it has gone
    // through ahead of its hero, or stayed behind the hero who went through. An eye that comes
    // through toward its hero, or whose hero walked round a post to its side, stays in the hero's
    // world (else the whole view shows the other world and no hero, for as long as both stand).
    const HeroState& hero = sim.heroes[std::clamp(viewport, 0, kHeroSlots - 1)];
    const bool heroSideKnown = hero.joined;
    const float heroSide = sign(frame.toLocal({hero.position.x, hero.height, hero.position.y}).z);
    const bool heroBeyondEye = !heroSideKnown || heroSide != sign(e.z);

    if (record.active != 0) {
        const glm::vec3 l = frame.toLocal(record.lastEye);
        if (record.passed != 0 && record.side == 0.0f) record.side = sign(l.z);
        if (sign(l.z) != sign(e.z)) {
            if (record.passed != 0) {
                record.passed = 0;
            } else if (portal.kind != static_cast<std::uint8_t>(TransitionKind::ArrivalOpen) && heroBeyondEye) {
                const float t = l.z / (l.z - e.z);
                const float x = l.x + (e.x - l.x) * t;
                const float y = l.y + (e.y - l.y) * t;
                if (std::abs(x) < hx && y > -hy - 0.3f && (y < a || hx * hx > (y - a) * (y - a) + x * x)) {
                    record.passed = 1;
                    record.side = sign(e.z);
                }
            }
        }
    }
    if (record.passed != 0 && record.side != 0.0f && sign(e.z) != record.side) record.passed = 0;
    if (record.passed != 0 && !heroBeyondEye) record.passed = 0;
    record.lastEye = eye;
    record.active = 1;
    if (record.passed == 0) return result;

    // The focus still on the near side: the eye is held inside the (slightly shrunk) opening.
    const glm::vec3 f = frame.toLocal(focus);
    if (sign(f.z) != sign(e.z)) {
        const float t = f.z / (f.z - e.z);
        const float bx = f.x + (e.x - f.x) * t;
        const float by = f.y + (e.y - f.y) * t;
        const bool near = std::abs(bx) <= hx + 1.0f && by >= -hy - 0.5f && by <= hy + 0.9f;
        const float c = hx - std::min(0.4f * hx, 0.3f);
        const float cx = std::clamp(bx, -c, c);
        const float top = std::sqrt(std::max(c * c - cx * cx, 0.0f)) + a;
        const float cy = std::clamp(by, 0.2f - hy, std::max(top, 0.2f - hy));
        if (near && (cx != bx || cy != by)) {
            const float s = std::max(t, 0.05f);
            const glm::vec3 local(f.x + (cx - f.x) / s, f.y + (cy - f.y) / s, e.z);
            const glm::vec3 moved = transformPoint(frame.transform, local);
            target += 0.35f * (moved - eye);
            eye = moved;
        }
    }

    result.passed = true;
    result.transform = transitionPortalMatrix(*this);
    eye = transformPoint(result.transform, eye);
    target = transformPoint(result.transform, target);

    const float ground = sim.portalWorld_.world.terrain.height({eye.x, eye.z}, false) + kGroundClearance;
    if (eye.y < ground) {
        target.y += ground - eye.y;
        eye.y = ground;
    }
    return result;
}

}  // namespace game
