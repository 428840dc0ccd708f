#pragma once
// The test tools that drive the game from above: the autotest with its bot, its statistics and
// its gates, save and fountain tests, the mass-death and performance tests, the LAN test, the
// training-dummy and island tests, and the online tests (town, invitation with its return check,
// replay download). main builds one
// object when a test mode is asked for; it fills the game's hooks (the game reaches the tools only
// through them) and empties them again when it goes. Every tool reads and changes the game it
// drives through the reference it holds.
#include <cstdint>
#include <string>

#include "game/core/input_command.h"
#include "tools/autotest/autotest_state.h"
#include "tools/autotest/dummy_test.h"
#include "tools/autotest/invite_test.h"
#include "tools/autotest/island_test.h"
#include "tools/autotest/lan_test.h"
#include "tools/autotest/replay_download_test.h"
#include "tools/autotest/town_test.h"

namespace engine {
struct Input;
}

namespace game {

class Game;
struct CommandLine;
struct HeroState;
struct PropInstance;

// Waits until a headless frame has lasted frameNs since the last one ended (lastNs, 0 at first).
void paceHeadlessFrame(std::uint64_t& lastNs, std::uint64_t frameNs);

class TestTools {
public:
    explicit TestTools(Game& drivenGame);
    ~TestTools();
    TestTools(const TestTools&) = delete;
    TestTools& operator=(const TestTools&) = delete;

    Game& game;
    AutotestState autotest;
    DeathTestState deathTest;
    PerfTestState perfTest;
    LanTestState lanTest;
    DummyTestState dummyTest;
    IslandTestState islandTest;
    InviteTestState inviteTest;
    TownTestState townTest;
    ReplayDownloadTestState replayDownloadTest;

    // ---- The autotest's start (autotest_start.cpp) and frame driver (autotest_frame.cpp) ----
    void startAutotest(float seconds, bool headless, std::int32_t testId, std::uint32_t seed,
                       std::int32_t forcedWeapon);
    void autotestFrame(float dt);
    // ---- The autotest's log and screenshots (autotest_start.cpp) and run end (autotest_run_end.cpp)
    // printf-style; counts a line beginning with "BLAD" as an error even with no log open.
    void autotestLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void autotestScreenshot(const char* event);
    void autotestRunEnd(const char* reason);
    // ---- The summary (autotest_summary.cpp) ----
    void autotestSummary();
    // ---- Runs and checks (autotest_runs.cpp, autotest_checks.cpp, autotest_geometry.cpp) ----
    void autotestStartRun();
    void autotestCheckInvariants();
    void autotestGeometryTests(const PropInstance& crypt);
    // ---- The bot (bot.cpp) ----
    void botInput(int slot, InputCommand& command);
    float botRunSpeed(const HeroState& hero) const;
    // ---- The mass-death and performance tests (death_test.cpp, perf_test.cpp, perf_test_report.cpp) ----
    void startDeathTest(std::int32_t enemyCount);
    void deathTestFrame(float dt);
    void finishDeathTest();
    void startPerfTest(float secondsPerScene);
    void perfTestFrame(float dt);
    void setupPerfScene(int scene);
    // Hero 0 walks straight ahead of the camera (in the portal scene only after 60 % of it).
    void perfTestHeroInput(InputCommand& command);
    std::string perfSceneReport();
    void finishPerfTest();
    // ---- The save and gate tests (save_gate_test.cpp) ----
    void saveGateTestFrame(float dt);
    void finishSaveGateTest(bool passed, const std::string& message);
    void botPickFirstOffers();
    void setGateTestTarget();
    InputCommand gateTestBotInput(bool disabled, InputCommand& command);
    // ---- The fountain test (fountain_test.cpp) ----
    void runFountainTest(float frameDt);
    void finishFountainTest(bool ok, const std::string& text);

    // ---- The LAN test (lan_test.cpp) ----
    // Starts it from the "--test-lan" value; an unknown value logs an error and ends the program.
    void startLanTest(const std::string& arg, bool headless);
    void lanTestFrame(float dt);
    // Once per decided lockstep step: the windows and departures it logs, a silent game's moment.
    void lanTestStep();
    // Seeds the bot's generator by the own slot, once a run, before the bot's first command.
    void seedLanBot();

    // ---- What the game asks through its hooks (test_tools.cpp) ----
    // Once per frame: the training-dummy and island scripts, and the autotest's frame driver, the
    // LAN test and the measuring tests while they run.
    void frame(float dt);
    // The bot's command for hero slot while the autotest plays, hero 0's in the gates, save and
    // fountain tests, and the own hero's in the LAN test's run; true when the command was replaced.
    bool botCommand(int slot, InputCommand& command);
    // A windowed autotest's card once the choice has been open a moment (the later a hero slot,
    // the longer), drawn from the test generator; -1 none yet.
    int levelUpPick(int slot, int count);
    void levelUpClosed();
    // The fountain test's presses join the frame's input, once.
    void addPresses(engine::Input& input);
    // The online tests' turn in the online update: the invitation, replay download and town tests.
    void onlineFrame(float dt);
};

// The measuring tests' frames: no vertical sync and no frame limit, applied at once.
void unlockFrameRate(Game& game);

// What the command line asks of the test tools: the autotest's switches, the mass-death and
// performance tests, the LAN test, the training-dummy and island tests' headless runs and the
// online tests.
void applyTestCommandLine(const CommandLine& cl, TestTools& tools);

}  // namespace game
