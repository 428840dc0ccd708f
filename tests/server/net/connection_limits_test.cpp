// What connections may cost: silence, a trickle that never finishes a message and a handshake that
// never comes end one, the number of connections is capped (all, and from one address), the bytes
// queued for slow receivers are bounded together and are what the process holds for them, and the
// relay path allocates nothing per packet once it runs.
#include "engine/wire/message.h"

#include "server/support/allocation_count.h"
#include "server/support/player.h"
#include "server/support/raw_socket.h"
#include "server/support/resident_memory.h"

namespace servertest {
namespace {

// A session opened by `host`; its id.
std::uint32_t openRoom(Player& host, const char* name) {
    host.client.send(CM::CreateServer, Payload().str(name).u8(0));
    const auto j = host.client.waitFor(SM::RelaySession);
    return j ? server::testing::read<server::testing::SessionOpened>(*j)->sessionId : 0;
}

// A guest that never reads: a raw socket that logs in with a profile of its own and joins `room`.
std::unique_ptr<RawSocket> stalledGuest(RunningServer& server, std::uint32_t room, const char* prefix) {
    auto profile = newPlayer(server, prefix);
    auto guest = std::make_unique<RawSocket>(server.port());
    std::vector<std::uint8_t> bytes;
    engine::wire::appendMessage(bytes, engine::wire::type(CM::Login),
                                Payload().u8(2).str("test").str(profile->id).str(profile->token));
    engine::wire::appendMessage(bytes, engine::wire::type(CM::JoinServer), Payload().u32(room));
    guest->send(bytes);
    guest->receive(0.5);
    return guest;
}

// `packets` relay packets of 3,900 bytes to `slot`, in writes of 100.
void relayBurst(Player& host, std::uint8_t slot, int packets) {
    std::vector<std::uint8_t> bytes;
    const std::vector<std::uint8_t> packet(3900, 1);
    for (int sent = 0; sent < packets; sent += 100) {
        bytes.clear();
        for (int i = sent; i < std::min(packets, sent + 100); ++i)
            engine::wire::appendMessage(bytes, engine::wire::type(CM::Relay), Payload().u8(slot).bytes(packet));
        ASSERT_TRUE(host.client.sendRaw(bytes));
    }
}

TEST(ConnectionLimits, SilenceATrickleAndAMissingHandshakeEndTheConnectionButPingsKeepItOpen) {
    ServerSetup setup;
    setup.limits.idleSeconds = 0.6;
    setup.limits.handshakeSeconds = 0.4;
    RunningServer server(setup);
    RawSocket mute(server.port());          // never says a word: the handshake runs out
    RawSocket quiet(server.port());         // logs in, then falls silent
    quiet.send(frame(11));
    ASSERT_EQ(quiet.receive(5, 3).size(), 3u);
    RawSocket trickle(server.port());       // a byte at a time, never a whole message
    std::vector<std::uint8_t> slow;
    engine::wire::appendMessage(slow, engine::wire::type(CM::Ping), std::vector<std::uint8_t>(40, 0));
    Player talker;                          // pings, as the game does
    ASSERT_TRUE(talker.connect(server));
    for (int i = 0; i < 12; ++i) {
        talker.client.send(wire::Ping{});
        ASSERT_TRUE(talker.client.waitFor(SM::Pong));
        trickle.send(&slow[static_cast<std::size_t>(i)], 1);
        talker.client.pump(0.2);
    }
    EXPECT_TRUE(mute.waitClosed(0.1));
    EXPECT_TRUE(quiet.waitClosed(0.1));
    EXPECT_TRUE(trickle.waitClosed(0.1));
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

TEST(ConnectionLimits, ConnectionsFromOneAddressPastItsCapAreRefusedWhileOtherAddressesAreServed) {
    ServerSetup setup;
    setup.limits.maxConnectionsPerAddress = 2;
    RunningServer server(setup);
    auto first = newPlayer(server, "Adres");    // two from 127.0.0.1
    RawSocket second(server.port());
    second.send(frame(11));
    ASSERT_EQ(second.receive(5, 3).size(), 3u);
    RawSocket third(server.port());
    EXPECT_TRUE(third.waitClosed(5));
    RawSocket elsewhere(server.port(), "127.0.0.2");
    ASSERT_TRUE(elsewhere.ok());
    elsewhere.send(frame(11));
    EXPECT_EQ(elsewhere.receive(5, 3).size(), 3u);
    // A place that frees up is taken again.
    first.reset();
    second.send(frame(11));
    second.receive(0.3);
    RawSocket again(server.port());
    again.send(frame(11));
    EXPECT_EQ(again.receive(5, 3).size(), 3u);
}

TEST(ConnectionLimits, PastTheBoundOnAllQueuedBytesTheReceiverHoldingTheMostIsDroppedAsALostClient) {
    ServerSetup setup;
    setup.limits.maxQueuedBytesTotal = 3'000'000;
    setup.limits.maxQueuedBytes = 64u << 20;
    setup.limits.messageBurst = 100'000;
    setup.limits.byteBurst = 100e6;
    RunningServer server(setup);
    auto host = newPlayer(server, "Nadawca");
    const std::uint32_t room = openRoom(*host, "Zatkany");
    ASSERT_NE(room, 0u);
    // Two guests that never read.
    auto heavy = stalledGuest(server, room, "Ciezki");
    auto light = stalledGuest(server, room, "Lekki");
    // 1 MB for the light one, 12 MB for the heavy one.
    relayBurst(*host, 2, 256);
    relayBurst(*host, 1, 3000);
    // The heavy receiver goes as a lost client: its slot is reported to the host; the light one stays.
    const auto p = host->client.waitFor(SM::PlayerLeft, 10);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->payload, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(heavy->waitClosed(5));
    std::size_t got = 0;
    for (int i = 0; i < 50 && !light->waitClosed(0) && got < 256u * 3904u; ++i) got += light->receive(0.1).size();
    EXPECT_FALSE(light->waitClosed(0.2));
    EXPECT_GE(got, 256u * 3904u) << "the light receiver lost packets";
}

// While receivers stall, the process grows by what the send queues count, not more (no buffer
// twice the size of its bytes, no copy of them left behind), and gives it back once they are gone;
// again when new receivers stall after the first ones went.
TEST(ConnectionLimits, WhileReceiversStallTheCountedBytesAreWhatTheQueuesHold) {
    ServerSetup setup;
    setup.limits.maxQueuedBytes = 64u << 20;
    setup.limits.messageBurst = 100'000;
    setup.limits.byteBurst = 100e6;
    setup.ioThreads = 3;
    RunningServer server(setup);
    auto host = newPlayer(server, "Nadawca");
    const std::uint32_t room = openRoom(*host, "Zatkany");
    ASSERT_NE(room, 0u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<RawSocket>> guests;
        for (const char* prefix : {"Pierwszy", "Drugi", "Trzeci"}) guests.push_back(stalledGuest(server, room, prefix));
        relayBurst(*host, 255, 100);  // the paths warm up
        // Each guest's socket takes a few megabytes; beyond them the queues hold the rest.
        const std::size_t countedBefore = server.sendQueueBytes();
        const long residentBefore = residentBytes();
        relayBurst(*host, 255, 3000);
        // The server handles what one connection sent in order: once the ping behind the packets
        // is answered, every packet has been queued, however long a busy machine took. What the
        // sockets still take from the queues afterwards is their own room.
        host->client.send(wire::Ping{});
        ASSERT_TRUE(host->client.waitFor(SM::Pong, 60));
        std::size_t counted = 0;
        for (int i = 0; i < 50; ++i) {
            host->client.pump(0.1);
            const std::size_t now = server.sendQueueBytes();
            if (now == counted && now > 0) break;
            counted = now;
        }
        const double grown = static_cast<double>(residentBytes() - residentBefore);
        const double added = static_cast<double>(counted) - static_cast<double>(countedBefore);
        // 3 x 11.7 MB relayed; each socket takes at most the system's largest send buffer (4 MiB).
        EXPECT_GT(added, 3 * 7e6);
        EXPECT_NEAR(grown, added, 2e6 + 0.05 * added) << "counted " << added << " B, the process grew by " << grown << " B";
        // Gone receivers give their blocks back, and the memory goes with them.
        guests.clear();
        for (int i = 0; i < 50 && server.sendQueueBytes() > 0; ++i) host->client.pump(0.1);
        EXPECT_EQ(server.sendQueueBytes(), 0u);
        EXPECT_LT(residentBytes() - residentBefore, 4e6);
        host->client.inbox().clear();
    }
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
