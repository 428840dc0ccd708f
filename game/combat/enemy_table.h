#pragma once
// The fixed table of the ten enemy kinds and the rules every enemy part shares: the role of a
// kind, and the squad speed factor. The difficulty curve, the spawn and the move speed are
// methods of the game object (enemy_table.cpp).
#include <cstdint>

#include "game/combat/enemy.h"

namespace game {

class Game;

// The role of a kind; also the spawn slot that stands for it (slots 0 to 3).
enum EnemyRole : std::uint8_t {
    kRoleBasic = 0,
    kRoleFast = 1,
    kRoleHeavy = 2,
    kRoleShooter = 3,
    kRoleBoss = 4,
};

// One row of the enemy table. The name is Polish, shown through the translation.
struct EnemyKindInfo {
    const char* name;
    float hp;
    float speed;   // m/s
    float radius;  // m
    float height;  // m
    float damage;  // contact damage
    std::int32_t xp;
    float tint[3];  // red, green, blue multipliers for drawing
    const char* model;
    const char* clip;  // the looping animation
    float scale;       // of the model
    float animRate;    // of the animation clock
};

inline constexpr EnemyKindInfo kEnemyTable[kEnemyKindCount] = {
    {"Szkielet",
     10.0f,
     2.2f,
     0.45f,
     1.5f,
     8.0f,
     1,
     {1.0f, 1.0f, 1.0f},
     "models/skeleton_meshy_basic.glb",
     "Walking",
     0.8f,
     1.0f},
    {"Szkielet łotr",
     6.0f,
     3.8f,
     0.4f,
     1.4f,
     5.0f,
     1,
     {1.0f, 1.0f, 1.0f},
     "models/skeleton_meshy_fast.glb",
     "Running",
     0.74f,
     1.0f},
    {"Szkielet wojownik",
     45.0f,
     1.4f,
     0.8f,
     2.4f,
     15.0f,
     5,
     {1.0f, 1.0f, 1.0f},
     "models/skeleton_meshy_heavy.glb",
     "Walking",
     1.25f,
     0.8f},
    {"Szkielet strzelec",
     14.0f,
     2.0f,
     0.45f,
     1.6f,
     6.0f,
     2,
     {0.75f, 1.0f, 0.8f},
     "models/skeleton_meshy_mage.glb",
     "Walking",
     0.85f,
     1.0f},
    {"Nekromanta",
     1400.0f,
     1.7f,
     1.8f,
     5.9f,
     25.0f,
     60,
     {1.0f, 1.0f, 1.0f},
     "models/skeleton_meshy_mage.glb",
     "Walking",
     3.4f,
     0.6f},
    {"Imp", 7.0f, 2.9f, 0.38f, 1.2f, 7.0f, 1, {1.0f, 1.0f, 1.0f}, "models/demon_imp.glb", "Walking", 0.7f, 1.3f},
    {"Piekielny ogar",
     9.0f,
     3.9f,
     0.5f,
     1.2f,
     7.0f,
     2,
     {1.0f, 1.0f, 1.0f},
     "models/demon_hound.glb",
     "Running",
     1.05f,
     1.0f},
    {"Rogaty brutal",
     60.0f,
     1.3f,
     0.85f,
     2.6f,
     18.0f,
     6,
     {1.0f, 1.0f, 1.0f},
     "models/demon_brute.glb",
     "Walking",
     1.5f,
     0.75f},
    {"Kultysta",
     15.0f,
     2.0f,
     0.45f,
     1.7f,
     6.0f,
     2,
     {1.0f, 1.0f, 1.0f},
     "models/demon_cultist.glb",
     "Walking",
     1.0f,
     1.0f},
    {"Władca Popiołów",
     1600.0f,
     1.8f,
     1.85f,
     6.2f,
     28.0f,
     70,
     {1.0f, 1.0f, 1.0f},
     "models/demon_ash_lord.glb",
     "Walking",
     3.6f,
     0.6f},
};

// The largest body radius of the table plus a margin: grid queries reach this far beyond an
// object's own radius so that no enemy whose body overlaps it is missed.
inline constexpr float kEnemyReachMargin = 1.9f;

// The row of a kind; a value outside the table (a damaged record) reads row 0.
inline const EnemyKindInfo& enemyKindInfo(std::uint8_t kind) { return kEnemyTable[kind < kEnemyKindCount ? kind : 0]; }

// An enemy seen from a point, for the question every hit asks: does its body (a circle of its
// kind's radius) overlap the disc of radius r around the point? offset runs from the point to the
// enemy's centre. The values feed the lockstep state, so the expressions keep this exact order.
struct EnemyReach {
    glm::vec2 offset;
    float distance2;
    float reach2;  // (the kind's radius + r) squared
    bool within() const { return distance2 < reach2; }
    bool withinOrOn() const { return distance2 <= reach2; }  // a centre on the rim counts
};

inline EnemyReach enemyReach(const EnemyState& e, glm::vec2 point, float r) {
    const float dx = e.position.x - point.x;
    const float dz = e.position.y - point.y;
    const float reach = enemyKindInfo(e.kind).radius + r;
    return {{dx, dz}, dx * dx + dz * dz, reach * reach};
}

// The kind itself below 5, kind - 5 for the demons.
inline constexpr EnemyRole enemyRole(std::uint8_t kind) { return static_cast<EnemyRole>(kind < 5 ? kind : kind - 5); }

inline constexpr bool isBossKind(std::uint8_t kind) { return enemyRole(kind) == kRoleBoss; }

// 1.2 for a member of a squad that is charging, else 1.
float squadSpeedFactor(const Game& game, const EnemyState& enemy);

}  // namespace game
