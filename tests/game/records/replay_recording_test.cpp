// The recorder: which runs it records, the header it fills, the records a scripted offline run
// and a network run leave in the stream, and its limits (a run kept only from 900 steps on, the
// stream cut off beyond 16 MiB).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/runner/input.h"
#include "game/core/game.h"
#include "game/core/version.h"
#include "game/online/lockstep/command_codec.h"
#include "game/records/progress.h"
#include "game/records/replay_stream.h"
#include "support/log_capture.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

// The tests drive real Game objects without a window and read the result from
// replays.replayRecorder: its setup header, its recording flag and its raw byte stream. Most start
// a run with startRun or startTownRun and advance it with step, so commands pass through the
// ordinary fixed step; others call startRecording or replayTick directly to isolate one decision.
// splitRecords turns the stream into tagged records, which lets a test check order and counts
// instead of offsets. The recorder belongs to the Game and is reset by the next start, so its
// contents must be read or taken before then.
constexpr float kDt = 1.0f / 60.0f;

class ReplayRecording : public ::testing::Test {
protected:
    void SetUp() override {
        g = std::make_unique<Game>();
        g->sim.requestedSeed = 4242;
        g->menus.menuHeroClass[0] = 2;
    }

    // One step with the hero walking at the given stick and camera heading.
    void step(float moveY, float yaw) {
        g->commandLatch.input.move = {0.0f, moveY};
        g->frameState.heroCameras[0].yaw = yaw;
        g->fixedStep(kDt, g->commandLatch.input);
    }

    // Declared before g so that it outlives the Game: members are destroyed in reverse order.
    testsupport::ProgressSaveSwitch saving{false};
    std::unique_ptr<Game> g;
};

// A reader for the tests: record tags in order, with the bytes each one carries.
struct Record {
    std::uint8_t tag = 0;
    // Excludes the tag, so body[0] of an 'I' or 'D' is the hero slot and a 'T' has an empty body.
    std::vector<std::uint8_t> body;
};

// Walks the stream by each tag's fixed size, since records carry no length of their own. A new
// record type must be added to the switch, or the walk stops at its tag.
std::vector<Record> splitRecords(const std::vector<std::uint8_t>& s) {
    std::vector<Record> out;
    std::size_t i = 0;
    while (i < s.size()) {
        // Sizes count the tag byte: an 'I' of 8 is the tag, a slot and six command bytes; an 'E'
        // of 9 is the tag, a four-byte step count and a four-byte hash.
        std::size_t size = 0;
        switch (s[i]) {
            case 'I': size = 8; break;
            case 'D': size = 2; break;
            case 'H': size = 5; break;
            case 'P':
            case 'J': size = 3; break;
            case 'E': size = 9; break;
            case 'T': size = 1; break;
            default: ADD_FAILURE() << "unknown tag " << int(s[i]) << " at " << i; return out;
        }
        out.push_back({s[i], std::vector<std::uint8_t>(s.begin() + long(i) + 1, s.begin() + long(i + size))});
        i += size;
    }
    return out;
}

TEST_F(ReplayRecording, StartFillsTheHeaderFromTheOfflineRun) {
    g->progress.talents = {5, 3, 0, 1, 2, 300};  // a level beyond a byte is held to 255
    g->progress.looks[1].colour[0] = 4;
    g->progress.petLevel = 7;
    g->progress.achievementCounters = {500, 0, 5, 0};  // unlocks 0 and 2 reached
    g->startRun();

    const game::ReplayRecorder& r = g->replays.replayRecorder;
    ASSERT_TRUE(r.recording);
    EXPECT_EQ(r.setup.version, game::kGameVersion);
    EXPECT_EQ(r.setup.networkGame, 0);
    EXPECT_EQ(r.setup.startedInTown, 0);
    EXPECT_EQ(r.setup.seed, 4242u);
    EXPECT_EQ(r.setup.playerMask, 1);
    EXPECT_EQ(r.setup.heroClasses[0], 2);
    EXPECT_EQ(r.setup.looks[1].colour[0], 4);
    const std::uint8_t talents[6] = {5, 3, 0, 1, 2, 255};
    // The header holds a talent level in one byte, so 300 must be clamped; plain truncation would
    // leave 44.
    for (int t = 0; t < 6; ++t) EXPECT_EQ(r.setup.talents[0][t], talents[t]) << t;
    EXPECT_EQ(r.setup.dogs[0].level, 7);
    // Bit n stands for unlock n: the counters at 0 and 2 reach theirs, the zeros at 1 and 3 do
    // not, which gives 1 + 4 = 5.
    EXPECT_EQ(r.setup.unlockMask, 0b0101u);
    EXPECT_GT(r.setup.startTime, 0);
    EXPECT_GE(r.stream.capacity(), game::kReplayStreamReserve);
    EXPECT_TRUE(r.stream.empty()) << "the start heroes are placed before recording begins";

    // A second start on the same Game must refill the header, turning the 0 checked above into 1.
    g->startTownRun();
    EXPECT_EQ(g->replays.replayRecorder.setup.startedInTown, 1);
}

