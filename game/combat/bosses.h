#pragma once
// The boss's attacks and the rules the boss step, its attacks and their telegraphs share: the
// attack cooldown, the summoning circle and the fan of aimed bolts.
#include <cstdint>

#include <glm/vec2.hpp>

namespace game {

// The value of EnemyState::bossAttack: the attack of the running wind-up.
enum class BossAttack : std::uint8_t {
    SummonRing = 0,
    RadialBurst = 1,
    AimedFan = 2,
    GroundStrike = 3,
    RaiseDead = 4,
};

inline constexpr float kBossWindup = 0.9f;      // seconds from the choice to the end of the wind-up
inline constexpr float kBossAttackAt = 0.45f;   // the attack goes off when this much wind-up is left
inline constexpr float kFanStep = 0.20943952f;  // 12 degrees between the aimed bolts

// The time to the next attack choice, set when an attack is chosen: the base cooldown shrinks
// with every boss of the run (to 1.6 s from the seventh on), rage takes 30 % off and a fast
// arena fight (paceFactor below 1) more; the wind-up's 0.9 s are taken off, leaving at least 0.7 s.
float bossAttackCooldown(std::int32_t bossesSpawned, bool raged, float paceFactor);
// The arena pace's factor of the cooldown: clamp(1 - 0.2 (pace - 1.3), 0.65, 1).
float bossPaceFactor(float pace);

// The summoning circle of the ring attack: how many and how far out.
struct SummonCircle {
    int count;
    float radius;
};
SummonCircle summonCircle(bool ashLord, bool raged);

// The aimed fan reaches this many bolts either side of its middle one.
inline int fanHalfWidth(bool raged) { return raged ? 3 : 2; }
// The direction of fan bolt i (-half..half) around the aim (a unit vector).
glm::vec2 fanDirection(glm::vec2 aim, int i);

}  // namespace game
