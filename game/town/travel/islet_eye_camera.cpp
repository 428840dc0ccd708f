// The hero camera at the islet gates: an eye that a crossing hero has not yet carried through a
// gate (or that swings behind one) is carried to the partner gate's side, so that the camera
// follows the hero through without a cut; once the hero stands, or the eye has come through, the
// follow distance keeps the eye before the gate on his side. Drawing only.
#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL3/SDL.h>
#include <glm/gtc/matrix_transform.hpp>

#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/portal_geometry.h"

namespace game {
namespace {

constexpr float kHeadHeight = 1.4f;
constexpr float kPostSide = 2.65f;
constexpr float kPostRadius = 0.75f;
constexpr float kPostTop = 6.7f + 0.6f;
constexpr float kPi = 3.14159265358979f;

// The islet gates work on the follow camera of a hero in play: a top view looks down on its hero
// from far above every gate and stays on the hero's side.
bool eyeCameraActive(const Game& game, int hero) {
    return !game.sim.world.terrain.isles.empty() && game.sim.menuBackdrop == 0 && game.screen == Screen::InRun &&
           game.frameState.heroCameras[hero].topView == 0;
}

}  // namespace

FollowSpan isletGateSpan(const Game& game, int hero, const glm::vec3& focus, const glm::vec3& direction,
                         const glm::vec3& eye, bool moving) {
    FollowSpan span;
    if (hero < 0 || hero >= kHeroSlots || !eyeCameraActive(game, hero)) return span;
    const glm::vec2 head(focus.x, focus.z);
    const bool following = moving && (game.townViews.islets.eyeThroughPortal[hero] != 0 ||
                                      game.sim.heroes[hero].isletPortalCooldown > 0.0f);
    for (const IsletPortal& p : game.buildIsletPortals()) {
        const PortalFrameGeometry plane = portalFrameAt(p.position, p.yaw);
        // A hero on his way out of the gate before him is followed through it while the eye is
        // still beyond it, as it was since he came through: the eye carried to the partner side
        // shows him through the gate until it comes through itself. Once it is through, it stays
        // on his side.
        if (following && plane.signedDistance(head) >= 0.0f && plane.signedDistance({eye.x, eye.z}) < 0.0f &&
            throughPortalOpening(game.isletPortalFrame(p), focus, eye))
            continue;
        const FollowSpan s = followSpanBefore(
            {plane, kPostSide + kPostRadius, game.groundHeight(p.position) + kPostTop}, focus, direction);
        span.least = std::max(span.least, s.least);
        span.most = std::min(span.most, s.most);
    }
    return span;
}

bool Game::isletPortalEyeCamera(int hero, glm::vec3& eye, glm::vec3& lookAt) {
    const int h = std::clamp(hero, 0, kHeroSlots - 1);
    bool through = false;
    if (eyeCameraActive(*this, h)) {
        const std::vector<IsletPortal> portals = buildIsletPortals();
        const HeroState& heroState = sim.heroes[h];
        const glm::vec2 drawn = frameState.heroDrawPos[h];
        const glm::vec3 head(drawn.x, heroDrawHeight(heroState, frameState.renderAlpha) + kHeadHeight, drawn.y);

        for (const IsletPortal& p : portals) {
            const engine::PortalFrame frame = isletPortalFrame(p);
            const glm::vec3 headLocal = frame.toLocal(head);
            const glm::vec3 eyeLocal = frame.toLocal(eye);
            if ((headLocal.z >= 0.0f) == (eyeLocal.z >= 0.0f)) continue;
            const float l = headLocal.z / (headLocal.z - eyeLocal.z);
            const float x = headLocal.x + l * (eyeLocal.x - headLocal.x);
            const float y = headLocal.y + l * (eyeLocal.y - headLocal.y);
            const glm::vec2 half = frame.halfSize;
            if (std::abs(x) > half.x + 1.0f || y < -half.y - 0.5f || y > half.y + 0.9f) continue;
            if (headLocal.z >= 0.0f) {
                // Held inside the arch of the opening, then carried to the partner's side.
                const float u = half.x - std::min(0.4f * half.x, 0.3f);
                const float cx = std::clamp(x, -u, u);
                const float cy = std::clamp(y, 0.2f - half.y, std::sqrt(std::max(u * u - cx * cx, 0.0f)) + half.y - half.x);
                if (cx != x || cy != y) {
                    const float fraction = std::max(l, 0.05f);
                    const glm::vec3 crossing = glm::vec3(frame.transform * glm::vec4(cx, cy, 0.0f, 1.0f));
                    const glm::vec3 moved = head + (crossing - head) / fraction;
                    lookAt += moved - eye;
                    eye = moved;
                }
                const engine::PortalFrame partner = isletPortalFrame(buildIsletPortals()[static_cast<std::size_t>(p.partner)]);
                const glm::mat4 carry = partner.transform *
                                        glm::rotate(glm::mat4(1.0f), kPi, glm::vec3(0.0f, 1.0f, 0.0f)) *
                                        glm::inverse(frame.transform);
                eye = glm::vec3(carry * glm::vec4(eye, 1.0f));
                lookAt = glm::vec3(carry * glm::vec4(lookAt, 1.0f));
                townViews.islets.eyeTransform = carry;
                townViews.islets.eyeFrame = frame;
                const float floor = groundHeight({eye.x, eye.z}) + 0.4f;
                if (eye.y < floor) {
                    lookAt.y += floor - eye.y;
                    eye.y = floor;
                }
                through = true;
                break;
            }
            // The eye swung behind a gate the hero stands before: pulled back in front of it.
            const float keep = std::max(l - 0.04f, 0.05f);
            const glm::vec3 moved = head + keep * (eye - head);
            lookAt += moved - eye;
            eye = moved;
        }
    }

    std::uint8_t& flag = townViews.islets.eyeThroughPortal[h];
    if ((through ? 1 : 0) != flag) {
        flag = through ? 1 : 0;
        if (testSwitches.dummyTest)
            SDL_Log("Portal wysepki: oko kamery gracza %d %s (oko %.1f %.1f, patrzy na %.1f %.1f, gracz %.1f %.1f)",
                    h + 1, through ? "jeszcze po drugiej stronie" : "przeszlo przez otwor", static_cast<double>(eye.x),
                    static_cast<double>(eye.z), static_cast<double>(lookAt.x), static_cast<double>(lookAt.z),
                    static_cast<double>(frameState.heroDrawPos[h].x), static_cast<double>(frameState.heroDrawPos[h].y));
        if (!through && frameState.portalEyeFlash <= 0.35f) {
            frameState.portalEyeFlash = 1.0f;
            const glm::vec4 r = frameState.viewRects[0];
            frameState.portalRippleCenter = {r.x + 0.5f * r.z, 1.0f - (r.y + 0.5f * r.w)};
        }
    }
    return through;
}

}  // namespace game