// Calls startRecording without starting a run, so only the decision to record is tested. Each case
// gets its own Game, which keeps one case's switches out of the next.
TEST_F(ReplayRecording, TestModesAndPlaybackRecordNothing) {
    struct Case {
        const char* name;
        void (*set)(Game&);
        bool records;
    };
    // Autotest alone refuses recording, and so does scenario 1 with it; replayTestMode or scenario
    // 2 or 3 lets an autotest record after all.
    const Case cases[] = {
        {"a plain run", [](Game&) {}, true},
        {"replay playing", [](Game& x) { x.replays.replayPlayer.playing = true; }, false},
        {"performance test", [](Game& x) { x.testSwitches.perfTest = true; }, false},
        {"mass-death test", [](Game& x) { x.testSwitches.deathTest = true; }, false},
        {"training-dummy test", [](Game& x) { x.testSwitches.dummyTest = true; }, false},
        {"autotest", [](Game& x) { x.testSwitches.autotest = true; }, false},
        {"town-gate test", [](Game& x) { x.testSwitches.autotest = true, x.testSwitches.scenario = 1; }, false},
        {"replay check", [](Game& x) { x.testSwitches.autotest = true, x.testSwitches.replayTestMode = true; }, true},
        {"save test", [](Game& x) { x.testSwitches.autotest = true, x.testSwitches.scenario = 2; }, true},
        {"fountain test", [](Game& x) { x.testSwitches.autotest = true, x.testSwitches.scenario = 3; }, true},
    };
    for (const Case& c : cases) {
        Game fresh;
        fresh.replays.replayRecorder.recording = true;  // left over: the start resets it either way
        fresh.replays.replayRecorder.stream = {1, 2, 3};
        c.set(fresh);
        fresh.startRecording();
        EXPECT_EQ(fresh.replays.replayRecorder.recording, c.records) << c.name;
        EXPECT_TRUE(fresh.replays.replayRecorder.stream.empty()) << c.name;
    }
}

TEST_F(ReplayRecording, ScriptedRunRecordsInputsHashesPicksAndJoins) {
    // In the town before stage 1 no enemy freezes a step with a hit-stop; the hero stands and
    // only turns.
    g->startTownRun();
    const std::vector<std::uint8_t>& s = g->replays.replayRecorder.stream;

    std::uint32_t hashBeforeStep300 = 0;
    for (int i = 1; i <= 310; ++i) {
        // Here 299 steps have run, so this is the state step 300 starts from. Taking the hash
        // after the step would not match the 'H' record.
        if (i == 300) hashBeforeStep300 = g->stateHash();
        // Steps 1-99 and 150-310 the same command; steps 100-149 another one.
        step(0.0f, i >= 100 && i < 150 ? 0.5f : 0.25f);
    }
    // A card pick and a late join fall between steps.
    g->recordCardPick(0, 2);
    // Set before spawnHero, because the 'J' record written by the join carries this class.
    g->sim.heroClasses[1] = 3;
    g->spawnHero(1);
    step(0.0f, 0.25f);

    const std::vector<Record> records = splitRecords(s);
    int inputs = 0;
    int sames = 0;
    int hashes = 0;
    int commandsBeforeFirstHash = -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (r.tag == 'I') ++inputs;
        if (r.tag == 'D') ++sames;
        if (r.tag == 'H') {
            ++hashes;
            commandsBeforeFirstHash = inputs + sames;
            // The hash is stored lowest byte first. The top byte is widened to unsigned before its
            // shift, as shifting a promoted int by 24 could reach the sign bit.
            const std::uint32_t h = r.body[0] | (r.body[1] << 8) | (r.body[2] << 16) | (std::uint32_t(r.body[3]) << 24);
            EXPECT_EQ(h, hashBeforeStep300) << "the hash of the state before step 300";
        }
    }
    EXPECT_EQ(inputs, 4) << "hero 0's first command, its change at 100 and back at 150, and hero 1's first";
    // Hero 0 gives one command in each of the first 310 steps; three are 'I', leaving 307 'D', and
    // step 311 adds one more, so 308.
    EXPECT_EQ(sames, 310 - 3 + 1);
    EXPECT_EQ(hashes, 1);
    // These are three 'I' records, for steps 1, 100 and 150, and 296 'D' records.
    EXPECT_EQ(commandsBeforeFirstHash, 299) << "the 'H' comes before step 300's command";
    // The pick and the join add records but do not advance the step count.
    EXPECT_EQ(g->replays.replayRecorder.stepCounter, 311u);

    // The tail: 'P' 0 2, 'J' 1 3, then step 311 with both heroes: slot 1's first command is an 'I'.
    ASSERT_GE(records.size(), 4u);
    const std::size_t n = records.size();
    EXPECT_EQ(records[n - 4].tag, 'P');
    EXPECT_EQ(records[n - 4].body, (std::vector<std::uint8_t>{0, 2}));
    EXPECT_EQ(records[n - 3].tag, 'J');
    EXPECT_EQ(records[n - 3].body, (std::vector<std::uint8_t>{1, 3}));
    EXPECT_EQ(records[n - 2].tag, 'D');
    EXPECT_EQ(records[n - 2].body[0], 0);
    EXPECT_EQ(records[n - 1].tag, 'I');
    EXPECT_EQ(records[n - 1].body[0], 1);
}

