#pragma once
// The records of the weapons' world objects, effects and the level-up offers, kept in lists of
// the game object. Fields join as the weapons are written.
#include <cstdint>
#include <vector>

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

// A delayed explosion (at most 64).
struct PendingBlast {
    glm::vec2 position{0.0f, 0.0f};
    float radius = 0.0f;
    float damage = 0.0f;
    std::int32_t owner = -1;
    float knockback = 0.0f;
    float freeze = 0.0f;
    bool fiery = false;
    bool detonates = false;
    std::int8_t weapon = -1;
    float burn = 0.0f;
};

// A burning zone on the ground (at most 64).
struct FireZone {
    glm::vec2 position{0.0f, 0.0f};
    float life = 0.0f;
    float maxLife = 0.0f;
    float radius = 0.0f;
    float tickDamage = 0.0f;
    float tickTimer = 0.0f;
    std::int32_t owner = -1;
};

struct PlayerProjectile {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 velocity{0.0f, 0.0f};
    float life = 0.0f;
    std::int32_t owner = -1;
};

struct EnemyProjectile {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 velocity{0.0f, 0.0f};
    float life = 0.0f;
};

// 0 bone rain, 1 burning ground, 2 grave (at most 96).
struct BossHazard {
    std::uint8_t kind = 0;
    glm::vec2 position{0.0f, 0.0f};
    float radius = 0.0f;
    float timeLeft = 0.0f;
    float damage = 0.0f;
};

struct WeaponStrike {
    glm::vec2 position{0.0f, 0.0f};
    float delay = 0.0f;
    std::int32_t owner = -1;
};

struct Totem {
    glm::vec2 position{0.0f, 0.0f};
    float life = 0.0f;
    std::int32_t owner = -1;
};

struct Tornado {
    glm::vec2 position{0.0f, 0.0f};
    float life = 0.0f;
    std::int32_t owner = -1;
};

struct RuneMine {
    glm::vec2 position{0.0f, 0.0f};
    float life = 0.0f;
    std::int32_t owner = -1;
};

struct GroundZone {
    glm::vec2 position{0.0f, 0.0f};
    float radius = 0.0f;
    float life = 0.0f;
    std::int32_t owner = -1;
};

struct DreadWave {
    glm::vec2 position{0.0f, 0.0f};
    float radius = 0.0f;
    float life = 0.0f;
    std::int32_t id = 0;
    std::int32_t owner = -1;
};

// A short visual effect (at most 256); kind 3 is an expanding ring with from = to = its centre.
struct CombatEffect {
    glm::vec2 from{0.0f, 0.0f};
    glm::vec2 to{0.0f, 0.0f};
    float age = 0.0f;
    float life = 0.0f;
    float radius = 0.0f;
    std::uint8_t kind = 0;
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

// A fallen enemy's skeleton, posed on the CPU; presentation only.
struct Ragdoll {
    std::uint8_t kind = 0;
    float age = 0.0f;
};

// The fire passing from one enemy to the next: drawn for 0.35 s, presentation only (at most 64).
struct FireJumpArc {
    glm::vec3 from{0.0f};  // world metres, y up
    glm::vec3 to{0.0f};
    float age = 0.0f;  // seconds
};

// A scorch mark where a burning enemy died or a barrel exploded; presentation only, kept for 7 s
// (at most 48, oldest first).
struct GroundMark {
    glm::vec2 position{0.0f, 0.0f};  // world x and z
    float age = 0.0f;                // seconds
    float size = 0.0f;               // radius, m
    std::uint8_t flames = 1;         // flames rise from it for its first 0.6 s
};

// One level-up card: what kind of offer and which row.
struct LevelUpOffer {
    std::uint8_t kind = 0;
    std::uint8_t index = 0;
};

// One hero's open card choice: up to three offers.
struct LevelUpOffers {
    LevelUpOffer offers[3];
    std::int32_t count = 0;
    bool open = false;
};

}  // namespace game
