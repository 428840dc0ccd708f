// The game-server connection against a fake server on loopback: the address, the login, plain and
// WebSocket streams cut anywhere, the handshake and its failures, pings, silence, the waits
// between attempts, the message size bound and a connection reset by a message's handler.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/wire/message_types.h"
#include "game/online/server/online_client.h"
#include "support/online_harness.h"
#include "support/test_certificates.h"

namespace {

namespace state = game::online_state;
namespace wire = engine::wire;
using testsupport::Bytes;
using testsupport::OnlineHarness;
using testsupport::Payload;
using testsupport::ServerTransport;
using wire::ClientMessage;
using wire::ServerMessage;

constexpr std::uint8_t kLogin = wire::type(ClientMessage::Login);

// Builds one game message as it stands in the stream: a two-byte length, the type byte, then the
// payload. No WebSocket frame is added, so for that transport the result still has to go through
// frame() or sendData().
Bytes framed(ServerMessage type, const Bytes& payload) {
    Bytes out;
    EXPECT_TRUE(wire::appendMessage(out, wire::type(type), payload));
    return out;
}

// The waits the client set after its last failed attempt.
struct Wait {
    float timer;
    float nextDelay;
};

// A port on loopback where nothing listens.
std::uint16_t closedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which makes bind pick a free one. getsockname then
    // reads back which port it was, and closing the socket without ever calling listen leaves
    // nobody there to answer.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(s);
    // The socket calls keep the port in network byte order, while the address text needs the plain
    // number.
    return ntohs(a.sin_port);
}

TEST(OnlineAddress, SchemesHostsPortsAndPaths) {
    struct Case {
        const char* text;
        const char* host;
        std::uint16_t port;
        bool webSocket;
        bool tls;
        const char* path;
    };
    // Without a port the scheme decides: 80 for ws, 443 for wss, 7000 for plain TCP. A missing
    // path or a bare "/" becomes "/siec". A port that is no number or does not fit 16 bits gives
    // 0, so 70000 must not wrap round to 4464. "ws:/" lacks the second slash, so it is no scheme
    // but the host "ws" with the unreadable port "/".
    const Case cases[] = {
        {"ws://gry.example:8080/x/y", "gry.example", 8080, true, false, "/x/y"},
        {"ws://gry.example/", "gry.example", 80, true, false, "/siec"},
        {"ws://gry.example", "gry.example", 80, true, false, "/siec"},
        {"wss://gry.example/siec", "gry.example", 443, true, true, "/siec"},
        {"wss://gry.example:9443/a", "gry.example", 9443, true, true, "/a"},
        {"gry.example", "gry.example", 7000, false, false, "/siec"},
        {"127.0.0.1:7100", "127.0.0.1", 7100, false, false, "/siec"},
        {"gry.example:abc", "gry.example", 0, false, false, "/siec"},
        {"gry.example:70000", "gry.example", 0, false, false, "/siec"},
        {"ws:/", "ws", 0, false, false, "/siec"},
        {"", "", 7000, false, false, "/siec"},
    };
    for (const Case& c : cases) {
        const game::ServerAddress a = game::parseServerAddress(c.text);
        EXPECT_EQ(a.host, c.host) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
        EXPECT_EQ(a.useWebSocket, c.webSocket) << c.text;
        EXPECT_EQ(a.useTls, c.tls) << c.text;
        EXPECT_EQ(a.path, c.path) << c.text;
    }
}

TEST(OnlineConnection, AClientWithoutAHostOnlyAgesItsTimers) {
    game::OnlineClient client;
    client.configure("", "", "0.112.3");
    client.setEnabled(true);
    client.autoReconnect = true;
    // The tick of 5.5 s takes the ages to 85.5 and 15.5, so just the first one passes the limit of
    // 85 s. The notice timer would fall to -4.5 and has to stop at 0.
    client.invitations = {{"1", "Ala", 80.0f}, {"2", "Olek", 10.0f}};
    client.noticeTimer = 1.0f;
    client.tick(5.5f);
    EXPECT_EQ(client.state, state::Idle);
    EXPECT_EQ(client.tcp.state(), engine::net::TcpState::Idle);
    EXPECT_EQ(client.noticeTimer, 0.0f);
    ASSERT_EQ(client.invitations.size(), 1u);  // the first was older than 85 s
    EXPECT_EQ(client.invitations[0].inviterId, "2");
    EXPECT_FLOAT_EQ(client.invitations[0].age, 15.5f);
}

