// Props that stand between the camera and the hero fade out, so the hero stays visible. Drawing
// only: nothing here feeds the simulation.
#include <algorithm>
#include <cmath>

#include "game/core/game.h"
#include "game/world/props.h"
#include "game/world/world_helpers.h"

namespace game {

// One sight-line term of the fade: the prop against the line from the view's focus to eye.
static float sightlineFade(const Game& game, const PropInstance& prop, float halfExtent, float bottom, float top,
                           const glm::vec3& eye);
namespace {

// Eases 0..1 onto 0..1 with flat ends. Callers clamp t first, since the cubic leaves the range
// outside it: t = 2 gives -4.
float smoothstep01(float t) { return t * t * (3.0f - 2.0f * t); }

float horizontalDistance(glm::vec2 a, glm::vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The y of the result is world z, as in prop positions.
glm::vec2 ground(const glm::vec3& p) { return {p.x, p.z}; }

}  // namespace

bool Game::nearCameraSightline(glm::vec2 point, float radius) const {
    const glm::vec2 focus = ground(frameState.viewFocus);
    // Tested before the direction of the line, so a point this close to the focus counts on every
    // side, even behind it or when the eye is straight above.
    if (horizontalDistance(point, focus) < radius + 3.0f) return true;
    const glm::vec2 along = ground(frameState.viewEye) - focus;
    const float length2 = along.x * along.x + along.y * along.y;
    // With the eye straight above the focus the ground line has no length, and the division below
    // would be by zero.
    if (std::sqrt(length2) < 0.01f) return false;
    const glm::vec2 rel = point - focus;
    const float t = (rel.x * along.x + rel.y * along.y) / length2;
    // Points behind the focus or in the last tenth before the eye do not count. The negated form
    // also refuses a NaN.
    if (!(t > 0.0f && t < 0.9f)) return false;
    return horizontalDistance(point, focus + t * along) < radius + 1.2f;
}

static float sightlineFade(const Game& game, const PropInstance& prop, float halfExtent, float bottom, float top,
                           const glm::vec3& eye) {
    const glm::vec2 focus = ground(game.frameState.viewFocus);
    const glm::vec2 along = ground(eye) - focus;
    const float length2 = along.x * along.x + along.y * along.y;
    if (std::sqrt(length2) < 0.01f) return 0.0f;
    const glm::vec2 rel = prop.position - focus;
    // A prop behind the focus gets t = 0, so its distance is measured to the focus itself.
    const float t = std::clamp((rel.x * along.x + rel.y * along.y) / length2, 0.0f, 1.0f);
    if (t >= 0.999f) return 0.0f;  // the prop stands behind the eye
    const float height = (1.0f - t) * game.frameState.viewFocus.y + t * eye.y;
    if (height < bottom - 0.3f || height > top + 0.3f) return 0.0f;  // the line passes over or under it
    const float h = horizontalDistance(prop.position, focus + t * along);
    // Full up to 0.85 of halfExtent, nothing from 1.25. With halfExtent 2 and h 2.1: (2.1 - 1.7) /
    // 0.8 = 0.5, which eases to 0.5.
    return 1.0f - smoothstep01(std::clamp((h - 0.85f * halfExtent) / (0.4f * halfExtent), 0.0f, 1.0f));
}

// Gives 0 for no fade up to 1 for the full one; the strongest of three terms wins, they are not
// added.
float propOcclusionFade(const Game& game, const PropInstance& prop) {
    if (!game.frameState.occlusionFadeOn || game.frameState.drawingPortalView || game.frameState.portalViewSwapped)
        return 0.0f;
    if (prop.kind >= kPropKindCount) return 0.0f;
    const engine::Model& model = game.gpu.propModels[prop.kind];
    const float s = prop.scale;
    const glm::vec3 lo = model.boundsMin;
    const glm::vec3 hi = model.boundsMax;
    // The bounds are not turned by the prop's rotation, so the farthest side stands for all
    // directions. Scale 2, x from -1 to 1.5 and z within 0.5 give 0.8 * 3 = 2.4.
    const float halfExtent = 0.8f * std::max({s * hi.z, -s * lo.z, s * hi.x, -s * lo.x});
    const float height = s * hi.y;
    // This also keeps the division by halfExtent in sightlineFade away from zero.
    if (halfExtent < 0.5f || height < 1.2f) return 0.0f;  // small or low props never hide a hero
    const float bottom = prop.y + s * lo.y;
    const float top = prop.y + height;

    float focusTerm = 0.0f;
    if (game.frameState.viewFocus.y > bottom - 0.5f && game.frameState.viewFocus.y < top + 1.5f) {
        const float u = horizontalDistance(ground(game.frameState.viewFocus), prop.position);
        // With halfExtent 2 the term is full up to 3 units from the focus and gone at 5.5.
        focusTerm = 1.0f - smoothstep01(std::clamp((u - (halfExtent + 1.0f)) / 2.5f, 0.0f, 1.0f));
    }
    const float eyeTerm = sightlineFade(game, prop, halfExtent, bottom, top, game.frameState.viewEye);
    // The same test with the hero's head as the far end of the line; both lines start at the
    // focus.
    const float headTerm = sightlineFade(game, prop, halfExtent, bottom, top, game.frameState.viewHeroHead);
    return std::max({eyeTerm, headTerm, focusTerm});
}

}  // namespace game
