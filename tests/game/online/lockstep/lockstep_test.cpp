// The lockstep's own rules on one game object: the first steps need no packets, a missing command
// stalls the step, the delay's upper bound and its raise on stalls, catch-up spacing, a player who
// goes, and leaving.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/core/game.h"
#include "game/core/step_commands.h"
#include "game/online/online_helpers.h"
#include "support/log_capture.h"
#include "support/net_peers.h"
#include "support/progress_save_switch.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::Game;

constexpr engine::net::Address kClientAddress{0x7F000001u, 50001};

// A LAN host in a running run with the client of slot 1, whose packets never come.
std::unique_ptr<Game> hostInRun(std::uint8_t mask = 0b11) {
    auto g = std::make_unique<Game>();
    game::NetSession& s = g->netSession;
    s.netMode = game::NetMode::Host;
    for (int p = 1; p < 4; ++p) {
        if ((mask & (1u << p)) == 0) continue;
        s.netSlots[p].used = true;
        s.netSlots[p].address = {0x7F000001u, static_cast<std::uint16_t>(50000 + p)};
        s.netSlots[p].name = "Gracz";
    }
    s.playerMask = mask;
    g->beginNetRun(11, 77);
    return g;
}

class Lockstep : public ::testing::Test {
protected:
    testsupport::ProgressSaveSwitch saving{false};
};

TEST_F(Lockstep, TheFirstDelayStepsNeedNoPacketsThenAMissingCommandStalls) {
    auto g = hostInRun();
    game::NetSession& s = g->netSession;
    EXPECT_EQ(s.nextOwnStep, 4u) << "the first sampled command is for step 4";
    for (int step = 0; step < 4; ++step) EXPECT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g))) << step;
    EXPECT_FALSE(g->stepLockstep(game::sampleOwnCommands(*g)));
    EXPECT_TRUE(s.stopStepping);
    EXPECT_EQ(s.lockstepStep, 4u);
    EXPECT_EQ(s.stallCount, 1u);
    EXPECT_EQ(s.nextOwnStep, 8u) << "own commands were sampled a delay ahead";
    EXPECT_FALSE(g->stepLockstep(game::sampleOwnCommands(*g)));
    EXPECT_EQ(s.stallCount, 1u) << "the same stall goes on";
}

// A choice made between steps (here a change of class) waits in the latch until an own command
// is due, goes out in that one only, and survives the pause menu, which stills the rest of it.
TEST_F(Lockstep, AWaitingChoiceGoesOutInTheNextOwnCommandOnlyEvenWithTheMenuOpen) {
    for (const bool menuOpen : {false, true}) {
        SCOPED_TRACE(menuOpen ? "menu open" : "playing");
        auto g = hostInRun();
        game::NetSession& s = g->netSession;
        ASSERT_TRUE(g->sim.heroes[s.localSlot].joined);
        s.netMenuOpen = menuOpen;
        g->commandLatch.input.move = {0.0f, 1.0f};
        g->requestHeroChange(s.localSlot, 2);
        ASSERT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g)));  // step 0: no own command is due
        EXPECT_EQ(g->commandLatch.pendingExtra[s.localSlot], game::kHeroChangeExtra + 2);
        ASSERT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g)));  // samples step 4's
        ASSERT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g)));  // samples step 5's
        const game::InputCommand& carrying = s.lockstepInputs[4][s.localSlot];
        EXPECT_EQ(carrying.extra, game::kHeroChangeExtra + 2);
        EXPECT_EQ(carrying.moveY, menuOpen ? 0.0f : 1.0f);
        EXPECT_EQ(s.lockstepInputs[5][s.localSlot].extra, game::InputCommand::kNoExtra);
        EXPECT_EQ(g->commandLatch.pendingExtra[s.localSlot], game::CommandLatch::kNoChoice);
    }
}

