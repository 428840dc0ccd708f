// The run save's rules that need no recorded run: when a run may be saved and autosaved, the
// experience an abandoned run earns, the atomic write, a failed save that keeps the run, and a
// resume that stalls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL_timer.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/records/atomic_file.h"
#include "game/records/records_helpers.h"
#include "game/records/run_save_file.h"
#include "support/log_capture.h"
#include "support/progress_save_switch.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using game::Game;
using game::Screen;
using game::SimMode;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A run in play that may be saved, set up by hand: the recorder records a local run on stage 2.
void makeSavable(Game& g) {
    g.screen = Screen::InRun;
    g.netSession.netMode = game::NetMode::None;
    g.runSaveState.runSavable = true;
    g.menus.runEnded = false;
    g.replays.replayRecorder.recording = true;
    g.replays.replayRecorder.setup.networkGame = 0;
    g.replays.replayPlayer.playing = false;
    g.runSaveState.resuming = false;
    g.sim.simMode = SimMode::Running;
    g.sim.world.inTown = false;
    g.sim.world.stage = 2;
    g.testSwitches.autotest = false;
}

class RunSaveRules : public ::testing::Test {
protected:
    void SetUp() override {
        g = std::make_unique<Game>();
        makeSavable(*g);
    }

    testsupport::ProgressSaveSwitch saving{false};
    testsupport::TempPreferenceFolder preferences;
    std::unique_ptr<Game> g;
};

TEST_F(RunSaveRules, ARunMaySaveOnlyInLocalPlayOnItsWay) {
    ASSERT_TRUE(g->canSaveRun());
    struct Case {
        const char* what;
        void (*change)(Game&);
    } const cases[] = {
        {"menu", [](Game& x) { x.screen = Screen::Title; }},
        {"network session", [](Game& x) { x.netSession.netMode = game::NetMode::Host; }},
        {"not savable", [](Game& x) { x.runSaveState.runSavable = false; }},
        {"ended", [](Game& x) { x.menus.runEnded = true; }},
        {"not recording", [](Game& x) { x.replays.replayRecorder.recording = false; }},
        {"network recording", [](Game& x) { x.replays.replayRecorder.setup.networkGame = 1; }},
        {"replay", [](Game& x) { x.replays.replayPlayer.playing = true; }},
        {"resuming", [](Game& x) { x.runSaveState.resuming = true; }},
        {"run over", [](Game& x) { x.sim.simMode = SimMode::RunOver; }},
        {"town before stage 1",
         [](Game& x) {
             x.sim.world.inTown = true;
             x.sim.world.stage = 0;
         }},
        {"autotest", [](Game& x) { x.testSwitches.autotest = true; }},
    };
    for (const Case& c : cases) {
        makeSavable(*g);
        c.change(*g);
        EXPECT_FALSE(g->canSaveRun()) << c.what;
        EXPECT_FALSE(g->saveRun()) << c.what;
    }
    EXPECT_FALSE(fs::exists(runSavePath(*g)));

    // The town between stages, the paused run and the autotest's save and fountain tests may save.
    makeSavable(*g);
    g->sim.world.inTown = true;
    g->sim.world.stage = 1;
    g->sim.simMode = SimMode::Paused;
    EXPECT_TRUE(g->canSaveRun());
    g->testSwitches.autotest = true;
    for (const int mode : {2, 3}) {
        g->testSwitches.scenario = mode;
        EXPECT_TRUE(g->canSaveRun()) << mode;
    }
    g->testSwitches.scenario = 1;
    EXPECT_FALSE(g->canSaveRun());
    EXPECT_EQ(fs::path(runSavePath(*g)).filename(), "wyprawa_zapis_test.bin");
    g->testSwitches.autotest = false;
    EXPECT_EQ(runSavePath(*g), (preferences.gameFolder() / "wyprawa_zapis.bin").string());
}

TEST(AutosaveDue, MoreThanThirtySecondsAfterTheLastSave) {
    std::uint64_t last = 0;
    EXPECT_FALSE(game::autosaveDue(1000, last));  // the first frame starts the clock
    EXPECT_EQ(last, 1000u);
    EXPECT_FALSE(game::autosaveDue(30999, last));
    EXPECT_TRUE(game::autosaveDue(31000, last));
    last = 0;
    EXPECT_FALSE(game::autosaveDue(0, last));
    EXPECT_EQ(last, 1u);
    EXPECT_FALSE(game::autosaveDue(0, last));
}

