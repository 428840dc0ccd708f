// Playback: how a replay starts from its header with the user's progress set aside, how crafted
// streams end (in agreement, or with each desynchronisation reason), the network step source,
// and how ending playback gives the user's state back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/runner/input.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/version.h"
#include "game/online/lockstep/command_codec.h"
#include "game/records/byte_append.h"
#include "game/records/progress.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_stream.h"
#include "support/card_picks.h"
#include "support/log_capture.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kDt = 1.0f / 60.0f;

// A local replay that began in the town: no enemy is there to hold a step with a hit-stop, so
// every step takes exactly one command of hero 0.
game::RunSetup townSetup() {
    game::RunSetup setup;
    setup.version = game::kGameVersion;
    setup.startedInTown = 1;
    setup.seed = 9001;
    setup.heroClasses[0] = 1;
    setup.steps = 100;
    return setup;
}

void appendInput(std::vector<std::uint8_t>& s, int slot, float moveX) {
    game::InputCommand c;
    c.moveX = moveX;
    s.push_back('I');
    s.push_back(static_cast<std::uint8_t>(slot));
    game::appendCommandBytes(s, c);
}

void appendSame(std::vector<std::uint8_t>& s, int slot, int count) {
    for (int i = 0; i < count; ++i) {
        s.push_back('D');
        s.push_back(static_cast<std::uint8_t>(slot));
    }
}

class ReplayPlayback : public ::testing::Test {
protected:
    void SetUp() override { g = std::make_unique<Game>(); }

    // Fixed steps until the replay ends (or the cap).
    void playToEnd(int cap = 2000) {
        for (int i = 0; i < cap && !g->replays.replayPlayer.ended; ++i) g->fixedStep(kDt, g->commandLatch.input);
    }

    testsupport::ProgressSaveSwitch saving{false};
    std::unique_ptr<Game> g;
};

TEST_F(ReplayPlayback, CraftedStreamsEndInAgreementOrWithTheirReason) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        bool desynchronised;
        const char* reason;
        std::uint32_t steps;    // played when it ended
        bool cutShort = false;  // the stream ended before its end record
    };
    std::vector<Case> cases;
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 4);
        cases.push_back({"a stream without an end record", s, false, "", 6, true});
    }
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 308);
        cases.push_back({"no hash record at step 300", s, false, "", 310, true});
    }
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 298);
        s.push_back('H');
        game::appendU32(s, 0x12345678u);
        appendSame(s, 0, 5);
        cases.push_back({"a wrong hash", s, true, "suma", 300});
    }
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 9);
        s.push_back('E');
        game::appendU32(s, 10);
        game::appendU32(s, 0xDEADBEEFu);
        cases.push_back({"an end record with another hash", s, true, "koniec", 10});
    }
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 9);
        s.push_back('E');
        game::appendU32(s, 12);
        game::appendU32(s, 0);
        cases.push_back({"an end record with other steps", s, true, "koniec", 10});
    }
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 2);
        s.insert(s.end(), {'P', 0, 0});
        cases.push_back({"a pick without an open choice", s, true, "karta", 3});
    }
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 2);
        appendSame(s, 1, 1);  // another hero's record where hero 0's is due
        appendSame(s, 0, 3);
        cases.push_back({"a command missing for the hero", s, true, "komenda", 4});
    }
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        s.insert(s.end(), {'E', 1, 0});  // cut short: the replay ends there
        cases.push_back({"a cut end record", s, false, "", 2, true});
    }
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        s.insert(s.end(), {'B', 9, 0, 0, 0});  // nine house edits announced, not one whole
        appendSame(s, 0, 3);
        cases.push_back({"an island record cut short", s, true, "dom", 1});
    }
    const auto appendDebugEdit = [](std::vector<std::uint8_t>& s, std::uint8_t kind, std::uint32_t value) {
        s.push_back('G');
        s.push_back(kind);
        game::appendU32(s, value);
    };
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 2);
        appendDebugEdit(s, 99, 0);
        appendSame(s, 0, 3);
        cases.push_back({"a debug panel edit of no known kind", s, true, "panel", 3});
    }
    {
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 2);
        appendDebugEdit(s, static_cast<std::uint8_t>(game::DebugEdit::Gravity), 0x7FC00000u);  // a NaN
        appendSame(s, 0, 3);
        cases.push_back({"a debug panel switch that is no number", s, true, "panel", 3});
    }
    {
        std::vector<std::uint8_t> s;
        appendDebugEdit(s, static_cast<std::uint8_t>(game::DebugEdit::Boss) | game::kDebugEditFromStart, 0);
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 3);
        cases.push_back({"an action said to hold from the run's start", s, true, "panel", 0});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g = std::make_unique<Game>();
        ASSERT_TRUE(startPlayback(*g, townSetup(), c.stream));
        playToEnd();
        const game::ReplayPlayer& p = g->replays.replayPlayer;
        EXPECT_TRUE(p.playing);
        EXPECT_TRUE(p.ended);
        EXPECT_EQ(p.desynchronised, c.desynchronised);
        EXPECT_EQ(p.desyncReason, c.reason);
        EXPECT_EQ(p.stepCounter, c.steps);
        EXPECT_EQ(p.cutShort, c.cutShort);

        // An ended replay stays frozen.
        const std::uint32_t hash = g->stateHash();
        const std::uint64_t at = p.readPosition;
        g->fixedStep(kDt, g->commandLatch.input);
        EXPECT_EQ(g->stateHash(), hash);
        EXPECT_EQ(p.readPosition, at);
    }
}

