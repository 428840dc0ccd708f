#pragma once
// The records of the weapons' world objects, effects and the level-up offers, kept in lists of
// the game object. Fields join as the weapons are written.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

// The attack context that a hit on an enemy is made with; all zero outside an attack.
struct HitContext {
    float burnTime = 0.0f;
    float burnDps = 0.0f;
    float poisonTime = 0.0f;
    float poisonDps = 0.0f;
    float slowTime = 0.0f;
    bool detonateBurning = false;
    std::uint8_t sourceKind = 0;  // 0 = weapon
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

struct FireJumpArc {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float age = 0.0f;
};

// A scorch mark on the ground (48 kept).
struct GroundMark {
    glm::vec2 position{0.0f, 0.0f};
    float radius = 0.0f;
    float age = 0.0f;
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
