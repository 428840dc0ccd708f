// The game's per-frame online update: the client's session events become the rooms' actions,
// invitations that come during a run wait for the player, and the solo flag and the records go
// out when they change.
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/text/translate.h"
#include "engine/wire/message_types.h"
#include "game/core/game.h"
#include "game/online/online_helpers.h"
#include "support/log_capture.h"
#include "support/online_harness.h"
#include "support/progress_save_switch.h"

namespace {

using engine::wire::ClientMessage;
using engine::wire::ServerMessage;
using game::Game;
using game::NetMode;
using game::Screen;
using testsupport::Payload;

// At this step 60 calls of updateOnline make one second of game time, so the frame counts below
// are times: 120 is 2 s and 400 about 6.7 s.
constexpr float kFrame = 1.0f / 60.0f;

// A session message: guest flag, host nick, slot, unused, room name, friends only.
testsupport::Bytes sessionMessage(bool guest, int slot) {
    // The slot is the one the receiving player gets: sessionMessage(true, 2) makes him a guest
    // whose localSlot becomes 2, and the tests give a host slot 0.
    return testsupport::serverMessage(
        ServerMessage::RelaySession,
        Payload().u8(guest ? 1 : 0).str("Ola").u8(static_cast<std::uint8_t>(slot)).u32(0).str("Pokoj").u8(0));
}

// Works in two steps that the tests keep apart: receive() lets the client turn a message into an
// event in online.events, and the next updateOnline() acts on it in netSession, the screen and the
// run.
class OnlineUpdate : public ::testing::Test {
protected:
    // Declared before game, so it is built first and destroyed last and covers the whole life of
    // each Game that a test creates.
    testsupport::ProgressSaveSwitch saving{false};
    // Held by pointer so that a test can put a new Game in its place halfway. SetUp() runs once
    // per test, so each such replacement has to switch online.enabled on again by itself.
    std::unique_ptr<Game> game = std::make_unique<Game>();

    // The client is on but has no server: its tick only ages its lists, and the events come from
    // the messages handed to it.
    void SetUp() override { game->online.enabled = true; }

    void receive(const testsupport::Bytes& message) { testsupport::handle(game->online, message); }

    // A failed ASSERT here leaves this helper but not the test that called it, which goes on to
    // its own checks.
    void soloRun() {
        game->startRun();
        ASSERT_EQ(game->screen, Screen::InRun);
    }

