#pragma once
// What every fire rule of weapons 0 to 13 reads first: the slot's level L, A = max(L - 1, 0),
// whether it is evolved, and the hero's Multitude level; and the angle constants they share.
#include <algorithm>
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/math/det_math.h"
#include "game/combat/weapon_table.h"
#include "game/core/hero_state.h"

namespace game {

inline constexpr float kWeaponPi = 3.1415927f;
inline constexpr float kWeaponTwoPi = 6.2831855f;
inline constexpr float kRadiansPerDegree = 0.017453292f;

struct FireLevels {
    std::int32_t level;      // L
    float above1;            // A = max(L - 1, 0)
    bool evolved;            // E
    std::int32_t multitude;  // M
};

inline FireLevels fireLevels(const HeroState& hero, const WeaponSlot& slot) {
    FireLevels f;
    f.level = slot.level;
    f.above1 = static_cast<float>(std::max(slot.level - 1, 0));
    f.evolved = slot.evolved;
    f.multitude = hero.stats[stat::Multitude];
    return f;
}

// 1 when the comparison in a count holds.
inline std::int32_t countIf(bool condition) { return condition ? 1 : 0; }

// (cos, sin) of the angle, by the deterministic sine.
inline glm::vec2 angleDir(float angle) { return glm::vec2(engine::detCosf(angle), engine::detSinf(angle)); }

}  // namespace game
