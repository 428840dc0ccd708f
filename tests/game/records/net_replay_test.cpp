// A network run is recorded on the host while two peers play it over a lossy loopback network,
// written as a replay file, and played back through the lockstep in replay mode: the playback
// agrees with the recording at every hash record and at its end. A run that a player left plays
// back with his departure at the step at which the players met it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "game/core/step_commands.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_stream.h"
#include "game/records/run_setup_codec.h"
#include "support/net_peers.h"
#include "support/temp_folders.h"

namespace {

using testsupport::Carrier;
using testsupport::NetFaults;
using testsupport::NetPeers;

// Writes the finished recording as a replay file at path.
void writeReplayFile(const game::FinishedRecording& done, const std::string& path) {
    std::vector<std::uint8_t> bytes = game::writeRunSetup(done.setup);
    bytes.insert(bytes.end(), done.stream.begin(), done.stream.end());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Before each step every player hands over a card of his open choice, the last or the first.
void pickOwnCards(NetPeers& peers, bool lastCard) {
    peers.beforeStep = [lastCard](int, game::Game& g) {
        game::NetSession& s = g.netSession;
        const game::LevelUpOffers& offers = g.sim.levelUp.levelUpOffers[s.localSlot];
        if (offers.open && !s.cardPickPending && offers.count > 0)
            game::handOverCardPick(g, s.localSlot, lastCard ? offers.count - 1 : 0);
    };
}

TEST(NetworkReplay, ARecordedNetworkRunPlaysBackInAgreement) {
    NetFaults faults;
    faults.loss = 0.10;
    faults.duplicate = 0.05;
    faults.reorder = 0.10;
    faults.maxDelay = 2;
    faults.seed = 31;
    NetPeers peers(2, Carrier::Udp, faults);
    std::vector<std::uint32_t> taken(2, 0);
    for (std::size_t i = 0; i < 2; ++i) {
        peers.games[i]->heroesInvulnerable = true;
        peers.games[i]->testHooks.botCommand = [&taken, i](int, game::InputCommand& c) {
            const float phase = 0.005f * static_cast<float>(taken[i]++) + 2.0f * static_cast<float>(i);
            c.moveX = std::sin(phase * 2.0f);
            c.moveY = std::cos(phase * 3.0f);
            c.aimAngle = phase * 4.0f;
            return true;
        };
    }
    // The test takes the run from the town to a horde on the first stage before its first step;
    // playback does the same.
    auto toTheHorde = [](game::Game& g) {
        g.nextStage();
        g.stressMode = true;
        g.stressEnemyCount = 200;
    };
    peers.onRunBegun = [&toTheHorde](int, game::Game& g) { toTheHorde(g); };
    pickOwnCards(peers, true);
    ASSERT_TRUE(peers.waitForRoom());
    peers.host().startNetRun();
    for (int f = 0; f < 8000 && peers.minStep() < 1000; ++f) peers.runFrame();
    ASSERT_GE(peers.minStep(), 1000u);

    game::Game& host = peers.host();
    ASSERT_TRUE(host.replays.replayRecorder.recording);
    EXPECT_EQ(host.replays.replayRecorder.setup.networkGame, 1);
    EXPECT_EQ(host.replays.replayRecorder.setup.netRunNumber, host.netSession.netRunId);
    game::FinishedRecording done = game::takeFinishedRecording(host);
    ASSERT_TRUE(game::completeReplaySetup(host, done, "przerwana"));
    EXPECT_EQ(done.steps, host.netSession.lockstepStep);
    std::size_t stepRecords = 0;
    for (std::size_t at = 0; at < done.stream.size();) {
        const std::uint8_t tag = done.stream[at];
        if (tag == 'T') ++stepRecords;
        at += tag == 'T' ? 1 : tag == 'I' ? 8 : tag == 'D' ? 2 : tag == 'H' ? 5 : 9;
    }
    EXPECT_EQ(stepRecords, done.steps) << "one step record per simulated step";

    testsupport::TempFolder folder("qv_net_replay");
    const std::string path = (folder.path() / "siec.qvr").string();
    writeReplayFile(done, path);

    game::Game viewer;
    viewer.heroesInvulnerable = true;  // as the players were
    ASSERT_TRUE(viewer.openReplay(path));
    ASSERT_EQ(viewer.netSession.netMode, game::NetMode::ReplayPlayback);
    EXPECT_EQ(viewer.netSession.netRunId, host.netSession.netRunId);
    EXPECT_EQ(viewer.netSession.localSlot, 0);
    toTheHorde(viewer);
    const game::ReplayPlayer& player = viewer.replays.replayPlayer;
    for (int f = 0; f < 4000 && !player.ended; ++f) viewer.fixedStep(testsupport::kPeerFrame, viewer.commandLatch.input);
    EXPECT_TRUE(player.ended);
    EXPECT_FALSE(player.desynchronised) << player.desyncReason;
    EXPECT_EQ(player.stepCounter, done.steps);
    EXPECT_EQ(viewer.netSession.lockstepStep, done.steps);
    EXPECT_GT(viewer.sim.kills, 0);

    viewer.endPlayback();
    EXPECT_EQ(viewer.netSession.netMode, game::NetMode::None) << "the replay's session is left";
}

// Three players fight a horde and the third goes; the two who stay level up after he left. The
// host's recording holds no record of the departure beyond the commands of his slot, and its
// playback reproduces it: the same state at every hash record, his hero marked as gone, and the
// level-ups after it played without him.
TEST(NetworkReplay, APlayerWhoLeftIsGoneAtTheSameStepInThePlayback) {
    NetPeers peers(3, Carrier::Udp, NetFaults{.loss = 0.05, .reorder = 0.05, .maxDelay = 2, .seed = 77});
    std::vector<std::uint32_t> taken(3, 0);
    for (std::size_t i = 0; i < 3; ++i) {
        peers.games[i]->heroesInvulnerable = true;
        peers.games[i]->testHooks.botCommand = [&taken, i](int, game::InputCommand& c) {
            // A small circle: no stage gate takes the party to the town.
            c = game::InputCommand{};
            c.aimAngle = 0.05f * static_cast<float>(taken[i]++ % 126u) + 2.0f * static_cast<float>(i);
            c.moveY = 1.0f;
            return true;
        };
    }
    auto toTheHorde = [](game::Game& g) {
        g.nextStage();
        g.sim.world.stageGates.clear();
        g.stressMode = true;
        g.stressEnemyCount = 60;
    };
    peers.onRunBegun = [&toTheHorde](int, game::Game& g) { toTheHorde(g); };
    pickOwnCards(peers, false);
    ASSERT_TRUE(peers.waitForRoom());
    peers.host().startNetRun();
    game::Game& host = peers.host();
    game::Game& leaver = *peers.games[2];
    for (int f = 0; f < 8000 && (peers.minStep() < 600 || leaver.sim.simMode != game::SimMode::Running); ++f)
        peers.runFrame();
    ASSERT_GE(peers.minStep(), 600u);
    const int slot = leaver.netSession.localSlot;
    leaver.leaveRoom(nullptr);
    peers.active[2] = false;
    for (int f = 0; f < 8000 && peers.minStep() < 2400; ++f) peers.runFrame();
    ASSERT_GE(peers.minStep(), 2400u);
    const std::uint32_t left = host.netSession.leftAtStep[slot];
    ASSERT_NE(left, game::kStillPresent);
    ASSERT_TRUE(host.sim.heroes[slot].departed);
    const std::int32_t levelBefore = host.sim.heroes[0].level;
    const float timeBefore = host.sim.runTime;
    for (int f = 0; f < 8000 && peers.minStep() < 3600; ++f) peers.runFrame();
    ASSERT_GE(peers.minStep(), 3600u);
    EXPECT_GT(host.sim.heroes[0].level, levelBefore) << "the host levelled up after he left";
    EXPECT_GT(host.sim.runTime, timeBefore + 10.0f) << "and played on";

    game::FinishedRecording done = game::takeFinishedRecording(host);
    ASSERT_TRUE(game::completeReplaySetup(host, done, "przerwana"));
    EXPECT_EQ(done.setup.playerMask & (1u << slot), 1u << slot) << "he took part from the start";
    testsupport::TempFolder folder("qv_net_replay_left");
    const std::string path = (folder.path() / "odszedl.qvr").string();
    writeReplayFile(done, path);

    game::Game viewer;
    viewer.heroesInvulnerable = true;
    ASSERT_TRUE(viewer.openReplay(path));
    toTheHorde(viewer);
    const game::ReplayPlayer& player = viewer.replays.replayPlayer;
    bool goneBefore = false;
    bool goneAt = false;
    for (int f = 0; f < 8000 && !player.ended; ++f) {
        viewer.fixedStep(testsupport::kPeerFrame, viewer.commandLatch.input);
        const std::uint32_t step = viewer.netSession.lockstepStep;
        if (step == left) goneBefore = viewer.sim.heroes[slot].departed;
        if (step == left + 1) goneAt = viewer.sim.heroes[slot].departed;
    }
    EXPECT_TRUE(player.ended);
    EXPECT_FALSE(player.desynchronised) << player.desyncReason;
    EXPECT_EQ(player.stepCounter, done.steps);
    EXPECT_FALSE(goneBefore) << "present up to the step before the one he left at";
    EXPECT_TRUE(goneAt) << "gone from the step he left at";
    EXPECT_EQ(viewer.sim.runTime, host.sim.runTime);
    EXPECT_EQ(viewer.sim.heroes[0].level, host.sim.heroes[0].level);
    viewer.endPlayback();
}

}  // namespace