    // A room through the game server, as the events open it, optionally playing a run.
    void relayRoom(bool host, bool inRun) {
        // Set by hand, since nobody logs in without a server.
        game->online.state = game::online_state::LoggedIn;
        receive(sessionMessage(!host, host ? 0 : 2));
        game->updateOnline(kFrame);
        ASSERT_EQ(game->netSession.netMode, host ? NetMode::Host : NetMode::Client);
        if (!inRun) return;
        // Gives the host a second player before the run begins. The guest needs no such step,
        // having taken slot 2 from the session message.
        if (host) game->netSession.netSlots[2].used = true;
        // The first number becomes the room's run id, as netRunId shows for 11 in the headless
        // test below.
        game->beginNetRun(5, 9);
        game->setScreen(Screen::InRun);
    }
};

TEST_F(OnlineUpdate, AJoinedSessionEndsASoloRunFirstAndJoinsFromTheMenusAtOnce) {
    for (const bool inRun : {true, false}) {
        SCOPED_TRACE(inRun);
        game = std::make_unique<Game>();
        game->online.enabled = true;
        if (inRun) soloRun();
        // The message alone changes neither the screen nor the run; both wait for the update in
        // the next line.
        receive(sessionMessage(true, 2));
        game->updateOnline(kFrame);
        EXPECT_EQ(game->netSession.netMode, NetMode::Client);
        EXPECT_TRUE(game->netSession.relayMode);
        EXPECT_EQ(game->netSession.localSlot, 2);
        EXPECT_EQ(game->screen, Screen::Lobby);
        EXPECT_EQ(game->menus.runEnded, inRun) << "only a run being played is ended";
    }
}

TEST_F(OnlineUpdate, AHostedSessionOpensTheRoomButDuringARunIsLeftAtOnce) {
    receive(sessionMessage(false, 0));
    game->updateOnline(kFrame);
    EXPECT_EQ(game->netSession.netMode, NetMode::Host);
    EXPECT_TRUE(game->netSession.relayMode);
    EXPECT_EQ(game->online.relaySession, 1u);

    game = std::make_unique<Game>();
    game->online.enabled = true;
    soloRun();
    receive(sessionMessage(false, 0));
    // The client holds the session as soon as the message is handled, before the update has
    // decided anything. Without this check the 0 at the end could also mean that no session was
    // ever opened.
    ASSERT_EQ(game->online.relaySession, 1u);
    game->updateOnline(kFrame);
    EXPECT_EQ(game->netSession.netMode, NetMode::None) << "the solo run goes on";
    EXPECT_EQ(game->screen, Screen::InRun);
    EXPECT_EQ(game->online.relaySession, 0u) << "the session opened for nobody is left, not kept dangling";
}

TEST_F(OnlineUpdate, TheEndedSessionTakesHostAndGuestBackToTheTitleWithTheirOwnText) {
    struct Case {
        bool host;
        bool inRun;
        const char* status;
    };
    // The text depends on the role and not on the run: the host reads that the connection to the
    // game server was lost, a guest that the host closed the room, whether he was playing or still
    // in the lobby.
    for (const Case c : {Case{true, true, "Utracono połączenie z serwerem gry"}, Case{false, true, "Host zamknął pokój"},
                         Case{false, false, "Host zamknął pokój"}}) {
        SCOPED_TRACE(testing::Message() << c.host << c.inRun);
        game = std::make_unique<Game>();
        game->online.enabled = true;
        relayRoom(c.host, c.inRun);
        receive(testsupport::serverMessage(ServerMessage::SessionEnded, {}));
        game->updateOnline(kFrame);
        EXPECT_EQ(game->netSession.netMode, NetMode::None);
        EXPECT_FALSE(game->netSession.relayMode);
        EXPECT_EQ(game->screen, Screen::Title);
        EXPECT_EQ(game->netSession.netStatus, engine::tr(c.status));
        // The run was ended (and counted) before the title cleared it away for the menu town.
        EXPECT_EQ(game->progress.runs, c.inRun ? 1 : 0);
    }
}

TEST_F(OnlineUpdate, TheSessionEndOutsideARelayRoomChangesNothing) {
    soloRun();
    // The event goes straight into the queue, past the client's message handling, so the update
    // itself has to notice that there is no relay room to close.
    game->online.events.push_back({game::online_event::SessionEnded, 0});
    game->updateOnline(kFrame);
    EXPECT_EQ(game->screen, Screen::InRun);
    EXPECT_FALSE(game->menus.runEnded);
}

TEST_F(OnlineUpdate, APlayerWhoLeftIsRemovedOnlyForSlotsOneToThreeOfTheHost) {
    relayRoom(true, false);
    game::NetSession& s = game->netSession;
    for (int p = 1; p < 4; ++p) {
        s.netSlots[p].used = true;
        s.netSlots[p].name = "Gosc" + std::to_string(p);
    }
    // Slot 0 is the host's own and 4 lies past the last guest slot. All three events wait in the
    // queue for one update, and the valid slot comes last, so the status checked below names
    // "Gosc2".
    for (const int slot : {0, 4, 2}) receive(testsupport::serverMessage(ServerMessage::PlayerLeft, Payload().u8(static_cast<std::uint8_t>(slot))));
    game->updateOnline(kFrame);
    EXPECT_TRUE(s.netSlots[1].used);
    EXPECT_FALSE(s.netSlots[2].used);
    EXPECT_TRUE(s.netSlots[3].used);
    char expected[128];
    std::snprintf(expected, sizeof expected, engine::tr("Gracz %s opuścił pokój"), "Gosc2");
    EXPECT_EQ(s.netStatus, expected);

    // A guest never removes anyone.
    game = std::make_unique<Game>();
    game->online.enabled = true;
    relayRoom(false, false);
    // Slot 3 is valid and in use, and the same message would free it for a host; what protects it
    // here is the guest's role alone.
    game->netSession.netSlots[3].used = true;
    receive(testsupport::serverMessage(ServerMessage::PlayerLeft, Payload().u8(3)));
    game->updateOnline(kFrame);
    EXPECT_TRUE(game->netSession.netSlots[3].used);
}

TEST_F(OnlineUpdate, NothingHappensWhileTheClientIsOff) {
    game->online.enabled = false;
    receive(sessionMessage(true, 1));
    game->updateOnline(kFrame);
    EXPECT_EQ(game->netSession.netMode, NetMode::None);
    // The client still turned the message into an event, but the update left it in the queue
    // instead of acting on it or dropping it.
    EXPECT_EQ(game->online.events.size(), 1u);
}

// Without a window no frame is drawn; the room's host still starts the next run once the
// ended one has been shown for its time.
TEST_F(OnlineUpdate, AHeadlessHostStartsTheRoomsNextRunAfterTheEndedOne) {
    // The room is set up by hand below with the online client off, so starting the next run can't
    // depend on updateOnline() handling events.
    game->online.enabled = false;
    game::NetSession& s = game->netSession;
    s.realTimeClock = true;
    s.netMode = NetMode::Host;
    s.netSlots[1].used = true;
    s.netSlots[1].address = {0x7F000001u, 50001};
    s.netSlots[1].name = "Ela";
    // One bit per slot: bit 0 is the host in slot 0, bit 1 the guest in slot 1.
    s.playerMask = 0b11;
    game->beginNetRun(11, 77);
    game->setScreen(Screen::InRun);
    game->sim.simMode = game::SimMode::RunOver;
    game->endRun();
    ASSERT_TRUE(game->menus.runEnded);
    // Gives the host up to 660 frames, 11 seconds, and stops at the first one in which the run id
    // is no longer 11. If no new run comes, the loop still ends and the check below fails.
    for (int frame = 0; frame < 11 * 60 && s.netRunId == 11; ++frame) game->frameUpdate(game->commandLatch.input, kFrame);
    EXPECT_NE(s.netRunId, 11u) << "a new run for the room";
    EXPECT_EQ(game->sim.simMode, game::SimMode::Running);
}

// Against a fake server: what the update sends.
class OnlineUpdateSends : public ::testing::Test {
protected:
    testsupport::ProgressSaveSwitch saving{false};
    // Declared before game, so the Game and its client are destroyed while the server still
    // exists.
    testsupport::FakeGameServer server{testsupport::ServerTransport::Plain};
    std::unique_ptr<Game> game = std::make_unique<Game>();

