// The autotest's start from the command line, its log line, the SDL log hook and the crash line.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL.h>

#include "autotest/autotest_fixture.h"
#include "game/core/command_line.h"
#include "game/records/progress.h"
#include "game/ui/menus/title_screen.h"
#include "support/log_capture.h"
#include "tools/autotest/autotest_hooks.h"

namespace {

using game::AutotestPhase;
using testsupport::AutotestFixture;

// Starts the autotest as main does from these arguments; false when they start none.
bool startFrom(game::Game& g, const std::vector<std::string>& args) {
    const game::CommandLine cl = game::parseCommandLine(args);
    game::applyCommandLine(cl, g);
    if (cl.autotestSeconds < 0.0f) return false;
    g.startAutotest(cl.autotestSeconds, cl.headless, cl.testId, cl.testSeed, cl.forcedWeapon);
    return true;
}

std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

using AutotestOptions = AutotestFixture;

TEST_F(AutotestOptions, CommandLinesGiveDurationPhaseRunNumberAndLogName) {
    const struct {
        std::vector<std::string> args;
        float duration;
        AutotestPhase phase;
        std::int32_t runNumber;
        const char* log;
    } cases[] = {
        {{"--autotest"}, 600.0f, AutotestPhase::MenuTour, -1, "autotest_log.txt"},
        {{"--autotest=10", "--test-id=61"}, 30.0f, AutotestPhase::MenuTour, -1, "autotest_log_61.txt"},
        {{"--headless", "--autotest=45", "--test-id=3"}, 45.0f, AutotestPhase::Playing, 2, "autotest_log_03.txt"},
        {{"--headless", "--test-id=62"}, 1800.0f, AutotestPhase::Playing, 61, "autotest_log_62.txt"},
    };
    for (const auto& c : cases) {
        game = std::make_unique<game::Game>();
        ASSERT_TRUE(startFrom(*game, c.args)) << c.args[0];
        EXPECT_EQ(game->autotest.duration, c.duration) << c.args[0];
        EXPECT_EQ(game->autotest.phase, c.phase) << c.args[0];
        EXPECT_EQ(game->autotest.runNumber, c.runNumber) << c.args[0];
        EXPECT_EQ(fileName(game->autotest.logPath), c.log);
        EXPECT_FALSE(game::progressSaveEnabled()) << "a test never writes save.txt";
        const std::string path = game->autotest.logPath;
        game.reset();
        std::remove(path.c_str());
    }
    game = std::make_unique<game::Game>();
    EXPECT_FALSE(startFrom(*game, {"--headless", "--powtorka=nagranie.qvr"}));
    EXPECT_EQ(game->autotest.active, 0);
}

TEST_F(AutotestOptions, SeedAndForcedWeapon) {
    ASSERT_TRUE(startFrom(*game, {"--headless", "--autotest=40", "--seed=77", "--weapon=5", "--test-id=63"}));
    EXPECT_EQ(game->autotest.seed, 77u);
    EXPECT_EQ(game->autotest.testRng, std::mt19937(77u));
    EXPECT_EQ(game->autotest.forcedWeapon, 4);  // 1-based on the command line
    game->startAutotest(40.0f, true, 63, 0, 28);
    EXPECT_EQ(game->autotest.forcedWeapon, -1);  // there is no weapon 28
    EXPECT_NE(game->autotest.seed, 0u);
}

using AutotestLog = AutotestFixture;

TEST_F(AutotestLog, LogOpensWithTheStartAndVersionLines) {
    start(true, 64, 5);
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[00:00] AUTOTEST start: 60 s czasu gry, bez okna (przyspieszony), seed testu 5. Log: " +
                            game->autotest.logPath);
    EXPECT_EQ(lines[1], "[00:00] " + game::versionLabel());
    game.reset();
    game = std::make_unique<game::Game>();
    start(false, 64, 6, 10.0f);
    EXPECT_EQ(logLines().at(0), "[00:00] AUTOTEST start: 30 s, seed testu 6. Log: " + game->autotest.logPath);
}

TEST_F(AutotestLog, LinesCarryTheTestClockAndLongTextIsCut) {
    start(true, 65);
    game->autotest.testClock = 3725.9f;
    game->autotestLog("Etap %d osiagniety", 2);
    game->autotestLog("%s", std::string(2000, 'x').c_str());
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "[62:05] Etap 2 osiagniety");
    EXPECT_EQ(lines[3], "[62:05] " + std::string(1023, 'x'));
}

