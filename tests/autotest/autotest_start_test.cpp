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
bool startFrom(game::TestTools& tools, const std::vector<std::string>& args) {
    // The options go to the game and the tools before the autotest starts, so the start already
    // sees them. They stay applied even when this returns false.
    const game::CommandLine cl = game::parseCommandLine(args);
    game::applyCommandLine(cl, tools.game);
    game::applyTestCommandLine(cl, tools);
    // A negative duration is how the parsed command line says that no autotest was asked for.
    if (cl.autotestSeconds < 0.0f) return false;
    tools.startAutotest(cl.autotestSeconds, cl.headless, cl.testId, cl.testSeed, cl.forcedWeapon);
    return true;
}

// Without a slash the search gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

using AutotestOptions = AutotestFixture;

// Without a duration a windowed test gets 600 s and a headless one 1800 s, and the requested 10 s
// is raised to 30. Headless tests skip the menu tour and take the test id minus one as run number,
// so id 3 gives run 2; windowed ones stay at -1. The id is padded to two digits in the log name.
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
        // The tools refer to the game, so they are destroyed first, here and wherever a test
        // builds a new pair.
        tools.reset();
        game = std::make_unique<game::Game>();
        tools = std::make_unique<game::TestTools>(*game);
        ASSERT_TRUE(startFrom(*tools, c.args)) << c.args[0];
        EXPECT_EQ(tools->autotest.duration, c.duration) << c.args[0];
        EXPECT_EQ(tools->autotest.phase, c.phase) << c.args[0];
        EXPECT_EQ(tools->autotest.runNumber, c.runNumber) << c.args[0];
        EXPECT_EQ(fileName(tools->autotest.logPath), c.log);
        EXPECT_FALSE(game::progressSaveEnabled()) << "a test never writes save.txt";
        // The path is copied because it lives in the tools, which are gone by the time the file is
        // removed.
        const std::string path = tools->autotest.logPath;
        tools.reset();
        game.reset();
        std::remove(path.c_str());
    }
    tools.reset();
    game = std::make_unique<game::Game>();
    tools = std::make_unique<game::TestTools>(*game);
    // Headless with a test id alone starts a test in the last case above, but headless with a
    // recording to replay starts none.
    EXPECT_FALSE(startFrom(*tools, {"--headless", "--powtorka=nagranie.qvr"}));
    EXPECT_FALSE(game->testSwitches.autotest);
}

TEST_F(AutotestOptions, SeedAndForcedWeapon) {
    ASSERT_TRUE(startFrom(*tools, {"--headless", "--autotest=40", "--seed=77", "--weapon=5", "--test-id=63"}));
    EXPECT_EQ(tools->autotest.seed, 77u);
    // Equality with a freshly seeded generator also shows that the start has drawn nothing from it
    // yet.
    EXPECT_EQ(tools->autotest.testRng, std::mt19937(77u));
    EXPECT_EQ(tools->autotest.forcedWeapon, 4);  // 1-based on the command line
    // A second start on the same tools replaces the settings of the first. Seed 0 asks for a seed
    // to be picked, and the one picked must not be 0 itself.
    tools->startAutotest(40.0f, true, 63, 0, 28);
    EXPECT_EQ(tools->autotest.forcedWeapon, -1);  // there is no weapon 28
    EXPECT_NE(tools->autotest.seed, 0u);
}

using AutotestLog = AutotestFixture;

// The headless line names the accelerated, windowless mode; the windowed line leaves that out. The
// second start asks for 10 s and reports 30, so the log shows the duration after the minimum is
// applied.
TEST_F(AutotestLog, LogOpensWithTheStartAndVersionLines) {
    start(true, 64, 5);
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[00:00] AUTOTEST start: 60 s czasu gry, bez okna (przyspieszony), seed testu 5. Log: " +
                            tools->autotest.logPath);
    EXPECT_EQ(lines[1], "[00:00] " + game::versionLabel());
    tools.reset();
    game.reset();
    game = std::make_unique<game::Game>();
    tools = std::make_unique<game::TestTools>(*game);
    start(false, 64, 6, 10.0f);
    EXPECT_EQ(logLines().at(0), "[00:00] AUTOTEST start: 30 s, seed testu 6. Log: " + tools->autotest.logPath);
}

// The limit applies to the message and not to the prefix: of 2000 characters 1023 remain after the
// clock. The start and version lines take the first two places, so the new ones begin at index 2.
TEST_F(AutotestLog, LinesCarryTheTestClockAndLongTextIsCut) {
    start(true, 65);
    tools->autotest.testClock = 3725.9f;
    tools->autotestLog("Etap %d osiagniety", 2);
    tools->autotestLog("%s", std::string(2000, 'x').c_str());
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "[62:05] Etap 2 osiagniety");
    EXPECT_EQ(lines[3], "[62:05] " + std::string(1023, 'x'));
}