TEST(OnlineConnection, PlainTcpLogsInAndTakesMessagesCutAnywhere) {
    OnlineHarness h(ServerTransport::Plain);
    h.start();
    ASSERT_TRUE(h.waitForLogin());
    // NoProfile is also the state between sending the login and getting its answer; LoggedIn comes
    // with LoginAccepted.
    EXPECT_EQ(h.client.state, state::NoProfile);
    const std::vector<testsupport::ReceivedMessage> logins = h.server.ofType(kLogin);
    ASSERT_EQ(logins.size(), 1u);
    // The two empty strings are the places of the profile id and token. The test of a lost login
    // sees them filled from the stored profile.
    EXPECT_EQ(logins[0].payload, Bytes(Payload().u8(2).str("0.112.3").str("").str("")));

    // Three messages in one stream, delivered in pieces that cut a length field, a type byte and a
    // string: they are handled once each, in order.
    Bytes stream = framed(ServerMessage::LoginAccepted, testsupport::loginAccepted("17", "tajny", "Ola", "ABCD1234"));
    const Bytes invite = framed(ServerMessage::Invitation, Payload().str("5").str("Ala").str(""));
    const Bytes notice = framed(ServerMessage::Notice, Payload().u8(2).str("Ala"));
    stream.insert(stream.end(), invite.begin(), invite.end());
    stream.insert(stream.end(), notice.begin(), notice.end());
    // Ends of the pieces, counted from the start of the stream. 1 splits the two-byte length, 2
    // leaves the length whole but the type missing, 9 falls inside the login's payload, and the
    // fourth holds back the last byte of the invitation.
    const std::size_t cuts[] = {1, 2, 9, stream.size() - notice.size() - 1, stream.size()};
    std::size_t sent = 0;
    for (std::size_t cut : cuts) {
        h.server.sendRaw(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(sent),
                               stream.begin() + static_cast<std::ptrdiff_t>(cut)));
        sent = cut;
        // Gives the client time to read this piece on its own; sent back to back, the pieces could
        // arrive joined and the cuts would test nothing.
        h.settle(3);
        // Up to this cut the invitation is at least one byte short, so it must not show yet.
        if (cut <= stream.size() - notice.size() - 1) {
            EXPECT_TRUE(h.client.invitations.empty()) << cut;
        }
    }
    ASSERT_TRUE(
        h.tickUntil([&] { return h.client.noticeTimer > 0.0f && h.client.notice.find("Ala") != std::string::npos; }));
    EXPECT_EQ(h.client.state, state::LoggedIn);
    EXPECT_EQ(h.client.profile.code, "ABCD1234");
    ASSERT_EQ(h.client.invitations.size(), 1u);
    EXPECT_EQ(h.client.invitations[0].inviterNick, "Ala");
}

