#pragma once
// The fixed weapon tables: the 28 weapons with their evolutions, the twelve unions of two
// weapons, the weapons each class is offered, the attack poses, and the three hero factors that
// every weapon's numbers are scaled by. Saves, replays and packets store these numbers: never
// renumber.
#include <cstdint>

#include "game/core/hero_state.h"

namespace game {

namespace weapon {
enum WeaponId : std::uint8_t {
    Crossbow = 0,
    SpinningSkulls = 1,
    PlagueCircle = 2,
    StormsWrath = 3,
    Sword = 4,
    Hellfire = 5,
    Daggers = 6,
    BoneBoomerang = 7,
    WillOWisps = 8,
    SpikedChain = 9,
    MeteorShower = 10,
    BoneTotem = 11,
    ShadowTwister = 12,
    Moonbeam = 13,
    IceSpikes = 14,
    CursedRune = 15,
    RuneMines = 16,
    DreadWave = 17,
    SpearOfLight = 18,
    DeathMark = 19,
    PoisonDarts = 20,
    SmokeBomb = 21,
    OrbitingShields = 22,
    ShieldThrow = 23,
    HammerOfJudgment = 24,
    ConsecratedGround = 25,
    ThrowingAxes = 26,
    BloodyWhirlwind = 27,
};
}  // namespace weapon
using WeaponId = weapon::WeaponId;

// Game::currentWeapon for a hit that no hero weapon deals (the dog).
inline constexpr std::int32_t kNonWeaponSource = -2;

// The stat upgrades a level-up card can raise, indexing HeroState::stats.
namespace stat {
enum StatUpgrade : std::uint8_t {
    Might = 0,
    Haste = 1,
    Multitude = 2,
    Area = 3,
    Agility = 4,
    Magnet = 5,
    Vitality = 6,
};
}  // namespace stat
using StatUpgrade = stat::StatUpgrade;

namespace weapon_union {
enum UnionId : std::uint8_t {
    VenomBolts = 0,
    BlazingPlague = 1,
    FrostHarvest = 2,
    Comet = 3,
    SoulStorm = 4,
    WhirlingBlades = 5,
    StormTotem = 6,
    WaveOfRuin = 7,
    CurseRune = 8,
    RadiantLance = 9,
    HolyShield = 10,
    HeavensVerdict = 11,
};
}  // namespace weapon_union
using UnionId = weapon_union::UnionId;

inline constexpr int kWeaponTopLevel = 5;
inline constexpr int kClassPoolSize = 10;

// One weapon; the texts are Polish, shown through the translation.
struct WeaponInfo {
    const char* name;
    const char* description;
    const char* evolvedName;
    const char* evolvedDescription;
    std::int32_t catalyst;  // the StatUpgrade that must be owned for the weapon to evolve
    float colour[3];        // RGB 0..1 for the icons and the effects
};

// A bonus taken once both weapons are at the top level.
struct UnionInfo {
    const char* name;
    const char* description;
    std::uint8_t weaponA;  // WeaponId
    std::uint8_t weaponB;
};

extern const WeaponInfo kWeaponTable[kWeaponCount];
extern const UnionInfo kUnionTable[kUnionCount];
// The weapons a hero class can be offered as new weapons, by class (rogue, knight, mage,
// barbarian), in table order.
extern const std::uint8_t kClassWeaponPools[kHeroClassCount][kClassPoolSize];

// The pose a hero of that class takes when the weapon attacks: 0 none, 1 an attack, 2 a throw.
std::uint8_t attackPose(std::uint8_t heroClass, int weapon);

// (1 + 0.15 Might) x class and talent multiplier x the blood and shadow pacts.
float heroDamageFactor(const HeroState& hero);
// (1 + 0.12 Area) x (1 + 0.3 gale pacts): radii, ranges and lengths of area weapons.
float areaFactor(const HeroState& hero);

}  // namespace game