// A replay that diverged into a level-up the recording never had must end rather than wait for
// that card for ever; a choice left open where the recording ends is simply its end.
TEST_F(ReplayPlayback, AChoiceWithoutAPickInTheRecordingEndsTheReplay) {
    struct Case {
        const char* name;
        bool endRecordNext;
        bool desynchronised;
    };
    const Case cases[] = {{"more steps recorded", false, true}, {"the recording is exhausted", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, 2);
        if (!c.endRecordNext) appendSame(s, 0, 5);
        g = std::make_unique<Game>();
        ASSERT_TRUE(startPlayback(*g, townSetup(), s));
        for (int i = 0; i < 3; ++i) g->fixedStep(kDt, g->commandLatch.input);
        ASSERT_FALSE(g->replays.replayPlayer.ended);
        g->sim.levelUp.levelUpOffers[0].open = true;
        g->sim.simMode = game::SimMode::LevelUpChoice;
        for (int i = 0; i < 3 && !g->replays.replayPlayer.ended; ++i) g->fixedStep(kDt, g->commandLatch.input);
        EXPECT_TRUE(g->replays.replayPlayer.ended);
        EXPECT_EQ(g->replays.replayPlayer.desynchronised, c.desynchronised);
        EXPECT_EQ(g->replays.replayPlayer.desyncReason, c.desynchronised ? "karta" : "");
        EXPECT_EQ(g->replays.replayPlayer.cutShort, !c.desynchronised);
    }
}

TEST_F(ReplayPlayback, RecordedInputDrivesTheHeroWithoutTurningItsCamera) {
    std::vector<std::uint8_t> s;
    game::InputCommand c;
    c.moveY = 1.0f;
    c.aimAngle = 1.5f;
    s.push_back('I');
    s.push_back(0);
    game::appendCommandBytes(s, c);
    appendSame(s, 0, 59);
    ASSERT_TRUE(startPlayback(*g, townSetup(), s));
    const glm::vec2 start = g->sim.heroes[0].position;
    const float yaw = g->frameState.heroCameras[0].yaw;
    for (int i = 0; i < 60; ++i) g->fixedStep(kDt, g->commandLatch.input);

    EXPECT_FALSE(g->replays.replayPlayer.ended);
    EXPECT_EQ(g->sim.stepInputs[0].aimAngle, game::quantizeCommand(c).aimAngle);
    EXPECT_EQ(g->frameState.heroCameras[0].yaw, yaw) << "the camera is the view's, not the step's";
    EXPECT_GT(glm::length(g->sim.heroes[0].position - start), 1.0f) << "the recorded stick moved the hero";
    std::vector<std::uint8_t> simulated;
    game::appendCommandBytes(simulated, g->sim.stepInputs[0]);
    EXPECT_EQ(simulated, std::vector<std::uint8_t>(s.begin() + 2, s.begin() + 8));
}

