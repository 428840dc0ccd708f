// One living hero's weapons in one step: the cool-downs, the weapons that act every step, the fire
// routine of every weapon whose cool-down ran out, and the attack pose it asks for.
#include <algorithm>
#include <cstddef>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"

namespace game {
namespace {

// A weapon's fire routine: it fires (or finds no target) and sets the slot's cool-down again.
using FireRoutine = void (*)(Game& game, HeroState& hero, WeaponSlot& slot);

// The spear looks for its target here: the nearest living enemy within 15 m.
void fireSpearAtNearest(Game& game, HeroState& hero, WeaponSlot& slot) {
    const std::int32_t target = nearestEnemyIndex(game, hero.position, 15.0f);
    if (target < 0) {
        slot.cooldown = 0.2f;
        return;
    }
    const glm::vec2 dir = dirOr(hero.position, game.sim.enemies[static_cast<std::size_t>(target)].position, hero.facing);
    fireSpearOfLight(game, hero, slot, dir, false);
    slot.cooldown = hero.weaponCooldownFactor() * 2.6f;
}

// By WeaponId. The skulls and the orbiting shields act every step and have no entry; the spear
// finds its target first (fireSpearAtNearest).
constexpr FireRoutine kFireRoutines[kWeaponCount] = {
    &fireCrossbow,           // Crossbow
    nullptr,                 // SpinningSkulls: every step
    &firePlagueCircle,       // PlagueCircle
    &fireStormsWrath,        // StormsWrath
    &fireSword,              // Sword
    &fireHellfire,           // Hellfire
    &fireDaggers,            // Daggers
    &fireBoneBoomerang,      // BoneBoomerang
    &fireWillOWisps,         // WillOWisps
    &fireSpikedChain,        // SpikedChain
    &fireMeteorShower,       // MeteorShower
    &fireBoneTotem,          // BoneTotem
    &fireShadowTwister,      // ShadowTwister
    &fireMoonbeam,           // Moonbeam
    &fireIceSpikes,          // IceSpikes
    &fireCursedRune,         // CursedRune
    &fireRuneMines,          // RuneMines
    &fireDreadWave,          // DreadWave
    nullptr,                 // SpearOfLight: fireSpearAtNearest
    &fireDeathMark,          // DeathMark
    &firePoisonDarts,        // PoisonDarts
    &fireSmokeBomb,          // SmokeBomb
    nullptr,                 // OrbitingShields: every step
    &fireShieldThrow,        // ShieldThrow
    &fireHammerOfJudgment,   // HammerOfJudgment
    &fireConsecratedGround,  // ConsecratedGround
    &fireThrowingAxes,       // ThrowingAxes
    &fireBloodyWhirlwind,    // BloodyWhirlwind
};

}  // namespace

void Game::updateHeroWeapons(HeroState& hero, float dt) {
    hero.auraPulse = std::max(hero.auraPulse - 3.0f * dt, 0.0f);
    // For the autotest's statistics: a living enemy within 6 m.
    const bool counting = testSwitches.autotest;
    const bool engaged = counting && nearestEnemyIndex(*this, hero.position, 6.0f) >= 0;

    for (int i = 0; i < kWeaponCount; ++i) {
        WeaponSlot& slot = hero.weapons[i];
        if (slot.level < 1) continue;
        sim.currentWeapon = i;
        if (counting && !sim.world.inTown) {
            // Final-stage test runs start with a fixed loadout: their nearness says nothing.
            runStats.weaponTimeOwned[i] += static_cast<double>(dt);
            if (engaged && runStats.finalTest == 0) runStats.weaponTimeEnemiesNear[i] += static_cast<double>(dt);
        }

        if (i == weapon::SpinningSkulls) {
            updateSpinningSkulls(*this, hero, dt);
            continue;
        }
        if (i == weapon::OrbitingShields) {
            updateOrbitingShields(*this, hero, dt);
            continue;
        }
        if (i == weapon::Moonbeam) {
            updateMoonbeam(*this, hero, dt);
        } else if (i == weapon::BloodyWhirlwind) {
            updateBloodyWhirlwind(*this, hero, dt);
        }

        slot.cooldown = slot.cooldown - dt;
        if (slot.cooldown > 0.0f) continue;
        if (i == weapon::SpearOfLight) {
            fireSpearAtNearest(*this, hero, slot);
        } else if (const FireRoutine fire = kFireRoutines[i]) {
            fire(*this, hero, slot);
        }

        if (slot.cooldown > 0.0f) {
            const std::uint8_t pose = attackPose(hero.heroClass, i);
            if (pose != 0 && hero.attackAnimTimer >= 0.6f && !hero.sliding) {
                hero.attackAnimTimer = 0.0f;
                hero.attackAnim = pose;
            }
        }
    }
    sim.currentWeapon = -1;
}

void Game::clearWeaponObjects() {
    sim.playerProjectiles.clear();
    sim.fireZones.clear();
    sim.weaponStrikes.clear();
    sim.totems.clear();
    sim.tornadoes.clear();
    sim.runeMines.clear();
    sim.groundZones.clear();
    sim.dreadWaves.clear();
    sim.pendingBlasts.clear();
}

}  // namespace game
