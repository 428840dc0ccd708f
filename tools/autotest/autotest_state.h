#pragma once
// The state of the self-playing test and of the performance and mass-death tests inside the game
// object: the harness's clocks and latches, the statistics the rest of the game feeds while the
// test runs, and the bot's per-hero records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/core/run_stats.h"
#include "tools/autotest/autotest_long_steps.h"

namespace game {

enum class AutotestPhase : std::int32_t { MenuTour = 0, Playing = 1, Finished = 2 };

inline constexpr int kAutotestWeapons = kRunStatsWeapons;
inline constexpr int kAutotestUnions = kRunStatsUnions;
inline constexpr int kAutotestPeakLists = 16;  // the lists the invariant check watches
inline constexpr int kAutotestBotSlots = 4;

// The bot's per-hero state, reset at every run start.
struct BotState {
    glm::vec2 roamTarget{0.0f, 0.0f};
    float roamTimer = 0.0f;
    glm::vec2 lastPosition{0.0f, 0.0f};
    float stuckTime = 0.0f;      // wanted to move but moved less than 0.02 m per step
    float timeAtTarget = 0.0f;   // since the current target was set
    glm::vec2 move{0.0f, 0.0f};  // last world-space move direction (the harness turns the camera to it)
    glm::vec2 target{0.0f, 0.0f};
    float burstTime = 0.0f;   // left of the current slide-and-jump burst
    float sinceBurst = 0.0f;  // since the last burst began
    float overspeedTime = 0.0f;
    std::uint8_t overspeedReported = 0;
    float escapeTime = 0.0f;
    float bestDistance = 1e9f;  // town progress watch
    float noProgressTime = 0.0f;
    std::int32_t entryEntrance = -1;      // cave entrance the hero came in by
    std::int32_t tunnel = -1;             // cave tunnel being followed
    std::int32_t tunnelGoal = -1;         // chamber at its far end
    float tunnelProgress = 0.0f;          // furthest arc length reached, from the start end
    float tunnelStall = 0.0f;             // outside the tunnel's walls without gaining ground (s)
    std::vector<glm::vec2> visitedCaves;  // first-entrance positions of caves this hero has been in
};

// The harness's own statistics over the whole test, beside what the game counts in its RunStats:
// nothing clears them between runs. The snapshots of the game's counters are taken at every run
// start so that the STAT lines can report one run.
struct AutotestStats {
    std::int32_t deaths = 0;
    std::int32_t farthestStage = 0;
    std::int32_t bossesDefeated = 0;
    std::int32_t shrinesUsed = 0;
    std::int32_t levelUps = 0;
    std::int32_t introShotStep = 0;
    std::int32_t graveQuarterShots = 0;
    std::int32_t resurrectionShots = 0;
    std::int32_t bossRingShot = 0;
    std::int32_t finalTests = 0;
    std::int32_t runsEndedInTown = 0;
    float townEntryClock = 0.0f;    // runClock at town entry
    float crossingClock = -100.0f;  // runClock at the last portal crossing
    double weaponTimeOwnedInFinalTests[kAutotestWeapons] = {};
    // Run-start copies of the game's counters, in this order.
    double snapWeaponDamage[kAutotestWeapons] = {};
    double snapWeaponTimeOwned[kAutotestWeapons] = {};
    std::int32_t snapWeaponKills[kAutotestWeapons] = {};
    std::int32_t snapWeaponChosen[kAutotestWeapons] = {};
    std::int32_t snapWeaponEvolutions[kAutotestWeapons] = {};
    std::int32_t snapUnionChosen[kAutotestUnions] = {};
};

// Presses the fountain test hands to the fountain panel; they join the next frame's input once.
struct FountainTestInput {
    std::uint8_t active = 0;
    std::uint8_t use = 0;
    std::uint8_t confirm = 0;
    std::uint8_t back = 0;
    std::uint8_t escape = 0;
    std::uint8_t up = 0;
    std::uint8_t down = 0;
};

// Whether the autotest runs, whether without a window, its "--bez-ulatwien" and its scripted test
// are the game's to read: they live in the game's TestSwitches.
struct AutotestState {
    std::int32_t testId = 0;
    std::uint32_t seed = 0;
    std::uint64_t startTicksNs = 0;
    std::uint64_t lastStatusNs = 0;
    float duration = 600.0f;  // game seconds before the summary
    float testClock = 0.0f;   // frame time summed since the start
    AutotestPhase phase = AutotestPhase::MenuTour;
    float phaseTimer = 0.0f;
    std::int32_t tourStep = 0;
    std::int32_t runNumber = -1;
    std::int32_t runsStarted = 0;
    std::int32_t lastBossId = 0;
    float runClock = 0.0f;
    float nextStatusTime = 0.0f;
    float nextShotTime = 0.0f;  // negative: none until the next run
    float stageStartTime = 0.0f;
    float levelUpOpenTime = 0.0f;
    std::int32_t lastStage = 1;
    float periodFrameTime = 0.0f;
    float periodMaxFrame = 0.0f;
    std::int32_t periodFrames = 0;
    std::int32_t periodSlowFrames = 0;
    float totalFrameTime = 0.0f;
    std::int32_t totalFrames = 0;
    std::int32_t totalSlowFrames = 0;
    std::int32_t errors = 0;  // lines written that begin with "BLAD"
    AutotestStats stats;
    std::int32_t forcedWeapon = -1;
    std::vector<std::int32_t> startWeapons;
    std::uint64_t peakListSizes[kAutotestPeakLists] = {};
    std::uint64_t lastStepNs = 0;
    // Time the autotest's own checks took since the last step was measured (the crypt's geometry
    // test on the first run): a player's game never runs them, so they are not counted as a step.
    std::uint64_t ownCheckNs = 0;
    double stepMsSum = 0.0;
    double worstStepAverage = 0.0;
    double maxStepMs = 0.0;
    std::int32_t stepCount = 0;
    std::uint64_t enemiesAtMaxStep = 0;
    std::int32_t lastStepStage = -1;
    std::uint8_t lastStepInTown = 0;
    LongSteps longSteps;  // every headless step counts here, world changes too
    std::int32_t killsAtLastCheck = 0;
    float stallTime = 0.0f;
    std::int32_t snapPactsBought = 0;
    std::int32_t snapCursedItemsInRun = 0;
    std::int32_t playStyle = 0;     // 0 to 4
    std::int32_t cardStrategy = 0;  // 0 to 3
    float runTimeLimit = 300.0f;
    std::uint8_t portalTest = 0;
    // The save and gate tests' step machine and the values they remember at the save or at the
    // town visit (the stash checksum and the world build count share the hash and count slots).
    std::int32_t gateTestStep = 0;
    float gateTestTimer = 0.0f;            // restarts at 0 where a step says so
    glm::vec2 gateTestTarget{1e6f, 1e6f};  // (1e6, 1e6): no target
    float gateTestTownMarker = -1.0f;      // step timer at the arrival in the town
    float gateTestSide = 0.0f;             // side of the gate the bot approaches from
    std::int32_t gateTestGate = 0;         // gate index of the gates test
    std::uint32_t gateTestHash = 0;        // state hash or stash checksum
    std::uint32_t gateTestCount = 0;       // recorded step count or world build count
    float gateTestRunTime = 0.0f;
    std::int32_t gateTestKills = 0;
    std::uint64_t gateTestEnemies = 0;
    float gateTestTeleporterClock = 0.0f;
    std::uint16_t gateTestLatches = 0;  // once-per-step latches, cleared with the step
    std::uint64_t gateTestOnlineSinceNs = 0;  // when the gates test began to look for others online
    // The fountain test shares the step, its clock, the latches and the bot target above, and
    // keeps a sub-step, the open-and-close cycles and the class it expects hero 0 to play.
    std::int32_t fountainSubStep = 0;
    float fountainCycle = 0.0f;
    std::int32_t fountainExpectedClass = 0;
    FountainTestInput fountainPresses;
    std::int32_t startStage = 1;
    std::uint64_t lastAllocationCount = 0;
    std::uint8_t shopTest = 0;
    // The gold watch of the current run.
    std::int32_t lastGold = 0;
    long goldEarned = 0;
    long goldSpent = 0;
    float nextBalanceTime = 30.0f;
    float momentum = 0.0f;  // largest speed ratio in slide-and-jump bursts since the last status line
    std::int32_t levelUpShots = 0;
    float pauseTimer = -1.0f;
    std::uint8_t pauseTested = 0;
    std::int32_t caveShots = 0;
    std::int32_t bridgeShots = 0;
    std::int32_t caveEntranceShots = 0;
    float caveTime = 0.0f;
    float lastPlaceShotTime = -100.0f;
    BotState bots[kAutotestBotSlots];
    std::vector<glm::vec2> blacklists[kAutotestBotSlots];
    std::mt19937 testRng{12345u};  // every random choice of the test draws from it
    std::FILE* log = nullptr;
    std::string logPath;

