#pragma once
// The records of the weapons' world objects, effects and the level-up offers, kept in lists of
// the game object. Fields join as the weapons are written.
#include <cstdint>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

// What dealt a hit on an enemy: a weapon (any direct hit) or one of the damage-over-time ticks.
enum class HitSource : std::uint8_t {
    Weapon = 0,
    BurnTick = 5,
    PoisonTick = 6,
};

// The attack context a hit on an enemy is made with (Game::hitContext). A caller that wants a
// burn, poison, slow or detonation clears it, sets the fields, hits, and clears it again; a
// context left at zero is a plain hit.
struct HitContext {
    float burnTime = 0.0f;  // seconds of burning the hit lights; 0 none
    float burnDps = 0.0f;
    float poisonTime = 0.0f;  // seconds of poison; 0 none
    float poisonDps = 0.0f;
    float slowTime = 0.0f;             // seconds of slowing; 0 none
    std::uint8_t detonateBurning = 0;  // 1: a hit on a burning enemy makes it explode
    HitSource source = HitSource::Weapon;
};

// A delayed explosion (at most 64), applied with the heroes' passives after the weapons: the list
// is taken whole, so a blast made while blasts go off waits for the next step.
struct PendingBlast {
    glm::vec2 position{0.0f, 0.0f};
    float radius = 0.0f;
    float damage = 0.0f;
    std::int32_t owner = -1;
    float knockback = 0.0f;
    float stunTime = 0.0f;       // seconds of stun for non-boss enemies inside (x 1.5 poisoned); 0 none
    std::uint8_t fiery = 0;      // 1: fire particles and sound
    std::uint8_t detonates = 0;  // 1: its hits detonate burning enemies
    std::int8_t weapon = -1;     // WeaponId credited, -1 none
    std::uint8_t spare = 0;
    float burnTime = 0.0f;  // burn its hits light (at 0.25 x damage per second); 0 none
};

// A burning pool on the ground (at most 64): ticks every 0.45 s, the first tick in its first step.
struct FireZone {
    glm::vec2 position{0.0f, 0.0f};
    float life = 0.0f;
    float maxLife = 0.0f;
    float radius = 0.0f;
    float damage = 0.0f;  // per tick
    float tickTimer = 0.0f;
    std::int32_t owner = -1;
};

// What a player projectile is: the few rules that differ between the thrown weapons.
namespace projectile {
enum ProjectileKind : std::uint8_t {
    Bolt = 0,
    Dagger = 1,
    Boomerang = 2,
    Wisp = 3,
    Rune = 4,
    Spear = 5,
    TotemBolt = 6,
    Dart = 7,
    Shield = 8,
    Axe = 9,
};
}  // namespace projectile
using ProjectileKind = projectile::ProjectileKind;
inline constexpr int kProjectileKindCount = 10;

// Anything a hero's weapon throws (at most 3000). Fields a kind does not use stay 0.
struct PlayerProjectile {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 prevPosition{0.0f, 0.0f};  // position at the start of the step (drawing interpolates)
    glm::vec2 dir{0.0f, 0.0f};           // unit flight direction
    float speed = 0.0f;                  // m/s
    float damage = 0.0f;                 // of one hit
    float life = 0.0f;                   // seconds left; removed at 0 or less
    std::int32_t pierce = 0;             // further enemies it may pass through; removed below 0
    std::int32_t hitIds[8] = {};         // ring of the ids of the enemies already hit
    std::int32_t hitCount = 0;           // hits so far; the next id goes to hitIds[hitCount % 8]
    std::int32_t owner = -1;             // player slot, -1 none
    std::int32_t ricochets = 0;          // bounces to a new target left once the pierce is used up
    std::uint8_t kind = 0;               // ProjectileKind
    std::uint8_t evolved = 0;
    float radius = 0.0f;
    float age = 0.0f;              // seconds since thrown
    float param = 0.0f;            // boomerang: time of the outward flight; rune: orbit radius
    glm::vec2 target{0.0f, 0.0f};  // wisp: point it steers to
    float retargetTimer = 0.0f;    // wisp: time to the next target search
    float launchSpeed = 0.0f;      // boomerang
    float poisonDps = 0.0f;        // dart: poison of its hits
    float spin = 0.0f;             // axe: turn rate of dir, radians per second
};

