#pragma once
// The boss hazards' table: the cause a downed hero reads and each kind's spawn values.
#include <cstddef>
#include <cstdint>

#include "game/combat/combat_records.h"

namespace game {

inline constexpr std::size_t kMaxBossHazards = 96;
inline constexpr int kBossHazardKindCount = 3;

// One row per BossHazardKind; the cause is Polish.
struct BossHazardInfo {
    const char* cause;
    float radius;  // m
    float delay;   // s until it triggers
    float life;    // s of burning after it triggers
};

inline constexpr BossHazardInfo kBossHazardTable[kBossHazardKindCount] = {
    {"Deszcz kości", 2.2f, 1.0f, 0.0f},
    {"Płonąca ziemia", 1.8f, 0.5f, 3.5f},
    {"Grób", 1.1f, 1.5f, 0.0f},
};

// The row of a kind; a value outside the table reads row 0.
inline const BossHazardInfo& bossHazardInfo(std::uint8_t kind) {
    return kBossHazardTable[kind < kBossHazardKindCount ? kind : 0];
}

}  // namespace game
