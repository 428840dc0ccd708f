// The weapon effects of one frame, second half: darts, shields and axes in flight, the orbiting
// shields, the hammers of judgment, the consecrated ground's motes, the smoke puffs drawn when
// the smoke program is missing, and the bloody whirlwind's axes.
#include <algorithm>

#include "engine/math/det_math.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/weapon_effects.h"
#include "game/ui/render/weapon_effects_shapes.h"

namespace game {

using namespace weapon_fx;

namespace {

// One projectile of the kinds Dart, Shield and Axe.
void pushSecondHalfProjectile(Game& game, const PlayerProjectile& p, float alpha) {
    const glm::vec2 pos = lerp2(p.prevPosition, p.position, alpha);
    // Sampled once at the projectile's centre; offset parts such as the dart's tip reuse this
    // height and do not follow the slope.
    const float g = game.groundHeight(pos);
    switch (p.kind) {
        case projectile::Dart: {
            const float yaw = flightYaw(p.dir);
            const glm::vec3 place = at(pos, g + 0.9f);
            if (model(game, fx_model::Dart, place, yaw, glm::vec3(p.evolved ? 1.7f : 1.4f), {0.6f, 1.14f, 0.42f}, 0.1f))
                break;
            sphere(game, place, yaw, {0.08f, 0.08f, 0.45f}, {0.75f, 0.72f, 0.65f}, 1.0f);
            // The green tip sits 0.22 ahead of the shaft's centre, so the fallback still shows the
            // colour and the heading of the dart.
            sphere(game, at(pos + 0.22f * p.dir, g + 0.9f), yaw, {0.1f, 0.1f, 0.16f}, {0.5f, 0.95f, 0.35f}, 1.0f);
            break;
        }
        case projectile::Shield: {
            // All of the shield's dimensions across its face derive from the collision radius: a
            // radius of 0.4 gives r = 0.6 and a model scale of 0.75.
            const float r = p.radius * 1.5f;
            const float spin = p.age * 18.0f;
            const glm::vec3 place = at(pos, g + 1.0f);
            // The model stands facing +z: tipped onto its back it spins lying flat.
            const glm::mat4 flat =
                glm::scale(glm::rotate(glm::rotate(glm::translate(glm::mat4(1.0f), place), spin, {0.0f, 1.0f, 0.0f}),
                                       -kQuarterTurn, {1.0f, 0.0f, 0.0f}),
                           glm::vec3(1.25f * r));
            // This one calls pushFxInstance directly because the model helper can only build a
            // yaw. The matrix applies right to left: scale, tip by a quarter turn so +z points up,
            // spin about the vertical, then move into place. Tipping after the spin would turn the
            // spin axis too.
            if (game.pushFxInstance(fx_model::Shield, flat, {1.14f, 0.96f, 0.48f}, 0.1f)) break;
            sphere(game, place, spin, {r, 0.14f, r}, {0.95f, 0.8f, 0.4f}, 0.4f);
            sphere(game, at(pos, g + 1.08f), spin, {0.35f * r, 0.12f, 0.35f * r}, {1.0f, 0.95f, 0.8f}, 0.8f);
            break;
        }
        case projectile::Axe: {
            const float a = p.radius * 1.4f;
            // Age drives the spin at 16 radians a second, about two and a half turns.
            const float c = p.age * 16.0f;
            const glm::vec3 steel(0.8f, 0.65f, 0.55f);
            const glm::vec3 place = at(pos, g + 1.0f);
            if (model(game, fx_model::Axe, place, c, glm::vec3(1.3f * a), steel, 0.1f)) break;
            sphere(game, place, c, {0.07f, 0.07f, a}, {0.45f, 0.3f, 0.2f}, 1.0f);
            sphere(game, at(pos + 0.45f * a * around(c), g + 1.0f), c + kQuarterTurn, {0.5f * a, 0.06f, 0.35f * a},
                   steel, 0.5f);
            break;
        }
        default: break;
    }
}

void pushOrbitingShields(Game& game, const HeroState& hero, float alpha) {
    const WeaponSlot& slot = hero.weapons[weapon::OrbitingShields];
    // An empty slot draws nothing; from level 1 on, the radius formula's level - 1 cannot go
    // negative.
    if (slot.level < 1) return;
    // With Multitude 1 at level 5, not evolved, this is 1 + 2 + 1 + 1 = 5 shields, and the spacing
    // below divides the turn by that number.
    const std::int32_t n = orbitShieldCount(hero.stats[stat::Multitude], slot.level, slot.evolved);
    const float radius = orbitShieldRadius(areaFactor(hero), slot.level, slot.evolved);
    const float m = slot.evolved ? 0.75f : 0.55f;
    const glm::vec2 centre = heroEffectPosition(hero, alpha);
    const float h = heroDrawHeight(hero, alpha) + 0.9f;
    const glm::vec3 steel(0.75f, 0.82f, 0.95f);
    for (std::int32_t i = 0; i < n; ++i) {
        // Equal steps around the hero, all carried by one shared phase, so the gaps stay even when
        // the number of shields changes.
        const float u = static_cast<float>(i) * kTwoPi / static_cast<float>(n) + hero.shieldPhase;
        const glm::vec3 place = at(centre + radius * around(u), h);
        if (model(game, fx_model::Shield, place, u, glm::vec3(1.45f * m), steel, 0.1f)) continue;
        // Yaw here is measured from +z while u is measured from +x, so a quarter turn minus u
        // points the thin z axis outward and the flat face away from the hero.
        sphere(game, place, kQuarterTurn - u, {m, 1.2f * m, 0.12f}, steel, 0.35f);
        sphere(game, place, kQuarterTurn - u, {0.3f * m, 0.3f * m, 0.16f}, {1.0f, 0.85f, 0.4f}, 0.6f);
    }
}

// The hammer drops faster and faster onto its spot.
void pushHammer(Game& game, const WeaponStrike& strike) {
    // The floor of 0.01 guards the division when a strike has no delay.
    const float k = strike.timer / std::max(strike.delay, 0.01f);
    const float y = game.groundHeight(strike.position) + 0.6f + 12.0f * k * k;
    // Size factor of the hammer: a strike radius of 2 gives 0.9, and a tiny radius still leaves
    // 0.5 so the hammer stays visible.
    const float o = strike.radius * 0.2f + 0.5f;
    if (model(game, fx_model::Hammer, at(strike.position, y - 0.4f * o), 0.6f, glm::vec3(1.6f * o),
              {1.2f, 1.08f, 0.66f}, 0.1f))
        return;
    // The handle is centred 1.6 o above the head and the head is drawn at y itself, while the
    // model's origin is placed 0.4 o lower. All offsets scale with o, so the parts stay together
    // at any size.
    sphere(game, at(strike.position, y + 1.6f * o), 0.0f, {0.12f, 1.6f * o, 0.12f}, {0.55f, 0.4f, 0.25f}, 1.0f);
    sphere(game, at(strike.position, y), 0.6f, {1.3f * o, 0.8f * o, 0.8f * o}, {1.0f, 0.9f, 0.55f}, 0.9f);
}

// Four motes circle the zone, each rising from 0.2 m to 1.8 m while it shrinks away.
void pushConsecratedMotes(Game& game, const GroundZone& zone) {
    const float t = game.frameState.renderTime;
    // Overall mote size: full after the zone's first 0.2 s and shrinking over its last 0.5 s, with
    // 0.14 as the peak. In a long zone with 0.25 s left it is 0.07.
    const float m = std::min((zone.duration - zone.life) * 5.0f, 1.0f) * std::min(2.0f * zone.life, 1.0f) * 0.14f;
    for (int i = 0; i < 4; ++i) {
        const float u = static_cast<float>(i) * 1.5707964f + 0.8f * t;
        // The ring is at 0.7 of the radius, and the ground is sampled under each mote so the ring
        // follows uneven terrain.
        const glm::vec2 pos = zone.position + 0.7f * zone.radius * around(u);
        // Each mote is a quarter cycle ahead of the one before, so they are at different heights.
        // One cycle lasts 1 / 0.7, about 1.43 s, and since the size nears zero as c nears 1, the
        // jump back to the bottom is hard to see.
        const float c = fract(0.7f * t + 0.25f * static_cast<float>(i));
        sphere(game, at(pos, game.groundHeight(pos) + 0.2f + 1.6f * c), (1.0f - c) * m, {1.0f, 0.95f, 0.6f}, 1.0f);
    }
}

void pushSmokePuffs(Game& game, const GroundZone& zone) {
    const float t = game.frameState.renderTime;
    // The same quick fade-in as the motes, but the puffs take the whole last second to shrink
    // away.
    const float m = std::min((zone.duration - zone.life) * 5.0f, 1.0f) * std::min(zone.life, 1.0f);
    // A zone of radius 3 has puffs scaled 1.35 wide and 0.81 high at full size. Centred at 0.55 of
    // the radius, neighbours overlap into one bank.
    const float size = 0.45f * zone.radius * m;
    for (int i = 0; i < 6; ++i) {
        const float u = static_cast<float>(i) * kTwoPi / 6.0f + 0.5f * t;
        const glm::vec2 pos = zone.position + 0.55f * zone.radius * around(u);
        // Using u in the phase puts the six puffs at different points of the bob, between 0.4 and
        // 0.6 above the ground.
        const float h = game.groundHeight(pos) + 0.5f + 0.1f * engine::detSinf(2.0f * t + u);
        sphere(game, at(pos, h), u, {size, 0.6f * size, size}, {0.42f, 0.406f, 0.525f}, 0.0f);
    }
}

void pushWhirlwindAxes(Game& game, const HeroState& hero, float alpha) {
    if (hero.whirlTime <= 0.0f) return;
    const WeaponSlot& slot = hero.weapons[weapon::BloodyWhirlwind];
    const std::int32_t n = whirlAxeCount(hero.stats[stat::Multitude]);
    // At level 3 with an area factor of 1, evolved, the reach is (2.2 + 0.24) x 1.25 = 3.05, and
    // the axes are drawn at 0.9 of that, about 2.75.
    const float reach = whirlReach(areaFactor(hero), slot.level, slot.evolved);
    const glm::vec2 centre = heroEffectPosition(hero, alpha);
    const float h = heroDrawHeight(hero, alpha) + 0.9f;
    const glm::vec3 blood(0.9f, 0.25f, 0.2f);
    for (std::int32_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) * kTwoPi / static_cast<float>(n) + hero.whirlAngle;
        const glm::vec2 dir = around(u);
        const glm::vec3 end = at(centre + 0.9f * reach * dir, h);
        // A red streak runs from 0.4 outside the hero's centre to the axe, and shares its end
        // point so the two stay joined.
        drawBeamSegments(game, at(centre + 0.4f * dir, h), end, 0.12f, blood, 0.8f);
        if (!model(game, fx_model::Axe, end, engine::detAtan2(dir.y, dir.x), glm::vec3(1.1f), blood, 0.1f))
            sphere(game, end, -u, {0.35f, 0.08f, 0.45f}, {0.85f, 0.85f, 0.9f}, 0.5f);
    }
}

}  // namespace

