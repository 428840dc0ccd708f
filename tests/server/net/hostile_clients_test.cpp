// Clients that break the rules: garbage, oversized and cut-short messages, messages in the wrong
// state, bad upgrade requests and a flood. Each is refused or dropped; everyone else is served on.
#include "server/support/player.h"
#include "server/support/raw_socket.h"

namespace servertest {
namespace {

const std::vector<std::uint8_t> kPong = {1, 0, 'n'};

// A fresh player can still make a profile, and a pair in a session still relays.
void expectServing(RunningServer& server) {
    auto host = newPlayer(server, "Zywy");
    auto guest = newPlayer(server, "Zywy");
    host->client.send(wire::CreateServer{"Test", false});
    const auto j = host->client.waitFor(SM::RelaySession);
    ASSERT_TRUE(j);
    guest->client.send(wire::JoinServer{server::testing::read<server::testing::SessionOpened>(*j)->sessionId});
    ASSERT_TRUE(guest->client.waitFor(SM::RelaySession));
    guest->client.send(wire::Relay{0, std::vector<std::uint8_t>{42}});
    const auto k = host->client.waitFor(SM::RelayedPacket);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->payload, (std::vector<std::uint8_t>{1, 42}));
}

TEST(HostileClients, LengthsAboveTheBoundAndGarbageAreDroppedWhileTheBoundItselfIsServed) {
    RunningServer server;
    {
        RawSocket garbage(server.port());
        garbage.send(std::vector<std::uint8_t>{0xFF, 0xFF, 0x13, 0x37, 0x00, 0x42});
        EXPECT_TRUE(garbage.waitClosed(5));
    }
    {
        RawSocket over(server.port());
        over.send(frame(11, std::vector<std::uint8_t>(4000, 0)));  // length 4001
        EXPECT_TRUE(over.waitClosed(5));
    }
    {
        // Exactly the bound: a ping with 3999 payload bytes is still a ping.
        RawSocket bound(server.port());
        bound.send(frame(11, std::vector<std::uint8_t>(3999, 0)));
        EXPECT_EQ(bound.receive(5, 3), kPong);
        // Zero lengths are skipped, not an error.
        bound.send(std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0, 11});
        EXPECT_EQ(bound.receive(5, 3), kPong);
    }
    {
        // Half a message, and gone.
        RawSocket cut(server.port());
        cut.send(std::vector<std::uint8_t>{50, 0, 1, 2});
    }
    expectServing(server);
}

TEST(HostileClients, MessagesBeforeTheLoginAreRefusedAndTooManyOfThemEndTheConnection) {
    ServerSetup setup;
    setup.hub.maxRefusedMessages = 16;
    RunningServer server(setup);
    RawSocket early(server.port());
    // A ping is answered before the login; a relay, a friend request, a chat line and a town
    // position are not taken, and change nothing.
    early.send(frame(11));
    EXPECT_EQ(early.receive(5, 3), kPong);
    for (std::uint8_t type : {8, 3, 20, 19, 16, 17, 22, 23, 24, 10, 14, 15, 12, 13, 0, 200}) early.send(frame(type, {1, 2, 3}));
    EXPECT_TRUE(early.receive(0.3).empty());
    EXPECT_TRUE(early.waitClosed(5)) << "16 refused messages and still connected";
    expectServing(server);
}

TEST(HostileClients, BadLoginsGetNoProfileAnOldGameIsRefusedAndHostileNicksAreNotAllowed) {
    RunningServer server;
    auto real = newPlayer(server, "Prawdziwy");

    Player wrongToken;
    ASSERT_TRUE(wrongToken.connect(server));
    EXPECT_FALSE(wrongToken.login(real->id, std::string(48, 'a')));
    Player noToken;
    ASSERT_TRUE(noToken.connect(server));
    EXPECT_FALSE(noToken.login(real->id, ""));
    // Without a profile the social messages are refused.
    real->client.discard(SM::Friends);
    noToken.client.send(wire::FriendRequest{real->code});
    EXPECT_FALSE(noToken.client.waitFor(SM::Notice, 0.2));
    EXPECT_FALSE(real->client.waitFor(SM::Friends, 0.1));

    Player old("0.100.0");
    ASSERT_TRUE(old.connect(server));
    old.client.send(wire::Login{"0.100.0", real->id, real->token});
    EXPECT_EQ(old.waitError(), 11);
    old.client.send(wire::CreateProfile{"NowyStary"});
    EXPECT_FALSE(old.client.waitFor(SM::LoginAccepted, 0.2));

    Player hostile;
    ASSERT_TRUE(hostile.connect(server));
    EXPECT_FALSE(hostile.login());
    for (const char* nick : {"x'); DROP TABLE profiles;--", "../../../etc/passwd", "ab", "Ktoś", "a\nb\nc"}) {
        hostile.client.send(wire::CreateProfile{nick});
        EXPECT_EQ(hostile.waitError(), 2) << nick;
    }
    hostile.client.send(wire::CreateProfile{real->nick});
    EXPECT_EQ(hostile.waitError(), 1);

    // A login cut short is not answered at all.
    RawSocket cut(server.port());
    cut.send(frame(1, {2, 4, 't', 'e'}));
    EXPECT_TRUE(cut.receive(0.3).empty());

    auto again = secondWindow(server, *real);
    EXPECT_EQ(again->nick, real->nick);
}