TEST_F(RunSaveRules, AutosaveNeverRunsWhereSavingIsNotAllowed) {
    const auto blocked = [&](void (*change)(Game&)) {
        makeSavable(*g);
        change(*g);
        g->runSaveState.lastRunSaveMs = 0;
        g->autosaveRun();
        EXPECT_EQ(g->runSaveState.lastRunSaveMs, 0u);  // not even the clock starts
    };
    blocked([](Game& x) {
        x.sim.world.inTown = true;
        x.sim.world.stage = 0;
    });
    blocked([](Game& x) { x.sim.simMode = SimMode::RunOver; });
    blocked([](Game& x) { x.netSession.netMode = game::NetMode::Client; });
    blocked([](Game& x) { x.replays.replayPlayer.playing = true; });
    makeSavable(*g);
    g->autosaveRun();
    EXPECT_NE(g->runSaveState.lastRunSaveMs, 0u);
    EXPECT_FALSE(fs::exists(runSavePath(*g)));
}

TEST(AbandonedRunXp, FollowsTheRunHeaderAndSurvivesADamagedOne) {
    struct Case {
        std::uint16_t stage;
        std::uint32_t kills;
        float runTime;
        std::int32_t xp;
    } const cases[] = {
        {1, 0, 0.0f, 0},
        {3, 44, 179.9f, 50 + 2 + 8},
        {3, 45, 180.0f, 50 + 3 + 12},
        {0, 0, 0.0f, -25},  // before the first stage
        {2, 0, std::numeric_limits<float>::quiet_NaN(), 25},
        {2, 0, std::numeric_limits<float>::infinity(), 25},
        {2, 0, -120.0f, 25},
        {65535, 4000000000u, 1e30f, 25 * 65534 + 266666666 + 4 * 16666},  // a time beyond 1e6 s counts as 1e6 s
    };
    for (const Case& c : cases) {
        game::RunSetup setup;
        setup.stage = c.stage;
        setup.kills = c.kills;
        setup.runTime = c.runTime;
        EXPECT_EQ(game::abandonedRunXp(setup), c.xp) << c.stage << " " << c.kills << " " << c.runTime;
    }
}

// The trailer's dog numbers come from the file: they are held to what "save.txt" itself allows.
TEST_F(RunSaveRules, AbandoningTakesTheSavedDogOnlyWithinTheProgressFilesLimits) {
    struct Case {
        std::int32_t level, xp;
        std::int32_t expectLevel, expectXp;
    } const cases[] = {
        {7, 120, 7, 120},
        {std::numeric_limits<std::int32_t>::max(), -5, 50, 0},
        {50, std::numeric_limits<std::int32_t>::max(), 50, std::numeric_limits<std::int32_t>::max()},
        {2, 9, 3, 40},   // below the dog's level now: the progress keeps its own dog
        {-1, 9, 3, 40},  // the run had no dog
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        g->progress.petLevel = 3;
        g->progress.petXp = 40;
        g->runSaveState.runSave = game::RunSave{};
        g->runSaveState.runSave.exists = true;
        g->runSaveState.runSave.compatible = true;
        g->runSaveState.runSave.steps = 100;  // too short to be kept as a replay
        g->runSaveState.runSave.dogLevel = c.level;
        g->runSaveState.runSave.dogXp = c.xp;
        g->abandonSavedRun();
        EXPECT_EQ(g->progress.petLevel, c.expectLevel);
        EXPECT_EQ(g->progress.petXp, c.expectXp);
    }
}

TEST(WriteFileAtomically, ReplacesTheFileOrKeepsTheOldOne) {
    testsupport::TempFolder folder;
    const fs::path path = folder.path() / "plik.bin";
    ASSERT_TRUE(game::writeFileAtomically(path.string(), {'a', 'b'}));
    ASSERT_TRUE(game::writeFileAtomically(path.string(), {'c', 'd', 'e'}));
    EXPECT_EQ(readText(path), "cde");
    EXPECT_FALSE(fs::exists(folder.path() / "plik.bin.tmp"));

    // The temporary file cannot be made: the old file stays as it was.
    fs::create_directory(folder.path() / "plik.bin.tmp");
    EXPECT_FALSE(game::writeFileAtomically(path.string(), {'x'}));
    EXPECT_EQ(readText(path), "cde");
    EXPECT_FALSE(game::writeFileAtomically((folder.path() / "brak" / "plik.bin").string(), {'x'}));
}

// No run save is larger than a full run header, the recorder's 16 MiB of stream and the
// trailer: a larger file is damaged without being read, and the log says why.
TEST_F(RunSaveRules, ASaveLargerThanAnyRunSaveIsCorruptUnread) {
    const fs::path path = runSavePath(*g);
    fs::create_directories(path.parent_path());
    for (const std::uint64_t size :
         {std::uint64_t{game::kRunSaveMaxBytes}, std::uint64_t{game::kRunSaveMaxBytes} + 1}) {
        SCOPED_TRACE(size);
        std::ofstream(path, std::ios::binary).put('x');
        fs::resize_file(path, size);
        testsupport::LogCapture log;
        g->loadRunSave();
        EXPECT_TRUE(g->runSaveState.runSave.exists);
        EXPECT_TRUE(g->runSaveState.runSave.corrupt);
        EXPECT_TRUE(g->runSaveState.runSave.stream.empty());
        const std::string line = "Zapis wyprawy: plik " + path.string() + " jest za duzy (" + std::to_string(size) +
                                 " B, najwiecej " + std::to_string(game::kRunSaveMaxBytes) + " B)";
        EXPECT_EQ(log.count(line), size > game::kRunSaveMaxBytes ? 1 : 0);
    }
    // Abandoning it removes it.
    g->abandonSavedRun();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(g->runSaveState.runSaveMessage, engine::tr("Uszkodzony zapis wyprawy został usunięty."));
}