// An error is a line whose first four characters are BLAD in capitals. BLADY therefore counts,
// while lower-case letters or a leading space do not, which leaves two of the four.
TEST_F(AutotestLog, LinesBeginningWithBladCountWithOrWithoutALog) {
    // No log open: nothing is written, errors still count.
    tools->autotestLog("BLAD: bez logu");
    tools->autotestLog("BLADY wszedzie");
    tools->autotestLog("Blad: male litery");
    tools->autotestLog(" BLAD: spacja");
    EXPECT_EQ(tools->autotest.errors, 2);

    // Starting the test keeps the errors counted before it, so the next one makes three.
    start(true, 66);
    tools->autotestLog("BLAD: z logiem %d", 1);
    EXPECT_EQ(tools->autotest.errors, 3);
    EXPECT_TRUE(hasLine("[00:00] BLAD: z logiem 1"));
}

TEST_F(AutotestLog, GameMessagesBecomeLinesByPriorityAndStillReachThePreviousOutput) {
    // The capture is installed before the start, so it is the previous output that the autotest
    // hook passes messages on to.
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
    // Error and critical messages both become BLAD lines and go through the same count; the
    // warning and the plain message add nothing.
    EXPECT_EQ(tools->autotest.errors, 2);
    // A message passed on twice, or swallowed by the hook, would break these counts.
    EXPECT_EQ(capture.count("zle"), 1);
    EXPECT_EQ(capture.count("informacja 7"), 1);
    // The hook hands back to the capture, so it goes before the capture does.
    const std::string path = tools->autotest.logPath;
    tools.reset();
    game.reset();
    std::remove(path.c_str());
}

// The hook only queues what another thread logs, so the log file and the error count are touched
// by the main thread alone. The join makes sure that the message is already queued when its
// absence is checked.
TEST_F(AutotestLog, MessagesOfOtherThreadsWaitForTheMainThread) {
    start(true, 68);
    std::thread worker([] { SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "z watku"); });
    worker.join();
    EXPECT_FALSE(hasLineContaining("z watku"));
    EXPECT_EQ(tools->autotest.errors, 0);
    // The line gets the clock of the moment it is drained, 61 s as [01:01], and not that of the
    // moment it was logged.
    tools->autotest.testClock = 61.0f;
    game::drainAutotestHookLines(*tools);  // what every frame does first
    EXPECT_TRUE(hasLine("[01:01] BLAD z gry: z watku"));
    EXPECT_EQ(tools->autotest.errors, 1);
}

// The output function is read before, during and after the test's life to show that the hook is
// installed by the start and that the earlier function returns once the tools are destroyed.
TEST_F(AutotestLog, TheToolsLetGoOfTheHookAndTheLog) {
    SDL_LogOutputFunction before = nullptr;
    SDL_GetLogOutputFunction(&before, nullptr);
    start(true, 69);
    SDL_LogOutputFunction during = nullptr;
    SDL_GetLogOutputFunction(&during, nullptr);
    EXPECT_EQ(during, &game::autotestSdlLogHook);
    const std::string path = tools->autotest.logPath;
    tools.reset();
    game.reset();
    SDL_LogOutputFunction after = nullptr;
    SDL_GetLogOutputFunction(&after, nullptr);
    EXPECT_EQ(after, before);
    SDL_Log("po koncu");  // must not reach the destroyed tools
    std::remove(path.c_str());
}

TEST(AutotestCrash, CrashLineText) {
    char line[64];
    // The text is taken by the returned length, so the check does not depend on a terminating
    // zero.
    const std::size_t n = game::autotestCrashLine(11, line);
    EXPECT_EQ(std::string(line, n), "BLAD: KRASZ gry (sygnal 11)\n");
    // Both constructor arguments are evaluated before the string is built, so the buffer already
    // holds the new line when it is read.
    EXPECT_EQ(std::string(line, game::autotestCrashLine(4, line)), "BLAD: KRASZ gry (sygnal 4)\n");
}

using AutotestCrashDeathTest = AutotestFixture;

// GoogleTest runs suites whose names end in DeathTest before the others, so this one comes ahead
// of the test that starts a thread. The handler must write its line and then let the same signal
// end the process, since a normal exit would hide the crash from whoever started the test.
TEST_F(AutotestCrashDeathTest, ACrashLeavesItsLineAndEndsByTheSignal) {
    for (const int signal : {SIGSEGV, SIGFPE}) {
        tools.reset();
        game = std::make_unique<game::Game>();
        tools = std::make_unique<game::TestTools>(*game);
        start(true, 70);
        const std::string path = tools->autotest.logPath;
        // The signal is raised in a child process, so this one survives to read the log and go on
        // to the next signal.
        EXPECT_EXIT(std::raise(signal), ::testing::KilledBySignal(signal), "");
        // The child wrote through the descriptor it shares with this process.
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The start lines are in the log too, so the crash line is searched for and not compared
        // with the whole text.
        EXPECT_NE(text.find("BLAD: KRASZ gry (sygnal " + std::to_string(signal) + ")\n"), std::string::npos) << text;
    }
}

}  // namespace