// The step packet of the network update waits for the frame's step and leaves with the step's
// own, in the order they were built, whether or not the step sends or runs; leaving the room
// sends what waits before the socket closes, and a socket opened later sends at once again.
TEST_F(Lockstep, TheUpdatesPacketsLeaveWithTheFramesStep) {
    auto g = hostInRun();
    game::NetSession& s = g->netSession;
    ASSERT_TRUE(s.roomSocket.open(0, false, false));
    engine::net::UdpSocket peer;
    ASSERT_TRUE(peer.open(0, false, false));
    s.netSlots[1].address = {0x7F000001u, peer.boundPort};
    s.lan.announceAddress = {0x7F000001u, 0};  // a datagram to port 0 never leaves: no announces
    ASSERT_EQ(g->screen, game::Screen::InRun);

    // The kinds and command counts of the datagrams waiting at the peer.
    auto arrived = [&peer] {
        std::vector<std::pair<int, int>> kinds;
        char buffer[1500];
        engine::net::Address from;
        for (int length; (length = peer.receiveFrom(from, buffer, sizeof buffer)) > 0;)
            kinds.emplace_back(static_cast<std::uint8_t>(buffer[3]), length > 13 ? static_cast<std::uint8_t>(buffer[13]) : -1);
        return kinds;
    };
    const int kStep = static_cast<int>(game::NetPacketKind::Step);
    const int kLeave = static_cast<int>(game::NetPacketKind::Leave);

    g->updateNet(1.0f / 60.0f);
    EXPECT_TRUE(arrived().empty()) << "the update's packet waits for the step";
    ASSERT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g)));  // step 0 samples nothing (the delay is already filled)
    EXPECT_EQ(arrived(), (std::vector<std::pair<int, int>>{{kStep, 0}}));

    g->updateNet(1.0f / 60.0f);
    ASSERT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g)));  // step 1 samples the command of step 4 and sends it
    EXPECT_EQ(arrived(), (std::vector<std::pair<int, int>>{{kStep, 0}, {kStep, 1}})) << "the update's first";

    s.lockstepReceived[2][1] = false;  // the client's command of step 2 is missing
    g->updateNet(1.0f / 60.0f);
    EXPECT_FALSE(g->stepLockstep(game::sampleOwnCommands(*g)));
    EXPECT_EQ(arrived(), (std::vector<std::pair<int, int>>{{kStep, 1}, {kStep, 2}})) << "a stalled step sends them too";

    g->updateNet(1.0f / 60.0f);
    g->leaveRoom(nullptr);
    EXPECT_EQ(arrived(), (std::vector<std::pair<int, int>>{{kStep, 2}, {kLeave, -1}, {kLeave, -1}, {kLeave, -1}}));
    ASSERT_TRUE(s.roomSocket.open(0, false, false));
    ASSERT_TRUE(s.roomSocket.sendTo({0x7F000001u, peer.boundPort}, "QM\x0f\x07", 4));
    EXPECT_EQ(arrived(), (std::vector<std::pair<int, int>>{{kLeave, -1}})) << "no batch was left open";
}

TEST_F(Lockstep, ANetworkRunLeavesTheOfflineRunSaveAlone) {
    // An offline run left through the menus may leave its save behind, still marked as its own.
    Game g;
    g.startRun();
    ASSERT_TRUE(g.runSaveState.runSavable);
    g.netSession.netMode = game::NetMode::Host;
    g.netSession.netSlots[1].used = true;
    g.netSession.playerMask = 0b11;
    g.beginNetRun(3, 5);
    EXPECT_FALSE(g.runSaveState.runSavable) << "the end of the network run must not delete that save";
}

TEST_F(Lockstep, TheDelayBoundFollowsTheRelayPings) {
    auto g = hostInRun();
    EXPECT_EQ(game::maxCommandDelay(*g), 9u) << "on the local network always 9";
    g->netSession.relayMode = true;
    struct Case {
        std::uint8_t peerPing4;
        float ownPing;
        std::uint32_t bound;
    };
    const Case cases[] = {{0, 0.0f, 12}, {50, 200.0f, 18}, {50, 300.0f, 20}, {255, 1000.0f, 20}};
    for (const Case& c : cases) {
        g->netSession.peerPing4[1] = c.peerPing4;
        g->online.pingMs = c.ownPing;
        EXPECT_EQ(game::maxCommandDelay(*g), c.bound) << int(c.peerPing4) << " " << c.ownPing;
    }
    // A player who left no longer counts.
    g->netSession.leftAtStep[1] = 0;
    g->online.pingMs = 0.0f;
    EXPECT_EQ(game::maxCommandDelay(*g), 12u);
}