// Who fired an enemy projectile; its speed, life and the cause a hero it downs reads
// (game/combat/enemy_projectiles.h).
enum class EnemyProjectileKind : std::uint8_t {
    NecromancerBolt = 0,
    ArcherBolt = 1,
    CultistBolt = 2,
    AshLordBolt = 3,
};

// A straight enemy bolt (at most 400); it hits the first hero it touches.
struct EnemyProjectile {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 prevPosition{0.0f, 0.0f};  // position at the start of the step
    glm::vec2 direction{0.0f, 0.0f};     // unit direction of flight
    float life = 0.0f;                   // seconds left
    float damage = 0.0f;                 // to a hero
    std::uint8_t kind = 0;               // EnemyProjectileKind
};

// The ground attacks of bosses and the burning ground a fire elite leaves
// (game/combat/boss_hazards.h holds their table).
enum class BossHazardKind : std::uint8_t {
    BoneRain = 0,
    BurningGround = 1,
    Grave = 2,
};

// A hazard on the ground (at most 96): it triggers when its delay runs out; burning ground then
// burns for its life.
struct BossHazard {
    glm::vec2 position{0.0f, 0.0f};
    float radius = 0.0f;
    float delay = 0.0f;       // time until it triggers, counting down (below 0 after)
    float totalDelay = 0.0f;  // the delay it started with
    float life = 0.0f;        // burning time left after triggering
    float damage = 0.0f;      // per hit
    float tickTimer = 0.0f;   // to the next burn tick
    std::uint8_t kind = 0;    // BossHazardKind
    std::uint8_t spare[3] = {};
};

namespace strike {
enum StrikeKind : std::uint8_t {
    Meteor = 0,
    IceSpike = 1,
    Hammer = 2,
};
}  // namespace strike
using StrikeKind = strike::StrikeKind;

// A blow that lands where it was placed once its timer runs out (meteors fewer than 128, ice
// spikes and hammers fewer than 256).
struct WeaponStrike {
    glm::vec2 position{0.0f, 0.0f};
    float timer = 0.0f;  // seconds to the impact
    float delay = 0.0f;  // the timer's start value, for drawing
    float radius = 0.0f;
    float damage = 0.0f;
    std::int32_t owner = -1;
    std::uint8_t kind = 0;  // StrikeKind
    std::uint8_t evolved = 0;
    std::uint8_t spare = 0;
};

// A bone totem that shoots at the nearest enemy; limited per owner by its weapon.
struct Totem {
    glm::vec2 position{0.0f, 0.0f};
    float life = 0.0f;
    float maxLife = 0.0f;
    float fireTimer = 0.0f;
    float lightningTimer = 0.0f;
    std::int32_t owner = -1;
    std::uint8_t evolved = 0;
};

// A wandering whirl that pulls enemies in and hurts them (at most 24).
struct Tornado {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 prevPosition{0.0f, 0.0f};
    glm::vec2 velocity{0.0f, 0.0f};
    float life = 0.0f;
    float maxLife = 0.0f;
    float radius = 0.0f;
    float damage = 0.0f;  // per tick
    float damageTimer = 0.0f;
    float wanderTimer = 0.0f;
    float wispTimer = 0.0f;
    float heading = 0.0f;  // launch angle; drawing only
    std::int32_t owner = -1;
    std::uint8_t evolved = 0;
    std::uint8_t spare[3] = {};
};

// A mine that explodes when an enemy steps on it once armed (at most 64).
struct RuneMine {
    glm::vec2 position{0.0f, 0.0f};
    float armTimer = 0.0f;
    float life = 0.0f;  // 0 once exploded
    float radius = 0.0f;
    float damage = 0.0f;
    std::int32_t owner = -1;
    std::uint8_t evolved = 0;
    std::uint8_t spare[3] = {};
};

// An expanding ring that hits every enemy it covers once (at most 32).
struct DreadWave {
    glm::vec2 origin{0.0f, 0.0f};
    float radius = 0.0f;  // may start negative: the wave starts behind an earlier one
    float maxRadius = 0.0f;
    float speed = 0.0f;
    float damage = 0.0f;
    float knockback = 0.0f;
    std::int32_t owner = -1;
    std::uint8_t evolved = 0;
    std::uint8_t fromMine = 0;
    std::uint8_t spare[2] = {};
    std::int32_t id = 0;  // from Game::nextWaveId; never 0
};