    void SetUp() override {
        game->online.configure(server.address(), "", "0.112.3");
        game->online.setEnabled(true);
        game->online.autoReconnect = true;
        // The server answers only once the client's Login has arrived. If either wait in SetUp()
        // fails, the test body is not run.
        ASSERT_TRUE(server.pumpUntil([&] { game->updateOnline(kFrame); },
                                     [&] { return !server.ofType(type(ClientMessage::Login)).empty(); }));
        server.sendMessage(engine::wire::type(ServerMessage::LoginAccepted), testsupport::loginAccepted("17", "t", "Ola", "ABCD1234"));
        ASSERT_TRUE(server.pumpUntil([&] { game->updateOnline(kFrame); },
                                     [&] { return game->online.state == game::online_state::LoggedIn; }));
    }

    static std::uint8_t type(ClientMessage m) { return engine::wire::type(m); }

    // The server polls after each update, so what a frame sends can be counted once the loop is
    // over.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            game->updateOnline(kFrame);
            server.poll();
        }
    }

    // The server's invitation from that profile, until the game has it.
    void invite(const std::string& inviterId) {
        server.sendMessage(engine::wire::type(ServerMessage::Invitation), Payload().str(inviterId).str("Ela").str(""));
        // Looks for the inviter's id and not just for a list that isn't empty, so an invitation
        // already waiting from somebody else would not end the wait too early.
        const auto arrived = [&] {
            for (const game::GameInvitation& i : game->online.invitations)
                if (i.inviterId == inviterId) return true;
            return false;
        };
        ASSERT_TRUE(server.pumpUntil([&] { game->updateOnline(kFrame); }, arrived));
    }
};