// A stage run whose player walks and keeps turning the camera, recorded, is played back twice:
// once as it is, once with every camera turned somewhere else before each step. The recorded aim
// travels in the commands, so both plays agree with every recorded hash and end on the same
// state.
TEST_F(ReplayPlayback, TheCameraIsOnlyTheViewAReplayStillAgreesWhereverItLooks) {
    constexpr int kSteps = 960;
    auto live = std::make_unique<Game>();
    live->sim.requestedSeed = 515;
    live->startRun();
    ASSERT_TRUE(live->replays.replayRecorder.recording);
    for (int step = 0; step < kSteps; ++step) {
        live->commandLatch.input.move = {step % 200 < 150 ? 0.6f : -0.4f, 1.0f};
        live->frameState.heroCameras[0].yaw = 0.013f * static_cast<float>(step);
        if (step % 90 == 0) live->commandLatch.jumpPressed[0] = 1;
        testsupport::takeFirstCards(*live);
        live->fixedStep(kDt, live->commandLatch.input);
    }
    ASSERT_FALSE(live->menus.runEnded);
    const std::uint32_t hash = live->stateHash();
    const game::FinishedRecording done = game::takeFinishedRecording(*live);

    for (const bool turnCameras : {false, true}) {
        SCOPED_TRACE(turnCameras ? "cameras turned before every step" : "cameras left alone");
        g = std::make_unique<Game>();
        ASSERT_TRUE(startPlayback(*g, done.setup, done.stream));
        for (int i = 0; i < kSteps + 10 && !g->replays.replayPlayer.ended; ++i) {
            const float yaw = -0.7f * static_cast<float>(i);
            if (turnCameras) {
                for (game::HeroCamera& camera : g->frameState.heroCameras) camera.yaw = yaw;
            }
            g->fixedStep(kDt, g->commandLatch.input);
        }
        EXPECT_TRUE(g->replays.replayPlayer.ended);
        EXPECT_FALSE(g->replays.replayPlayer.desynchronised) << g->replays.replayPlayer.desyncReason;
        EXPECT_EQ(g->replays.replayPlayer.stepCounter, static_cast<std::uint32_t>(kSteps));
        EXPECT_EQ(g->stateHash(), hash);
    }
}

