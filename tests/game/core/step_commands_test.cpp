// The step's commands: each hero's comes from one source, in a fixed order (a local replay's
// record, the lockstep's command, the autotest's steering over the keys, the keys), once per step
// where the heroes act, and the recorder takes exactly what was stepped.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/game.h"
#include "game/online/lockstep/command_codec.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_stream.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::CommandButton;
using game::InputCommand;

// The length of one step in seconds. Each test hands it once to tick and then expects the records
// of a single step.
constexpr float kDt = 1.0f / 60.0f;

// Two commands are compared through their encoded bytes, so every encoded field takes part and a
// difference that the encoding rounds away does not count.
std::vector<std::uint8_t> commandBytes(const InputCommand& c) {
    std::vector<std::uint8_t> out;
    game::appendCommandBytes(out, c);
    return out;
}

// Builds one input record as the tests expect it in the stream: the byte 'I', the slot in one
// byte, then the encoded command. It serves both as the expected recording and as the source of a
// replay.
std::vector<std::uint8_t> inputRecord(int slot, const InputCommand& c) {
    std::vector<std::uint8_t> out = {'I', static_cast<std::uint8_t>(slot)};
    game::appendCommandBytes(out, c);
    return out;
}

class StepCommands : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->screen = game::Screen::InRun;
        game->sim.world.stage = 1;
        game->sim.heroes[0].joined = true;
        // Far out and hidden, the teleporter stays out of the tests' way. The test that wants the
        // bot to walk to it brings it back to (40, 0).
        game->sim.world.teleporterPos = {10000.0f, 10000.0f};
        game->sim.world.teleporterHidden = true;
        game->sim.world.mapHalfSize = 100.0f;
    }

    // The local player's keys of this frame: walking forward, looking along `yaw`, a jump pressed.
    void pressKeys(float yaw) {
        // The keys reach the step from separate places: the move and the latched press from
        // commandLatch, the aim from the camera's yaw. The press stays 1 until a step takes it, so
        // reading it after a tick tells whether the keys were used.
        game->commandLatch.input.move = {0.0f, 1.0f};
        game->frameState.heroCameras[0].yaw = yaw;
        game->commandLatch.jumpPressed[0] = 1;
    }

    // An offline recording taking records from here on.
    void record() {
        // A new recorder starts with an empty stream, so a test can compare the whole stream and
        // catch a surplus record as well as a wrong one.
        game->replays.replayRecorder = game::ReplayRecorder{};
        game->replays.replayRecorder.recording = true;
    }

    // Being a member, the switch is already in place when SetUp runs and holds until the test
    // object is destroyed.
    testsupport::ProgressSaveSwitch saving{false};
};

TEST_F(StepCommands, TheKeysAreSteppedQuantisedAndRecordedAsStepped) {
    record();
    game->sim.heroes[2].joined = false;
    // A press in a slot without a hero has to vanish: it must give neither a command nor a record,
    // and must not wait for a hero who joins later.
    game->commandLatch.jumpPressed[2] = 1;
    pressKeys(1.0f);
    game->tick(kDt);

    const InputCommand& stepped = game->sim.stepInputs[0];
    EXPECT_EQ(stepped.moveY, 1.0f);
    // Quantising a second time changes nothing, which shows that the stepped angle was already
    // rounded. The next check shows that rounding really moved it away from the 1.0 of the camera.
    EXPECT_EQ(stepped.aimAngle, game::quantizeCommand(stepped).aimAngle);
    EXPECT_NE(stepped.aimAngle, 1.0f) << "the step takes the 6-byte form";
    EXPECT_TRUE(stepped.pressed(CommandButton::JumpPressed));
    EXPECT_EQ(commandBytes(game->sim.stepInputs[2]), commandBytes(InputCommand{})) << "no hero in slot 2";
    EXPECT_EQ(game->commandLatch.jumpPressed[2], 0) << "an empty slot's press is used up all the same";
    EXPECT_EQ(game->replays.replayRecorder.stream, inputRecord(0, stepped)) << "only the joined hero, as stepped";
}

TEST_F(StepCommands, TheAutotestSteeringReplacesTheKeysAndTheRecorderTakesIt) {
    record();
    game::TestTools tools(*game);
    game->testSwitches.autotest = true;
    tools.autotest.phase = game::AutotestPhase::Playing;
    tools.autotest.playStyle = 4;  // straight for the teleporter
    game->sim.world.teleporterHidden = false;
    // The target lies along +x while the keys push along moveY, so the two sources cannot be
    // mistaken for each other: steering gives (1, 0), the keys would give (0, 1).
    game->sim.world.teleporterPos = {40.0f, 0.0f};
    game->sim.runTime = 20.0f;
    pressKeys(0.0f);  // the keys say forward, along -z
    game->tick(kDt);

    const InputCommand& stepped = game->sim.stepInputs[0];
    EXPECT_EQ(stepped.moveX, 1.0f) << "the bot heads east for the teleporter";
    EXPECT_EQ(stepped.moveY, 0.0f);
    EXPECT_FALSE(stepped.pressed(CommandButton::JumpPressed)) << "the bot's own buttons, not the keys'";
    // The press is used up although the bot's command replaced it, so it cannot surface in a later
    // step.
    EXPECT_EQ(game->commandLatch.jumpPressed[0], 0);
    EXPECT_EQ(game->replays.replayRecorder.stream, inputRecord(0, stepped));
}

