// The game-server client's messages to the server as they reach a fake server: their payloads,
// the conditions under which they go, and the senders that send only what changed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/wire/message_types.h"
#include "game/core/game.h"
#include "game/online/server/online_client.h"
#include "game/online/online_helpers.h"
#include "support/online_harness.h"
#include "support/progress_save_switch.h"

namespace {

namespace state = game::online_state;
namespace wire = engine::wire;
using testsupport::Bytes;
using testsupport::OnlineHarness;
using testsupport::Payload;
using testsupport::ServerTransport;
using wire::ClientMessage;
using wire::ServerMessage;

// Gives each test a client that is logged in to a fake server over a plain connection, with an
// empty record of received messages. Tests act on h.client, then call take() and look at what
// arrived; state that a real server would have caused is often written straight into the client's
// fields.
class OnlineMessagesOut : public ::testing::Test {
protected:
    OnlineHarness h{ServerTransport::Plain};

    // The client sends some messages of its own after a login. settle() lets them arrive before
    // the record is cleared, so they are not mistaken for the result of a test's first call. A
    // failed login ends the test here, before its body runs.
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.logIn());
        h.settle(2);
        h.server.received.clear();
    }

    // What the server received since the last call.
    std::vector<testsupport::ReceivedMessage> take() {
        // Messages need a few rounds to travel from the client to the server; reading the record
        // at once could miss the last ones.
        h.settle(4);
        std::vector<testsupport::ReceivedMessage> got;
        // The swap empties the server's record, so a later call returns nothing that was already
        // seen.
        got.swap(h.server.received);
        // Pings and the solo flag sent after the login are not what the tests look at.
        std::erase_if(got, [](const testsupport::ReceivedMessage& m) { return m.type == type(ClientMessage::Ping); });
        return got;
    }
};

TEST_F(OnlineMessagesOut, EverySenderWritesItsPayload) {
    // Longer than the 32 bytes a town position carries, so the cut shows in the payload.
    const std::uint8_t look[40] = {1, 2, 3};
    struct Case {
        const char* what;
        std::function<void(game::OnlineClient&)> send;
        ClientMessage type;
        Bytes payload;
    };
    const std::string longText(300, 'x');
    // Several rows check how values are fitted to their fields. Statistics: -3 becomes 0, 754.9 is
    // cut to 754, stage 0 is raised to 1 and 300 is held at 255. Town: 400.0 would be 40000
    // hundredths and is held at 32000, -12.345 is cut to -1234, and the heading -1.0 wraps to 2π -
    // 1, which is 215.3 of 256 steps and is cut to 215. The look's length byte says 32, not 40.
    const Case cases[] = {
        {"friend request", [](auto& c) { c.sendFriendRequest("K7Q2-9XMP"); }, ClientMessage::FriendRequest,
         Payload().str("K7Q2-9XMP")},
        {"answer request", [](auto& c) { c.answerFriendRequest("8", true); }, ClientMessage::AnswerFriendRequest,
         Payload().str("8").u8(1)},
        {"remove friend", [](auto& c) { c.removeFriend("5"); }, ClientMessage::RemoveFriend, Payload().str("5")},
        {"invite", [](auto& c) { c.inviteFriend("5"); }, ClientMessage::InviteFriend, Payload().str("5")},
        {"answer invitation", [](auto& c) { c.answerInvitation("6", false); }, ClientMessage::AnswerInvitation,
         Payload().str("6").u8(0)},
        {"create server", [](auto& c) { c.createServer("Gra Oli", true); }, ClientMessage::CreateServer,
         Payload().str("Gra Oli").u8(1)},
        {"server list", [](auto& c) { c.requestServerList(); }, ClientMessage::AskServerList, {}},
        {"join", [](auto& c) { c.joinServer(0x01020304u); }, ClientMessage::JoinServer, Payload().u32(0x01020304u)},
        {"chat cut to 255 bytes", [&](auto& c) { c.sendChat(longText); }, ClientMessage::Chat,
         Payload().str(longText.substr(0, 255))},
        {"upload chunk",
         [](auto& c) {
             // The bytes 9 and 8 follow the two numbers without a length, so the receiver takes
             // everything up to the end of the message as data.
             const std::uint8_t b[] = {9, 8};
             c.uploadChunk("p01", 3, 7, b, 2);
         },
         ClientMessage::UploadChunk, Payload().str("p01").u16(3).u16(7).u8(9).u8(8)},
        {"replay list", [](auto& c) { c.requestReplayList(); }, ClientMessage::AskReplayList, {}},
        {"replay", [](auto& c) { c.requestReplay("r_1-a"); }, ClientMessage::DownloadReplay, Payload().str("r_1-a")},
        {"translate", [](auto& c) { c.requestTranslation(77, "hej", "en"); }, ClientMessage::Translate,
         Payload().u32(77).str("hej").str("en")},
        {"statistics", [](auto& c) { c.sendProfileStats(-3, 754.9f, 0, 1200, 300); }, ClientMessage::ProfileStats,
         Payload().u32(0).u32(754).u8(1).u32(1200).u8(255)},
        {"town, far east", [&](auto& c) { c.sendTownPosition(true, 2, look, sizeof look, 400.0f, -12.345f, -1.0f, 9); },
         ClientMessage::TownPosition,
         Payload().u8(1).u8(2).u8(32).raw(Bytes(look, look + 32)).i16(32000).i16(-1234).u8(215).u8(9)},
    };
    // Collecting after each call ties a message to its sender: one that sends twice or not at all
    // fails under its own name. The count is asserted because got[0] is read right after it.
    for (const Case& c : cases) {
        c.send(h.client);
        const auto got = take();
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0].type, type(c.type)) << c.what;
        EXPECT_EQ(got[0].payload, c.payload) << c.what;
    }
}

