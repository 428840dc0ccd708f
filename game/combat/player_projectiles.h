#pragma once
// The thrown weapons' shared rules: the list's cap, what each projectile kind credits and how it
// hits, and the one way to add a projectile. The flight and the hits are methods of the game
// object (player_projectiles.cpp, player_projectiles_hits.cpp).
#include <cstddef>
#include <cstdint>

#include "game/combat/combat_records.h"

namespace game {

class Game;

inline constexpr std::size_t kMaxPlayerProjectiles = 3000;

// How one projectile kind hits.
struct ProjectileKindRules {
    std::uint8_t weapon;  // WeaponId credited with its hits
    float knockback;      // of each hit
    bool shieldStops;     // a hit is directional: a warrior's shield stops it from the front
    bool keepsPierce;     // never spends pierce: limited by its life (and the ring) alone
};

// The rules of a kind; a value outside the table (a damaged record) reads the bolt's.
const ProjectileKindRules& projectileRules(std::uint8_t kind);

// Appends a projectile made by a fire routine; false (and nothing added) when the list holds
// 3000. The caller fills every field the kind uses (position and prevPosition alike, a unit dir,
// speed, damage, life, pierce, owner, kind, evolved, radius, and the kind's own fields) and leaves
// the rest at their defaults: the hit ring empty and age 0. The caller still takes its cool-down
// at the cap. During Game::updatePlayerProjectiles the new projectile first flies in the next
// step; hold no reference to a projectile across this call.
bool spawnPlayerProjectile(Game& game, const PlayerProjectile& projectile);

}  // namespace game