namespace ground_zone {
enum GroundZoneKind : std::uint8_t {
    Smoke = 0,
    Consecrated = 1,
};
}  // namespace ground_zone
using GroundZoneKind = ground_zone::GroundZoneKind;

// Lingering smoke or consecrated ground that ticks every 0.5 s (at most 48).
struct GroundZone {
    glm::vec2 position{0.0f, 0.0f};
    float life = 0.0f;
    float duration = 0.0f;
    float radius = 0.0f;
    float damage = 0.0f;  // per tick
    float tickTimer = 0.0f;
    std::int32_t owner = -1;
    std::uint8_t kind = 0;  // GroundZoneKind
    std::uint8_t evolved = 0;
    std::uint8_t spare[2] = {};
};

namespace combat_effect {
enum CombatEffectKind : std::uint8_t {
    LightningBolt = 0,  // from = to = the struck point, size = radius
    ChainArc = 1,       // from one point to another
    Swing = 2,          // from = the hero, to = the swing direction, size = range, angle = half-angle
    Ring = 3,           // from = to = the centre, size = radius
    Lash = 4,           // from = the hero, to = the lash direction, size = length, angle = half width
    IceBurst = 5,       // from = to = the centre, size = radius
};
}  // namespace combat_effect
using CombatEffectKind = combat_effect::CombatEffectKind;

// A short visual effect (at most 256). Made by the step but read only by the drawing.
struct CombatEffect {
    glm::vec2 from{0.0f, 0.0f};
    glm::vec2 to{0.0f, 0.0f};
    float age = 0.0f;
    float life = 0.0f;
    float size = 0.0f;
    std::uint8_t kind = 0;  // CombatEffectKind
    std::uint8_t spare[3] = {};
    float angle = 0.0f;
};

// A killed enemy's body (at most 150).
struct Corpse {
    glm::vec2 position{0.0f, 0.0f};
    float yaw = 0.0f;
    float age = 0.0f;
    std::uint8_t kind = 0;
    float heightOffset = 0.0f;
    std::int32_t enemyId = 0;
    bool burned = false;
};

// A distance link between two joints of a ragdoll; a rigid link has both lengths equal.
struct RagdollLink {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    float minLength = 0.0f;
    float maxLength = 0.0f;
};

// The most joints a ragdoll holds (a model's skeleton may have 47; one spare keeps the arrays
// the size of a model's bone palette).
inline constexpr int kRagdollJointSlots = 48;

// A fallen enemy's skeleton as verlet points joined by distance links, posed back onto its model
// by the drawing; presentation only (never hashed, never read by the step). Only the first
// jointCount entries of the per-joint arrays are used; matrices are column-major.
struct Ragdoll {
    std::int32_t enemyId = 0;
    std::uint8_t kind = 0;        // EnemyKind
    std::int32_t modelSet = 0;    // of Game::enemyModelSets: 0 full, 1 reduced
    std::int32_t jointCount = 0;  // 3 to 47
    float age = 0.0f;             // seconds since it was made
    glm::vec3 tint{1.0f};         // kind tint x elite tint x the enemy's look tint
    float hueShift = 0.0f;
    std::int32_t lookPart = -1;  // the look-part model the enemy wears, -1 none
    glm::mat4 deathTransform{1.0f};
    glm::vec3 points[kRagdollJointSlots];               // joint positions now (world)
    glm::vec3 prevPoints[kRagdollJointSlots];           // one sub-step ago
    glm::vec3 restDir[kRagdollJointSlots];              // unit direction to the first child at death
    glm::mat3 restRot[kRagdollJointSlots];              // rotation and scale of the joint's frame at death
    glm::mat3 restFrame[kRagdollJointSlots];            // frame of the first two children at death
    std::int32_t firstChild[kRagdollJointSlots] = {};   // -1 none
    std::int32_t secondChild[kRagdollJointSlots] = {};  // a second child not in line with the first; -1 none
    std::vector<RagdollLink> links;
};

// Destroys every ragdoll (and its links) and empties the list.
void clearRagdollList(std::vector<Ragdoll>& list);

// One level-up card: what kind of offer and which row.
struct LevelUpOffer {
    std::uint8_t kind = 0;
    std::uint8_t index = 0;

    bool operator==(const LevelUpOffer&) const = default;
};

// One hero's open card choice: up to three offers (the fourth slot is spare).
struct LevelUpOffers {
    LevelUpOffer offers[4];
    std::int32_t count = 0;
    bool open = false;
};

}  // namespace game
