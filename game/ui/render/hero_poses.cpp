// Hero poses: every frame each joined hero's clips are sampled from the model's baked frames and
// blended, matrix by matrix, into the palette the skinned programs read. Presentation only.
#include "game/ui/render/hero_poses.h"

#include <algorithm>
#include <cmath>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"

namespace game {
namespace {

constexpr float kMovingSpeed = 0.5f;
// Jump and slide layers at or below this weight are not sampled at all.
constexpr float kLayerVisible = 0.01f;
constexpr float kAttackClockLimit = 5.0f;
// The share and the speed are reciprocal and must change together: a 1.0 s throw lasts 0.6 s, and
// at 0.3 s it samples the clip at 0.5 s.
constexpr float kThrowLength = 0.6f;       // a throw plays its whole clip in this share of its length
constexpr float kThrowSpeed = 1.6666666f;  // ...so it runs this much faster
constexpr float kAttackFadeOut = 0.12f;
constexpr float kAttackFadeIn = 0.05f;
constexpr float kFrenzyRunRate = 1.3f;
constexpr float kRunClipRate = 1.1f;

// Bones the palette blends: those of the model, never more than the palette holds.
std::size_t boneSpan(const engine::Model& model, const std::vector<glm::mat4>& palette) {
    return std::min({static_cast<std::size_t>(std::max(model.boneCount, 0)), palette.size(),
                     static_cast<std::size_t>(engine::kMaxModelBones)});
}

// Mixes the matrices entry by entry: weight 0 keeps the palette, 1 replaces it. Bones outside
// either list are ignored.
void blendToward(std::vector<glm::mat4>& palette, const std::vector<glm::mat4>& goal, std::size_t bone, float weight) {
    if (bone >= palette.size() || bone >= goal.size()) return;
    palette[bone] = palette[bone] + weight * (goal[bone] - palette[bone]);
}

void blendAll(const engine::Model& model, std::vector<glm::mat4>& palette, const std::vector<glm::mat4>& goal,
              float weight) {
    const std::size_t n = boneSpan(model, palette);
    for (std::size_t l = 0; l < n; ++l) blendToward(palette, goal, l, weight);
}

// The slide layer: sitting on the floor without a board clip, else the hop onto the board and
// then riding it. False when the model has no clip for it.
bool sampleSlide(const HeroModelSet& set, const HeroState& hero, std::vector<glm::mat4>& out) {
    const engine::Model& model = set.model;
    if (set.surfClip < 0) {
        if (set.sitClip < 0) return false;
        model.samplePose(set.sitClip, 0.0f, false, out);
        return true;
    }
    const float hop = model.animationDuration(set.surfHopClip);
    // With a hop of 0.4 s, a slide clock of 0.3 samples the hop at 0.3 and a clock of 0.5 samples
    // the ride at 0.1.
    if (set.surfHopClip >= 0 && hero.slideClock < hop)
        model.samplePose(set.surfHopClip, hero.slideClock, false, out);
    else
        model.samplePose(set.surfClip, hero.slideClock - hop, true, out);
    return true;
}

// Lays the attack or throw over the finished pose, weighted per bone towards the upper body. Any
// other attackAnim value, or a clock past the end, leaves the palette alone.
void layerAttack(const HeroModelSet& set, const HeroState& hero, std::vector<glm::mat4>& palette,
                 std::vector<glm::mat4>& b) {
    const bool throwing = hero.attackAnim == 2;
    const std::int32_t clip = hero.attackAnim == 1 ? set.attackClip : throwing ? set.throwClip : -1;
    if (clip < 0) return;
    const float c = hero.attackAnimTimer;
    const float d = set.model.animationDuration(clip) * (throwing ? kThrowLength : 1.0f);
    if (!(c < d)) return;
    set.model.samplePose(clip, c * (throwing ? kThrowSpeed : 1.0f), false, b);
    // The weight ramps up over 0.05 s and down over the last 0.12 s. For d = 0.5 it is 0.4 at c =
    // 0.02 and 0.5 at c = 0.44.
    const float w0 = std::min((d - c) / kAttackFadeOut, 1.0f) * std::min(c / kAttackFadeIn, 1.0f);
    const float keep = 1.0f - hero.slideBlend;
    const std::size_t n = boneSpan(set.model, palette);
    for (std::size_t l = 0; l < n; ++l) {
        float w = w0 * set.upperBodyWeights[l] * keep;
        // The board bone loses the attack faster during a slide: at a slide blend of 0.5 it keeps
        // a quarter of the weight, the others half.
        if (static_cast<std::int32_t>(l) == set.boardBone) w *= keep;
        if (w > 0.0f) blendToward(palette, b, l, w);
    }
}

}  // namespace

// Builds the palette in layers, each over the last: idle, run, jump, slide, attack. b is reused by
// the last three, so each must be blended in before the next is sampled; a and b must not be the
// palette itself.
void poseHero(const HeroModelSet& set, HeroState& hero, float dt, bool simulationRunning,
              std::vector<glm::mat4>& palette, std::vector<glm::mat4>& a, std::vector<glm::mat4>& b) {
    const engine::Model& model = set.model;
    if (hero.down) {
        model.samplePose(set.deathClip, hero.downTime, false, palette);
        return;
    }

    const float speed = std::sqrt(hero.velocity.x * hero.velocity.x + hero.velocity.y * hero.velocity.y);
    // These two clocks stand still while the simulation does, but the blends below go on easing to
    // their targets.
    if (simulationRunning) {
        hero.runClock += dt * (hero.furyTime > 0.0f ? kFrenzyRunRate : 1.0f);
        hero.jumpClock = hero.grounded ? 0.0f : hero.jumpClock + dt;
    }
    // Exponential easing gives the same result over a given time at any frame rate. At dt = 1/60
    // the factor is exp(-0.2), about 0.82, so a blend covers 18 percent of the remaining way; the
    // slide covers about 26.
    const float k12 = engine::detExp(-12.0f * dt);
    const float k18 = engine::detExp(-18.0f * dt);
    hero.moveBlend = k12 * hero.moveBlend + (1.0f - k12) * (speed > kMovingSpeed ? 1.0f : 0.0f);
    hero.airBlend = k12 * hero.airBlend + (1.0f - k12) * (hero.grounded ? 0.0f : 1.0f);
    hero.slideBlend = k18 * hero.slideBlend + (1.0f - k18) * (hero.sliding ? 1.0f : 0.0f);

    model.samplePose(set.idleClip, hero.runClock, true, palette);
    model.samplePose(set.runClip, kRunClipRate * hero.runClock, true, a);
    blendAll(model, palette, a, hero.moveBlend);

    if (set.jumpClip >= 0 && hero.airBlend > kLayerVisible) {
        model.samplePose(set.jumpClip, hero.jumpClock, true, b);
        blendAll(model, palette, b, hero.airBlend);
    }

    // The slide starts its clock from 0 on its first frame.
    if (hero.sliding) hero.slideClock = hero.wasSliding ? hero.slideClock + dt : 0.0f;
    hero.wasSliding = hero.sliding ? 1 : 0;
    // The layer is still sampled after the slide ends, with its clock held, until the blend has
    // faded out.
    if (hero.slideBlend > kLayerVisible && sampleSlide(set, hero, b)) blendAll(model, palette, b, hero.slideBlend);

    if (hero.attackAnimTimer < kAttackClockLimit) hero.attackAnimTimer += dt;
    layerAttack(set, hero, palette, b);
}

void poseHeroes(Game& game, float dt) {
    const bool running = game.sim.simMode == SimMode::Running;
    std::vector<glm::mat4>& a = game.frameState.poseScratch[0];
    std::vector<glm::mat4>& b = game.frameState.poseScratch[1];
    for (int i = 0; i < kHeroSlots; ++i) {
        HeroState& hero = game.sim.heroes[i];
        if (!hero.joined) continue;
        std::vector<glm::mat4>& palette = game.frameState.heroBones[i];
        poseHero(heroModelSet(game, hero.heroClass), hero, dt, running, palette, a, b);
        // Pads the palette with identity matrices to the full size, because the sampled pose may
        // hold fewer bones.
        palette.resize(engine::kMaxModelBones, glm::mat4(1.0f));
        // The sliders come last, so they act on the blended pose and drawPlayerLook reads a head
        // bone that already includes them.
        applyBodySliders(game, i, palette);
    }
}

}  // namespace game
