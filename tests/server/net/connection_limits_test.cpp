// What a connection may cost: silence and a handshake that never comes end it, the number of
// connections is capped, and the relay path allocates nothing per packet once it runs.
#include "engine/wire/message.h"

#include "server/support/allocation_count.h"
#include "server/support/player.h"
#include "server/support/raw_socket.h"

namespace servertest {
namespace {

TEST(ConnectionLimits, SilenceAndAMissingHandshakeEndTheConnectionButPingsKeepItOpen) {
    ServerSetup setup;
    setup.limits.idleSeconds = 0.6;
    setup.limits.handshakeSeconds = 0.4;
    RunningServer server(setup);
    RawSocket mute(server.port());          // never says a word: the handshake runs out
    RawSocket quiet(server.port());         // logs in, then falls silent
    quiet.send(frame(11));
    ASSERT_EQ(quiet.receive(5, 3).size(), 3u);
    Player talker;                          // pings, as the game does
    ASSERT_TRUE(talker.connect(server));
    for (int i = 0; i < 12; ++i) {
        talker.client.send(wire::Ping{});
        ASSERT_TRUE(talker.client.waitFor(SM::Pong));
        talker.client.pump(0.2);
    }
    EXPECT_TRUE(mute.waitClosed(0.1));
    EXPECT_TRUE(quiet.waitClosed(0.1));
    EXPECT_FALSE(talker.client.closed());
}

TEST(ConnectionLimits, ConnectionsPastTheCapAreRefused) {
    ServerSetup setup;
    setup.limits.maxConnections = 3;
    RunningServer server(setup);
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < 3; ++i) players.push_back(newPlayer(server, "Miejsce"));
    RawSocket fourth(server.port());
    EXPECT_TRUE(fourth.waitClosed(5));
    players.pop_back();
    players.front()->client.pump(0.3);
    EXPECT_TRUE(newPlayer(server, "Nastepny"));
}

class RelayAllocations : public ::testing::TestWithParam<Transport> {};

TEST_P(RelayAllocations, RelayingPacketsAllocatesNothingPerPacket) {
    RunningServer server;
    auto host = newPlayer(server, "Host", "test", GetParam());
    auto guest = newPlayer(server, "Gosc", "test", GetParam());
    host->client.send(wire::CreateServer{"Pokoj", false});
    const auto j = host->client.waitFor(SM::RelaySession);
    ASSERT_TRUE(j);
    guest->client.send(wire::JoinServer{server::testing::read<server::testing::SessionOpened>(*j)->sessionId});
    ASSERT_TRUE(guest->client.waitFor(SM::RelaySession));
    // Packets go out 100 to a write (one WebSocket frame stays well under the frame limit).
    auto relayBurst = [&](int packets) {
        for (int sent = 0; sent < packets; sent += 100) {
            std::vector<std::uint8_t> burst;
            for (int i = sent; i < sent + 100; ++i)
                engine::wire::appendMessage(burst, engine::wire::type(CM::Relay),
                                            Payload().u8(255).u32(static_cast<std::uint32_t>(i)).bytes(std::vector<std::uint8_t>(60, 7)));
            ASSERT_TRUE(host->client.sendRaw(burst));
        }
        for (int i = 0; i < packets; ++i) ASSERT_TRUE(guest->client.waitFor(SM::RelayedPacket)) << i;
    };
    relayBurst(300);  // the queues and buffers grow to their working size
    server.onServerThread([] { countAllocationsOnThisThread(true); return 0; });
    const long before = countedAllocations();
    relayBurst(2000);
    const long during = countedAllocations() - before;
    server.onServerThread([] { countAllocationsOnThisThread(false); return 0; });
    // A handful for the event loop's own bookkeeping at most; one per packet would be 2000.
    EXPECT_LT(during, 20) << during << " allocations for 2000 relayed packets";
}

INSTANTIATE_TEST_SUITE_P(Transports, RelayAllocations, ::testing::Values(Transport::Plain, Transport::WebSocket),
                         [](const auto& info) {
                             return std::string(info.param == Transport::Plain ? "PlainTcp" : "WebSocket");
                         });

}  // namespace
}  // namespace servertest