TEST(HostileClients, HttpThatIsNotTheUpgradeOnSiecAndBytesBeforeTheUpgradeAnswerAreRefused) {
    RunningServer server;
    const std::string upgrade =
        "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: Qz4TbXk1PnRwY7sHvJdLaQ==\r\n"
        "Sec-WebSocket-Version: 13\r\n\r\n";
    {
        RawSocket other(server.port());
        other.send("GET /admin HTTP/1.1\r\nHost: x\r\n" + upgrade);
        const auto reply = other.receive(5, 12);
        EXPECT_EQ(std::string(reply.begin(), reply.end()).substr(0, 12), "HTTP/1.1 404");
        EXPECT_TRUE(other.waitClosed(5));
    }
    {
        RawSocket plainGet(server.port());
        plainGet.send(std::string("GET /siec HTTP/1.1\r\nHost: x\r\n\r\n"));
        const auto reply = plainGet.receive(5, 12);
        EXPECT_EQ(std::string(reply.begin(), reply.end()).substr(0, 12), "HTTP/1.1 404");
    }
    {
        RawSocket hurried(server.port());
        hurried.send("GET /siec HTTP/1.1\r\nHost: x\r\n" + upgrade + "\x82\x83");
        EXPECT_TRUE(hurried.waitClosed(5));
    }
    {
        // The game's own upgrade request with its fixed key: 101, then frames. An unmasked frame
        // from a client breaks the protocol and ends the connection.
        RawSocket ws(server.port());
        ws.send("GET /siec HTTP/1.1\r\nHost: 127.0.0.1\r\n" + upgrade);
        const auto reply = ws.receive(5, 12);
        EXPECT_EQ(std::string(reply.begin(), reply.end()).substr(0, 12), "HTTP/1.1 101");
        ws.receive(0.2);
        ws.send(std::vector<std::uint8_t>{0x82, 0x03, 1, 0, 11});
        EXPECT_TRUE(ws.waitClosed(5));
    }
    {
        // A masked frame with a payload length of 2^40 is refused before anything is read.
        RawSocket ws(server.port());
        ws.send("GET /siec HTTP/1.1\r\nHost: 127.0.0.1\r\n" + upgrade);
        ws.receive(1, 12);
        ws.send(std::vector<std::uint8_t>{0x82, 0xFF, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 3, 4});
        EXPECT_TRUE(ws.waitClosed(5));
    }
    expectServing(server);
}

TEST(HostileClients, PlainBytesOnTheTlsPortFailTheHandshakeAndEndTheConnection) {
    RunningServer server(withTls(true));
    RawSocket notTls(server.tlsPort());
    notTls.send(frame(1, Payload().u8(2).str("test").str("").str("")));
    notTls.send(std::string("GET /siec HTTP/1.1\r\n\r\n"));
    EXPECT_TRUE(notTls.waitClosed(5));
    Player secure;
    ASSERT_TRUE(secure.connect(server, Transport::SecureWebSocket));
    EXPECT_TRUE(secure.createProfile(uniqueNick("Bezpieczny")));
}

TEST(HostileClients, AFloodFromOneConnectionIsThrottledAndOthersAreServedMeanwhile) {
    RunningServer server;
    auto flooder = newPlayer(server, "Powodz");
    flooder->client.send(wire::CreateServer{"Zalany", false});
    ASSERT_TRUE(flooder->client.waitFor(SM::RelaySession));
    RawSocket flood(server.port());
    flood.send(frame(1, Payload().u8(2).str("test").str(flooder->id).str(flooder->token)));
    flood.receive(1, 3);
    // 200,000 pings and relays sent as fast as the socket takes them, never reading the answers.
    std::vector<std::uint8_t> chunk;
    for (int i = 0; i < 1000; ++i) {
        const auto ping = frame(11);
        const auto relay = frame(8, std::vector<std::uint8_t>(40, 255));
        chunk.insert(chunk.end(), ping.begin(), ping.end());
        chunk.insert(chunk.end(), relay.begin(), relay.end());
    }
    std::atomic<int> chunksSent{0};
    std::thread flooding([&] {
        for (int i = 0; i < 100 && flood.send(chunk); ++i) ++chunksSent;
    });
    expectServing(server);
    // The flooder is read no faster than its limit allows, so its own socket is full by now.
    EXPECT_LT(chunksSent.load(), 100);
    flood.shutdown();
    flooding.join();
}

}  // namespace
}  // namespace servertest
