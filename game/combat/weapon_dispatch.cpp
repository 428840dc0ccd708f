// One living hero's weapons in one step: the cool-downs, the weapons that act every step, the fire
// routine of every weapon whose cool-down ran out, and the attack pose it asks for.
#include <algorithm>
#include <cstddef>

#include "game/combat/enemy_damage.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"

namespace game {
namespace {

// A weapon's fire routine: it fires (or finds no target) and sets the slot's cool-down again.
using FireRoutine = void (*)(Game& game, HeroState& hero, WeaponSlot& slot);

// The spear looks for its target here: the nearest living enemy within 15 m.
void fireSpearAtNearest(Game& game, HeroState& hero, WeaponSlot& slot) {
    const std::int32_t target = game.nearestEnemyIndex(hero.position, 15.0f);
    if (target < 0) {
        slot.cooldown = 0.2f;
        return;
    }
    const glm::vec2 dir = dirOr(hero.position, game.enemies[static_cast<std::size_t>(target)].position, hero.facing);
    // The spear itself (fireSpearOfLight with this direction, not from the union) comes here with
    // the weapon bodies.
    static_cast<void>(dir);
    slot.cooldown = hero.weaponCooldownFactor() * 2.6f;
}

// By WeaponId. An empty entry is a weapon whose body is not written yet: the call does nothing,
// so the weapon never fires, its cool-down stays run out and it asks for no pose. The skulls and
// the orbiting shields act every step and have no entry.
constexpr FireRoutine kFireRoutines[kWeaponCount] = {
    nullptr,             // Crossbow: fireCrossbow
    nullptr,             // SpinningSkulls: every step (updateSpinningSkulls)
    nullptr,             // PlagueCircle: firePlagueCircle
    nullptr,             // StormsWrath: fireStormsWrath
    nullptr,             // Sword: fireSword
    nullptr,             // Hellfire: fireHellfire
    nullptr,             // Daggers: fireDaggers
    nullptr,             // BoneBoomerang: fireBoneBoomerang
    nullptr,             // WillOWisps: fireWillOWisps
    nullptr,             // SpikedChain: fireSpikedChain
    nullptr,             // MeteorShower: fireMeteorShower
    nullptr,             // BoneTotem: fireBoneTotem
    nullptr,             // ShadowTwister: fireShadowTwister
    nullptr,             // Moonbeam: fireMoonbeam
    nullptr,             // IceSpikes: fireIceSpikes
    nullptr,             // CursedRune: fireCursedRune
    nullptr,             // RuneMines: fireRuneMines
    nullptr,             // DreadWave: fireDreadWave
    fireSpearAtNearest,  // SpearOfLight: the target here, then fireSpearOfLight
    nullptr,             // DeathMark: fireDeathMark
    nullptr,             // PoisonDarts: firePoisonDarts
    nullptr,             // SmokeBomb: fireSmokeBomb
    nullptr,             // OrbitingShields: every step (updateOrbitingShields)
    nullptr,             // ShieldThrow: fireShieldThrow
    nullptr,             // HammerOfJudgment: fireHammerOfJudgment
    nullptr,             // ConsecratedGround: fireConsecratedGround
    nullptr,             // ThrowingAxes: fireThrowingAxes
    nullptr,             // BloodyWhirlwind: fireBloodyWhirlwind
};

}  // namespace

void Game::updateHeroWeapons(HeroState& hero, float dt) {
    hero.auraPulse = std::max(hero.auraPulse - 3.0f * dt, 0.0f);
    // The autotest's engaged flag (a living enemy within 6 m, by nearestEnemyIndex, while an
    // autotest runs) is taken here once the autotest's statistics exist.

    for (int i = 0; i < kWeaponCount; ++i) {
        WeaponSlot& slot = hero.weapons[i];
        if (slot.level < 1) continue;
        currentWeapon = i;
        // Outside the town the autotest's owned-time counter of weapon i grows by dt here, and its
        // engaged-time counter while engaged and its per-run flag is clear, once they exist.

        if (i == weapon::SpinningSkulls) {
            // updateSpinningSkulls (every step, no cool-down, no pose) comes here with the weapon
            // bodies.
            continue;
        }
        if (i == weapon::OrbitingShields) {
            // updateOrbitingShields (every step, no cool-down, no pose) comes here with the weapon
            // bodies.
            continue;
        }
        if (i == weapon::Moonbeam) {
            // updateMoonbeam (the turning beam, before the cool-down) comes here with the weapon
            // bodies.
        } else if (i == weapon::BloodyWhirlwind) {
            // updateBloodyWhirlwind (the running whirl, before the cool-down) comes here with the
            // weapon bodies.
        }

        slot.cooldown = slot.cooldown - dt;
        if (slot.cooldown > 0.0f) continue;
        if (const FireRoutine fire = kFireRoutines[i]) fire(*this, hero, slot);

        if (slot.cooldown > 0.0f) {
            const std::uint8_t pose = attackPose(hero.heroClass, i);
            if (pose != 0 && hero.attackAnimTimer >= 0.6f && !hero.sliding) {
                hero.attackAnimTimer = 0.0f;
                hero.attackAnim = pose;
            }
        }
    }
    currentWeapon = -1;
}

void Game::clearWeaponObjects() {
    playerProjectiles.clear();
    fireZones.clear();
    weaponStrikes.clear();
    totems.clear();
    tornadoes.clear();
    runeMines.clear();
    groundZones.clear();
    dreadWaves.clear();
    pendingBlasts.clear();
}

}  // namespace game
