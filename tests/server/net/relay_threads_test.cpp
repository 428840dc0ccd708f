// The relay with the connections spread over several io threads: packets reach every receiver
// once and in their sender's order, also when the sender's other messages go through the hub in
// between; and a receiver still gets its 'j' before any packet and nothing after its 'l'.
#include "engine/wire/message.h"

#include "server/support/player.h"

namespace servertest {
namespace {

constexpr int kThreads = 4;

ServerSetup threaded() {
    ServerSetup setup;
    setup.ioThreads = kThreads;
    return setup;
}

std::vector<std::uint8_t> relayFrame(std::uint8_t target, std::uint32_t sequence) {
    std::vector<std::uint8_t> out;
    engine::wire::appendMessage(out, engine::wire::type(CM::Relay), Payload().u8(target).u32(sequence).u32(~sequence));
    return out;
}

std::vector<std::uint8_t> messageFrame(CM type, const std::vector<std::uint8_t>& payload = {}) {
    std::vector<std::uint8_t> out;
    engine::wire::appendMessage(out, engine::wire::type(type), payload);
    return out;
}

std::uint32_t sequenceOf(const Message& k) {
    engine::wire::MessageReader r(k.payload.data() + 1, static_cast<std::int32_t>(k.payload.size()) - 1);
    return r.readU32();
}

// A host and `guests` guests in one session, on different io threads (connections go to them in turn).
struct Room {
    std::vector<std::unique_ptr<Player>> members;
    std::uint32_t session = 0;
};

Room openRoom(RunningServer& server, int guests, Transport transport = Transport::Plain) {
    Room room;
    room.members.push_back(newPlayer(server, "Host", "test", transport));
    room.members[0]->client.send(CM::CreateServer, Payload().str("Watki").u8(0));
    const auto j = room.members[0]->client.waitFor(SM::RelaySession);
    if (!j) return room;
    room.session = server::testing::read<server::testing::SessionOpened>(*j)->sessionId;
    for (int g = 0; g < guests; ++g) {
        room.members.push_back(newPlayer(server, "Gosc", "test", transport));
        room.members.back()->client.send(CM::JoinServer, Payload().u32(room.session));
        if (!room.members.back()->client.waitFor(SM::RelaySession)) return {};
    }
    for (auto& m : room.members) m->client.discard(SM::Friends);
    return room;
}

class RelayThreads : public ::testing::TestWithParam<Transport> {};

TEST_P(RelayThreads, EveryMemberGetsEveryOtherMembersPacketsOnceAndInOrderWhilePingsAndChatGoThroughTheHub) {
    RunningServer server(threaded());
    Room room = openRoom(server, 3, GetParam());
    ASSERT_EQ(room.members.size(), 4u);
    constexpr std::uint32_t kPackets = 400;
    // Each member sends to all others, in bursts where a ping and a chat line (the hub's) stand
    // between the packets, so that each sender's packets switch between both ways through.
    for (std::uint32_t i = 0; i < kPackets; i += 20) {
        for (auto& m : room.members) {
            std::vector<std::uint8_t> burst;
            for (std::uint32_t k = i; k < i + 20; ++k) {
                const auto relay = relayFrame(engine::wire::kRelayToAll, k);
                burst.insert(burst.end(), relay.begin(), relay.end());
                if (k % 7 == 3) {
                    const auto ping = messageFrame(CM::Ping);
                    burst.insert(burst.end(), ping.begin(), ping.end());
                }
                if (k % 50 == 11) {
                    // The line names the last packet sent before it.
                    const auto chat = messageFrame(CM::Chat, Payload().str(std::to_string(k)));
                    burst.insert(burst.end(), chat.begin(), chat.end());
                }
            }
            ASSERT_TRUE(m->client.sendRaw(burst));
        }
    }
    for (std::size_t r = 0; r < room.members.size(); ++r) {
        std::array<std::uint32_t, 4> next{};
        std::uint32_t received = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (received < 3 * kPackets && std::chrono::steady_clock::now() < deadline) {
            for (const Message& m : room.members[r]->client.collect(0.05)) {
                if (m.type == engine::wire::type(SM::Chat)) {
                    // A sender's line comes after its packets sent before it and before those after.
                    engine::wire::MessageReader t(m.payload.data(), static_cast<std::int32_t>(m.payload.size()));
                    t.readU8();
                    const std::string nick = t.readString();
                    const std::string line = t.readString();
                    for (std::size_t s = 0; s < room.members.size(); ++s) {
                        if (room.members[s]->nick != nick) continue;
                        EXPECT_EQ(next[s], std::stoul(line) + 1) << "chat " << line;
                    }
                    continue;
                }
                if (m.type != engine::wire::type(SM::RelayedPacket)) continue;
                const std::uint8_t from = m.payload[0];
                ASSERT_LT(from, 4);
                ASSERT_NE(from, r) << "a packet came back to its sender";
                ASSERT_EQ(sequenceOf(m), next[from]) << "receiver " << r << ", sender " << int(from);
                ++next[from];
                ++received;
            }
        }
        EXPECT_EQ(received, 3 * kPackets) << "receiver " << r;
    }
    for (auto& m : room.members) EXPECT_FALSE(m->client.closed());
}

INSTANTIATE_TEST_SUITE_P(Transports, RelayThreads, ::testing::Values(Transport::Plain, Transport::WebSocket),
                         [](const auto& info) {
                             return std::string(info.param == Transport::Plain ? "PlainTcp" : "WebSocket");
                         });

TEST(RelayThreadsOrder, AJoiningMemberGetsItsSessionFirstAndMembersGetNothingAfterTheSessionEnds) {
    RunningServer server(threaded());
    for (int round = 0; round < 4; ++round) {
        Room room = openRoom(server, 2);
        ASSERT_EQ(room.members.size(), 3u);
        Player& host = *room.members[0];
        Player& first = *room.members[1];
        Player& second = *room.members[2];
        // The host floods every member while a third guest joins: its 'j' comes before any packet.
        std::vector<std::uint8_t> flood;
        for (std::uint32_t i = 0; i < 3000; ++i) {
            const auto relay = relayFrame(engine::wire::kRelayToAll, i);
            flood.insert(flood.end(), relay.begin(), relay.end());
        }
        auto late = newPlayer(server, "Spozniony");
        ASSERT_TRUE(host.client.sendRaw(flood));
        late->client.send(CM::JoinServer, Payload().u32(room.session));
        bool sawSession = false;
        std::uint32_t expected = 0;
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             std::chrono::steady_clock::now() < deadline && expected < 3000;) {
            const auto batch = late->client.collect(0.3);
            // Joined, and nothing more for a while: the flood is over.
            if (sawSession && batch.empty()) break;
            for (const Message& m : batch) {
                if (m.type == engine::wire::type(SM::RelaySession)) sawSession = true;
                if (m.type != engine::wire::type(SM::RelayedPacket)) continue;
                ASSERT_TRUE(sawSession) << "a packet before 'j'";
                // From its first packet on, the late member misses none of the host's.
                const std::uint32_t sequence = sequenceOf(m);
                if (expected != 0) {
                    ASSERT_EQ(sequence, expected);
                }
                expected = sequence + 1;
            }
        }
        ASSERT_TRUE(sawSession);

        // A guest floods the first guest while the host leaves: after its 'l' nothing more comes.
        std::vector<std::uint8_t> toFirst;
        for (std::uint32_t i = 0; i < 3000; ++i) {
            const auto relay = relayFrame(1, i);
            toFirst.insert(toFirst.end(), relay.begin(), relay.end());
        }
        first.client.collect(0.0);
        ASSERT_TRUE(second.client.sendRaw(toFirst));
        host.client.send(CM::LeaveSession);
        bool ended = false;
        std::uint32_t next = 0;
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             std::chrono::steady_clock::now() < deadline;) {
            // Once the 'l' is in, a little longer for anything that would wrongly follow it.
            for (const Message& m : first.client.collect(ended ? 0.3 : 0.05)) {
                if (m.type == engine::wire::type(SM::SessionEnded)) ended = true;
                if (m.type != engine::wire::type(SM::RelayedPacket)) continue;
                ASSERT_FALSE(ended) << "a packet after 'l'";
                if (m.payload[0] == 2) {
                    ASSERT_EQ(sequenceOf(m), next++);
                }
            }
            if (ended) break;
        }
        EXPECT_TRUE(ended);
    }
}

}  // namespace
}  // namespace servertest