    // Latches kept from frame to frame.
    std::int32_t shopLatchRun = -1;  // runNumber the town latch belongs to
    std::uint8_t shopLatch = 0;      // the first hero was in the town in the previous frame
    float shopEntryRunTime = 0.0f;   // run time at town entry
    std::uint8_t shopErrorReported = 0;
    std::int32_t shrineBaseline = 0;  // shrine uses summed over all shrines
    std::int32_t levelBaseline = 0;   // levels summed over joined heroes
    float invariantTimer = 0.0f;
    std::int32_t islandJumpState = 0;  // 0 none, 1 jumped off the island, 2 falling onto a stage
    std::uint8_t portalShotDone = 0;
    std::uint8_t portalNearShotDone = 0;
    std::int32_t crossingCountSeen = 0;
    float crossingTime = 0.0f;
    std::int32_t crossingShotIndex = 0;
    std::int32_t dogTownShotEntry = -1;  // town entry of the last "pies_w_miescie" screenshot
    std::int32_t townEntries = 0;        // town entries seen by the harness (keys the dog shot)
};

// Whether the performance and mass-death tests run is the game's to read (TestSwitches).
// One frame of the performance test.
struct PerfSample {
    float frameMs = 0.0f;
    float simMs = 0.0f;
    float cpuDrawMs = 0.0f;
    float gpuWaitMs = 0.0f;
    float allocations = 0.0f;
    float enemies = 0.0f;
    std::int32_t slowestZone = -1;  // -1 when no section was timed
    float slowestZoneMs = 0.0f;
    std::uint8_t warmUp = 0;  // within the scene's first 2 s
};

struct PerfTestState {
    std::uint8_t started = 0;
    std::int32_t scene = 0;
    float secondsPerScene = 20.0f;
    float sceneTime = 0.0f;
    std::uint8_t sectionTimes = 0;  // "--sekcje": the time of each drawing section
    std::int32_t countedFrames = 0;  // frames in the section totals
    std::uint64_t lastAllocations = 0;
    std::vector<PerfSample> samples;
    std::string report;
};

struct DeathTestState {
    std::uint8_t started = 0;
    std::int32_t enemyCount = 400;
    std::int32_t bursts = 0;
    float testTime = 0.0f;
    float phaseTime = 0.0f;
    float lastSimMs = 0.0f;  // read in the previous frame
    float lastRenderMs = 0.0f;
    std::size_t mostBodies = 0;
    // Frame, simulation and drawing times and drawn triangles, in the calm and right after a burst.
    std::vector<float> calm[4];
    std::vector<float> afterDeath[4];
};

}  // namespace game
