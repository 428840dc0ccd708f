// The test tools' object: the hooks it gives the game, what the command line asks of it, and the
// answers to the game's questions that are the tools' own.
#include "tools/autotest/test_tools.h"

#include <SDL3/SDL_timer.h>

#include "engine/runner/input.h"
#include "game/core/command_line.h"
#include "game/core/game.h"
#include "tools/autotest/autotest_hooks.h"

namespace game {

// Sleeps for what is left of the frame: with a frame of 16 ms and 10 ms gone it waits 6 ms. A
// lastNs of 0 marks the first frame, which does not wait. The clock is read again after the sleep,
// so a late frame is not made up for by shorter ones.
void paceHeadlessFrame(std::uint64_t& lastNs, std::uint64_t frameNs) {
    const std::uint64_t now = SDL_GetTicksNS();
    if (lastNs != 0 && now - lastNs < frameNs) SDL_DelayNS(frameNs - (now - lastNs));
    lastNs = SDL_GetTicksNS();
}

// The hooks capture this object's address, so it has to stay in one place while they are set; the
// destructor takes them out again.
TestTools::TestTools(Game& drivenGame) : game(drivenGame) {
    TestHooks& hooks = game.testHooks;
    hooks.frame = [this](float dt) { frame(dt); };
    hooks.botCommand = [this](int slot, InputCommand& command) { return botCommand(slot, command); };
    // The line is passed as an argument and not as the format, so a percent sign in it is printed
    // as text.
    hooks.logLine = [this](const char* line) { autotestLog("%s", line); };
    hooks.addPresses = [this](engine::Input& input) { addPresses(input); };
    hooks.levelUpPick = [this](int slot, int count) { return levelUpPick(slot, count); };
    hooks.levelUpClosed = [this]() { levelUpClosed(); };
    hooks.onlineFrame = [this](float dt) { onlineFrame(dt); };
    hooks.lockstepStep = [this]() {
        returnTestStep(game, inviteTest);
        lanTestStep();
    };
    hooks.shipStep = [this](float dt) {
        if (game.testSwitches.islandTest) islandTestStep(islandTest, dt);
    };
    hooks.shipCommand = [this](InputCommand& command) { islandTestShipCommand(islandTest, command); };
}

// An autotest that did not reach its end lets go of the log hook, which points at this object.
TestTools::~TestTools() {
    releaseAutotestHooks(*this);
    // Empty hooks replace the ones from the constructor; otherwise the game could call into a
    // destroyed object.
    game.testHooks = TestHooks{};
}

void TestTools::frame(float dt) {
    runDummyTest(game, dummyTest, dt);
    runIslandTest(game, islandTest, dt);
    if (game.testSwitches.autotest) autotestFrame(dt);
    if (lanTest.active) lanTestFrame(dt);
    if (game.testSwitches.deathTest) deathTestFrame(dt);
    if (game.testSwitches.perfTest) perfTestFrame(dt);
}

// The performance test comes first, then the LAN test, then the autotest, so one source decides
// when several are on. False means that no command was written for this slot.
bool TestTools::botCommand(int slot, InputCommand& command) {
    if (game.testSwitches.perfTest) {
        if (slot != 0) return false;
        perfTestHeroInput(command);
        return true;
    }
    if (lanTest.active) {
        // In a LAN test each machine steers just its own hero, and not before the network run is
        // on and the run's screen is shown.
        const bool ownHero = game.netSession.netRunActive && slot == game.netSession.localSlot;
        if (!ownHero || game.screen != Screen::InRun) return false;
        seedLanBot();
        botInput(slot, command);
        return true;
    }
    if (!game.testSwitches.autotest) return false;
    const std::int32_t scenario = game.testSwitches.scenario;
    // The gates, save and fountain tests steer hero 0 themselves, until their verdict.
    if (scenario != 0) {
        if (scenario > 3 || slot != 0) return false;
        gateTestBotInput(autotest.phase == AutotestPhase::Finished, command);
        return true;
    }
    if (autotest.phase != AutotestPhase::Playing) return false;
    botInput(slot, command);
    return true;
}

// Returns an offer index from 0 to count - 1, or -1 for no pick yet. Slots answer one after
// another: slot 0 after 0.5 s, slot 2 after 1.1 s. Testing the count first also keeps the
// remainder from dividing by zero.
int TestTools::levelUpPick(int slot, int count) {
    if (count <= 0 || autotest.levelUpOpenTime <= 0.5f + 0.3f * static_cast<float>(slot)) return -1;
    return static_cast<int>(autotest.testRng() % static_cast<std::uint32_t>(count));
}

// Without this reset the next level-up would start with the old waiting time and be answered at
// once.
void TestTools::levelUpClosed() { autotest.levelUpOpenTime = 0.0f; }

void TestTools::onlineFrame(float dt) {
    if (!inviteTest.names.empty()) inviteTestFrame(game, inviteTest, dt);
    // The download test waits while a replay is playing and is called again once the player stops.
    if (replayDownloadTest.active && !game.replays.replayPlayer.playing)
        runReplayDownloadTest(game, replayDownloadTest);
    if (townTest.active) townTestFrame(game, townTest, dt);
}

void TestTools::addPresses(engine::Input& in) {
    FountainTestInput& test = autotest.fountainPresses;
    if (test.active == 0) return;
    in.use = in.use || test.use != 0;
    in.confirm = in.confirm || test.confirm != 0;
    in.back = in.back || test.back != 0;
    in.pause = in.pause || test.escape != 0;
    in.up = in.up || test.up != 0;
    in.down = in.down || test.down != 0;
    // Presses are added to the real input and then cleared, so each one lasts for a single call
    // and the test has to set it again to repeat it.
    test = FountainTestInput{};
}

// Options with a condition keep the state's default when they are not given, while the plain
// assignments overwrite it each time. The tests are started last, after the settings above are in
// place.
void applyTestCommandLine(const CommandLine& cl, TestTools& tools) {
    AutotestState& autotest = tools.autotest;
    if (cl.longRunGiven) autotest.runTimeLimit = cl.longRunSeconds;
    if (cl.portalTest) autotest.portalTest = 1;
    if (cl.startStageGiven) autotest.startStage = cl.startStage;
    if (cl.startInShop) autotest.shopTest = 1;
    if (cl.forcedWeaponsGiven) autotest.startWeapons = cl.forcedWeapons;
    tools.perfTest.sectionTimes = cl.sectionTimes ? 1 : 0;
    tools.dummyTest.headless = cl.dummyTestHeadless;
    tools.islandTest.headless = cl.islandTestHeadless;
    tools.townTest.active = cl.townTest;
    if (cl.inviteTestGiven) tools.inviteTest.names = cl.inviteTestCode;
    tools.inviteTest.returnTest = cl.returnTest;
    tools.replayDownloadTest.active = cl.replayDownloadTest;

    if (!cl.lanTestArg.empty()) tools.startLanTest(cl.lanTestArg, cl.headless);
    for (const std::int32_t count : cl.deathTestCounts) tools.startDeathTest(count);
    for (const float seconds : cl.perfTestSeconds) tools.startPerfTest(seconds);
}

}  // namespace game