// A stage run recorded until it is quit during a hit-stop: the steps of a hit-stop count but take
// no command, so the stream holds no record of them and its end record follows the last command
// by the hit-stop's steps. The recording is played as it is, and with its end changed so that it
// is no longer the run's: an end that disagrees is still found, and a stream cut off before its
// end still ends cut short.
TEST_F(ReplayPlayback, AReplayQuitDuringAHitStopPlaysToItsEnd) {
    auto live = std::make_unique<Game>();
    live->sim.requestedSeed = 4242;
    live->startRun();
    ASSERT_TRUE(live->replays.replayRecorder.recording);
    bool quitInHitStop = false;
    for (int step = 0; step < 6000 && !quitInHitStop && !live->menus.runEnded; ++step) {
        live->commandLatch.input.move = {step % 400 < 300 ? 0.5f : -0.5f, 1.0f};
        live->frameState.heroCameras[0].yaw = 0.004f * static_cast<float>(step % 600);
        if (step % 100 == 0) live->commandLatch.jumpPressed[0] = 1;
        testsupport::takeFirstCards(*live);
        // The player quits after the first step of a hit-stop whose next step is one too.
        const bool hitStopStep = live->sim.hitStop > 0.0f && live->sim.simMode == game::SimMode::Running;
        live->fixedStep(kDt, live->commandLatch.input);
        quitInHitStop = step >= 600 && hitStopStep && live->sim.hitStop > 0.0f;
    }
    ASSERT_TRUE(quitInHitStop) << "no hit-stop in the scripted run";
    const std::uint32_t hash = live->stateHash();
    const game::FinishedRecording done = game::takeFinishedRecording(*live);
    const std::size_t endAt = done.stream.size() - game::kEndRecordBytes;
    ASSERT_EQ(done.stream[endAt], 'E');

    struct Case {
        const char* name;
        std::uint32_t endSteps;  // the end record's step count, as recorded when 0
        std::uint32_t endHash;   // ...and its hash, as recorded when 0
        bool keepEndRecord;
        bool playsOn;  // through the rest of the hit-stop, past the step at which the player quit
        const char* verdict;
        const char* reason;
    };
    const Case cases[] = {
        {"as recorded", 0, 0, true, false, "zgodna", ""},
        {"an end record with another hash", 0, hash ^ 1u, true, false, "ROZJECHANA", "koniec"},
        {"an end record counting past the hit-stop", done.steps + 120, 0, true, true, "ROZJECHANA", "koniec"},
        {"the end record cut off", 0, 0, false, true, "urwana", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> s(done.stream.begin(), done.stream.begin() + static_cast<std::ptrdiff_t>(endAt));
        if (c.keepEndRecord) {
            s.push_back('E');
            game::appendU32(s, c.endSteps != 0 ? c.endSteps : done.steps);
            game::appendU32(s, c.endHash != 0 ? c.endHash : hash);
        }
        g = std::make_unique<Game>();
        g->replays.quitAfterReplay = true;
        testsupport::LogCapture log;
        ASSERT_TRUE(startPlayback(*g, done.setup, s));
        playToEnd(static_cast<int>(done.steps) + 200);
        const game::ReplayPlayer& p = g->replays.replayPlayer;
        ASSERT_TRUE(p.ended);
        EXPECT_EQ(p.desyncReason, c.reason);
        if (c.playsOn) {
            EXPECT_GT(p.stepCounter, done.steps);
            EXPECT_LT(p.stepCounter, done.steps + 30) << "a hit-stop lasts a few steps";
        } else {
            EXPECT_EQ(p.stepCounter, done.steps);
            EXPECT_EQ(g->stateHash(), hash);
        }
        engine::Input input;
        g->frameUpdate(input, kDt);
        EXPECT_TRUE(log.containsPrefix(std::string("Powtorka: wynik testu: ") + c.verdict + " (krok ")) << c.verdict;
    }
}

TEST_F(ReplayPlayback, JoinRecordsSpawnTheHeroWithItsClass) {
    std::vector<std::uint8_t> s;
    appendInput(s, 0, 0.0f);
    s.insert(s.end(), {'J', 2, 9});  // a class beyond the table reads as the last one
    appendSame(s, 0, 1);
    appendInput(s, 2, 0.5f);
    ASSERT_TRUE(startPlayback(*g, townSetup(), s));
    g->fixedStep(kDt, g->commandLatch.input);
    EXPECT_FALSE(g->sim.heroes[2].joined);
    g->fixedStep(kDt, g->commandLatch.input);
    EXPECT_TRUE(g->sim.heroes[2].joined);
    EXPECT_EQ(g->sim.heroes[2].heroClass, 3);
    EXPECT_FALSE(g->replays.replayPlayer.desynchronised);
    EXPECT_EQ(g->replays.replayPlayer.readPosition, s.size());
}

TEST_F(ReplayPlayback, StartTakesTheHeaderIntoTheLiveProgressAndLeavesTheMenuAlone) {
    g->progress.talents = {1, 1, 1, 1, 1, 1};
    g->progress.petLevel = 20;
    g->menus.menuHeroClass[0] = 3;
    g->menus.menuHeroClass[1] = 2;
    g->sim.requestedSeed = 55;
    g->replays.replayRecorder.recording = true;

    game::RunSetup setup = townSetup();
    setup.startedInTown = 0;
    setup.heroClasses[0] = 2;
    setup.unlockMask = 0b1000;
    const std::uint8_t talents[6] = {5, 0, 2, 200, 1, 9};  // two beyond their maxima
    for (int t = 0; t < 6; ++t) setup.talents[0][t] = talents[t];
    setup.looks[2].colour[1] = 3;
    setup.dogs[0].hasDog = 1;
    setup.dogs[0].level = 999;
    setup.dogs[0].levels[9] = 200;
    ASSERT_TRUE(startPlayback(*g, setup, {}));

    EXPECT_FALSE(g->replays.replayRecorder.recording);
    EXPECT_EQ(g->sim.runSeed, 9001u);
    EXPECT_EQ(g->sim.requestedSeed, 55);
    EXPECT_EQ(g->sim.world.stage, 1);
    EXPECT_EQ(g->sim.heroes[0].heroClass, 2);
    EXPECT_EQ(g->menus.menuHeroClass[0], 3);
    EXPECT_EQ(g->menus.menuHeroClass[1], 2);
    EXPECT_EQ(g->sim.unlocks[3], 1);
    EXPECT_EQ(g->sim.unlocks[0], 0);
    EXPECT_EQ(g->progress.talents, (std::array<std::int32_t, 6>{5, 0, 2, 5, 1, 2}));
    EXPECT_EQ(g->progress.looks[2].colour[1], 3);
    EXPECT_EQ(g->progress.petLevel, 50);
    EXPECT_EQ(g->progress.petSkills[9], 3);
    EXPECT_EQ(g->replays.progressBackup.petLevel, 20);
    EXPECT_FALSE(game::progressSaveEnabled());
    EXPECT_FALSE(g->runSaveState.runSavable) << "a replay's run is never saved";
}

TEST_F(ReplayPlayback, ARunningSessionRefusesPlayback) {
    g->netSession.netMode = game::NetMode::Client;
    EXPECT_FALSE(startPlayback(*g, townSetup(), {}));
    EXPECT_FALSE(g->replays.replayPlayer.playing);
}

TEST_F(ReplayPlayback, NetworkStepsComeFromTheStreamSlotBySlot) {
    game::ReplayPlayer& p = g->replays.replayPlayer;
    p.playing = true;
    p.setup.networkGame = 1;
    p.setup.playerMask = 0b0101;
    g->netSession.localSlot = 2;
    g->sim.stepInputs[1].moveX = 0.25f;  // outside the mask: kept

    std::vector<std::uint8_t> s = {'T'};
    appendInput(s, 0, 1.0f);
    game::InputCommand aim;
    aim.aimAngle = 2.0f;
    s.push_back('I');
    s.push_back(2);
    game::appendCommandBytes(s, aim);
    s.push_back('T');
    appendSame(s, 0, 1);
    appendSame(s, 2, 1);
    s.push_back('T');
    appendSame(s, 0, 1);  // slot 2's record is missing
    p.stream = s;

    const float yaw = g->frameState.heroCameras[2].yaw;
    ASSERT_TRUE(g->playNetReplayStep());
    EXPECT_EQ(g->sim.stepInputs[0].moveX, 1.0f);
    EXPECT_EQ(g->sim.stepInputs[1].moveX, 0.25f);
    EXPECT_EQ(g->sim.stepInputs[2].aimAngle, game::quantizeCommand(aim).aimAngle);
    EXPECT_EQ(g->frameState.heroCameras[2].yaw, yaw) << "the local camera is the view's";
    EXPECT_EQ(g->netSession.lockstepStep, 1u);
    ASSERT_TRUE(g->playNetReplayStep());
    EXPECT_EQ(g->sim.stepInputs[0].moveX, 1.0f) << "a 'D' repeats the slot's last command";
    EXPECT_EQ(g->netSession.lockstepStep, 2u);

    EXPECT_FALSE(g->playNetReplayStep());
    EXPECT_TRUE(p.ended);
    EXPECT_TRUE(p.desynchronised);
    EXPECT_EQ(p.desyncReason, "krok");
    EXPECT_EQ(g->netSession.lockstepStep, 2u);
    EXPECT_FALSE(g->playNetReplayStep()) << "an ended replay runs no step";

    // A stream that does not begin with 'T' where a step is due.
    g = std::make_unique<Game>();
    g->replays.replayPlayer.playing = true;
    g->replays.replayPlayer.setup.networkGame = 1;
    g->replays.replayPlayer.stream = {'D', 0};
    EXPECT_FALSE(g->playNetReplayStep());
    EXPECT_EQ(g->replays.replayPlayer.desyncReason, "krok");

    // A paused one runs no step and reads nothing.
    g = std::make_unique<Game>();
    g->replays.replayPlayer.playing = true;
    g->replays.replayPlayer.paused = true;
    g->replays.replayPlayer.setup.networkGame = 1;
    g->replays.replayPlayer.stream = {'T', 'D', 0};
    EXPECT_FALSE(g->playNetReplayStep());
    EXPECT_FALSE(g->replays.replayPlayer.ended);
    EXPECT_EQ(g->replays.replayPlayer.readPosition, 0u);
}

TEST_F(ReplayPlayback, EndingGivesTheUserStateBackButKeepsTheSettings) {
    g->progress.talents = {2, 2, 2, 2, 2, 1};
    g->progress.petLevel = 12;
    g->progress.settings.musicVolume = 0.3f;
    g->menus.menuHeroClass[0] = 1;
    game::RunSetup setup = townSetup();
    setup.talents[0][0] = 5;
    std::vector<std::uint8_t> s;
    appendInput(s, 0, 0.0f);
    appendSame(s, 0, 3);
    ASSERT_TRUE(startPlayback(*g, setup, s));
    g->sim.heroes[1].joined = true;
    g->progress.settings.musicVolume = 0.8f;  // changed in the pause menu during playback
    g->fixedStep(kDt, g->commandLatch.input);

    // Not ended, not asked to leave: the frame update leaves it playing.
    engine::Input input;
    g->frameUpdate(input, kDt);
    ASSERT_TRUE(g->replays.replayPlayer.playing);

    g->replays.replayPlayer.exitRequested = true;
    g->frameUpdate(input, kDt);
    EXPECT_FALSE(g->replays.replayPlayer.playing);
    EXPECT_FALSE(g->replays.replayPlayer.exitRequested) << "the player is reset";
    EXPECT_EQ(g->progress.talents, (std::array<std::int32_t, 6>{2, 2, 2, 2, 2, 1}));
    EXPECT_EQ(g->progress.petLevel, 12);
    EXPECT_EQ(g->progress.settings.musicVolume, 0.8f);
    EXPECT_EQ(g->menus.menuHeroClass[0], 1);
    EXPECT_FALSE(g->sim.heroes[1].joined);
    EXPECT_EQ(g->screen, game::Screen::Replays);
    EXPECT_TRUE(game::progressSaveEnabled());
    EXPECT_FALSE(g->quitRequest);
}

TEST_F(ReplayPlayback, CheckModeLogsTheVerdictAndQuitsOnceEnded) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        bool endEarly;  // asked to leave before the end
        const char* line;
    };
    std::vector<std::uint8_t> plain;
    appendInput(plain, 0, 0.0f);
    appendSame(plain, 0, 2);
    std::vector<std::uint8_t> broken = plain;
    broken.insert(broken.end(), {'P', 0, 1});
    // The same three steps closed by their end record, whose hash is that of the run they play.
    std::vector<std::uint8_t> whole = plain;
    {
        Game recorded;
        ASSERT_TRUE(startPlayback(recorded, townSetup(), plain));
        for (int i = 0; i < 3; ++i) recorded.fixedStep(kDt, recorded.commandLatch.input);
        whole.push_back('E');
        game::appendU32(whole, 3);
        game::appendU32(whole, recorded.stateHash());
    }
    const Case cases[] = {
        {"ended", whole, false, "Powtorka: wynik testu: zgodna (krok 3 z 100)"},
        {"cut short before its end record", plain, false, "Powtorka: wynik testu: urwana (krok 4 z 100)"},
        {"desynchronised", broken, false, "Powtorka: wynik testu: ROZJECHANA (krok 3 z 100, blad: karta)"},
        {"left early", plain, true, "Powtorka: wynik testu: przerwana (krok 1 z 100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g = std::make_unique<Game>();
        g->replays.quitAfterReplay = true;
        testsupport::LogCapture log;
        ASSERT_TRUE(startPlayback(*g, townSetup(), c.stream));
        EXPECT_TRUE(g->replays.replayPlayer.checkMode);
        engine::Input input;
        if (c.endEarly) {
            g->fixedStep(kDt, g->commandLatch.input);
            g->replays.replayPlayer.exitRequested = true;
        } else {
            playToEnd();
        }
        g->frameUpdate(input, kDt);
        EXPECT_FALSE(g->replays.replayPlayer.playing);
        EXPECT_TRUE(g->quitRequest);
        EXPECT_EQ(log.count(c.line), 1);
    }
}