// The state is overwritten while the connection itself stays open, so silence comes from the check
// of the state and not from a missing link.
TEST_F(OnlineMessagesOut, NothingButUploadsGoesOutWithoutALogin) {
    h.client.invitations = {{"6", "Bob", 1.0f}, {"7", "Ewa", 2.0f}};
    for (std::uint8_t s : {state::Idle, state::Connecting, state::RetryWait, state::Refused, state::NoProfile}) {
        h.client.state = s;
        h.client.sendFriendRequest("abc");
        h.client.answerFriendRequest("8", true);
        h.client.removeFriend("5");
        h.client.inviteFriend("5");
        h.client.createServer("G", false);
        h.client.requestServerList();
        h.client.joinServer(1);
        EXPECT_FALSE(h.client.sendChat("x"));
        EXPECT_FALSE(h.client.requestTranslation(1, "x", "pl"));
        h.client.requestReplayList();
        // Had the request set the state to Loading, a screen would wait for a list that nobody was
        // asked for.
        EXPECT_EQ(h.client.replayListState, game::replay_list_state::None);
        h.client.requestReplay("r1");
        h.client.sendProfileStats(1, 1.0f, 1, 1, 1);
        h.client.sendTownPosition(true, 0, nullptr, 0, 0.0f, 0.0f, 0.0f, 0);
        h.client.answerInvitation("6", true);  // answered all the same, though nothing is sent
        const std::uint8_t b[] = {1};
        h.client.uploadChunk("p", 0, 1, b, 1);
    }
    EXPECT_FALSE(h.client.inTown);
    // The first round removes the invitation from "6"; the later rounds answer it again and must
    // leave the one from "7" alone.
    ASSERT_EQ(h.client.invitations.size(), 1u);
    EXPECT_EQ(h.client.invitations[0].inviterId, "7");
    const auto got = take();
    // Five uploads were tried, one in each state, and one arrived, so uploads depend on the state
    // as well.
    ASSERT_EQ(got.size(), 1u) << "only the upload, which may go before a profile exists";
    EXPECT_EQ(got[0].type, type(ClientMessage::UploadChunk));
}

