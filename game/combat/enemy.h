#pragma once
// The enemy record, the enemy kinds and elites, squads, the boss intro and the difficulty scales.
// Enemies live in Game::enemies (at most 5000); every field is simulation state.
#include <cstdint>

#include <glm/vec2.hpp>

namespace game {

inline constexpr int kEnemyKindCount = 10;
inline constexpr int kEliteKindCount = 5;
inline constexpr int kMaxEnemies = 5000;
inline constexpr int kSquadCount = 24;
inline constexpr std::int32_t kTrainingDummyId = -255;

// Kinds 0 to 4 are the undead, 5 to 9 the demons that replace them on stage 2; 4 and 9 are bosses.
enum class EnemyKind : std::uint8_t {
    Skeleton = 0,
    SkeletonRogue = 1,
    SkeletonWarrior = 2,
    SkeletonArcher = 3,
    Necromancer = 4,
    Imp = 5,
    Hellhound = 6,
    HornedBrute = 7,
    Cultist = 8,
    LordOfAshes = 9,
};

enum class EliteKind : std::uint8_t {
    None = 0,
    FireElite = 1,
    FrostElite = 2,
    SwiftElite = 3,
    GoldenSkeleton = 4,
};

enum class EnemyDashState : std::uint8_t {
    Ready = 0,
    WindUp = 1,
    Dash = 2,
    Recover = 3,
};

// One enemy. A default-constructed record is the state Game::spawnEnemy starts from: all zero
// except the "none" markers and the facing, which points along +z until the enemy first moves.
struct EnemyState {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 prevPosition{0.0f, 0.0f};  // position at the start of the step
    float hp = 0.0f;
    float hitFlash = 0.0f;
    std::int32_t id = 0;    // unique in the run; the training dummy carries -255
    std::uint8_t kind = 0;  // EnemyKind
    float orbitHitCooldown = 0.0f;
    float attackTimer = 0.0f;  // time to the next dash, shot or boss attack
    float windup = 0.0f;
    std::int8_t lastHitter = -1;  // player slot, -1 none
    float stunTime = 0.0f;
    std::uint8_t elite = 0;      // EliteKind
    std::uint8_t dashState = 0;  // EnemyDashState
    float stateTimer = 0.0f;
    glm::vec2 dashDir{0.0f, 0.0f};
    glm::vec2 facing{0.0f, 1.0f};
    std::uint8_t bossAttack = 0;
    float burnTime = 0.0f;
    float burnDps = 0.0f;
    float poisonTime = 0.0f;
    float poisonDps = 0.0f;
    float slowTime = 0.0f;
    float dotTick = 0.0f;
    std::uint8_t burnSource = 255;  // player slot credited with the burn, 255 none
    std::uint8_t poisonSource = 255;
    std::uint8_t burnGeneration = 0;  // jumps the fire made to reach this enemy
    float vulnerableTime = 0.0f;
    float vulnerableMult = 0.0f;
    float runeBurst = 0.0f;
    std::int8_t markOwner = 0;  // player slot of the death mark; read with vulnerableTime
    std::int32_t lastWaveId = 0;
    // The waves that hit it before the last one, newest first, so that overlapping waves hit it once each.
    std::int32_t earlierWaveIds[7] = {};
    std::uint8_t lastWeapon = 255;  // WeaponId of the last hit, 254 a non-weapon source, 255 none
    float height = 0.0f;            // of the feet above the ground under position
    float prevHeight = 0.0f;
    float verticalSpeed = 0.0f;
    std::uint8_t squad = 0;  // 0 none, 1..24 squad slot + 1, 255 recruit
    std::uint8_t squadSlot = 0;
    std::uint8_t arenaMember = 0;
    float riseTimer = 0.0f;    // while positive the enemy climbs out of the ground, inert
    std::uint8_t inArena = 0;  // 0, or the slot + 1 of the straying hero it escorts
    std::uint8_t idle = 0;     // did not steer in this step
    float farTime = 0.0f;      // seconds spent more than 42 m from the nearest living hero
};

enum class SquadState : std::uint8_t {
    Forming = 0,
    Engaging = 1,
    Flanking = 2,
    Charging = 3,
    Ambushing = 4,
    Encircling = 5,
};

// One of the 24 squad slots.
struct EnemySquad {
    std::uint8_t active = 0;
    std::uint8_t state = 0;   // SquadState
    std::int8_t target = -1;  // player slot, -1 none
    std::uint8_t members = 0;
    std::uint8_t inPosition = 0;
    std::uint8_t alerted = 0;
    float timer = 0.0f;
    float heading = 0.0f;
    glm::vec2 centroid{0.0f, 0.0f};
    glm::vec2 ambushPoint{0.0f, 0.0f};
    float ambushRadius = 0.0f;
    std::uint8_t nextSlot = 0;
};

// The boss's entrance: the intro's own step runs instead of the world while it is active.
struct BossIntro {
    std::uint8_t active = 0;
    float time = 0.0f;              // seconds since the start
    std::uint8_t viewChosen = 0;    // the camera's direction has been chosen (drawing only)
    glm::vec2 viewDir{0.0f, 0.0f};  // horizontal, from the boss to the camera
};

// What the spawner and the enemy damage read of the current difficulty.
struct DifficultyScales {
    float population = 0.0f;    // target number of enemies near the heroes
    float hpScale = 1.0f;       // of the kind's hit points at spawn
    float damageScale = 1.0f;   // of contact and shot damage
    float slotWeights[4] = {};  // relative weights of the spawn slots, by role 0..3
};

}  // namespace game