// Once every hero is down the run is over and no hero takes a command: where the recording has
// no end record the replay must end all the same, cut short when the stream is exhausted, out of
// step with the recording when it goes on.
TEST_F(ReplayPlayback, AReplayWhoseHeroesAreAllDownEndsWithoutAnEndRecord) {
    struct Case {
        const char* name;
        int recordedSteps;
        bool desynchronised;
        const char* verdict;
    } const cases[] = {
        {"the stream ends there", 6, false, "Powtorka: wynik testu: urwana (krok 6 z 100)"},
        {"the recording goes on", 40, true, "Powtorka: wynik testu: ROZJECHANA (krok 6 z 100, blad: koniec)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> s;
        appendInput(s, 0, 0.0f);
        appendSame(s, 0, c.recordedSteps - 1);
        g = std::make_unique<Game>();
        g->replays.quitAfterReplay = true;
        testsupport::LogCapture log;
        ASSERT_TRUE(startPlayback(*g, townSetup(), s));
        for (int i = 0; i < 6; ++i) g->fixedStep(kDt, g->commandLatch.input);
        ASSERT_FALSE(g->replays.replayPlayer.ended);

        game::HeroState& hero = g->sim.heroes[0];
        hero.down = true;
        hero.lives = 0;
        g->checkAllHeroesDown();
        ASSERT_EQ(g->sim.simMode, game::SimMode::RunOver);
        EXPECT_TRUE(g->replays.replayPlayer.ended);
        EXPECT_EQ(g->replays.replayPlayer.desynchronised, c.desynchronised);
        EXPECT_EQ(g->replays.replayPlayer.cutShort, !c.desynchronised);

        engine::Input input;
        g->frameUpdate(input, kDt);
        EXPECT_FALSE(g->replays.replayPlayer.playing);
        EXPECT_TRUE(g->quitRequest) << "the check of \"--powtorka\" ends";
        EXPECT_EQ(log.count(c.verdict), 1);
    }
}

TEST_F(ReplayPlayback, AnEndedRunReadsTheEndRecordInTheSameStep) {
    game::RunSetup setup = townSetup();
    std::vector<std::uint8_t> s;
    appendInput(s, 0, 0.0f);
    s.push_back('E');
    game::appendU32(s, 1);
    ASSERT_TRUE(startPlayback(*g, setup, {}));
    g->fixedStep(kDt, g->commandLatch.input);  // an empty stream ends at the first command
    ASSERT_TRUE(g->replays.replayPlayer.ended);

    // A fresh start: one step, then the run ends inside the next one.
    g = std::make_unique<Game>();
    ASSERT_TRUE(startPlayback(*g, setup, s));
    g->fixedStep(kDt, g->commandLatch.input);
    const std::uint32_t hash = g->stateHash();
    game::appendU32(g->replays.replayPlayer.stream, hash);
    g->endRun();
    EXPECT_TRUE(g->replays.replayPlayer.ended);
    EXPECT_FALSE(g->replays.replayPlayer.desynchronised);
    EXPECT_EQ(g->progress.runs, 0) << "a replay's end gives no reward and counts no run";
}

}  // namespace