TEST(OnlineConnection, WebSocketHandshakeFramesPingsAndMasks) {
    OnlineHarness h(ServerTransport::WebSocket);
    // Keeps the fake server from answering by itself, so the test can look at the request first
    // and then send the reply in parts of its own choosing.
    h.server.holdReply = true;
    h.start("127.0.0.1");
    ASSERT_TRUE(h.tickUntil([&] { return !h.server.request.empty(); }));

    // The request: the path, the host without a port, a fresh key, the game's version.
    const std::string& request = h.server.request;
    // rfind with start position 0 can match only at the very beginning, so this checks a prefix,
    // including the order of the headers.
    EXPECT_EQ(request.rfind("GET /siec HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Key: ",
                            0),
              0u)
        << request;
    EXPECT_NE(request.find("\r\nSec-WebSocket-Version: 13\r\nUser-Agent: Quillmark/0.112.3\r\n\r\n"),
              std::string::npos);
    // A WebSocket key is 16 random bytes in Base64, which makes 24 characters; the 5 skips "Key: "
    // itself. It is kept for comparison with the key of the second connection.
    const std::string firstKey = request.substr(request.find("Key: ") + 5, 24);

    // The reply in two reads: the client waits for the rest, then logs in.
    const std::string reply = h.server.properReply();
    // 20 bytes end well before the blank line that closes the reply's headers, so the client may
    // neither accept nor reject it yet. Stage 1 below is this wait for the rest.
    h.server.sendRaw(Bytes(reply.begin(), reply.begin() + 20));
    h.settle(5);
    EXPECT_EQ(h.client.state, state::Connecting);
    EXPECT_EQ(h.client.handshakeStage, 1);
    h.server.sendRaw(Bytes(reply.begin() + 20, reply.end()));
    // The reply was sent by hand, so the fake server has to be told separately that the upgrade is
    // done.
    h.server.acceptUpgrade();
    ASSERT_TRUE(h.waitForLogin());

    // A ping frame is answered at once with its payload; a message comes in three fragments, a
    // second one in the same frame as a third; frames are cut across reads.
    Bytes stream = testsupport::FakeGameServer::frame(9, {'p', 'i', 'n', 'g'});
    const Bytes login =
        framed(ServerMessage::LoginAccepted, testsupport::loginAccepted("17", "tajny", "Ola", "K7Q29XMP"));
    // The first fragment holds just the login's length and type, the second the next 7 bytes, the
    // third the rest and two more messages. Frame borders and message borders are independent, so
    // the client has to join payloads before it looks for messages.
    const Bytes part1(login.begin(), login.begin() + 3);
    const Bytes part2(login.begin() + 3, login.begin() + 10);
    Bytes part3(login.begin() + 10, login.end());
    const Bytes invite = framed(ServerMessage::Invitation, Payload().str("5").str("Ala").str(""));
    const Bytes withdraw = framed(ServerMessage::InvitationWithdrawn, Payload().str("9"));
    part3.insert(part3.end(), invite.begin(), invite.end());
    part3.insert(part3.end(), withdraw.begin(), withdraw.end());
    for (const Bytes& f :
         {testsupport::FakeGameServer::frame(2, part1, false), testsupport::FakeGameServer::frame(0, part2, false),
          testsupport::FakeGameServer::frame(0, part3, true)})
        stream.insert(stream.end(), f.begin(), f.end());
    // Steps of 7 bytes cut frame headers as well as payloads; the min keeps the last, shorter
    // piece inside the stream.
    for (std::size_t at = 0; at < stream.size(); at += 7) {
        h.server.sendRaw(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                               stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + 7))));
        h.settle(1);
    }
    // The withdrawal names inviter "9" while the invitation is from "5", so one invitation must
    // remain after all three messages.
    ASSERT_TRUE(h.tickUntil([&] { return h.client.invitations.size() == 1 && !h.server.pongs.empty(); }));
    EXPECT_EQ(h.client.state, state::LoggedIn);
    EXPECT_EQ(h.client.profile.code, "K7Q29XMP");
    EXPECT_EQ(h.server.pongs[0], (Bytes{'p', 'i', 'n', 'g'}));

    // Every frame of the client is masked, each with its own key.
    h.client.requestServerList();
    h.client.sendChat("czesc");
    // The chat line was sent last and the stream keeps its order, so once it is here the server
    // list request has arrived too.
    ASSERT_TRUE(h.tickUntil([&] { return h.server.ofType(wire::type(ClientMessage::Chat)).size() == 1; }));
    EXPECT_FALSE(h.server.unmaskedFrame);
    std::set<std::array<std::uint8_t, 4>> keys(h.server.maskKeys.begin(), h.server.maskKeys.end());
    // At least the login, the pong, the list request and the chat line were sent as frames. The
    // set drops repeated keys, so equal sizes on the next line mean that no key was used twice.
    EXPECT_GE(h.server.maskKeys.size(), 4u);
    EXPECT_EQ(keys.size(), h.server.maskKeys.size());

    // The next connection sends a key of its own.
    h.server.holdReply = false;
    h.server.dropClient();
    // The longer limit leaves room for the client's 1 s wait after a lost login before it connects
    // again.
    ASSERT_TRUE(h.tickUntil([&] { return h.server.accepted == 2 && h.server.clientConnected(); }, 10.0));
    EXPECT_NE(h.server.request.substr(h.server.request.find("Key: ") + 5, 24), firstKey);
}

