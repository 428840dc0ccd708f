#pragma once
// The state of the self-playing test and of the performance and mass-death tests inside the game
// object. Only what the command line and the frame drivers set so far; the bot and the statistics
// join with the harness.
#include <cstdint>
#include <vector>

namespace game {

enum class AutotestPhase : std::int32_t { MenuTour = 0, Playing = 1, Finished = 2 };

// The bot's per-hero state.
struct BotState {
    float stuckTime = 0.0f;
    float targetDistance = 1e9f;
    std::int32_t targetEnemy = -1;
    std::int32_t targetPickup = -1;
    std::int32_t targetShrine = -1;
};

inline constexpr int kAutotestHitRing = 32;

struct AutotestState {
    std::uint8_t active = 0;
    std::uint8_t headless = 0;
    std::int32_t testId = 0;
    std::uint32_t seed = 0;
    float duration = 600.0f;  // game seconds before the summary
    float testClock = 0.0f;   // frame time summed since the start
    AutotestPhase phase = AutotestPhase::MenuTour;
    std::int32_t forcedWeapon = -1;
    std::vector<std::int32_t> startWeapons;
    std::uint8_t noAssists = 0;
    float runTimeLimit = 300.0f;
    std::uint8_t portalTest = 0;
    std::int32_t gateTestMode = 0;  // 1 town gate, 2 run save, 3 fountain
    std::int32_t startStage = 1;
    std::uint8_t shopTest = 0;
    BotState bots[4];
    // Hero 0's hits: the total taken, the last 32 (run time and damage, a ring), the largest
    // share of maximum health taken within one second and the lowest health fraction.
    double damageTaken = 0.0;
    float recentHitTimes[kAutotestHitRing] = {};
    float recentHitDamage[kAutotestHitRing] = {};
    std::int32_t recentHitIndex = 0;
    float worstBurst = 0.0f;
    float lowestHealth = 1.0f;
};

struct PerfTestState {
    std::uint8_t on = 0;
    std::uint8_t started = 0;
    std::int32_t scene = 0;
    float secondsPerScene = 20.0f;
    float sceneTime = 0.0f;
};

struct DeathTestState {
    std::uint8_t started = 0;
    std::int32_t enemyCount = 400;
    std::int32_t bursts = 0;
    float testTime = 0.0f;
    float phaseTime = 0.0f;
};

}  // namespace game
