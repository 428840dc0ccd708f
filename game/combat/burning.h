#pragma once
// Burning, poison and the fire that spreads through a horde: the roll that decides a jump and
// what a burning enemy hands on. The ticks and the spread pass are methods of the game object
// (burning.cpp).
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

#include "game/combat/hash_unit.h"

namespace game {

struct EnemyState;

inline constexpr std::size_t kFireJumpArcCap = 64;
inline constexpr std::size_t kGroundMarkCap = 48;
// Fire of this generation or later spreads no further.
inline constexpr std::uint8_t kFireGenerationLimit = 6;
// Seconds between spread passes.
inline constexpr float kFireSpreadPeriod = 0.25f;

// The chance of the fire jumping from one enemy to another in one pass: a hash of the two ids
// (as unsigned) and the pass counter, not symmetric in the ids. The jump happens below 0.3.
inline constexpr float fireSpreadRoll(std::int32_t sourceId, std::int32_t targetId, std::uint32_t tick) {
    const std::uint32_t h = (static_cast<std::uint32_t>(sourceId) * 0x9E3779B1u) ^
                            (static_cast<std::uint32_t>(targetId) * 0x85EBCA6Bu) ^ (tick * 0xC2B2AE35u);
    return hashUnit(h);
}

// A burning enemy as the spread pass found it, handed to every candidate it may light.
struct FireSpreadSource {
    std::int32_t index = 0;  // in Game::enemies
    std::int32_t id = 0;
    glm::vec2 position{0.0f, 0.0f};
    float height = 0.0f;
    float radius = 0.0f;  // of its kind
    float kindHeight = 0.0f;
    std::uint8_t generation = 0;  // the generation it hands on (its own + 1)
    float dps = 0.0f;             // the burn it hands on (its own x 0.8)
    std::uint8_t burnSource = 255;
};

// The merge rules of a burn, a poison or a slow that a hit brings to an enemy. A burn of at least
// the enemy's dps, or on an enemy not burning, takes over the dps and the credit (hero -1 stored
// as 255); in every case the generation restarts at 0 and the time becomes the larger of the two,
// so durations never add up and a weaker burn only lengthens the stronger one. Poison is the same
// without a generation; a slow takes the larger time.
void mergeBurn(EnemyState& enemy, float time, float dps, std::int32_t hero);
void mergePoison(EnemyState& enemy, float time, float dps, std::int32_t hero);
void mergeSlow(EnemyState& enemy, float time);

}  // namespace game