TEST(OnlineConnection, RefusedHandshakesAndFailedConnectsWaitLongerEachTime) {
    // The first reply has the wrong status. The second has the right one, but its accept value was
    // not computed from the key the client sent, so a 101 alone must not pass as a handshake.
    const char* const replies[] = {
        "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: AAAAAAAAAAAAAAAAAAAAAAAAAAA=\r\n\r\n",
    };
    for (const char* reply : replies) {
        OnlineHarness h(ServerTransport::WebSocket);
        h.server.replyOverride = reply;
        h.start();
        for (float expected : {3.0f, 6.0f, 12.0f}) {
            ASSERT_TRUE(h.tickUntil([&] { return h.client.state == state::RetryWait; })) << reply;
            EXPECT_EQ(h.client.retryTimer, expected) << reply;
            EXPECT_TRUE(h.server.ofType(kLogin).empty()) << reply;
            // Ticking by exactly the wait saves the test from sitting through it. The server then
            // refuses again, and the next round expects the doubled wait.
            h.client.tick(expected);  // the wait is over: the next attempt starts
            EXPECT_EQ(h.client.state, state::Connecting);
        }
    }

    // Nobody listens: 3, 6, 12, 24, 48, then 60 s for good.
    game::OnlineClient client;
    // An address without a scheme means plain TCP, so here the connect itself fails and not a
    // handshake; the waits must grow in the same way.
    client.configure("127.0.0.1:" + std::to_string(closedPort()), "", "0.112.3");
    client.setEnabled(true);
    client.autoReconnect = true;
    client.tick(0.016f);
    // Each wait doubles the one before. After 48 the next would be 96, which the limit cuts to 60,
    // and the second 60 shows that it stays there.
    for (float expected : {3.0f, 6.0f, 12.0f, 24.0f, 48.0f, 60.0f, 60.0f}) {
        ASSERT_TRUE(testsupport::waitFor([&] {
            client.tick(0.016f);
            return client.state == state::RetryWait;
        }));
        // Polling stops on the very tick that entered RetryWait, so nothing has been taken off the
        // timer yet and the exact value can be compared.
        EXPECT_EQ(client.retryTimer, expected);
        client.tick(expected);
        EXPECT_EQ(client.state, state::Connecting);
    }
}

TEST(OnlineConnection, AHandshakeWithoutAReplyIsGivenUpAfterTenSeconds) {
    OnlineHarness h(ServerTransport::WebSocket);
    h.server.holdReply = true;
    h.start();
    ASSERT_TRUE(h.tickUntil([&] { return !h.server.request.empty(); }));
    // The limit counts the seconds passed to tick, not real time: 9 s are still within it, 10.5 s
    // are past it.
    h.client.tick(9.0f);
    EXPECT_EQ(h.client.state, state::Connecting);
    h.client.tick(1.5f);
    EXPECT_EQ(h.client.state, state::RetryWait);
    EXPECT_EQ(h.client.retryTimer, 3.0f);
    // retryTimer is the wait now running, retryDelay the one the next failure will use.
    EXPECT_EQ(h.client.retryDelay, 6.0f);
}

TEST(OnlineConnection, ALostLoginIsRetriedAfterOneSecondAndSilenceCountsAsLost) {
    OnlineHarness h(ServerTransport::Plain);
    h.start();
    ASSERT_TRUE(h.logIn());
    // Had the loss gone on with this value, the wait would be 24 s. Losing a connection that was
    // logged in starts the series afresh instead: 1 s now, 3 s if the next attempt fails.
    h.client.retryDelay = 24.0f;  // as after a run of failed attempts
    h.server.dropClient();
    ASSERT_TRUE(h.tickUntil([&] { return h.client.state == state::RetryWait; }));
    EXPECT_EQ(h.client.retryTimer, 1.0f);
    EXPECT_EQ(h.client.retryDelay, 3.0f);
    EXPECT_EQ(h.client.profile.id, "17");  // the profile survives

    // One second later it connects and logs in with the stored profile.
    h.client.tick(1.0f);
    ASSERT_TRUE(h.tickUntil([&] { return h.server.ofType(kLogin).size() == 2; }));
    EXPECT_EQ(h.server.ofType(kLogin)[1].payload, Bytes(Payload().u8(2).str("0.112.3").str("17").str("tajny")));

    // 35 s without a byte from the server end the connection.
    h.server.sendMessage(wire::type(ServerMessage::LoginAccepted), testsupport::loginAccepted("17", "", "Ola", "X"));
    ASSERT_TRUE(h.tickUntil([&] { return h.client.state == state::LoggedIn; }));
    EXPECT_EQ(h.client.profile.token, "tajny");  // an empty token keeps the stored one
    // 20 s are within the limit, and the next 16 make 36 s of silence. The client's own pings in
    // that time must not count as a sign of life from the server.
    h.client.tick(20.0f);
    EXPECT_EQ(h.client.state, state::LoggedIn);
    h.client.tick(16.0f);
    EXPECT_EQ(h.client.state, state::RetryWait);
    // Silence after a login is treated like a dropped connection, so the wait is 1 s and not the 3
    // s of a failed attempt.
    EXPECT_EQ(h.client.retryTimer, 1.0f);
}

