// The fight's areas on the ground: every ring, zone, scorch and glow is one ground disc.
#include "game/ui/render/weapon_rings.h"
#include "game/ui/render/render_helpers.h"

#include <algorithm>
#include <cstdint>

#include "engine/math/det_math.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/ui/render/weapon_effects.h"

namespace game {
namespace {

// Seconds a scorch mark stays on the ground; also the span its fade is measured over.
constexpr float kScorchLife = 7.0f;
constexpr float kEmberLife = 2.5f;
// Most burn glows per frame, indexed by the particles setting 0, 1 or 2.
constexpr std::int32_t kBurnGlowCaps[3] = {8, 16, 28};

float pulse(float x) { return engine::detSinf(x); }

// How far a strike has come from its placing to its impact, 0 to 1.
float strikeProgress(const WeaponStrike& s) { return 1.0f - s.timer / std::max(s.delay, 0.01f); }

// Fades in over the first fifth of a second of the zone and out over its last half second.
float zoneFade(const GroundZone& zone) {
    // The smaller edge ramps meet by multiplication: with duration 6, life 5.9 gives 0.1 * 5 =
    // 0.5, and life 0.25 gives 2 * 0.25 = 0.5. Both factors are 1 in between, since life counts
    // down from duration.
    return std::min((zone.duration - zone.life) * 5.0f, 1.0f) * std::min(2.0f * zone.life, 1.0f);
}

}  // namespace

// Appends to out without clearing it, so the caller passes an empty list or one it wants extended.
// Each shape is worked out from the current simulation state, and nothing is remembered between
// frames.
void collectWeaponAreaRings(const Game& game, std::vector<GroundDecal>& out) {
    const float t = game.frameState.renderTime;
    for (const WeaponStrike& s : game.sim.weaponStrikes) {
        // Hammers share this list of strikes but are drawn by collectGroundZoneRings.
        if (s.kind != strike::Meteor) continue;
        const float k = strikeProgress(s);
        // The disc grows from half to full radius while its opacity climbs from 0.15 to 0.45. With
        // delay 1 and timer 0.25, k is 0.75, so the radius is 0.875 of the full one and the
        // opacity 0.375.
        out.push_back({s.position, (0.5f + 0.5f * k) * s.radius, {1.0f, 0.3f, 0.12f}, 0.15f + 0.3f * k, 0.85f});
    }
    for (const Tornado& tornado : game.sim.tornadoes) {
        // Fades in over the first quarter second and out over the last half second.
        const float b = std::min((tornado.maxLife - tornado.life) * 4.0f, 1.0f) * std::min(2.0f * tornado.life, 1.0f);
        const glm::vec3 colour(0.55f, 0.3f, 1.0f);
        out.push_back({tornado.position, tornado.radius, colour, 0.5f * b, 0.4f});
        out.push_back({tornado.position, 1.8f * tornado.radius, colour, 0.15f * b, 0.95f});
    }
    for (const RuneMine& mine : game.sim.runeMines) {
        // An arming mine shows a steady, dim 0.2; an armed one swings between 0.2 and 0.7. The x
        // position shifts the phase, so mines at different x do not pulse in step.
        const float alpha = mine.armTimer > 0.0f ? 0.2f : 0.45f + 0.25f * pulse(6.0f * t + mine.position.x);
        out.push_back({mine.position, 0.6f, {1.0f, 0.82f, 0.25f}, alpha, 0.7f});
    }
    for (const DreadWave& wave : game.sim.dreadWaves) {
        if (!(wave.radius > 0.0f)) continue;  // a wave still waiting behind an earlier one
        // Opacity falls linearly as the wave spreads: 0.35 at half of maxRadius and 0 on reaching
        // it.
        out.push_back(
            {wave.origin, wave.radius, {0.8f, 1.0f, 0.92f}, (1.0f - wave.radius / wave.maxRadius) * 0.7f, 0.93f});
    }
    // Opacity holds at 0.25 until the last second of life, then runs down to 0.
    for (const Totem& totem : game.sim.totems)
        out.push_back({totem.position, 0.9f, {1.0f, 0.78f, 0.4f}, std::min(totem.life, 1.0f) * 0.25f, 0.8f});
}

void collectGroundZoneRings(const Game& game, std::vector<GroundDecal>& out) {
    const float t = game.frameState.renderTime;
    for (const GroundZone& zone : game.sim.groundZones) {
        const float c = zoneFade(zone);
        if (zone.kind == ground_zone::Consecrated) {
            const glm::vec3 colour(1.0f, 0.95f, 0.6f);
            // The pulse keeps the outer ring between 0.7 and 1 times its peak of 0.45; the inner
            // disc below stays steady.
            out.push_back({zone.position, zone.radius, colour,
                           0.45f * c * (0.85f + 0.15f * pulse(4.0f * t + zone.position.x)), 0.85f});
            out.push_back({zone.position, 0.55f * zone.radius, colour, 0.2f * c, 0.5f});
        } else if (zone.kind == ground_zone::Smoke) {
            out.push_back({zone.position, zone.radius, {0.36f, 0.348f, 0.45f}, 0.55f * c, 0.2f});
        }
    }
    for (const WeaponStrike& s : game.sim.weaponStrikes) {
        if (s.kind != strike::Hammer) continue;
        const float k = strikeProgress(s);
        // Grows from 0.4 of the radius to all of it at impact, with opacity rising from 0.15 to
        // 0.5.
        out.push_back({s.position, (0.4f + 0.6f * k) * s.radius, {1.0f, 0.9f, 0.55f}, 0.15f + 0.35f * k, 0.9f});
    }
    // The bloody whirlwind's reach under each spinning hero, where the hero stands now; the town
    // has no fight to show.
    if (game.sim.world.inTown) return;
    for (const HeroState& hero : game.sim.heroes) {
        if (!hero.joined || hero.down || !(hero.whirlTime > 0.0f)) continue;
        // Level and evolution come from the hero's own weapon slot, so the circle follows
        // whirlReach as the weapon grows.
        const WeaponSlot& slot = hero.weapons[weapon::BloodyWhirlwind];
        out.push_back(
            {hero.position, whirlReach(areaFactor(hero), slot.level, slot.evolved), {0.9f, 0.25f, 0.2f}, 0.35f, 0.9f});
    }
}

void collectMarkRings(const Game& game, float alpha, std::vector<GroundDecal>& out) {
    for (const GroundMark& mark : game.frameState.groundMarks) {
        if (!(mark.age < kScorchLife)) continue;
        const float a = mark.age / kScorchLife;
        // The squared age keeps the scorch dark for long and drops it late: at 3.5 s, a is 0.5 and
        // 0.75 of the 0.55 peak is left.
        out.push_back({mark.position, 0.9f * mark.size, {0.06f, 0.04f, 0.035f}, (1.0f - a * a) * 0.55f, 0.0f});
        // The ember lies on top of the scorch, so it is added after it, and it fades linearly:
        // 0.15 is left at 1.25 s.
        if (mark.age < kEmberLife)
            out.push_back(
                {mark.position, 0.55f * mark.size, {1.0f, 0.35f, 0.08f}, (1.0f - mark.age / kEmberLife) * 0.3f, 0.0f});
    }

    const float t = game.frameState.renderTime;
    // The clamp keeps a setting outside 0 to 2 from reading past the table.
    const std::int32_t cap = kBurnGlowCaps[std::clamp(game.progress.settings.particles, 0, 2)];
    std::int32_t glows = 0;
    for (const EnemyState& enemy : game.sim.enemies) {
        // Only glows really added count towards the cap, so burning enemies out of view do not use
        // it up. Once it is full, later enemies in the list go without.
        if (glows >= cap) break;
        if (!(enemy.burnTime > 0.0f) || enemy.stunTime > 0.0f) continue;
        const float radius = enemyKindInfo(enemy.kind).radius;
        // Alpha 0 gives the previous position and 1 the current one, so the glow moves smoothly
        // between simulation steps.
        const glm::vec2 at = enemy.prevPosition + alpha * (enemy.position - enemy.prevPosition);
        // Positions are flat, so the second coordinate becomes the world's z and the height comes
        // from the ground. The 1.5 margin is wider than the glow's 1.1, so a glow is not dropped
        // while its edge still shows.
        if (!game.sphereVisible({at.x, game.groundHeight(at), at.y}, radius + 1.5f)) continue;
        // Swings between 0.6 and 1, with the enemy's id as phase so that a crowd does not flicker
        // as one.
        const float flicker = 0.8f + 0.2f * pulse(13.0f * t + static_cast<float>(enemy.id));
        // The glow dies away over the last half second of burning.
        out.push_back(
            {at, radius + 1.1f, {1.0f, 0.45f, 0.12f}, std::min(2.0f * enemy.burnTime, 1.0f) * flicker * 0.28f, 0.0f});
        ++glows;
    }
}

namespace {

void drawGroundZones(Game& game) {
    std::vector<GroundDecal> decals;
    collectGroundZoneRings(game, decals);
    drawGroundDecals(game, decals);
}

}  // namespace

// The weapon rings and the ground zones go out as two lists, the weapon rings first.
void Game::drawWeaponAreaRings() {
    std::vector<GroundDecal> decals;
    collectWeaponAreaRings(*this, decals);
    drawGroundDecals(*this, decals);
    drawGroundZones(*this);
}

void Game::drawMarkRings(float alpha) {
    std::vector<GroundDecal> decals;
    collectMarkRings(*this, alpha, decals);
    drawGroundDecals(*this, decals);
}

}  // namespace game
