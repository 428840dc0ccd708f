#pragma once
// The small vector helpers the weapons and the enemy steering share. The hit routines themselves
// (Game::damageEnemy, Game::damageEnemiesInRadius) and the target finders are methods of the game
// object (enemy_damage.cpp).
#include <cstdint>

#include <glm/vec2.hpp>

namespace game {

// The hero-weapon statistics store a non-weapon source (the dog) in EnemyState::lastWeapon as this.
inline constexpr std::uint8_t kLastWeaponNonWeapon = 254;

// v turned by angle: (c v.x - s v.y, c v.y + s v.x) with the deterministic sine and cosine.
glm::vec2 rotate2d(glm::vec2 v, float angle);

// The unit vector from one point to another; fallback when they are within 0.01 m.
glm::vec2 dirOr(glm::vec2 from, glm::vec2 to, glm::vec2 fallback);

}  // namespace game