TEST(OnlineConnection, PingsEveryTenSecondsOrTwoInASessionAndMeasuresTheRoundTrip) {
    OnlineHarness h(ServerTransport::Plain);
    h.start();
    ASSERT_TRUE(h.logIn());
    constexpr std::uint8_t kPing = wire::type(ClientMessage::Ping);
    // The ticks spent on logging in have already used up part of the timer, so it is set to a
    // known value.
    h.client.keepaliveTimer = 10.0f;
    h.client.tick(9.9f);
    h.settle(1);
    EXPECT_TRUE(h.server.ofType(kPing).empty());
    h.client.tick(0.2f);
    // 9.9 and 0.2 s overrun the timer by 0.1 s. It is set back to the full 10 and does not carry
    // the overrun into the next interval.
    EXPECT_EQ(h.client.keepaliveTimer, 10.0f);
    ASSERT_TRUE(h.tickUntil([&] { return h.server.ofType(kPing).size() == 1; }));
    // A pingSentAt of 0 means that no ping is waiting for its answer; the wait for the Pong below
    // relies on that too.
    EXPECT_NE(h.client.pingSentAt, 0u);

    // A second ping while the first is unanswered keeps the first send time.
    const std::uint64_t first = h.client.pingSentAt;
    h.client.tick(10.0f);
    // If the second ping replaced the time, an answer to the first would be measured from the
    // later moment and the round trip would look too short.
    EXPECT_EQ(h.client.pingSentAt, first);
    h.server.sendMessage(wire::type(ServerMessage::Pong), {});
    ASSERT_TRUE(h.tickUntil([&] { return h.client.pingSentAt == 0; }));
    EXPECT_GT(h.client.pingMs, 0.0f);
    EXPECT_EQ(h.client.pingSampleCount, 1);

    // With a relay session open the pings come every 2 s.
    h.server.sendMessage(wire::type(ServerMessage::RelaySession),
                         Payload().u8(0).str("Ola").u8(0).u32(0).str("Pokoj").u8(0));
    ASSERT_TRUE(h.tickUntil([&] { return h.client.relaySession == 1; }));
    // The timer still holds at most 10 s from before the session, so this tick surely runs it out.
    // The new interval is chosen when the timer is set again, hence 2.
    h.client.tick(10.0f);
    EXPECT_EQ(h.client.keepaliveTimer, 2.0f);
}

TEST(OnlineConnection, MessagesKeepTheirBoundBothWays) {
    OnlineHarness h(ServerTransport::WebSocket);
    h.start();
    ASSERT_TRUE(h.logIn());
    constexpr std::uint8_t kChat = wire::type(ClientMessage::Chat);
    h.client.sendMessage(kChat, Bytes(3999, 'a'));  // length field 4000: sent
    // The length field counts the type byte as well, so 4000 bytes of payload make 4001. Dropping
    // such a message must leave the connection usable, which the one-byte message after it proves.
    h.client.sendMessage(kChat, Bytes(4000, 'b'));  // one byte more: dropped
    h.client.sendMessage(kChat, Bytes{1});
    ASSERT_TRUE(h.tickUntil([&] { return h.server.ofType(kChat).size() == 2; }));
    // Two messages would also be counted if the oversized one had been sent and the last were
    // still on its way; the extra time lets a third one show up.
    h.settle(3);
    const auto chats = h.server.ofType(kChat);
    ASSERT_EQ(chats.size(), 2u);
    EXPECT_EQ(chats[0].payload.size(), 3999u);
    EXPECT_EQ(chats[1].payload, Bytes{1});

    // A server message announcing more than 4000 bytes ends the connection; what follows it in
    // the same read is not handled.
    Bytes stream{0xA1, 0x0F, wire::type(ServerMessage::Invitation)};  // length 4001
    // 2 bytes of length and the 4001 announced make 4003, so the message is complete and only its
    // size can be the reason to end the connection.
    stream.resize(4003, 0);
    const Bytes invite = framed(ServerMessage::Invitation, Payload().str("5").str("Ala").str(""));
    stream.insert(stream.end(), invite.begin(), invite.end());
    h.server.sendData(stream);
    ASSERT_TRUE(h.tickUntil([&] { return h.client.state == state::RetryWait; }));
    EXPECT_EQ(h.client.retryTimer, 1.0f);
    EXPECT_TRUE(h.client.invitations.empty());
}

