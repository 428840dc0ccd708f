#pragma once
// What the fire rules of weapons 14 to 27 read from a hero and its slot, and the few helpers
// they share (weapons_two*.cpp).
#include <cstdint>

#include <glm/vec2.hpp>

#include "game/combat/combat_records.h"

namespace game {

struct HeroState;
struct WeaponSlot;

namespace weapons_two {

// One degree in radians; a fan's spacing is written in degrees and turned with rotate2d.
inline constexpr float kDegree = 0.017453292f;
inline constexpr float kFullTurn = 6.2831855f;
// The orbit and spin angles wrap below this (16 pi) to keep their float precision.
inline constexpr float kAngleWrap = 50.265484f;

// A slot and its hero in the notation of the fire rules.
struct FireStats {
    std::int32_t level = 0;      // L
    float a = 0.0f;              // A = max(L - 1, 0)
    bool evolved = false;        // E
    std::int32_t multitude = 0;  // M
    float hdf = 1.0f;            // heroDamageFactor
    float af = 1.0f;             // areaFactor
    float cf = 1.0f;             // weaponCooldownFactor
};
FireStats fireStats(const HeroState& hero, const WeaponSlot& slot);

// value, times k for an evolved weapon.
inline float ifEvolved(const FireStats& s, float value, float k) { return s.evolved ? value * k : value; }
// A comparison counted as 1 when it holds.
inline std::int32_t countIf(bool holds) { return holds ? 1 : 0; }

// (cos a, sin a) with the deterministic functions.
glm::vec2 unitAt(float angle);

// Member i of a fan of n spread evenly around dir, spacing degrees apart.
glm::vec2 fanDirection(glm::vec2 dir, std::int32_t i, std::int32_t n, float spacingDegrees);

// A projectile of that kind thrown from the hero along dir, starting offset metres out; the caller
// fills speed, damage, life, pierce, radius and the kind's own fields.
PlayerProjectile thrownProjectile(glm::vec2 from, glm::vec2 dir, float offset, std::int32_t owner, std::uint8_t kind,
                                  bool evolved);

}  // namespace weapons_two
}  // namespace game