// Runs as the last step of drawWeaponEffects. Each pass filters the shared record lists by kind,
// so a record whose kind neither half asks for is simply not drawn here.
void drawWeaponProjectiles(Game& game, float alpha) {
    // Like the first half, this depends on the kinds from Dart to Axe being numbered next to each
    // other and outside the first half's range; an overlap would send a projectile to both
    // switches.
    for (const PlayerProjectile& p : game.sim.playerProjectiles)
        if (p.kind >= projectile::Dart && p.kind <= projectile::Axe) pushSecondHalfProjectile(game, p, alpha);
    if (!game.sim.world.inTown)
        for (const HeroState& hero : game.sim.heroes)
            if (hero.joined && !hero.down) pushOrbitingShields(game, hero, alpha);
    for (const WeaponStrike& strike : game.sim.weaponStrikes)
        if (strike.kind == strike::Hammer) pushHammer(game, strike);
    for (const GroundZone& zone : game.sim.groundZones)
        if (zone.kind == ground_zone::Consecrated) pushConsecratedMotes(game, zone);
    // These puffs are a fallback, so they are pushed only when the smoke program is missing.
    if (!game.gpu.smokeLoaded)
        for (const GroundZone& zone : game.sim.groundZones)
            if (zone.kind == ground_zone::Smoke) pushSmokePuffs(game, zone);
    if (!game.sim.world.inTown)
        for (const HeroState& hero : game.sim.heroes)
            if (hero.joined && !hero.down) pushWhirlwindAxes(game, hero, alpha);
}

}  // namespace game