// A friend who is playing can be invited: the invitation waits through the run for the player's
// answer, and once accepted it ends the run played alone and takes the player into the room.
TEST_F(OnlineUpdateSends, AnInvitationDuringARunWaitsAndOnceAcceptedEndsTheSoloRunAndJoins) {
    game->startTownRun();  // standing in the town is a run too
    ASSERT_EQ(game->screen, Screen::InRun);
    invite("5");
    frames(120);
    ASSERT_EQ(game->online.invitations.size(), 1u);
    EXPECT_TRUE(server.ofType(type(ClientMessage::AnswerInvitation)).empty()) << "only the player answers it";

    // The answer leaves within this call, with no update in between, so one poll is enough to
    // receive it. Accepting does not move the player yet: the run ends and the lobby opens when
    // the server's RelaySession is handled.
    game->online.answerInvitation("5", true);
    server.poll();
    const auto answers = server.ofType(type(ClientMessage::AnswerInvitation));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].payload, Payload().str("5").u8(1).bytes());
    server.sendMessage(engine::wire::type(ServerMessage::RelaySession),
                       Payload().u8(1).str("Ela").u8(1).u32(0).str("Pokoj").u8(0).bytes());
    ASSERT_TRUE(server.pumpUntil([&] { game->updateOnline(kFrame); },
                                 [&] { return game->netSession.netMode == NetMode::Client; }));
    EXPECT_TRUE(game->menus.runEnded);
    EXPECT_EQ(game->screen, Screen::Lobby);
    EXPECT_EQ(game->netSession.localSlot, 1);
}

TEST_F(OnlineUpdateSends, TheSoloFlagFollowsTheRunAndTheRecordsGoOutOnceUntilTheyChange) {
    frames(400);  // more than 5 s
    auto solo = server.ofType(type(ClientMessage::PlayingSolo));
    ASSERT_EQ(solo.size(), 1u) << "sent again after the login";
    EXPECT_EQ(solo[0].payload, testsupport::Bytes{0});
    ASSERT_EQ(server.ofType(type(ClientMessage::ProfileStats)).size(), 1u) << "unchanged records go out once";

    game->startRun();
    // Changes the records while the run is being played. They are held back through the next 400
    // frames, although the same time was enough to send the first ones.
    game->progress.runs = 4;
    frames(400);
    solo = server.ofType(type(ClientMessage::PlayingSolo));
    ASSERT_EQ(solo.size(), 2u);
    EXPECT_EQ(solo[1].payload, testsupport::Bytes{1});
    EXPECT_EQ(server.ofType(type(ClientMessage::ProfileStats)).size(), 1u) << "nothing during the run";

    game->setScreen(Screen::Title);
    // Three frames are far less than the 5 s waited for above, so both the cleared solo flag and
    // the changed records must go out on leaving the run, not at the next interval.
    frames(3);
    EXPECT_EQ(server.ofType(type(ClientMessage::PlayingSolo)).size(), 3u);
    const auto stats = server.ofType(type(ClientMessage::ProfileStats));
    ASSERT_EQ(stats.size(), 2u) << "the changed records in the first frame after the run";
    // The payload begins with the number of runs, so the 4 set during the run shows that these are
    // the new records.
    EXPECT_EQ(stats[1].payload[0], 4);
    frames(400);
    EXPECT_EQ(server.ofType(type(ClientMessage::ProfileStats)).size(), 2u);
}

}  // namespace
