// The instances of the smoke clouds and tornado funnels: soft puffs and rising wisps placed by
// a hash of each cloud's position, and four layered funnels per tornado. Presentation only: the
// zone and tornado records are read, never changed.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/math/det_math.h"
#include "game/combat/hash_unit.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/ui/render/smoke_tornado.h"
#include "game/ui/render/weapon_effects.h"

namespace game {
namespace {

constexpr float kTwoPi = 6.2831855f;

// Rounding down rather than towards zero keeps negative input in 0..1 too: -0.25 gives 0.75.
float fract(float x) { return x - std::floor(x); }

// Puffs next to the camera fade out so that a camera inside the cloud is not blinded.
float nearFade(const glm::vec3& centre, const glm::vec3& camera, float size) {
    const float d =
        std::sqrt((centre.x - camera.x) * (centre.x - camera.x) + (centre.y - camera.y) * (centre.y - camera.y) +
                  (centre.z - camera.z) * (centre.z - camera.z));
    // Nothing shows until the camera is 0.4 beyond the puff's own size, and full strength comes
    // 2.2 later. A puff of size 1 is gone at distance 1.4, half way at 2.5 and full from 3.6.
    return smoothstep01(std::clamp((d - size - 0.4f) / 2.2f, 0.0f, 1.0f));
}

// The matrix is a carrier for packed values, not a transform. drawSmokeClouds sorts by the xyz of
// column 0, so the centre must stay there.
engine::Instance smokeInstance(const glm::vec3& centre, float size, float rotation, float seed, float ground,
                               const glm::vec3& colour, float alpha) {
    engine::Instance instance;
    instance.model = glm::mat4(0.0f);
    instance.model[0] = glm::vec4(centre, size);
    instance.model[1] = glm::vec4(rotation, seed, ground, 1.0f);
    instance.extra = glm::vec4(colour, alpha);
    return instance;
}

// No per-puff state is stored: the placement is worked out afresh each frame from the zone's
// position, age and radius, so a puff keeps its place in the cloud from one frame to the next.
void addCloud(Game& game, const GroundZone& zone, const glm::vec3& camera, std::int32_t quality) {
    const float t = game.frameState.renderTime;
    const float age = zone.duration - zone.life;
    // Stays 0 until 1.6 of life is left, then climbs to 1 at the end; a life of 0.8 gives 0.5.
    const float fade = std::clamp(1.0f - zone.life / 1.6f, 0.0f, 1.0f);
    // A cubic ease-out over the first 0.8 of age: quick at first, with 0.875 already reached at
    // age 0.4.
    const float swell = 1.0f - std::pow(1.0f - std::min(age / 0.8f, 1.0f), 3.0f);
    // Full after 0.2 of age, then down with the fade: at a fade of 0.5 it is 0.5 * 0.75 = 0.375.
    const float opacity = std::min(5.0f * age, 1.0f) * (1.0f - fade) * (1.0f - 0.5f * fade);
    const glm::vec3 base = zone.evolved ? glm::vec3(0.3f, 0.27f, 0.38f) : glm::vec3(0.5f, 0.49f, 0.55f);
    // The bits of z, then the offset; all in wrapping unsigned 32 bits.
    const std::uint32_t seed = (std::bit_cast<std::uint32_t>(zone.position.x) * 0x9E3779B1u) ^
                               (std::bit_cast<std::uint32_t>(zone.position.y) - 2048144789u);
    const float r = zone.radius;

    const std::int32_t puffs = smokePuffCount(r, quality, zone.evolved != 0);
    for (std::int32_t i = 0; i < puffs; ++i) {
        // The key depends on the seed and i alone, so a higher puff count adds puffs without
        // moving the earlier ones.
        const std::uint32_t m = seed - static_cast<std::uint32_t>(i) * 1640531527u;
        const float tu = hashUnit(m);
        const float v = hashUnit(m + 3u);
        const float a = hashUnit(m + 1u);
        const float d = hashUnit(m + 2u);
        // The first puff holds the middle. The square root pushes the others outwards, as an even
        // spread over a disc needs; tu = 0.25 gives 0.575 rather than 0.3625.
        const float radial = i == 0 ? 0.0f : 0.15f + 0.85f * std::sqrt(tu);
        const float angle = kTwoPi * a + (d - 0.5f) * 0.25f * age;
        const float distance = radial * r * (0.2f + 0.8f * swell) * (1.0f + 0.25f * fade);
        // The smaller term wins, so small clouds get puffs in proportion and large ones are
        // capped. With v = 0.5, a radius of 2.5 gives 1.2 and a radius of 4 gives 1.3 instead of
        // 1.92.
        const float size = std::min(1.15f + 0.3f * v, (0.38f + 0.2f * v) * r) * (0.45f + 0.55f * swell) *
                           (1.0f + 0.35f * fade) * (1.0f + 0.07f * engine::detSinf(0.9f * t + 6.0f * tu));
        const glm::vec2 pos = zone.position + distance * glm::vec2(engine::detCosf(angle), engine::detSinf(angle));
        const float ground = game.groundHeight(pos);
        const glm::vec3 centre(pos.x, ground + (0.45f + 0.2f * d) * size + 0.15f * (1.0f - radial) + 0.4f * fade * fade,
                               pos.y);
        const float alpha = nearFade(centre, camera, size) * (0.52f + 0.25f * a) * opacity;
        // Puffs too faint, too small or out of view are dropped here, before they cost sorting and
        // drawing.
        if (alpha <= 0.01f || size <= 0.02f || !game.sphereVisible(centre, size)) continue;
        game.frameState.smokeInstances.push_back(smokeInstance(centre, size, (v - 0.5f) * age * 0.6f + 6.283f * d, 10.0f * tu + a,
                                                    ground, base * (0.9f + 0.2f * v), alpha));
    }

    const std::int32_t wisps = smokeWispCount(quality);
    std::uint32_t key = 5369127u;
    for (std::int32_t i = 0; i < wisps; ++i, key += 625341585u) {
        const std::uint32_t l = seed ^ key;
        const float o = hashUnit(l);
        const float h = hashUnit(l + 7u);
        // The wisp's place in its repeating climb. The i / wisps term staggers them, by thirds
        // when there are three, and o varies the period so that they do not rise in step.
        const float c = fract(age / (2.2f + 0.8f * o) + static_cast<float>(i) / static_cast<float>(wisps) + h);
        const float angle = kTwoPi * h + 2.4f * static_cast<float>(i) + 0.1f * age;
        const glm::vec2 pos =
            zone.position + r * (0.25f + 0.55f * c) * swell * glm::vec2(engine::detCosf(angle), engine::detSinf(angle));
        const float ground = game.groundHeight(pos);
        const glm::vec3 centre(pos.x, ground + 0.5f + 0.8f * c, pos.y);
        const float size = 0.45f + 0.45f * c;
        // The sine is 0 at both ends of the climb, which hides the jump from top to bottom when c
        // wraps.
        const float alpha = nearFade(centre, camera, size) * engine::detSinf(3.1415927f * c) * 0.32f * opacity;
        game.frameState.smokeInstances.push_back(
            smokeInstance(centre, size, 6.283f * o + 1.5f * c, 10.0f * o + 5.0f, ground, base * 1.12f, alpha));
    }
}

engine::Instance funnelLayer(const TornadoDrawParams& p, float ground, float radius, float height, float layerValue,
                             float layerNumber, float heading, const glm::vec3& colour, float alpha) {
    engine::Instance instance;
    instance.model = glm::mat4(0.0f);
    instance.model[0] = glm::vec4(p.position.x, ground - 0.1f, p.position.y, radius);
    instance.model[1] = glm::vec4(height, layerValue, heading, layerNumber);
    instance.model[2] = glm::vec4(p.lean.x, p.lean.y, 0.0f, p.rise);
    instance.extra = glm::vec4(colour, alpha);
    return instance;
}

}  // namespace

std::int32_t smokePuffCount(float radius, std::int32_t quality, bool evolved) {
    const float perQuality[3] = {7.0f, 10.0f, 13.0f};
    const float base = perQuality[std::clamp(quality, 0, 2)] + (evolved ? 3.0f : 0.0f);
    // The product is cut to a whole number before the cap. Quality 1, evolved, radius 5 gives 13 *
    // 2 = 26; quality 2, evolved, radius 6.5 gives 41, capped to 40.
    return std::min(static_cast<std::int32_t>(base * std::clamp(radius / 2.5f, 1.0f, 2.6f)), 40);
}

std::int32_t smokeWispCount(std::int32_t quality) { return 2 + std::clamp(quality, 0, 2); }

// Puffs are left in zone order, not depth order; drawSmokeClouds sorts a copy afterwards.
void collectSmokeInstances(Game& game, const glm::vec3& cameraPosition) {
    game.frameState.smokeInstances.clear();
    const std::int32_t quality = std::clamp(game.progress.settings.particles, 0, 2);
    for (const GroundZone& zone : game.sim.groundZones)
        if (zone.kind == ground_zone::Smoke) addCloud(game, zone, cameraPosition, quality);
}

// Each tornado adds two layers to each list. They are separate because drawTornadoes draws the
// dark list first, blended, and then adds the bright one on top with another blend function.
void collectTornadoInstances(Game& game, float alpha) {
    game.frameState.tornadoDark.clear();
    game.frameState.tornadoBright.clear();
    for (const Tornado& tornado : game.sim.tornadoes) {
        const TornadoDrawParams p = tornadoDrawParams(tornado, alpha, game.frameState.renderTime);
        const float ground = game.groundHeight(p.position);
        const float r = p.radius;
        const float h = p.height;
        const float a = p.visibility;
        const float heading = tornado.heading;
        game.frameState.tornadoDark.push_back(
            funnelLayer(p, ground, 1.08f * r, h, 1.0f, 0.0f, heading, {0.16f, 0.09f, 0.26f}, 0.75f * a));
        game.frameState.tornadoDark.push_back(
            funnelLayer(p, ground, 0.7f * r, 0.92f * h, 1.5f, 3.0f, heading, {0.1f, 0.05f, 0.17f}, 0.6f * a));
        game.frameState.tornadoBright.push_back(funnelLayer(p, ground, r, h, 1.3f, 1.0f, heading, p.colour, 0.9f * a));
        // The inner layer's colour is lifted towards white: a channel of 0.2 becomes 0.48, while 1
        // stays 1.
        game.frameState.tornadoBright.push_back(
            funnelLayer(p, ground, 0.55f * r, 0.85f * h, 2.4f, 2.0f, heading, 0.65f * p.colour + 0.35f, 0.8f * a));
    }
}

}  // namespace game
