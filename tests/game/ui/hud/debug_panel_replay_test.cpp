// The debug panel in a recorded solo run: whatever it does to the simulated world goes into the
// run's stream, so a run saved after it resumes to the saved state hash, and the replay of that run
// plays through in agreement with the recording.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "game/core/game.h"
#include "game/core/step_commands.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_stream.h"
#include "game/ui/hud/debug_panel_actions.h"
#include "support/card_picks.h"
#include "support/log_capture.h"
#include "support/progress_save_switch.h"
#include "support/resume_run.h"
#include "support/temp_folders.h"

namespace {

using game::Game;
using game::Screen;

constexpr float kDt = 1.0f / 60.0f;

// Hero 1 walks a slow figure of eight and jumps now and then; open cards take the first offer.
void playSteps(Game& g, int from, int to) {
    for (int step = from; step < to; ++step) {
        const float t = 0.01f * static_cast<float>(step);
        g.commandLatch.input.move = {step % 400 < 200 ? 0.6f : -0.6f, 0.8f};
        g.commandLatch.input.jumpHeld = step % 90 < 6;
        if (step % 90 == 0) g.commandLatch.jumpPressed[0] = 1;
        g.frameState.heroCameras[0].yaw = t;
        testsupport::takeFirstCards(g);
        g.fixedStep(kDt, g.commandLatch.input);
    }
}

// Plays on until a step that is no hit-stop has been recorded last: in a hit-stop the heroes take
// no commands, and a recording that ends with one has its end record read a step early.
void playToACommandStep(Game& g, int from) {
    int step = from;
    while (g.sim.hitStop > 0.0f) {
        playSteps(g, step, step + 1);
        ++step;
    }
    playSteps(g, step, step + 1);
}

struct PanelCase {
    const char* name;
    std::function<bool(Game&)> act;
};

const std::vector<PanelCase>& panelCases() {
    static const std::vector<PanelCase> cases = {
        {"boss", game::debugSpawnBoss},
        {"+100 enemies", game::debugSpawnHundred},
        {"level up and its card", [](Game& g) {
             if (!game::debugLevelUp(g)) return false;
             game::handOverCardPick(g, 0, 0);  // the card screen's own way
             return true;
         }},
        {"random item", game::debugRandomItem},
        {"elites", game::debugElitesNearby},
        {"next stage", game::debugNextStage},
        {"god mode", [](Game& g) { return game::debugSetGodMode(g, true); }},
        {"relief", [](Game& g) { return game::debugSetReliefAmplitude(g, 2.0f); }},
        {"jump strength",
         [](Game& g) { return game::debugSetSwitch(g, game::DebugEdit::JumpSpeed, game::floatBits(20.0f)); }},
        {"spawn factor",
         [](Game& g) { return game::debugSetSwitch(g, game::DebugEdit::SpawnMultiplier, game::floatBits(4.0f)); }},
    };
    return cases;
}

class DebugPanelReplay : public ::testing::Test {
protected:
    testsupport::ProgressSaveSwitch saving{false};
    testsupport::TempPreferenceFolder preferences;
};

// F1, a panel button, Esc, "Zapisz i wyjdź do menu", "Kontynuuj wyprawę": the run goes on from the
// saved state; and the whole run, played back, agrees with its recording.
TEST_F(DebugPanelReplay, ARunChangedByThePanelResumesAndReplaysInAgreement) {
    constexpr int kActAt = 300;
    constexpr int kSaveAt = 600;
    for (const PanelCase& c : panelCases()) {
        SCOPED_TRACE(c.name);
        auto original = std::make_unique<Game>();
        original->sim.requestedSeed = 5150;
        original->startRun();
        ASSERT_TRUE(original->replays.replayRecorder.recording);
        playSteps(*original, 0, kActAt);
        ASSERT_TRUE(c.act(*original));
        playSteps(*original, kActAt, kSaveAt);
        ASSERT_FALSE(original->menus.runEnded);
        const std::uint32_t savedHash = original->stateHash();
        const game::ReplayRecorder beforeQuit = original->replays.replayRecorder;
        ASSERT_TRUE(original->saveRunAndQuit());

        testsupport::LogCapture log;
        auto resumed = testsupport::resumeInNewGame();
        EXPECT_FALSE(resumed->runSaveState.resuming);
        EXPECT_TRUE(log.containsPrefix("Zapis wyprawy: wznowiona zgodnie (krok 600"));
        EXPECT_EQ(resumed->stateHash(), savedHash);
        EXPECT_EQ(resumed->screen, Screen::InRun);
        EXPECT_TRUE(resumed->runSaveState.runSave.exists) << "the saved run is kept";
        EXPECT_EQ(resumed->replays.replayRecorder.stream, beforeQuit.stream);
        EXPECT_EQ(game::currentDebugSwitches(*resumed), game::currentDebugSwitches(*original))
            << "the run goes on under the panel's switches";

        // The resumed run goes on and ends; its replay plays the panel's change where it was made.
        resumed->sim.simMode = resumed->sim.pausedSimMode;
        playSteps(*resumed, kSaveAt, kSaveAt + 400);
        playToACommandStep(*resumed, kSaveAt + 400);
        const game::FinishedRecording done = game::takeFinishedRecording(*resumed);
        auto viewer = std::make_unique<Game>();
        ASSERT_TRUE(game::startPlayback(*viewer, done.setup, done.stream));
        const game::ReplayPlayer& player = viewer->replays.replayPlayer;
        viewer->replays.replayPlayer.speed = 8;
        for (int frame = 0; frame < 1000 && !player.ended; ++frame)
            viewer->fixedStep(kDt, viewer->commandLatch.input);
        EXPECT_TRUE(player.ended);
        EXPECT_FALSE(player.desynchronised) << player.desyncReason;
        EXPECT_EQ(player.stepCounter, done.steps);
        viewer->endPlayback();
    }
}

// Switches set before the run (on the title, or in an earlier run) hold from its start: a program
// started anew resumes the run under them, and a viewer with switches of its own plays it under
// them and gets its own back at the end.
TEST_F(DebugPanelReplay, SwitchesSetBeforeTheRunHoldForItsResumeAndItsReplay) {
    auto original = std::make_unique<Game>();
    ASSERT_TRUE(game::debugSetGodMode(*original, true));
    ASSERT_TRUE(game::debugSetReliefAmplitude(*original, 2.5f));
    ASSERT_TRUE(game::debugSetSwitch(*original, game::DebugEdit::Gravity, game::floatBits(12.0f)));
    const game::DebugSwitches runSwitches = game::currentDebugSwitches(*original);
    original->sim.requestedSeed = 77;
    original->startRun();
    playSteps(*original, 0, 500);
    const std::uint32_t savedHash = original->stateHash();
    ASSERT_TRUE(original->saveRunAndQuit());

    auto resumed = testsupport::resumeInNewGame();
    EXPECT_FALSE(resumed->runSaveState.resuming);
    EXPECT_EQ(resumed->screen, Screen::InRun) << "the resume was abandoned";
    EXPECT_EQ(resumed->stateHash(), savedHash);
    EXPECT_EQ(game::currentDebugSwitches(*resumed), runSwitches);

    resumed->sim.simMode = resumed->sim.pausedSimMode;
    playSteps(*resumed, 500, 900);
    playToACommandStep(*resumed, 900);
    const game::FinishedRecording done = game::takeFinishedRecording(*resumed);

    auto viewer = std::make_unique<Game>();
    ASSERT_TRUE(game::debugSetStressMode(*viewer, true));
    ASSERT_TRUE(game::debugSetSwitch(*viewer, game::DebugEdit::Gravity, game::floatBits(60.0f)));
    const game::DebugSwitches viewerSwitches = game::currentDebugSwitches(*viewer);
    ASSERT_TRUE(game::startPlayback(*viewer, done.setup, done.stream));
    EXPECT_EQ(game::currentDebugSwitches(*viewer), runSwitches);
    const game::ReplayPlayer& player = viewer->replays.replayPlayer;
    viewer->replays.replayPlayer.speed = 8;
    for (int frame = 0; frame < 1000 && !player.ended; ++frame) viewer->fixedStep(kDt, viewer->commandLatch.input);
    EXPECT_TRUE(player.ended);
    EXPECT_FALSE(player.desynchronised) << player.desyncReason;
    viewer->endPlayback();
    EXPECT_EQ(game::currentDebugSwitches(*viewer), viewerSwitches);

    // The resumed program's switches came from its panel too: a network run begins without them.
    resumed->endRun();
    resumed->netSession.netMode = game::NetMode::Host;
    resumed->netSession.playerMask = 1;
    resumed->beginNetRun(1, 4242);
    EXPECT_EQ(game::currentDebugSwitches(*resumed), game::defaultDebugSwitches());
    resumed->netSession.netMode = game::NetMode::None;
}

// A run without the panel keeps the stream it always had: no record of the panel in it.
TEST_F(DebugPanelReplay, ARunWithoutThePanelRecordsNothingOfIt) {
    auto g = std::make_unique<Game>();
    g->sim.requestedSeed = 77;
    g->startRun();
    playSteps(*g, 0, 300);
    const std::vector<std::uint8_t>& stream = g->replays.replayRecorder.stream;
    ASSERT_FALSE(stream.empty());
    EXPECT_EQ(stream[0], 'I') << "the first record is hero 1's first command";
}

// Nothing of the panel travels to the other players: a network run begins on every peer without
// the switches this program's panel set (what a test sets on the game itself stays).
TEST_F(DebugPanelReplay, ANetworkRunBeginsWithoutThePanelsSwitches) {
    for (const bool byPanel : {true, false}) {
        SCOPED_TRACE(byPanel ? "set in the panel" : "set by the test");
        auto g = std::make_unique<Game>();
        if (byPanel) {
            ASSERT_TRUE(game::debugSetGodMode(*g, true));
            ASSERT_TRUE(game::debugSetReliefAmplitude(*g, 2.5f));
        } else {
            g->heroesInvulnerable = true;
            g->sim.world.terrain.reliefAmplitude = 2.5f;
        }
        const game::DebugSwitches set = game::currentDebugSwitches(*g);
        g->netSession.netMode = game::NetMode::Host;
        g->netSession.playerMask = 1;
        g->beginNetRun(1, 4242);
        EXPECT_EQ(game::currentDebugSwitches(*g), byPanel ? game::defaultDebugSwitches() : set);
        EXPECT_FALSE(game::debugSetGodMode(*g, true)) << "the panel stays off in the network run";
        g->netSession.netMode = game::NetMode::None;
    }
}

}  // namespace