TEST_F(ReplayRecording, TheRecordedCommandIsTheOneTheHeroSimulated) {
    g->startRun();
    step(0.3f, 1.234f);
    const std::vector<Record> records = splitRecords(g->replays.replayRecorder.stream);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].tag, 'I');
    std::vector<std::uint8_t> simulated;
    game::appendCommandBytes(simulated, g->sim.stepInputs[0]);
    // Skips body[0], the slot, so that only the six command bytes are compared with the encoded
    // input of the simulation.
    EXPECT_EQ(std::vector<std::uint8_t>(records[0].body.begin() + 1, records[0].body.end()), simulated);
}

TEST_F(ReplayRecording, NetworkRecordingWritesOneStepRecordAndOneCommandPerMaskSlot) {
    g->netSession.netMode = game::NetMode::Host;
    // Bits 0 and 2 are set, so slots 0 and 2 play and slot 1 must not appear in the stream.
    g->netSession.playerMask = 0b0101;
    g->netSession.localSlot = 0;
    g->netSession.netClasses[2] = 1;
    g->netSession.netTalents[2][0] = 4;
    g->startRecording();
    ASSERT_TRUE(g->replays.replayRecorder.recording);
    const game::RunSetup& setup = g->replays.replayRecorder.setup;
    EXPECT_EQ(setup.networkGame, 1);
    EXPECT_EQ(setup.startedInTown, 1);
    EXPECT_EQ(setup.playerMask, 0b0101);
    EXPECT_EQ(setup.heroClasses[2], 1);
    EXPECT_EQ(setup.talents[2][0], 4);
    EXPECT_EQ(setup.unlockMask, 0u);

    for (int i = 0; i < 3; ++i) {
        g->sim.stepInputs[0].moveX = i == 2 ? 1.0f : 0.0f;  // slot 0 changes at the third step
        // Records the inputs set by hand without simulating a step, so nothing else can change
        // them.
        g->replayTick();
    }
    g->recordCardPick(0, 1);  // card picks travel in the commands
    // The join leaves no 'J' either: the expected tags below end with the third step's commands.
    g->recordHeroJoin(1);

    std::vector<std::uint8_t> tags;
    std::vector<std::uint8_t> slots;
    for (const Record& r : splitRecords(g->replays.replayRecorder.stream)) {
        tags.push_back(r.tag);
        // A 'T' has no slot, so 255 marks its place and keeps both lists the same length.
        slots.push_back(r.body.empty() ? 255 : r.body[0]);
    }
    // In step one both slots send a first command, 'I'; in step two both repeat it, 'D'; in step
    // three moveX goes to 1 for slot 0 alone, giving 'I' and then 'D'.
    EXPECT_EQ(tags, (std::vector<std::uint8_t>{'T', 'I', 'I', 'T', 'D', 'D', 'T', 'I', 'D'}));
    EXPECT_EQ(slots, (std::vector<std::uint8_t>{255, 0, 2, 255, 0, 2, 255, 0, 2}));
}

