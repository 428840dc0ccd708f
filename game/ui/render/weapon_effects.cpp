// The weapon effects of one frame, first half: daggers to totem bolts in flight, meteors, bone
// totems, the tornado debris, rune mines, moon beams, death marks, chain lashes and ice spikes;
// and the beam spindle every glowing line is made of. Everything becomes an instance of an
// effect model or of the unit sphere; a model that did not load is replaced by spheres. Only
// the simulation records are read.
#include <algorithm>

#include "engine/gfx/draw_math.h"
#include "engine/math/det_math.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/weapon_effects.h"
#include "game/ui/render/weapon_effects_shapes.h"

namespace game {

using namespace weapon_fx;

namespace {

// One projectile of the kinds Dagger to TotemBolt.
void pushFirstHalfProjectile(Game& game, const PlayerProjectile& p, float alpha) {
    // The clock for effects that animate independently of the projectile's age, here the wisp's
    // bob and the rune's spin.
    const float t = game.frameState.renderTime;
    // Alpha blends the last two simulation steps: 0 gives the previous position, 1 the current
    // one. The ground is then sampled at this blended point, so the height matches the place
    // drawn.
    const glm::vec2 pos = lerp2(p.prevPosition, p.position, alpha);
    const float g = game.groundHeight(pos);
    const float yaw = flightYaw(p.dir);
    switch (p.kind) {
        case projectile::Dagger: {
            const glm::vec3 colour(0.85f, 0.9f, 1.0f);
            const glm::vec3 place = at(pos, g + 0.9f);
            // The helper returns false without having added anything, so the sphere stands in for
            // the model and never doubles it. Evolving enlarges only the model; the fallback keeps
            // one size.
            if (!model(game, fx_model::Dagger, place, yaw, glm::vec3(p.evolved ? 1.6f : 1.35f), colour, 0.1f))
                sphere(game, place, yaw, {0.12f, 0.12f, 0.62f}, colour, 1.0f);
            break;
        }
        case projectile::Boomerang: {
            const float r = p.radius * 1.3f;
            const glm::vec3 colour(0.95f, 0.92f, 0.8f);
            const glm::vec3 place = at(pos, g + 0.9f);
            // The spin follows the projectile's own age at 20 radians a second, a little over
            // three turns, so boomerangs thrown at different times are out of step.
            const float spin = p.age * 20.0f;
            if (!model(game, fx_model::Boomerang, place, spin, glm::vec3(1.5f * r), colour, 0.1f)) {
                sphere(game, place, spin, {r, 0.12f, 0.3f * r}, colour, 0.35f);
                // A second bar a quarter turn from the first completes the cross that stands in
                // for the model.
                sphere(game, place, spin + kQuarterTurn, {r, 0.12f, 0.3f * r}, colour, 0.35f);
            }
            break;
        }
        case projectile::Wisp: {
            // The wisp bobs between 0.95 and 1.25 above the ground. Adding pos.x to the phase
            // keeps wisps at different x from bobbing in unison.
            const float h = g + 1.1f + 0.15f * engine::detSinf(8.0f * t + pos.x);
            sphere(game, at(pos, h), 0.34f, {0.35f, 0.95f, 1.0f}, 1.0f);
            // A smaller, dimmer sphere placed against the flight direction gives the wisp a tail.
            // No effect model is tried for this kind.
            sphere(game, at(pos - 0.35f * p.dir, h), 0.2f, {0.28f, 0.76f, 0.8f}, 1.0f);
            break;
        }
        case projectile::Rune: {
            const float s = p.radius * 2.2f;
            const glm::vec3 core(1.0f, 0.8f, 0.95f);
            // The pale core is pushed in both branches, but its size depends on which body
            // surrounds it: 0.2 s inside the model, 0.35 s over the flat fallback disc.
            if (model(game, fx_model::Rune, at(pos, g + 0.8f), 3.0f * t, glm::vec3(s), {1.3f, 0.455f, 1.04f}, 0.15f)) {
                sphere(game, at(pos, g + 0.85f), 0.2f * s, core, 1.0f);
            } else {
                sphere(game, at(pos, g + 0.8f), 6.0f * t, {s, 0.08f, s}, {1.0f, 0.35f, 0.8f}, 1.0f);
                sphere(game, at(pos, g + 0.85f), 0.35f * s, core, 1.0f);
            }
            break;
        }
        case projectile::Spear: {
            const float w = p.evolved ? 0.22f : 0.16f;
            const glm::vec3 place = at(pos, g + 1.0f);
            // Only the thickness follows w: an evolved spear gets 7 x 0.22 = 1.54 across instead
            // of 1.12, while the scale along the flight stays 1.05.
            if (!model(game, fx_model::Spear, place, yaw, {7.0f * w, 7.0f * w, 1.05f}, {1.2f, 1.104f, 0.6f}, 0.1f)) {
                sphere(game, place, yaw, {w, w, 2.2f}, {1.0f, 0.92f, 0.5f}, 1.0f);
                // A bright tip, thicker than the shaft, sits ahead along the flight direction so
                // the fallback shows which way it points.
                sphere(game, at(pos + p.dir, g + 1.0f), yaw, {1.8f * w, 1.8f * w, 0.5f}, {1.0f, 1.0f, 0.85f}, 1.0f);
            }
            break;
        }
        case projectile::TotemBolt: {
            const glm::vec3 colour(1.0f, 0.78f, 0.4f);
            const glm::vec3 place = at(pos, g + 1.4f);
            if (!model(game, fx_model::BoneShard, place, yaw, glm::vec3(1.4f), colour, 0.15f))
                sphere(game, place, yaw, {0.18f, 0.18f, 0.5f}, colour, 1.0f);
            break;
        }
        default: break;
    }
}

void pushMeteor(Game& game, const WeaponStrike& strike) {
    // The share of the delay still on the timer: 1 puts the rock at its highest, 0 at the strike
    // point. The floor of 0.01 keeps a zero delay from dividing by zero.
    const float k = strike.timer / std::max(strike.delay, 0.01f);
    const float s = strike.radius * 0.25f + 0.35f;
    const float g = game.groundHeight(strike.position);
    // The rock comes in on a slant. At k = 0.5 it is (1.25, -0.75) off the strike point and 7.5
    // above the ground; at k = 0 the sideways offset is gone and it is 0.5 up.
    const glm::vec2 rock = strike.position + glm::vec2(2.5f * k, -1.5f * k);
    const glm::vec3 place = at(rock, g + 0.5f + 14.0f * k);
    // This offset has the same x to z ratio as the approach slant (0.5 to -0.3, like 2.5 to -1.5),
    // so the glow sits behind and above the rock on the side it came from.
    const glm::vec3 glowPlace = at(rock + glm::vec2(0.5f, -0.3f), g + 1.6f + 14.0f * k);
    const glm::vec3 fire(1.0f, 0.3f, 0.12f);
    const glm::vec3 trail(1.0f, 0.7f, 0.3f);
    if (model(game, fx_model::Meteor, place, 3.0f * game.frameState.renderTime, glm::vec3(1.6f * s), glm::vec3(1.0f), 0.1f)) {
        sphere(game, glowPlace, 0.7f * s, fire, 1.0f);
        sphere(game, at(rock + glm::vec2(1.0f, -0.6f), g + 2.6f + 14.0f * k), 0.45f * s, trail, 1.0f);
    } else {
        // Without the model the fire colour moves to the rock itself and the trail colour to the
        // nearer glow, so two spheres are enough here instead of the model and two glows.
        sphere(game, place, s, fire, 1.0f);
        sphere(game, glowPlace, 0.55f * s, trail, 1.0f);
    }
}

// The two ramps in r are multiplied, so a totem whose whole life is very short never reaches full
// height. With maxLife 10, a life of 9.9 gives 0.4 x 1 and a life of 0.2 gives 1 x 0.4.
void pushTotem(Game& game, const Totem& totem) {
    // It rises in 0.25 s and sinks in its last 0.5 s.
    const float r = std::min((totem.maxLife - totem.life) * 4.0f, 1.0f) * std::min(2.0f * totem.life, 1.0f);
    const float g = game.groundHeight(totem.position);
    const glm::vec3 bone(1.0f, 0.78f, 0.4f);
    // The model keeps its size and slides vertically: at r = 0 it is 1.8 below the ground, at r =
    // 1 it stands on it.
    if (model(game, fx_model::Totem, at(totem.position, g - (1.0f - r) * 1.8f), 0.0f, glm::vec3(1.0f), bone, 0.0f))
        return;
    // The fallback grows instead of sliding. The post's centre height is half its vertical scale
    // at every r, and the head rides above it at 1.55 r.
    sphere(game, at(totem.position, g + 0.7f * r), 0.0f, {0.32f, 1.4f * r, 0.32f}, {0.82f, 0.78f, 0.68f}, 0.0f);
    sphere(game, at(totem.position, g + 1.55f * r), 2.0f * game.frameState.renderTime, glm::vec3(0.36f), bone, 1.0f);
}

void pushMine(Game& game, const RuneMine& mine) {
    const bool arming = mine.armTimer > 0.0f;
    // An arming mine is dimmed through its colour: c scales all three channels, from 0.35 up to
    // 1.2 once armed. The fallback sphere keeps its colour and shows the same change through its
    // glow.
    const float c = arming ? 0.35f : 1.2f;
    const float g = game.groundHeight(mine.position);
    // The yaw comes from the mine's x position, so neighbours face different ways and a mine keeps
    // its heading from frame to frame without storing one.
    if (model(game, fx_model::Mine, at(mine.position, g), 3.0f * mine.position.x, glm::vec3(1.1f),
              {c, 0.82f * c, 0.25f * c}, 0.0f))
        return;
    sphere(game, at(mine.position, g + 0.08f), game.frameState.renderTime, {0.42f, 0.12f, 0.42f}, {1.0f, 0.82f, 0.25f},
           arming ? 0.3f : 1.0f);
}

void pushMoonbeams(Game& game, const HeroState& hero, float alpha) {
    const WeaponSlot& slot = hero.weapons[weapon::Moonbeam];
    // Both tests are needed: the slot must hold the weapon and the beam must be shining. Past this
    // point the level is at least 1, which the reach formula expects since it uses level - 1.
    if (slot.level < 1 || hero.moonbeamTime <= 0.0f) return;
    const std::int32_t n = moonbeamCount(hero.stats[stat::Multitude], slot.evolved);
    const float reach = moonbeamReach(areaFactor(hero), slot.level, slot.evolved);
    const glm::vec2 centre = heroEffectPosition(hero, alpha);
    const float h = heroDrawHeight(hero, alpha) + 1.0f;
    const glm::vec3 blue(0.75f, 0.88f, 1.0f);
    for (std::int32_t i = 0; i < n; ++i) {
        // Beams are spread evenly over the full turn and rotate together with moonbeamAngle. With
        // three beams they stand 2.094 radians apart.
        const float u = static_cast<float>(i) * kTwoPi / static_cast<float>(n) + hero.moonbeamAngle;
        const glm::vec2 dir = around(u);
        const glm::vec3 from = at(centre + 0.5f * dir, h);
        const glm::vec3 to = at(centre + reach * dir, h);
        // Each beam is two spindles on the same line, a wide blue one and a thin white one that
        // reads as its core. They start 0.5 out from the hero's centre.
        drawBeamSegments(game, from, to, 0.24f, blue, 1.0f);
        drawBeamSegments(game, from, to, 0.1f, glm::vec3(1.0f), 1.0f);
        sphere(game, to, 0.4f, blue, 1.0f);
    }
}

void pushDeathMarks(Game& game, float alpha) {
    const float t = game.frameState.renderTime;
    for (const EnemyState& enemy : game.sim.enemies) {
        // Enemies with no hit points left can still be in the list, so the mark is dropped for
        // them even while their vulnerable time runs.
        if (enemy.vulnerableTime <= 0.0f || enemy.hp <= 0.0f) continue;
        const glm::vec2 pos = lerp2(enemy.prevPosition, enemy.position, alpha);
        // A kind outside the table is treated as kind 0, so the height lookup never gets an index
        // past the last entry.
        const std::uint8_t kind = enemy.kind < kEnemyKindCount ? enemy.kind : 0;
        const float h = game.groundHeight(pos) + enemyKindInfo(kind).height + 0.35f;
        // The mark pulses between 0.15 and 0.25; the enemy's id shifts the phase so a marked crowd
        // does not pulse as one.
        const float size = 0.2f + 0.05f * engine::detSinf(10.0f * t + static_cast<float>(enemy.id));
        sphere(game, at(pos, h), size, {1.19f, 0.168f, 0.42f}, 1.0f);
    }
}

// The spiked chain shoots out over the first quarter of its life, its links thinning as it ages.
void pushLash(Game& game, const CombatEffect& effect) {
    const float f = effect.age / effect.life;
    // At f = 0.1 the reach is 0.4, so five of the fourteen links are drawn (5/14 = 0.357, 6/14 =
    // 0.429). From f = 0.25 all of them are.
    const float reach = std::min(4.0f * f, 1.0f);
    const float w = 0.2f * (1.0f - f);
    const float yaw = flightYaw(effect.to);
    for (int i = 0; i < 14; ++i) {
        const float p = static_cast<float>(i + 1) / 14.0f;
        if (p > reach) break;
        // Here the record's to field is a direction, not an end point: it is scaled by size for
        // the length and also gives the yaw.
        const glm::vec2 link = effect.from + p * effect.size * effect.to;
        const float h = game.groundHeight(link) + 0.8f + 0.15f * engine::detSinf(12.0f * p + 20.0f * f);
        // Alternate links are turned 0.6 radians to either side of the chain's direction, which
        // gives the zigzag look.
        sphere(game, at(link, h), yaw + (i % 2 == 1 ? 0.6f : -0.6f), {w, w, 2.2f * w}, {0.9f, 0.35f, 0.3f}, 0.8f);
    }
}

void pushIceBurst(Game& game, const CombatEffect& effect) {
    const float f = effect.age / effect.life;
    // Height factor: it climbs to 1.3 in the first fifth of the life, then falls linearly to 0.
    // Both f = 0.1 and f = 0.6 give 0.65.
    const float e = (f < 0.2f ? f / 0.2f : 1.0f - (f - 0.2f) / 0.8f) * 1.3f;
    const glm::vec2 c = effect.from;
    const float g = game.groundHeight(c);
    const glm::vec3 ice(0.55f, 0.9f, 1.0f);
    // The floor of 0.01 keeps the vertical scale above zero at both ends of the life, where e is 0
    // and the matrix would collapse to a flat one.
    if (model(game, fx_model::IceSpike, at(c, g), 7.0f * c.x, {1.0f, std::max(e, 0.01f), 1.0f}, ice, 0.1f)) return;
    // Three spikes of unequal height replace the model; their centres rise with e, so the cluster
    // grows up from the ground.
    sphere(game, at(c, g + 0.5f * e), 0.0f, {0.28f, e, 0.28f}, ice, 0.5f);
    sphere(game, at(c + glm::vec2(0.25f, 0.1f), g + 0.3f * e), 0.5f, {0.18f, 0.6f * e, 0.18f}, ice, 0.5f);
    sphere(game, at(c + glm::vec2(-0.2f, 0.2f), g + 0.25f * e), 1.0f, {0.16f, 0.5f * e, 0.16f}, ice, 0.5f);
}

}  // namespace

glm::vec2 heroEffectPosition(const HeroState& hero, float alpha) {
    return lerp2(hero.prevPosition, hero.position, alpha);
}

// Entry point for the frame's weapon effects. It only pushes instances into the batches, and it
// runs the second half itself at the end, so a caller must not call drawWeaponProjectiles as well
// or those effects are pushed twice.
void drawWeaponEffects(Game& game, float alpha) {
    // The range test relies on the numeric order of the kinds. A new kind numbered inside the
    // range reaches the switch but draws nothing until it has a case there.
    for (const PlayerProjectile& p : game.sim.playerProjectiles)
        if (p.kind >= projectile::Dagger && p.kind <= projectile::TotemBolt) pushFirstHalfProjectile(game, p, alpha);
    for (const WeaponStrike& strike : game.sim.weaponStrikes)
        if (strike.kind == strike::Meteor) pushMeteor(game, strike);
    for (const Totem& totem : game.sim.totems) pushTotem(game, totem);
    pushTornadoDebris(game, alpha);
    for (const RuneMine& mine : game.sim.runeMines) pushMine(game, mine);
    // Effects bound to a hero are left out in town, and for heroes who have not joined or are
    // down.
    if (!game.sim.world.inTown)
        for (const HeroState& hero : game.sim.heroes)
            if (hero.joined && !hero.down) pushMoonbeams(game, hero, alpha);
    pushDeathMarks(game, alpha);
    for (const CombatEffect& effect : game.sim.combatEffects) {
        if (effect.kind == combat_effect::Lash) pushLash(game, effect);
        if (effect.kind == combat_effect::IceBurst) pushIceBurst(game, effect);
    }
    drawWeaponProjectiles(game, alpha);
}

void drawBeamSegments(Game& game, const glm::vec3& a, const glm::vec3& b, float width, const glm::vec3& colour,
                      float glow) {
    // The spindle of the plain beams: as long as the segment, as thick as the width, with a
    // right-handed frame so the sphere keeps its outward faces.
    glm::mat4 matrix;
    // The matrix is filled in by beamMatrix and has no value before that, so it may be read only
    // when the call returns true; otherwise the segment is skipped.
    if (engine::beamMatrix(a, b, width, matrix)) pushSphereInstance(game, matrix, colour, glow);
}

}  // namespace game
