#pragma once
// The enemy record, the enemy kinds with the models they are drawn with, elites, squads, the boss
// intro and the difficulty scales. Enemies live in Game::enemies (at most 5000).
#include <cstdint>

#include <glm/vec2.hpp>

namespace game {

inline constexpr int kEnemyKindCount = 10;
inline constexpr int kMaxEnemies = 5000;
inline constexpr int kSquadCount = 24;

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

// What the drawing of a kind needs from the enemy table: its model and looping clip.
struct EnemyKindModel {
    const char* model;
    const char* walkClip;
};
inline constexpr EnemyKindModel kEnemyKindModels[kEnemyKindCount] = {
    {"models/skeleton_meshy_basic.glb", "Walking"}, {"models/skeleton_meshy_fast.glb", "Running"},
    {"models/skeleton_meshy_heavy.glb", "Walking"}, {"models/skeleton_meshy_mage.glb", "Walking"},
    {"models/skeleton_meshy_mage.glb", "Walking"},  {"models/demon_imp.glb", "Walking"},
    {"models/demon_hound.glb", "Running"},          {"models/demon_brute.glb", "Walking"},
    {"models/demon_cultist.glb", "Walking"},        {"models/demon_ash_lord.glb", "Walking"},
};

struct EnemyState {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 prevPosition{0.0f, 0.0f};
    float hp = 0.0f;
    float hitFlash = 0.0f;
    std::int32_t id = 0;    // the training dummy carries -255
    std::uint8_t kind = 0;  // EnemyKind
    float orbitHitCooldown = 0.0f;
    float attackTimer = 0.0f;
    float windup = 0.0f;
    std::int8_t lastHitter = -1;
    float stunTime = 0.0f;
    std::uint8_t elite = 0;  // EliteKind
    std::uint8_t dashState = 0;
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
    std::uint8_t burnSource = 255;
    std::uint8_t poisonSource = 255;
    std::uint8_t burnGeneration = 0;
    float vulnerableTime = 0.0f;
    float vulnerableMult = 0.0f;
    float runeBurst = 0.0f;
    std::int32_t markOwner = -1;
    std::int32_t lastWaveId = 0;
    std::uint8_t lastWeapon = 255;
    float height = 0.0f;
    float prevHeight = 0.0f;
    float verticalSpeed = 0.0f;
    std::uint8_t squad = 0;
    std::uint8_t squadSlot = 0;
    std::uint8_t arenaMember = 0;
    float riseTimer = 0.0f;
    std::uint8_t inArena = 0;
    std::uint8_t idle = 0;
    float farTime = 0.0f;
};

// One of the 24 squad slots; target 255 = no squad.
struct EnemySquad {
    std::uint8_t target = 255;
};

struct BossIntro {
    bool active = false;
    float time = 0.0f;
    float factor = 1.0f;
};

struct DifficultyScales {
    float population = 0.0f;
    float hpScale = 1.0f;
    float damageScale = 1.0f;
    float slotWeights[4] = {};
};

}  // namespace game