// The screens answer with the id of the entry they show, which answering removes from its list.
TEST_F(OnlineMessagesOut, AnAnswerGivenWithTheListsOwnEntrySendsThatEntrysId) {
    // Both calls below pass a reference into the very list that the answer shortens. Once the
    // entry is removed the reference no longer stands for it, so the id has to be copied or sent
    // before that. The long ids make a late read visible in the payload.
    h.client.invitations = {{"inviter-with-a-long-id-0001", "Bob", 1.0f}, {"7", "Ewa", 2.0f}};
    h.client.incomingRequests = {{"requester-with-a-long-id-01", "Ala"}, {"9", "Ola"}};
    h.client.answerInvitation(h.client.invitations.front().inviterId, true);
    h.client.answerFriendRequest(h.client.incomingRequests.front().id, false);
    const auto got = take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].payload, Payload().str("inviter-with-a-long-id-0001").u8(1).bytes());
    EXPECT_EQ(got[1].payload, Payload().str("requester-with-a-long-id-01").u8(0).bytes());
    ASSERT_EQ(h.client.invitations.size(), 1u);
    EXPECT_EQ(h.client.invitations[0].inviterId, "7");
    ASSERT_EQ(h.client.incomingRequests.size(), 1u);
    EXPECT_EQ(h.client.incomingRequests[0].id, "9");
}

TEST_F(OnlineMessagesOut, StatisticsAndTheSoloFlagGoOnlyWhenChangedAndAgainAfterEachLogin) {
    // Three equal calls go out as one message; the fourth differs in its first number and goes out
    // again.
    for (int i = 0; i < 3; ++i) h.client.sendProfileStats(4, 100.0f, 3, 50, 1);
    h.client.sendProfileStats(5, 100.0f, 3, 50, 1);
    h.client.setPlayingSolo(0);  // already sent after the login
    h.client.setPlayingSolo(1);
    h.client.setPlayingSolo(1);
    auto got = take();
    // Two statistics and one solo flag; the repeated calls add nothing.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, type(ClientMessage::ProfileStats));
    EXPECT_EQ(got[1].type, type(ClientMessage::ProfileStats));
    EXPECT_EQ(got[2].payload, Bytes{1});

    // Logged in again on a new connection: the same statistics and the wanted solo flag go out
    // once more.
    h.server.dropClient();
    // The client has to notice the lost connection first, as the retry wait begins only then.
    ASSERT_TRUE(h.tickUntil([&] { return h.client.state == state::RetryWait; }));
    // Lets the one-second retry wait run out in a single step, so that logIn() can connect again.
    h.client.tick(1.0f);
    ASSERT_TRUE(h.logIn());
    h.settle(2);
    // The second login message was recorded too. Taking it out leaves just what the client sends
    // once it is logged in.
    std::erase_if(h.server.received,
                  [](const testsupport::ReceivedMessage& m) { return m.type == type(ClientMessage::Login); });
    // The same numbers as the last ones sent before the drop. They go out because the new login
    // makes the client forget what it had sent.
    h.client.sendProfileStats(5, 100.0f, 3, 50, 1);
    got = take();
    ASSERT_EQ(got.size(), 2u);
    // The flag was sent by the client itself after the login, with the value 1 wanted before the
    // drop, and so precedes the statistics.
    EXPECT_EQ(got[0].type, type(ClientMessage::PlayingSolo));
    EXPECT_EQ(got[0].payload, Bytes{1});
    EXPECT_EQ(got[1].type, type(ClientMessage::ProfileStats));
}

TEST_F(OnlineMessagesOut, TownPositionsAreSpacedAndLeavingIsSentOnce) {
    // The heading 7.0 less a full turn is 0.717, and 0.717 / 6.283 * 256 gives 29.2, cut to 29. A
    // null look with length 0 is allowed and becomes a single zero length byte.
    h.client.sendTownPosition(true, 1, nullptr, 0, -400.0f, NAN, 7.0f, 0);
    h.client.sendTownPosition(true, 1, nullptr, 0, 1.0f, 1.0f, 0.0f, 0);  // within 0.05 s
    auto got = take();
    ASSERT_EQ(got.size(), 1u);
    // x clamped, y not a number read as 0, the heading wrapped (7 - 2π) and cut to a byte.
    EXPECT_EQ(got[0].payload, Bytes(Payload().u8(1).u8(1).u8(0).i16(-32000).i16(0).u8(29).u8(0)));
    EXPECT_TRUE(h.client.inTown);

    // 0.06 s is more than the spacing of 0.05 s, so the next position may go.
    h.client.tick(0.06f);
    h.client.sendTownPosition(true, 1, nullptr, 0, 1.0f, 1.0f, 0.0f, 0);
    h.client.townPlayers.resize(2);
    // Leaving follows a position directly and is sent all the same, since the spacing must not
    // hold it back. The second call finds the client already out of town and sends nothing.
    h.client.sendTownPosition(false, 0, nullptr, 0, 0.0f, 0.0f, 0.0f, 0);
    h.client.sendTownPosition(false, 0, nullptr, 0, 0.0f, 0.0f, 0.0f, 0);
    got = take();
    ASSERT_EQ(got.size(), 2u);
    // A leave message is the single byte 0, without the fields that follow a 1.
    EXPECT_EQ(got[1].payload, Bytes{0});
    EXPECT_FALSE(h.client.inTown);
    // The two players added by hand are gone, so a later visit does not begin with an old list.
    EXPECT_TRUE(h.client.townPlayers.empty());
}