TEST_F(Lockstep, StallsRaiseTheDelaySpacedAndCappedForASlowPeer) {
    auto g = hostInRun();
    game::NetSession& s = g->netSession;
    s.peerFps[1] = 20;  // a slow peer caps the raises at 7 on the local network
    auto stallAt = [&](std::uint32_t step) {
        s.lockstepStep = step;
        s.stopStepping = false;
        game::adaptCommandDelay(*g, true);
        s.stopStepping = true;
    };
    stallAt(120);
    EXPECT_EQ(s.commandDelay, 4u) << "no raise in the first 120 steps";
    stallAt(121);
    EXPECT_EQ(s.commandDelay, 5u);
    stallAt(165);
    EXPECT_EQ(s.commandDelay, 5u) << "45 steps between raises";
    stallAt(166);
    EXPECT_EQ(s.commandDelay, 6u);
    stallAt(300);
    stallAt(400);
    EXPECT_EQ(s.commandDelay, 7u);
    EXPECT_EQ(s.stallCount, 6u);

    // The fixed delay only counts.
    s.fixedCommandDelay = true;
    stallAt(500);
    EXPECT_EQ(s.commandDelay, 7u);
    EXPECT_EQ(s.stallCount, 7u);
}

TEST_F(Lockstep, CatchUpNeedsMarginAndComesAtMostEvery75Steps) {
    auto g = hostInRun();
    game::NetSession& s = g->netSession;
    EXPECT_FALSE(g->canCatchUp()) << "no margin has been measured yet";
    s.lockstepStep = 200;
    s.inputsUpTo[1] = 206;
    s.lockstepReceived[200][0] = s.lockstepReceived[200][1] = true;
    s.recentMinMargin = 5;
    s.peerMargin[1] = 2;
    EXPECT_TRUE(g->canCatchUp());
    EXPECT_EQ(s.nextCatchUpStep, 275u);
    EXPECT_FALSE(g->canCatchUp());
    s.lockstepStep = 275;
    s.inputsUpTo[1] = 281;
    s.lockstepReceived[275 % 256][0] = s.lockstepReceived[275 % 256][1] = true;
    s.peerMargin[1] = 3;
    EXPECT_FALSE(g->canCatchUp()) << "the other peer is as far ahead as this one";
    s.peerMargin[1] = 2;
    EXPECT_TRUE(g->canCatchUp());
}

TEST_F(Lockstep, APlayerWhoGoesPlaysNeutralFromTheFirstMissingStep) {
    auto g = hostInRun(0b111);
    game::NetSession& s = g->netSession;
    s.lockstepStep = 495;
    s.inputsUpTo[1] = 497;
    game::removeNetPlayer(*g, 1, "Gracz %s opuścił pokój");
    EXPECT_EQ(s.leftAtStep[1], 497u);
    EXPECT_FALSE(s.netSlots[1].used);
    EXPECT_TRUE(s.netSlots[1].name.empty());
    EXPECT_FALSE(s.netStatus.empty());
    EXPECT_GT(g->frameState.noticeTimer, 0.0f);
    EXPECT_EQ(g->netPlayerCount(), 2);

    // From step 497 the ring gives slot 1 neutral commands marked as his departure, whatever it
    // holds.
    for (std::uint32_t step = 495; step < 498; ++step) {
        for (int p = 0; p < 3; ++p) s.lockstepReceived[step % 256][p] = p != 1 || step < 497;
        s.lockstepInputs[step % 256][1].moveX = 1.0f;
    }
    s.nextOwnStep = 600;  // nothing more to sample
    ASSERT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g)));
    EXPECT_EQ(g->sim.stepInputs[1].moveX, 1.0f);
    ASSERT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g)));
    EXPECT_EQ(g->sim.stepInputs[1].moveX, 1.0f);
    EXPECT_NE(g->sim.stepInputs[1].extra, game::InputCommand::kPlayerLeft);
    ASSERT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g)));
    EXPECT_EQ(g->sim.stepInputs[1].moveX, 0.0f) << "step 497 is played neutral";
    EXPECT_EQ(g->sim.stepInputs[1].extra, game::InputCommand::kPlayerLeft) << "and says that he left";
}