TEST_F(RunSaveRules, AFailedSaveLogsAndKeepsTheRunGoing) {
    fs::create_directories(fs::path(runSavePath(*g) + ".tmp"));  // the write cannot start
    testsupport::LogCapture log;
    EXPECT_FALSE(g->saveRunAndQuit());
    EXPECT_TRUE(log.containsPrefix("Zapis wyprawy: nie udalo sie zapisac " + runSavePath(*g)));
    EXPECT_EQ(g->screen, Screen::InRun);
    EXPECT_FALSE(g->menus.runEnded);
    EXPECT_TRUE(g->runSaveState.runSavable);
    EXPECT_TRUE(g->replays.replayRecorder.recording);
    EXPECT_EQ(g->runSaveState.lastRunSaveMs, 0u);
}

TEST_F(RunSaveRules, SaveAndQuitLeavesTheRunForLaterWithoutEndingIt) {
    g->replays.replayRecorder.stepCounter = 1234;
    g->replays.replayRecorder.stream = {'S', 'I', 0, 1, 2, 3, 4, 5, 6};
    g->telemetry.run.open = true;
    g->sim.runTime = 75.0f;
    testsupport::LogCapture log;
    ASSERT_TRUE(g->saveRunAndQuit());
    EXPECT_EQ(log.count("Zapis wyprawy: etap 2, 75 s, 1234 krokow"), 1);
    EXPECT_TRUE(fs::exists(runSavePath(*g)));
    // The title clears the left run away for the menu town; what must hold is what it left behind.
    EXPECT_EQ(g->screen, Screen::Title);
    EXPECT_FALSE(g->runSaveState.runSavable);
    EXPECT_FALSE(g->replays.replayRecorder.recording);  // no replay of this part of the run
    EXPECT_TRUE(g->replays.replayRecorder.stream.empty());
    EXPECT_FALSE(g->telemetry.run.open);
    EXPECT_EQ(g->progress.runs, 0);               // the run is not over: nothing is granted yet
    EXPECT_TRUE(g->runSaveState.runSave.exists);  // the title reads the save back
}

TEST_F(RunSaveRules, AResumeThatStopsAdvancingFailsAsStalledAndAbandonsTheRun) {
    // A played stream that never moves on: the screen is not the run's, so no tick steps.
    g->screen = Screen::Title;
    g->runSaveState.runSave.exists = true;
    g->runSaveState.runSave.compatible = true;
    g->runSaveState.runSave.steps = 500;
    g->runSaveState.runSave.setup.stage = 3;
    g->runSaveState.resuming = true;
    g->runSaveState.resumeTargetSteps = 500;
    g->replays.replayPlayer.playing = true;
    g->replays.replayPlayer.stream = {'I', 0, 1, 2, 3, 4, 5, 6};
    g->replays.progressBackup.heroXp = 7;
    testsupport::LogCapture log;

    g->fastForwardResume();
    EXPECT_EQ(log.count("Zapis wyprawy: ROZJECHANY przy wznowieniu (stoi)"), 1);
    EXPECT_FALSE(g->runSaveState.resuming);
    EXPECT_FALSE(g->replays.replayPlayer.playing);
    EXPECT_FALSE(g->runSaveState.runSavable);
    EXPECT_FALSE(g->runSaveState.runSave.exists);
    EXPECT_EQ(g->progress.heroXp, 7 + 50);  // the user's progress, plus the abandoned run's experience
    EXPECT_EQ(g->screen, Screen::Title);
    EXPECT_EQ(g->runSaveState.runSaveMessage,
              engine::tr("Zapis wyprawy nie zgadza się z grą (rozjechanie) i nie da się go wznowić. Wyprawa została "
                         "porzucona, doświadczenie postaci za postęp przyznane."));
}

TEST_F(RunSaveRules, TheFrameGuardAllowsOneBatchPerFrame) {
    g->runSaveState.resuming = true;
    g->runSaveState.resumeFrameGuard = true;
    g->replays.replayPlayer.playing = true;
    g->runSaveState.resumeTargetSteps = 10;
    g->fastForwardResume();
    EXPECT_TRUE(g->runSaveState.resuming);
    EXPECT_EQ(g->runSaveState.resumeStallCount, 0);
}

}  // namespace