TEST_F(OnlineMessagesOut, TheRoomInRunFlagAndLeavingBelongToASession) {
    h.client.sendRoomInRun(true);  // no session
    h.client.leaveSession();
    EXPECT_TRUE(take().empty());
    h.client.relaySession = 2;  // a guest does not report its room
    h.client.sendRoomInRun(true);
    EXPECT_TRUE(take().empty());
    h.client.relaySession = 1;
    // A packet left in the queue shows that leaving clears it; otherwise it could reach the next
    // session.
    h.client.relayQueue.push_back({0, 1});
    h.client.sendRoomInRun(true);
    h.client.sendRoomInRun(true);  // on every call
    h.client.leaveSession();
    EXPECT_EQ(h.client.relaySession, 0u);
    EXPECT_TRUE(h.client.relayQueue.empty());
    EXPECT_TRUE(h.client.events.empty()) << "leaving queues no event";
    const auto got = take();
    // Two equal flags and the leave message: unlike the solo flag, the room's flag is not held
    // back when it is unchanged.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].payload, Bytes{1});
    EXPECT_EQ(got[2].type, type(ClientMessage::LeaveSession));
}

// Runs a whole game against a fake server, once as host and once as guest, and counts the room
// reports that updateNet() causes.
TEST(OnlineRelayRoom, TheRelayHostReportsEveryFrameWhetherItsRoomIsInARun) {
    testsupport::ProgressSaveSwitch saving(false);
    for (const bool host : {true, false}) {
        testsupport::FakeGameServer server(ServerTransport::Plain);
        const auto g = std::make_unique<game::Game>();
        game::OnlineClient& c = g->online;
        c.configure(server.address(), "", "0.112.3");
        c.setEnabled(true);
        c.autoReconnect = true;
        const auto tick = [&] { c.tick(0.016f); };
        // The fake server answers only after the login request has arrived, and the test goes on
        // only once the client has taken the answer.
        ASSERT_TRUE(server.pumpUntil(tick, [&] { return !server.ofType(type(ClientMessage::Login)).empty(); }));
        server.sendMessage(wire::type(ServerMessage::LoginAccepted), testsupport::loginAccepted("17", "t", "Ola", "C"));
        ASSERT_TRUE(server.pumpUntil(tick, [&] { return c.state == state::LoggedIn; }));
        // The role is set by hand instead of by a RelaySession message, and the room is then
        // opened in the same role; the guest joins at slot 1.
        c.relaySession = host ? 1 : 2;
        if (host)
            game::hostOnlineRoom(*g);
        else
            game::joinOnlineRoom(*g, 1);
        // One report is expected per frame. The waiting below ticks the client but does not call
        // updateNet(), so the count cannot grow by waiting longer.
        for (int frame = 0; frame < 3; ++frame) g->updateNet(0.016f);
        c.tick(0.016f);
        // The host must reach three reports. For the guest the wait has to run out, so its pass
        // takes the full time limit.
        EXPECT_TRUE(server.pumpUntil(
                        tick, [&] { return server.ofType(type(ClientMessage::RoomInRun)).size() >= 3; }, 1.0) == host);
        for (const testsupport::ReceivedMessage& m : server.ofType(type(ClientMessage::RoomInRun)))
            EXPECT_EQ(m.payload, Bytes{0}) << "the room waits in the lobby";
    }
}

}  // namespace