TEST_F(ReplayRecording, FinishingClosesTheStreamAndKeepsOnlyRunsOf900Steps) {
    g->startRun();
    step(1.0f, 0.0f);
    // Taken before the recording is closed and with no step in between, so it must equal the hash
    // in the closing 'E'.
    const std::uint32_t hash = g->stateHash();
    game::FinishedRecording done = game::takeFinishedRecording(*g);
    EXPECT_FALSE(g->replays.replayRecorder.recording);
    EXPECT_TRUE(g->replays.replayRecorder.stream.empty());
    EXPECT_EQ(done.steps, 1u);
    // One 'I' of 8 bytes for the single step, then the 'E' of 9.
    ASSERT_EQ(done.stream.size(), 8u + 9u);
    const std::vector<Record> records = splitRecords(done.stream);
    ASSERT_EQ(records.back().tag, 'E');
    // The step count 1, then the state hash, each as four bytes, lowest first.
    const std::vector<std::uint8_t> end = {
        1, 0, 0, 0, std::uint8_t(hash), std::uint8_t(hash >> 8), std::uint8_t(hash >> 16), std::uint8_t(hash >> 24)};
    EXPECT_EQ(records.back().body, end);

    // Changed after the recording was taken: completeReplaySetup reads stage, kills and time from
    // the game as it stands when called.
    g->sim.world.stage = 3;
    g->sim.kills = -5;
    g->sim.runTime = 15.5f;
    // The two sides of the limit: at 60 steps a second, 900 steps are 15 seconds. A refused run
    // must leave result and steps in its setup untouched.
    for (const std::uint32_t steps : {899u, 900u}) {
        game::FinishedRecording d;
        d.steps = steps;
        const bool kept = game::completeReplaySetup(*g, d, "smierc");
        EXPECT_EQ(kept, steps == 900u) << steps;
        EXPECT_EQ(d.setup.result, kept ? "smierc" : "") << steps;
        EXPECT_EQ(d.setup.steps, kept ? 900u : 0u);
    }
    game::FinishedRecording d;
    d.steps = 1000;
    ASSERT_TRUE(game::completeReplaySetup(*g, d, "przerwana"));
    EXPECT_EQ(d.setup.stage, 3);
    // The header's kill count is unsigned, so -5 is held to 0 instead of wrapping to a huge
    // number.
    EXPECT_EQ(d.setup.kills, 0u);
    EXPECT_EQ(d.setup.runTime, 15.5f);
}

TEST_F(ReplayRecording, TheRunsEndAndLeavingPlayEndTheRecording) {
    g->startRun();
    g->endRun();
    EXPECT_FALSE(g->replays.replayRecorder.recording) << "the run's end";

    g->startRun();
    ASSERT_TRUE(g->replays.replayRecorder.recording);
    // Assigned directly, so it is the next frameUpdate that must notice the game is no longer in
    // play and end the recording.
    g->screen = game::Screen::Title;
    engine::Input input;
    g->frameUpdate(input, kDt);
    EXPECT_FALSE(g->replays.replayRecorder.recording) << "leaving play";
}

TEST_F(ReplayRecording, BeyondSixteenMebibytesRecordingStops) {
    testsupport::LogCapture log;
    g->startRun();
    g->replays.replayRecorder.stream.resize(game::kReplayStreamLimit);  // at the limit: still recording
    step(1.0f, 0.0f);                                           // the step's 'I' takes the stream beyond the limit
    ASSERT_TRUE(g->replays.replayRecorder.recording);
    step(1.0f, 0.0f);  // which the next step's check finds
    EXPECT_FALSE(g->replays.replayRecorder.recording);
    // The whole recording is dropped, not cut to the limit, so no partial replay remains.
    EXPECT_TRUE(g->replays.replayRecorder.stream.empty());
    EXPECT_EQ(log.count("Powtorka: za dluga, nagrywanie przerwane"), 1);

    // The run goes on unrecorded.
    step(1.0f, 0.0f);
    EXPECT_FALSE(g->replays.replayRecorder.recording);
    EXPECT_TRUE(g->replays.replayRecorder.stream.empty());
}

}  // namespace
