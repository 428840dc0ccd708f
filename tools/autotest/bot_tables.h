#pragma once
// The autotest's play styles (how the bot plays a run) and card strategies (how the harness picks
// level-up cards). A run draws one of each; the summary names them.
#include <cstdint>

#include "tools/autotest/autotest_state.h"

namespace game {

struct PlayStyle {
    const char* name;
    float stageTime;       // seconds on a stage before heading for a dormant teleporter
    float enemyAvoidance;  // weight of the push away from nearby enemies
    std::uint8_t visitsShrines;
    std::uint8_t aggressive;    // walks at enemies and may buy cursed pacts
    std::int32_t abilityCrowd;  // enemies within 6 m that trigger the class ability
    float healThreshold;        // heal pickups are sought only at or below this share of health
};

inline constexpr int kPlayStyleCount = 5;
inline constexpr PlayStyle playStyleTable[kPlayStyleCount] = {
    {"zrownowazony", 60.0f, 3.0f, 1, 0, 3, 0.8f}, {"ostrozny", 90.0f, 5.5f, 1, 0, 2, 0.95f},
    {"agresywny", 50.0f, 0.8f, 1, 1, 1, 0.5f},    {"odkrywca", 150.0f, 3.0f, 1, 0, 3, 0.8f},
    {"pospieszny", 15.0f, 2.0f, 0, 0, 3, 0.6f},
};

struct CardStrategy {
    const char* name;
    std::int32_t preferredKind;  // level-up offer kind taken first, -1 none
};

inline constexpr int kCardStrategyCount = 4;
inline constexpr CardStrategy cardStrategyTable[kCardStrategyCount] = {
    {"losowo", -1},
    {"nowe bronie", 0},       // new weapon
    {"ulepszanie broni", 1},  // weapon level
    {"pasywne", 3},           // stat upgrade
};

// The bot's per-hero records as plain record operations: four fresh records built in place,
// destroyed, and moved in at a run start (the visited-cave lists are taken over, the source left
// empty).
void constructBotStates(BotState* states);
void destroyBotStates(BotState* states);
void copyBotStates(BotState* destination, BotState* source);

}  // namespace game