TEST(OnlineConnection, ACloseFrameEndsTheConnection) {
    OnlineHarness h(ServerTransport::WebSocket);
    h.start();
    ASSERT_TRUE(h.logIn());
    // Opcode 8 is the WebSocket close frame, here without a payload. It is a finished frame
    // already, so it goes out raw.
    h.server.sendRaw(testsupport::FakeGameServer::frame(8, {}));
    ASSERT_TRUE(h.tickUntil([&] { return h.client.state == state::RetryWait; }));
    EXPECT_EQ(h.client.retryTimer, 1.0f);
}

TEST(OnlineConnection, ANewerServerRefusesTheClientUntilAskedAgainAndThenItStartsAfresh) {
    OnlineHarness h(ServerTransport::WebSocket);
    h.start();
    ASSERT_TRUE(h.logIn());
    // The refusal and, in the same frame, a friends list: the reset in the first handler ends the
    // reading, so the list is never applied.
    Bytes both = framed(ServerMessage::Error, Payload().u8(11));
    const Bytes friends = framed(
        ServerMessage::Friends,
        Payload().u8(1).str("5").str("Ala").str("C").u8(1).str("v").u32(1).u32(2).u8(3).u32(4).u8(0).u32(5).u8(0).u8(
            0));
    both.insert(both.end(), friends.begin(), friends.end());
    h.server.sendData(both);
    ASSERT_TRUE(h.tickUntil([&] { return h.client.state == state::Refused; }));
    EXPECT_FALSE(h.client.autoReconnect);
    EXPECT_TRUE(h.client.friends.empty());
    EXPECT_TRUE(h.client.noticeIsError);
    // Back at stage 0, the next connection starts with a new upgrade request; a stage left over
    // from the old one would belong to a handshake the new server socket never saw.
    EXPECT_EQ(h.client.handshakeStage, 0);
    // 100 s is more than the longest wait of 60 s, so any retry still planned would have started
    // by now. settle() then gives such a connection time to reach the server before the count is
    // checked.
    h.client.tick(100.0f);
    h.settle(5);
    EXPECT_EQ(h.client.state, state::Refused);
    EXPECT_EQ(h.server.accepted, 1);

    // Asked again, it connects with a new handshake and logs in.
    h.client.requestReconnect();
    // The count includes the login from before the refusal.
    ASSERT_TRUE(h.tickUntil([&] { return h.server.ofType(kLogin).size() == 2; }));
    EXPECT_EQ(h.server.accepted, 2);
    EXPECT_EQ(h.client.state, state::NoProfile);
}

