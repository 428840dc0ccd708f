// A real run recorded and played back: stage 1 with its horde, a hero walking a scripted path,
// fighting, gaining levels and picking cards. The recorded header and stream alone, played
// through the ordinary fixed step at replay speed, must give the same steps and the same state
// hash, with every periodic hash and the end record in agreement, in every build type.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "game/core/game.h"
#include "game/core/input_command.h"
#include "game/records/progress.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_stream.h"
#include "support/card_picks.h"
#include "support/log_capture.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSteps = 5400;  // a minute and a half of play

// The live input of a step: a wide loop around the start with turns, jumps, slides, the use
// button and the class ability now and then.
void feedScript(Game& g, int step) {
    const int phase = step % 900;
    glm::vec2 move{0.0f, 0.0f};
    float yaw = 0.0f;
    if (phase < 240) {
        move = {0.0f, 1.0f};
        yaw = 0.0026f * static_cast<float>(phase);
    } else if (phase < 480) {
        move = {0.7f, 0.7f};
        yaw = 1.6f;
    } else if (phase < 700) {
        move = {-1.0f, 0.0f};
        yaw = 3.1f + 0.004f * static_cast<float>(phase - 480);
    } else {
        move = {0.0f, -0.5f};
        yaw = 4.7f;
    }
    g.commandLatch.input.move = move;
    g.commandLatch.input.jumpHeld = step % 120 < 10;
    g.commandLatch.input.slideHeld = phase >= 480 && phase < 700 && (step / 30) % 2 == 0;
    g.frameState.heroCameras[0].yaw = yaw;
    if (step % 120 == 0) g.commandLatch.jumpPressed[0] = 1;
    if (step % 200 == 100) g.commandLatch.usePressed[0] = 1;
    if (step % 420 == 210) g.commandLatch.abilityPressed[0] = 1;
}

struct Recording {
    game::FinishedRecording done;
    std::uint32_t finalHash = 0;
    int cardPicks = 0;
    std::int32_t kills = 0;
};

Recording recordRun(std::int32_t seed, std::uint8_t heroClass) {
    Recording out;
    auto g = std::make_unique<Game>();
    g->menus.menuHeroClass[0] = heroClass;
    g->sim.requestedSeed = seed;
    g->startRun();
    EXPECT_TRUE(g->replays.replayRecorder.recording);
    for (int step = 0; step < kSteps; ++step) {
        feedScript(*g, step);
        out.cardPicks += testsupport::takeFirstCards(*g);  // recorded as 'P' between steps
        g->fixedStep(kDt, g->commandLatch.input);
    }
    EXPECT_TRUE(g->replays.replayRecorder.recording) << "the run ended before the script did";
    out.finalHash = g->stateHash();
    out.kills = g->sim.kills;
    out.done = game::takeFinishedRecording(*g);
    return out;
}

class ReplayRoundTrip : public ::testing::TestWithParam<int> {
protected:
    testsupport::ProgressSaveSwitch saving{false};
};

TEST_P(ReplayRoundTrip, PlaybackOfARecordedRunEndsInAgreement) {
    const auto heroClass = static_cast<std::uint8_t>(GetParam());
    const Recording rec = recordRun(31337 + GetParam(), heroClass);
    ASSERT_EQ(rec.done.steps, static_cast<std::uint32_t>(kSteps));
    EXPECT_GT(rec.kills, 0) << "the hero fought";
    EXPECT_GE(rec.cardPicks, 1) << "the stream holds card picks";

    testsupport::LogCapture log;
    auto g = std::make_unique<Game>();
    ASSERT_TRUE(startPlayback(*g, rec.done.setup, rec.done.stream));
    g->replays.replayPlayer.speed = 8;
    int engineSteps = 0;
    while (!g->replays.replayPlayer.ended && engineSteps < kSteps) {
        g->fixedStep(kDt, g->commandLatch.input);
        ++engineSteps;
    }

    const game::ReplayPlayer& p = g->replays.replayPlayer;
    EXPECT_TRUE(p.ended);
    EXPECT_FALSE(p.desynchronised) << p.desyncReason << " at step " << p.stepCounter;
    EXPECT_EQ(p.stepCounter, rec.done.steps);
    EXPECT_EQ(p.readPosition + game::kEndRecordBytes, p.stream.size()) << "stopped on the end record";
    EXPECT_EQ(g->stateHash(), rec.finalHash);
    EXPECT_EQ(g->sim.kills, rec.kills);
    EXPECT_EQ(log.count("Powtorka: zgodna (5400 krokow, w nagraniu 5400)"), 1);
}

INSTANTIATE_TEST_SUITE_P(TwoHeroClasses, ReplayRoundTrip, ::testing::Values(0, 3));

}  // namespace