TEST_F(Lockstep, LeavingTellsThePeersThriceAndKeepsOnlyTheOwnHero) {
    testsupport::FaultyLink link;
    testsupport::RelaySink sink(link, 0);
    auto g = hostInRun(0b1011);
    g->netSession.relayMode = true;
    g->online.state = game::online_state::LoggedIn;
    g->online.relaySession = 5;
    g->online.requestSink = &sink;
    g->netSession.netSlots[1].address = game::relayAddress(1);
    g->netSession.netSlots[3].address = game::relayAddress(3);
    ASSERT_TRUE(g->sim.heroes[1].joined);
    g->leaveRoom("Bye");
    EXPECT_EQ(link.sent, 6u) << "three leave packets to each of two peers";
    EXPECT_TRUE(g->sim.heroes[0].joined);
    EXPECT_FALSE(g->sim.heroes[1].joined);
    EXPECT_FALSE(g->sim.heroes[3].joined);
    EXPECT_EQ(g->netSession.netMode, game::NetMode::None);
    EXPECT_EQ(g->online.relaySession, 0u);
    EXPECT_EQ(g->netSession.netStatus, "Bye");
}

// The party falls at step 1800 of the room's first run on every peer alike: what decides it is the
// step and the run id, which all peers share, and never whether this peer's test has already seen
// the party back in the town (each peer sees that on its own clock).
TEST_F(Lockstep, TheReturnTestKnocksThePartyDownAtStep1800OfTheFirstRunOnly) {
    struct Case {
        const char* name;
        bool on;
        std::uint32_t firstRun;  // the run id kept from an earlier run, 0 when this one is the first
        bool returnSeen;
        bool falls;
    };
    const Case cases[] = {
        {"the test is off", false, 0, false, false},
        {"the first run", true, 0, false, true},
        {"the first run, the return already seen here", true, 0, true, true},
        {"a later run", true, 5, false, false},
        {"a later run, the return seen here", true, 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = hostInRun(0b01);  // alone in the run: every step's command is the own one
        game::NetSession& s = g->netSession;
        game::TestTools tools(*g);  // the test reaches the step through the game's lockstep hook
        tools.inviteTest.returnTest = c.on;
        tools.inviteTest.returnSeen = c.returnSeen;
        tools.inviteTest.returnRunId = c.firstRun;
        ASSERT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g)));  // step 0 keeps the first run's id
        s.lockstepStep = 1799;
        s.nextOwnStep = 1799;
        s.inputsUpTo[0] = 1799;
        ASSERT_TRUE(g->stepLockstep(game::sampleOwnCommands(*g)));
        EXPECT_EQ(s.lockstepStep, 1800u);
        EXPECT_EQ(g->sim.heroes[0].down, c.falls);
        EXPECT_EQ(g->sim.simMode == game::SimMode::RunOver, c.falls);
        EXPECT_EQ(tools.inviteTest.returnSeen, c.returnSeen);  // only the test itself sees the return
        EXPECT_EQ(tools.inviteTest.returnRunId, c.on && c.firstRun == 0 ? 11u : c.firstRun);
    }
}

TEST_F(Lockstep, TheStatisticsMeasureEverySecondAndLogEveryFiveSeconds) {
    auto g = hostInRun();
    testsupport::LogCapture log;
    for (int frame = 0; frame < 300; ++frame) g->updateNetStats(frame == 100 ? 0.2f : 1.0f / 60.0f);
    EXPECT_EQ(g->netSession.ownFps, 60);
    int lines = 0;
    for (const std::string& line : log.messages())
        if (line.rfind("Siec: opoznienie 4 (maks. 9), zaciecia 0", 0) == 0) ++lines;
    EXPECT_EQ(lines, 1);
    g->netSession.statSeconds = 0.0f;
    g->netSession.statFrames = 0;
    g->netSession.statLongestFrame = 0.0f;
    for (int frame = 0; frame < 10; ++frame) g->updateNetStats(0.11f);
    EXPECT_EQ(g->netSession.ownFps, 9);
    EXPECT_EQ(g->netSession.ownFrameTime4, 28) << "110 ms in 4 ms units";
}

}  // namespace