TEST_F(StepCommands, ALocalReplayStepsItsRecordAndLeavesTheKeysAndTheCameraAlone) {
    InputCommand recorded;
    recorded.moveX = -1.0f;
    recorded.aimAngle = 2.0f;
    std::vector<std::uint8_t> stream = inputRecord(0, recorded);
    // The stream holds a single input record, yet the loop below takes two steps and expects the
    // recorded command in both.
    stream.insert(stream.end(), {'D', 0});
    game::RunSetup setup;
    setup.startedInTown = 1;
    setup.seed = 12;
    ASSERT_TRUE(startPlayback(*game, setup, stream));
    // The autotest's steering does not reach a replay either.
    game::TestTools tools(*game);
    game->testSwitches.autotest = true;
    game->testSwitches.scenario = 1;
    tools.autotest.phase = game::AutotestPhase::Playing;
    // A target along -z would pull the hero forward, whereas the record walks sideways with moveX
    // -1. Steering that got through would therefore show in the compared bytes.
    tools.autotest.gateTestTarget = {0.0f, -50.0f};

    for (int step = 0; step < 2; ++step) {
        pressKeys(0.5f);
        game->fixedStep(kDt, game->commandLatch.input);
        ASSERT_FALSE(game->replays.replayPlayer.ended);
        EXPECT_EQ(commandBytes(game->sim.stepInputs[0]), commandBytes(game::quantizeCommand(recorded)));
        EXPECT_EQ(game->commandLatch.jumpPressed[0], 1) << "the keys are not taken";
        // The record aims at 2.0, so a step that wrote the replayed aim back to the camera would
        // be noticed here.
        EXPECT_EQ(game->frameState.heroCameras[0].yaw, 0.5f) << "the step turns no camera";
    }
}

TEST_F(StepCommands, ANetworkStepKeepsTheLockstepCommandsAndTakesNoKeys) {
    game->netSession.netMode = game::NetMode::Client;
    // The recorder is set up field by field instead of through record(), because a network
    // recording also needs its network flag and the mask of players, here slot 0 alone.
    game->replays.replayRecorder.recording = true;
    game->replays.replayRecorder.setup.networkGame = 1;
    game->replays.replayRecorder.setup.playerMask = 0b1;
    InputCommand delivered;
    delivered.moveX = 0.5f;
    // The lockstep delivers the step's command from its ring; the local input was sampled for
    // this step long before (nothing is left to sample now).
    game->netSession.nextOwnStep = 100;
    game->netSession.lockstepInputs[0][0] = game::quantizeCommand(delivered);
    game->netSession.lockstepReceived[0][0] = true;
    pressKeys(1.0f);
    game->tick(kDt);

    EXPECT_EQ(commandBytes(game->sim.stepInputs[0]), commandBytes(game::quantizeCommand(delivered)));
    EXPECT_EQ(game->commandLatch.jumpPressed[0], 1);
    std::vector<std::uint8_t> want = {'T'};
    // The unrounded command can be used here because encoding it is expected to give the same
    // bytes as encoding its quantised form.
    const std::vector<std::uint8_t> slot0 = inputRecord(0, delivered);
    want.insert(want.end(), slot0.begin(), slot0.end());
    EXPECT_EQ(game->replays.replayRecorder.stream, want) << "the step record only; the gathering adds nothing";
}

TEST_F(StepCommands, OnlyStepsWhereTheHeroesActTakeTheCommandsOnce) {
    struct Case {
        const char* what;
        void (*arrange)(game::Game&);
        bool taken;
    };
    const Case cases[] = {
        {"running", [](game::Game&) {}, true},
        {"hit-stop", [](game::Game& g) { g.sim.hitStop = 0.1f; }, false},
        {"card choice", [](game::Game& g) { g.sim.simMode = game::SimMode::LevelUpChoice; }, false},
        {"paused", [](game::Game& g) { g.sim.simMode = game::SimMode::Paused; }, false},
        {"run over", [](game::Game& g) { g.sim.simMode = game::SimMode::RunOver; }, false},
        {"boss intro", [](game::Game& g) { g.sim.boss.bossIntro.active = 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs the starting state again. The boss intro, for example, expects its press
        // to be taken right after the case that left the run over, a mode in which no press is
        // taken.
        SetUp();
        record();
        c.arrange(*game);
        pressKeys(1.0f);
        game->tick(kDt);
        EXPECT_EQ(game->commandLatch.jumpPressed[0], c.taken ? 0 : 1) << "a press waits for a step that takes it";
        // Comparing with the size of exactly one record also catches a step that gathers or
        // records the commands twice.
        EXPECT_EQ(game->replays.replayRecorder.stream.size(), c.taken ? game::kInputRecordBytes : 0u);
    }
}

}  // namespace
