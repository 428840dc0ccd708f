#pragma once
// The enemy projectile kinds' table and the rules the projectile step and the telegraphs share:
// the list cap, the skulls' catch of a projectile and the boss's fan of aimed bolts.
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

#include "game/combat/combat_records.h"

namespace game {

struct HeroState;

inline constexpr std::size_t kMaxEnemyProjectiles = 400;
inline constexpr int kEnemyProjectileKindCount = 4;

// One row per EnemyProjectileKind. The cause is Polish: a hero downed by the bolt shows it.
struct EnemyProjectileInfo {
    float speed;  // m/s
    float life;   // s
    const char* cause;
};

inline constexpr EnemyProjectileInfo kEnemyProjectileTable[kEnemyProjectileKindCount] = {
    {6.5f, 6.0f, "Czar bossa"},
    {7.5f, 2.6f, "Kościany pocisk"},
    {7.5f, 2.6f, "Kościany pocisk"},
    {6.5f, 6.0f, "Kościany pocisk"},
};

// The row of a kind; a value outside the table reads row 0.
inline const EnemyProjectileInfo& enemyProjectileInfo(std::uint8_t kind) {
    return kEnemyProjectileTable[kind < kEnemyProjectileKindCount ? kind : 0];
}

// True when one of the hero's spinning skulls stands within 0.9 m of the point: only for a hero
// who carries the stone skulls item and owns the skulls, and only near their orbit.
bool skullsCatchProjectile(const HeroState& hero, glm::vec2 point);

}  // namespace game