TEST_F(AutotestLog, LinesBeginningWithBladCountWithOrWithoutALog) {
    // No log open: nothing is written, errors still count.
    game->autotestLog("BLAD: bez logu");
    game->autotestLog("BLADY wszedzie");
    game->autotestLog("Blad: male litery");
    game->autotestLog(" BLAD: spacja");
    EXPECT_EQ(game->autotest.errors, 2);

    start(true, 66);
    game->autotestLog("BLAD: z logiem %d", 1);
    EXPECT_EQ(game->autotest.errors, 3);
    EXPECT_TRUE(hasLine("[00:00] BLAD: z logiem 1"));
}

TEST_F(AutotestLog, GameMessagesBecomeLinesByPriorityAndStillReachThePreviousOutput) {
    testsupport::LogCapture capture;
    start(true, 67);
    SDL_Log("informacja %d", 7);
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "uwaga");
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "zle");
    SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "bardzo zle");
    EXPECT_TRUE(hasLine("[00:00] gra: informacja 7"));
    EXPECT_TRUE(hasLine("[00:00] OSTRZEZENIE z gry: uwaga"));
    EXPECT_TRUE(hasLine("[00:00] BLAD z gry: zle"));
    EXPECT_TRUE(hasLine("[00:00] BLAD z gry: bardzo zle"));
    EXPECT_EQ(game->autotest.errors, 2);
    EXPECT_EQ(capture.count("zle"), 1);
    EXPECT_EQ(capture.count("informacja 7"), 1);
    // The hook hands back to the capture, so it goes before the capture does.
    const std::string path = game->autotest.logPath;
    game.reset();
    std::remove(path.c_str());
}

TEST_F(AutotestLog, MessagesOfOtherThreadsWaitForTheMainThread) {
    start(true, 68);
    std::thread worker([] { SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "z watku"); });
    worker.join();
    EXPECT_FALSE(hasLineContaining("z watku"));
    EXPECT_EQ(game->autotest.errors, 0);
    game->autotest.testClock = 61.0f;
    game::drainAutotestHookLines(*game);  // what every frame does first
    EXPECT_TRUE(hasLine("[01:01] BLAD z gry: z watku"));
    EXPECT_EQ(game->autotest.errors, 1);
}

TEST_F(AutotestLog, TheGameLetsGoOfTheHookAndTheLog) {
    SDL_LogOutputFunction before = nullptr;
    SDL_GetLogOutputFunction(&before, nullptr);
    start(true, 69);
    SDL_LogOutputFunction during = nullptr;
    SDL_GetLogOutputFunction(&during, nullptr);
    EXPECT_EQ(during, &game::autotestSdlLogHook);
    const std::string path = game->autotest.logPath;
    game.reset();
    SDL_LogOutputFunction after = nullptr;
    SDL_GetLogOutputFunction(&after, nullptr);
    EXPECT_EQ(after, before);
    SDL_Log("po koncu");  // must not reach the destroyed game
    std::remove(path.c_str());
}

TEST(AutotestCrash, CrashLineText) {
    char line[64];
    const std::size_t n = game::autotestCrashLine(11, line);
    EXPECT_EQ(std::string(line, n), "BLAD: KRASZ gry (sygnal 11)\n");
    EXPECT_EQ(std::string(line, game::autotestCrashLine(4, line)), "BLAD: KRASZ gry (sygnal 4)\n");
}

using AutotestCrashDeathTest = AutotestFixture;

TEST_F(AutotestCrashDeathTest, ACrashLeavesItsLineAndEndsByTheSignal) {
    for (const int signal : {SIGSEGV, SIGFPE}) {
        game = std::make_unique<game::Game>();
        start(true, 70);
        const std::string path = game->autotest.logPath;
        EXPECT_EXIT(std::raise(signal), ::testing::KilledBySignal(signal), "");
        // The child wrote through the descriptor it shares with this process.
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("BLAD: KRASZ gry (sygnal " + std::to_string(signal) + ")\n"), std::string::npos) << text;
    }
}

}  // namespace