TEST(OnlineConnection, RelayPacketsArriveInOrderAndAnEmptyQueuePumpsTheConnection) {
    OnlineHarness h(ServerTransport::Plain);
    h.start();
    ASSERT_TRUE(h.logIn());
    h.server.sendMessage(wire::type(ServerMessage::RelaySession),
                         Payload().u8(1).str("Ala").u8(2).u32(0).str("P").u8(1));
    ASSERT_TRUE(h.tickUntil([&] { return h.client.relaySession == 2; }));
    const game::OnlineEvent joined = h.client.popEvent();
    EXPECT_EQ(joined.kind, game::online_event::JoinedSession);
    // The event carries the slot the server assigned, the number after the host's name in the
    // message. The leading 1 marks a session joined as a guest, giving relaySession 2; in the ping
    // test a leading 0 gives 1.
    EXPECT_EQ(joined.value, 2);
    EXPECT_EQ(h.client.sessionSlot, 2);
    EXPECT_EQ(h.client.hostNick, "Ala");

    const std::uint8_t packet[] = {7, 8, 9};
    ASSERT_TRUE(h.client.sendRelay(0, packet, 3));
    // An empty packet is refused when sending, although one that arrives from the server is
    // accepted further down.
    EXPECT_FALSE(h.client.sendRelay(0, packet, 0));
    ASSERT_TRUE(h.tickUntil([&] { return h.server.ofType(wire::type(ClientMessage::Relay)).size() == 1; }));
    // The target slot goes in front of the packet's own bytes.
    EXPECT_EQ(h.server.ofType(wire::type(ClientMessage::Relay))[0].payload, (Bytes{0, 7, 8, 9}));

    // Nothing is queued, so taking a packet first pumps the connection.
    h.server.sendMessage(wire::type(ServerMessage::RelayedPacket), Bytes{0, 1, 2});
    h.server.sendMessage(wire::type(ServerMessage::RelayedPacket), Bytes{3});
    std::vector<std::uint8_t> bytes;
    int from = -1;
    // Only the server is polled here and the client is never ticked, so the packet can arrive only
    // if popRelay reads the connection itself.
    ASSERT_TRUE(testsupport::waitFor([&] {
        h.server.poll();
        return h.client.popRelay(bytes, from);
    }));
    EXPECT_EQ(from, 0);
    EXPECT_EQ(bytes, (Bytes{1, 2}));
    ASSERT_TRUE(testsupport::waitFor([&] { return h.client.popRelay(bytes, from); }));
    EXPECT_EQ(from, 3);
    // The return value, not the size, tells an empty packet from no packet, and the bytes of the
    // packet before must be gone.
    EXPECT_TRUE(bytes.empty());

    h.client.leaveSession();
    // The session ends on the client's side at once, without waiting for the server to hear of it.
    EXPECT_EQ(h.client.relaySession, 0u);
    ASSERT_TRUE(h.tickUntil([&] { return h.server.ofType(wire::type(ClientMessage::LeaveSession)).size() == 1; }));
}

TEST(OnlineConnectionTls, LogsInOverWssWithAVerifiedCertificateOnly) {
    testsupport::TestCertificates certificates;
    const testsupport::PemPair good = certificates.serverFor("good", "localhost", {"DNS:localhost"});
    {
        OnlineHarness h(ServerTransport::SecureWebSocket, good.certificate, good.key);
        // Has to be set before start(), as the certificate is checked against it while connecting.
        h.client.trustFile = certificates.authorityFile();
        // The certificate is issued for the DNS name localhost, so the client has to connect by
        // that name and not by 127.0.0.1.
        h.start("localhost");
        EXPECT_TRUE(h.client.useTls);
        ASSERT_TRUE(h.logIn());
        EXPECT_EQ(h.server.ofType(kLogin)[0].payload, Bytes(Payload().u8(2).str("0.112.3").str("").str("")));
        EXPECT_NE(h.server.request.find("Host: localhost\r\n"), std::string::npos);
        h.client.sendChat("przez TLS");
        ASSERT_TRUE(h.tickUntil([&] { return h.server.ofType(wire::type(ClientMessage::Chat)).size() == 1; }));
        EXPECT_FALSE(h.server.unmaskedFrame);
    }

    // A certificate for another host, or one no trusted authority signed: no login ever leaves,
    // and the client waits as after any failed attempt.
    const testsupport::PemPair other = certificates.serverFor("other", "inny.example", {"DNS:inny.example"});
    struct Case {
        const char* what;
        testsupport::PemPair files;
        bool trustTestAuthority;
    };
    // Each case breaks one condition only: the first certificate has a known authority but the
    // wrong host, the second the right host but an authority the client was not given.
    const Case cases[] = {{"another host", other, true}, {"untrusted authority", good, false}};
    for (const Case& c : cases) {
        OnlineHarness h(ServerTransport::SecureWebSocket, c.files.certificate, c.files.key);
        if (c.trustTestAuthority) h.client.trustFile = certificates.authorityFile();
        h.start("localhost");
        for (float expected : {3.0f, 6.0f}) {
            ASSERT_TRUE(h.tickUntil([&] { return h.client.state == state::RetryWait; })) << c.what;
            EXPECT_EQ(h.client.retryTimer, expected) << c.what;
            h.client.tick(expected);
        }
        h.settle(3);
        EXPECT_TRUE(h.server.received.empty()) << c.what;
        // TLS is set up before the upgrade request, so a rejected certificate must keep even the
        // HTTP request from being sent, not just the login.
        EXPECT_TRUE(h.server.request.empty()) << c.what;
        // Shows that the client did reach the server each time; without this, the empty checks
        // above would also pass if no connection had been made at all.
        EXPECT_GE(h.server.accepted, 2) << c.what;
    }
}

}  // namespace
