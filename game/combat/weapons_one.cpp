// The fire rules of weapons 0 to 13 that throw things or hit around the hero: the crossbow, the
// spinning skulls, the plague circle, the storm's wrath, the daggers, the bone boomerang and the
// will-o'-wisps. The swept blades (sword, chain, moon beam) are in weapons_one_sweeps.cpp and the
// weapons that leave objects in the world in weapons_one_objects.cpp.
//
// Everything here runs in the fixed step: every random number is a combat-stream draw in the
// order written, and every angle goes through the deterministic sine and arctangent.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/combat/weapons_one_levels.h"
#include "game/core/game.h"

namespace game {
namespace {

// A skull's touch: an enemy it has not hit in the last 0.45 s and whose body it overlaps takes
// the hit, pushed away from the skull.
struct OrbitHit {
    Game& game;
    glm::vec2 centre;
    float radius;
    float damage;
    void operator()(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
        if (e.orbitHitCooldown > 0.0f) return;
        const EnemyReach reach = enemyReach(e, centre, radius);
        if (!reach.within()) return;
        glm::vec2 dir(0.0f, 0.0f);
        if (reach.distance2 > 0.000001f) {
            const float d = std::sqrt(reach.distance2);
            dir = glm::vec2(reach.offset.x / d, reach.offset.y / d);
        }
        if (game.damageEnemy(e, damage, dir, 0.35f, false)) e.orbitHitCooldown = 0.45f;
    }
};

}  // namespace

void fireCrossbow(Game& game, HeroState& hero, WeaponSlot& slot) {
    // The nearest living enemy within 13 m by a scan in list order: a later one only replaces the
    // held one when strictly nearer, so equal distances keep the lower index.
    std::int32_t target = -1;
    float best = 169.0f;
    for (std::size_t i = 0; i < game.sim.enemies.size(); ++i) {
        const EnemyState& e = game.sim.enemies[i];
        if (e.hp <= 0.0f) continue;
        const float dx = e.position.x - hero.position.x;
        const float dz = e.position.y - hero.position.y;
        const float d2 = dx * dx + dz * dz;
        if (d2 < best) {
            best = d2;
            target = static_cast<std::int32_t>(i);
        }
    }
    if (target < 0) {
        slot.cooldown = 0.0f;
        return;
    }

    const FireLevels f = fireLevels(hero, slot);
    const glm::vec2 aim =
        dirOr(hero.position, game.sim.enemies[static_cast<std::size_t>(target)].position, hero.facing);
    const float theta = engine::detAtan2(aim.y, aim.x);
    const std::int32_t n = f.multitude + countIf(f.evolved) + countIf(f.level > 4) + countIf(f.level > 2);
    const float speed = f.evolved ? 18.0f : 14.0f;
    float damage = heroDamageFactor(hero) * (7.5f + 2.25f * f.above1);
    if (f.evolved) damage = damage * 1.3f;
    const std::int32_t pierce =
        3 * countIf(f.evolved) + countIf(f.level > 3) + countIf(f.level > 1) + hero.items[item::Quiver];

    // n + 1 bolts, 10 degrees apart, centred on the target.
    const float half = static_cast<float>(n) * 0.5f;
    for (std::int32_t i = 0; i <= n; ++i) {
        PlayerProjectile bolt;
        bolt.dir = angleDir(theta + (static_cast<float>(i) - half) * (10.0f * kRadiansPerDegree));
        bolt.position = hero.position + bolt.dir * 0.6f;
        bolt.prevPosition = bolt.position;
        bolt.speed = speed;
        bolt.damage = damage;
        bolt.life = 13.0f / speed + 0.3f;
        bolt.pierce = pierce;
        bolt.radius = 0.25f;
        bolt.ricochets = hero.items[item::Ricochet];
        bolt.owner = game.sim.attackingHero;
        bolt.kind = projectile::Bolt;
        bolt.evolved = 0;
        if (!spawnPlayerProjectile(game, bolt)) break;
    }

    game.playSfxAt(engine::SfxId::Shoot, hero.position.x, hero.position.y, 0.45f, 0.08f);
    slot.cooldown = hero.weaponCooldownFactor() * 0.8f;
    if (f.evolved) slot.cooldown = slot.cooldown * 0.5f;
}

void updateSpinningSkulls(Game& game, HeroState& hero, float dt) {
    const WeaponSlot& slot = hero.weapons[weapon::SpinningSkulls];
    const FireLevels f = fireLevels(hero, slot);
    hero.skullPhase = hero.skullPhase + (f.evolved ? 3.8f : 2.6f) * dt;

    float damage = heroDamageFactor(hero) * (12.0f + 4.5f * f.above1);
    if (f.evolved) damage = damage * 1.5f;
    const float radius = f.evolved ? 0.7f : 0.55f;
    const std::int32_t n = f.multitude + countIf(f.level > 4) + countIf(f.level > 2) + (f.evolved ? 4 : 2);
    float orbit = areaFactor(hero) * (3.2f + 0.2f * f.above1);
    if (f.evolved) orbit = orbit * 1.25f;

    for (std::int32_t i = 0; i < n; ++i) {
        const float angle = hero.skullPhase + static_cast<float>(i) * kWeaponTwoPi / static_cast<float>(n);
        const glm::vec2 centre = hero.position + angleDir(angle) * orbit;
        OrbitHit visitor{game, centre, radius, damage};
        game.sim.grid.enemyGrid.forEachNear(centre, radius + kEnemyReachMargin, visitor);
    }
}

void firePlagueCircle(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireLevels f = fireLevels(hero, slot);
    float g = heroDamageFactor(hero) * (5.6f + 2.8f * f.above1);
    if (f.evolved) g = g * 1.6f;
    float radius = areaFactor(hero) * (2.3f + 0.3f * f.above1);
    if (f.evolved) radius = radius * 1.4f;

    game.sim.hitContext = HitContext{};
    game.sim.hitContext.poisonTime = 3.0f;
    game.sim.hitContext.poisonDps = 0.6f * g;
    if (hero.unions[weapon_union::BlazingPlague] != 0) {
        game.sim.hitContext.burnTime = 2.0f;
        game.sim.hitContext.burnDps = 0.5f * g;
    }
    const std::int32_t m = game.damageEnemiesInRadius(hero.position, radius, g, 0.15f);
    game.sim.hitContext = HitContext{};

    if (m > 0) {
        // The evolved circle feeds on what it touches: at most five enemies count.
        if (f.evolved) hero.hp = std::min(hero.hp + 0.4f * static_cast<float>(std::min(m, 5)), hero.maxHp);
        hero.auraPulse = 1.0f;
    }
    slot.cooldown = hero.weaponCooldownFactor() * 0.7f / (1.0f + 0.3f * static_cast<float>(f.multitude));
}

void fireStormsWrath(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireLevels f = fireLevels(hero, slot);
    const std::int32_t n = f.multitude + (f.level - 1) / 2 + 1;
    float radius = areaFactor(hero) * 1.1f;
    if (f.evolved) radius = radius * 1.4f;
    const float damage = heroDamageFactor(hero) * (12.6f + 4.9f * f.above1);
    const std::int32_t jumps = hero.items[item::Conductor] + (f.evolved ? 3 : 0);

    // Every strike and every jump sets burning enemies off.
    game.sim.hitContext = HitContext{};
    game.sim.hitContext.detonateBurning = 1;
    std::int32_t strikes = 0;
    for (std::int32_t s = 0; s < n; ++s) {
        const std::int32_t target = game.randomEnemyNear(hero.position, 12.0f);
        if (target < 0) break;
        ++strikes;
        const glm::vec2 at = game.sim.enemies[static_cast<std::size_t>(target)].position;
        game.damageEnemiesInRadius(at, radius, damage, 0.2f);
        game.playSfxAt(engine::SfxId::Lightning, at.x, at.y, 0.6f, 0.08f);
        addCombatEffect(game, combat_effect::LightningBolt, at, at, 0.25f, radius);

        // The bolt jumps on to a random enemy near where it last struck; that may be the one it
        // has just hit.
        glm::vec2 current = at;
        for (std::int32_t j = 0; j < jumps; ++j) {
            const std::int32_t next = game.randomEnemyNear(current, 4.5f);
            if (next < 0) break;
            const glm::vec2 to = game.sim.enemies[static_cast<std::size_t>(next)].position;
            game.damageEnemiesInRadius(to, 0.7f * radius, 0.7f * damage, 0.1f);
            addCombatEffect(game, combat_effect::ChainArc, current, to, 0.2f, 0.7f * radius);
            current = to;
        }
    }
    game.sim.hitContext = HitContext{};

    if (strikes > 0) {
        slot.cooldown = hero.weaponCooldownFactor() * 1.8f;
        if (f.evolved) slot.cooldown = slot.cooldown * 0.6f;
    } else {
        slot.cooldown = 0.2f;
    }
}

void fireDaggers(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireLevels f = fireLevels(hero, slot);
    std::int32_t n = countIf(f.level > 1) + countIf(f.level > 3) + f.multitude + 1;
    if (f.evolved) n = n * 2;
    glm::vec2 forward(0.0f, -1.0f);
    const float f2 = hero.facing.x * hero.facing.x + hero.facing.y * hero.facing.y;
    if (f2 > 0.0001f) {
        const float len = std::sqrt(f2);
        forward = glm::vec2(hero.facing.x / len, hero.facing.y / len);
    }
    const glm::vec2 side(-forward.y, forward.x);

    // A fan side by side along the facing, 3 degrees apart.
    for (std::int32_t i = 0; i < n; ++i) {
        const float l = static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f;
        spawnDagger(game, game.sim.attackingHero, hero.position + side * (0.3f * l),
                    rotate2d(forward, l * (3.0f * kRadiansPerDegree)), f.evolved, 1.0f);
    }
    // Evolved, as many again are thrown backwards, 4 degrees apart.
    if (f.evolved) {
        const std::int32_t back = n / 2;
        for (std::int32_t i = 0; i < back; ++i) {
            const float k = static_cast<float>(i) - static_cast<float>(back - 1) * 0.5f;
            spawnDagger(game, game.sim.attackingHero, hero.position - side * (0.3f * k),
                        rotate2d(-forward, k * (4.0f * kRadiansPerDegree)), true, 1.0f);
        }
    }

    game.playSfxAt(engine::SfxId::Shoot, hero.position.x, hero.position.y, 0.25f, 0.2f);
    slot.cooldown = hero.weaponCooldownFactor() * 0.55f;
    if (f.evolved) slot.cooldown = slot.cooldown * 0.8f;
}

void fireBoneBoomerang(Game& game, HeroState& hero, WeaponSlot& slot) {
    const std::int32_t target = nearestEnemyIndex(game, hero.position, 10.0f);
    if (target < 0) {
        slot.cooldown = 0.2f;
        return;
    }

    const FireLevels f = fireLevels(hero, slot);
    const glm::vec2 aim =
        dirOr(hero.position, game.sim.enemies[static_cast<std::size_t>(target)].position, hero.facing);
    const std::int32_t n = countIf(f.level > 4) + countIf(f.level > 2) + f.multitude;
    const float speed = f.evolved ? 17.0f : 15.0f;
    float damage = heroDamageFactor(hero) * (18.0f + 6.0f * f.above1);
    if (f.evolved) damage = damage * 1.5f;
    const float radius = std::sqrt(areaFactor(hero)) * (f.evolved ? 0.8f : 0.45f);

    // n + 1 boomerangs, 28 degrees apart, centred on the target.
    const float half = static_cast<float>(n) * 0.5f;
    for (std::int32_t i = 0; i <= n; ++i) {
        PlayerProjectile boomerang;
        boomerang.dir = rotate2d(aim, (static_cast<float>(i) - half) * (28.0f * kRadiansPerDegree));
        boomerang.position = hero.position + boomerang.dir * 0.6f;
        boomerang.prevPosition = boomerang.position;
        boomerang.speed = speed;
        boomerang.launchSpeed = speed;
        boomerang.param = f.evolved ? 0.7f : 0.55f;
        boomerang.life = 4.0f;
        boomerang.pierce = 999;
        boomerang.damage = damage;
        boomerang.radius = radius;
        boomerang.owner = game.sim.attackingHero;
        boomerang.kind = projectile::Boomerang;
        boomerang.evolved = f.evolved ? 1 : 0;
        if (!spawnPlayerProjectile(game, boomerang)) break;
    }

    game.playSfxAt(engine::SfxId::Slash, hero.position.x, hero.position.y, 0.35f, 0.2f);
    slot.cooldown = hero.weaponCooldownFactor() * 1.4f;
}

void fireWillOWisps(Game& game, HeroState& hero, WeaponSlot& slot) {
    const FireLevels f = fireLevels(hero, slot);
    const std::int32_t n = f.multitude + countIf(f.level > 2) + countIf(f.level > 4) + (f.evolved ? 4 : 2);
    const float base = engine::detAtan2(hero.facing.y, hero.facing.x);
    for (std::int32_t i = 0; i < n; ++i) {
        const float angle = base + static_cast<float>(i) * kWeaponTwoPi / static_cast<float>(n);
        spawnWisp(game, game.sim.attackingHero, hero.position, angleDir(angle), f.evolved);
    }
    slot.cooldown = hero.weaponCooldownFactor() * 1.6f;
}

}  // namespace game
