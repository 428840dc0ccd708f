// The fire rules of the weapons that leave something in the world to do their work: hellfire's
// burning pools, the meteor shower's delayed strikes, the bone totems and the shadow twisters.
// Each list's cap is tested before anything is drawn for a new record, and a full list still
// costs the weapon its cool-down.
#include <cstddef>
#include <cstdint>

#include "engine/math/det_math.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/combat/weapons_one_levels.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {

void fireHellfire(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireLevels f = fireLevels(hero, slot);
    const std::int32_t n = countIf(f.level > 2) + countIf(f.level > 4) + f.multitude + 1;
    float life = 3.0f + 0.4f * f.above1;
    if (f.evolved) life = life * 1.5f;
    float radius = areaFactor(hero) * (1.3f + 0.1f * f.above1);
    if (f.evolved) radius = radius * 1.6f;
    float damage = heroDamageFactor(hero) * (3.6f + 1.45f * f.above1);
    if (f.evolved) damage = damage * 1.4f;

    for (std::int32_t i = 0; i < n && game.sim.fireZones.size() < kMaxFireZoneCount; ++i) {
        // A flask flies at a random enemy within 10 m, else to a random spot 2 to 5 m away.
        glm::vec2 at;
        const std::int32_t target = game.randomEnemyNear(hero.position, 10.0f);
        if (target >= 0) {
            at = game.sim.enemies[static_cast<std::size_t>(target)].position;
        } else {
            const float u1 = randomUnit(game.sim.combatRng);
            const float u2 = randomUnit(game.sim.combatRng);
            at = hero.position + angleDir(kWeaponTwoPi * u1) * (2.0f + 3.0f * u2);
        }
        FireZone zone;
        zone.position = at;
        zone.life = life;
        zone.maxLife = life;
        zone.radius = radius;
        zone.damage = damage;
        zone.tickTimer = 0.0f;
        zone.owner = game.sim.attackingHero;
        addFireZone(game, zone);
        game.playSfxAt(engine::SfxId::Fire, at.x, at.y, 0.5f, 0.08f);
        addCombatEffect(game, combat_effect::Ring, at, at, 0.3f, radius);
    }
    slot.cooldown = hero.weaponCooldownFactor() * 2.6f;
}

void fireMeteorShower(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireLevels f = fireLevels(hero, slot);
    const std::int32_t n = countIf(f.level > 2) + countIf(f.level > 4) + countIf(f.evolved) + f.multitude + 1;
    float radius = areaFactor(hero) * (2.0f + 0.15f * f.above1);
    if (f.evolved) radius = radius * 1.35f;
    float damage = heroDamageFactor(hero) * (22.0f + 9.0f * f.above1);
    if (f.evolved) damage = damage * 1.3f;

    // Each meteor falls on a random enemy within 13 m, a little later than the one before.
    std::int32_t placed = 0;
    while (placed < n) {
        if (game.sim.weaponStrikes.size() >= kMaxMeteorStrikes) break;
        const std::int32_t target = game.randomEnemyNear(hero.position, 13.0f);
        if (target < 0) break;
        WeaponStrike meteor;
        meteor.position = game.sim.enemies[static_cast<std::size_t>(target)].position;
        meteor.timer = 0.75f + 0.12f * static_cast<float>(placed);
        meteor.delay = meteor.timer;
        meteor.radius = radius;
        meteor.damage = damage;
        meteor.owner = game.sim.attackingHero;
        meteor.kind = strike::Meteor;
        meteor.evolved = f.evolved ? 1 : 0;
        addWeaponStrike(game, meteor);
        ++placed;
    }

    if (placed > 0) {
        slot.cooldown = hero.weaponCooldownFactor() * 3.4f;
        if (f.evolved) slot.cooldown = slot.cooldown * 0.7f;
    } else {
        slot.cooldown = 0.3f;
    }
}

void fireBoneTotem(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireLevels f = fireLevels(hero, slot);
    const std::int32_t limit = countIf(f.evolved) + f.multitude + 1;

    // At the limit the owner's totem with the least life left makes room (the first of equals);
    // other heroes' totems are not counted and not touched.
    std::int32_t owned = 0;
    std::size_t weakest = game.sim.totems.size();
    for (std::size_t i = 0; i < game.sim.totems.size(); ++i) {
        if (game.sim.totems[i].owner != game.sim.attackingHero) continue;
        ++owned;
        if (weakest == game.sim.totems.size() || game.sim.totems[i].life < game.sim.totems[weakest].life) weakest = i;
    }
    if (owned >= limit && weakest < game.sim.totems.size()) {
        game.sim.totems[weakest] = game.sim.totems.back();
        game.sim.totems.pop_back();
    }

    glm::vec2 at = hero.position + hero.facing * 1.3f;
    game.keepInWalkable(at, 4.0f);
    game.propBlocks(at, 0.4f);
    Totem totem;
    totem.position = at;
    totem.life = static_cast<float>(f.level) + 9.0f;
    totem.maxLife = totem.life;
    totem.fireTimer = 0.3f;
    totem.lightningTimer = 1.0f;
    totem.owner = game.sim.attackingHero;
    totem.evolved = f.evolved ? 1 : 0;
    game.sim.totems.push_back(totem);

    game.playSfxAt(engine::SfxId::Shrine, at.x, at.y, 0.3f, 0.15f);
    slot.cooldown = hero.weaponCooldownFactor() * 6.0f;
}

void fireShadowTwister(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireLevels f = fireLevels(hero, slot);
    const std::int32_t n = countIf(f.level > 3) + f.multitude + 1;
    float life = 4.5f + 0.3f * f.above1;
    if (f.evolved) life = life * 1.4f;
    float radius = areaFactor(hero) * (1.6f + 0.12f * f.above1);
    if (f.evolved) radius = radius * 1.5f;
    float damage = heroDamageFactor(hero) * (6.0f + 2.5f * f.above1);
    if (f.evolved) damage = damage * 1.4f;

    for (std::int32_t i = 0; i < n && game.sim.tornadoes.size() < kMaxTornadoes; ++i) {
        const float u = randomUnit(game.sim.combatRng);
        const float a = kWeaponTwoPi * u;
        const glm::vec2 out = angleDir(a);
        Tornado tornado;
        tornado.position = hero.position + out * 2.0f;
        tornado.prevPosition = tornado.position;
        tornado.velocity = out * 2.4f;
        tornado.life = life;
        tornado.maxLife = life;
        tornado.radius = radius;
        tornado.damage = damage;
        tornado.damageTimer = 0.0f;
        tornado.wanderTimer = 0.6f;
        tornado.wispTimer = 0.5f;
        tornado.heading = a;
        tornado.owner = game.sim.attackingHero;
        tornado.evolved = f.evolved ? 1 : 0;
        addTornado(game, tornado);
    }
    slot.cooldown = hero.weaponCooldownFactor() * 5.5f;
}

}  // namespace game
