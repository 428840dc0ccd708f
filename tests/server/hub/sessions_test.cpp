// Relay sessions: the server list, joining and its refusals, the relay itself, and how a session
// ends or shrinks when a member leaves or is lost.
#include "server/support/player.h"

namespace servertest {
namespace {

using server::testing::read;

std::uint32_t hostRoom(Player& host, const std::string& name, bool friendsOnly) {
    host.client.send(wire::CreateServer{name, friendsOnly});
    const auto j = host.client.waitFor(SM::RelaySession);
    EXPECT_TRUE(j);
    const auto opened = j ? read<server::testing::SessionOpened>(*j) : std::nullopt;
    EXPECT_TRUE(opened && !opened->guest && opened->slot == 0);
    return opened ? opened->sessionId : 0;
}

std::optional<server::testing::SessionOpened> join(Player& p, std::uint32_t room) {
    p.client.send(wire::JoinServer{room});
    const auto j = p.client.waitFor(SM::RelaySession, 2);
    return j ? read<server::testing::SessionOpened>(*j) : std::nullopt;
}

std::vector<server::testing::ServerEntry> serverList(Player& p) {
    p.client.send(wire::AskServerList{});
    const auto r = p.client.waitFor(SM::ServerList);
    EXPECT_TRUE(r);
    const auto list = r ? server::testing::readServerList(*r) : std::nullopt;
    EXPECT_TRUE(list);
    return list ? *list : std::vector<server::testing::ServerEntry>{};
}

TEST(ServerSessions, TheListShowsRoomsItsAskerMayJoinAndJoiningIsRefusedWhereItCannotBe) {
    RunningServer server;
    auto host = newPlayer(server, "Host");
    auto hostsFriend = newPlayer(server, "Kumpel");
    auto stranger = newPlayer(server, "Obcy");
    befriend(*host, *hostsFriend);
    const std::uint32_t open = hostRoom(*host, "  Otwarty\x01pokoj  ", false);
    auto other = newPlayer(server, "Drugi");
    const std::uint32_t closed = hostRoom(*other, "Zamkniety", true);
    befriend(*other, *hostsFriend);

    const auto seenByStranger = serverList(*stranger);
    ASSERT_EQ(seenByStranger.size(), 1u);
    EXPECT_EQ(seenByStranger[0].id, open);
    EXPECT_EQ(seenByStranger[0].name, "Otwarty pokoj");
    EXPECT_EQ(seenByStranger[0].hostNick, host->nick);
    EXPECT_EQ(seenByStranger[0].players, 1);
    EXPECT_EQ(seenByStranger[0].maxPlayers, 4);
    EXPECT_EQ(seenByStranger[0].version, "test");
    EXPECT_FALSE(seenByStranger[0].hostIsFriend);

    // A friend of both hosts sees both, friends-only room marked; rooms in a run sort last.
    host->client.send(wire::RoomInRun{true});
    host->client.pump(0.05);
    const auto seenByFriend = serverList(*hostsFriend);
    ASSERT_EQ(seenByFriend.size(), 2u);
    EXPECT_EQ(seenByFriend[0].id, closed);
    EXPECT_EQ(seenByFriend[0].visibility, 1);
    EXPECT_FALSE(seenByFriend[0].inRun);
    EXPECT_EQ(seenByFriend[1].id, open);
    EXPECT_TRUE(seenByFriend[1].inRun);
    EXPECT_TRUE(seenByFriend[1].hostIsFriend);

    stranger->client.send(wire::JoinServer{closed});
    EXPECT_EQ(stranger->waitError(), 15);
    stranger->client.send(wire::JoinServer{987654});
    EXPECT_EQ(stranger->waitError(), 16);
    auto oldVersion = newPlayer(server, "Stary", "0.113.0");
    oldVersion->client.send(wire::JoinServer{open});
    EXPECT_EQ(oldVersion->waitError(), 8);

    std::vector<std::unique_ptr<Player>> guests;
    for (int i = 1; i <= 3; ++i) {
        guests.push_back(newPlayer(server, "Gosc"));
        const auto j = join(*guests.back(), open);
        ASSERT_TRUE(j);
        EXPECT_TRUE(j->guest);
        EXPECT_EQ(j->slot, i);
        EXPECT_EQ(j->hostNick, host->nick);
    }
    stranger->client.send(wire::JoinServer{open});
    EXPECT_EQ(stranger->waitError(), 14);
    EXPECT_EQ(serverList(*stranger)[0].players, 4);
}

TEST(ServerSessions, RelayedPacketsArriveCompleteOnceAndInOrderOnlyWithinTheSession) {
    RunningServer server;
    auto host = newPlayer(server, "Host");
    auto g1 = newPlayer(server, "Gosc");
    auto g2 = newPlayer(server, "Gosc");
    const std::uint32_t room = hostRoom(*host, "Pokoj", false);
    ASSERT_TRUE(join(*g1, room));
    ASSERT_TRUE(join(*g2, room));
    // Another session, whose members try to reach into the first by slot.
    auto otherHost = newPlayer(server, "Inny");
    auto otherGuest = newPlayer(server, "Inny");
    ASSERT_TRUE(join(*otherGuest, hostRoom(*otherHost, "Obok", false)));

    constexpr int kPackets = 2000;
    for (int i = 0; i < kPackets; ++i) {
        Payload packet;
        packet.u16(static_cast<std::uint16_t>(i));
        for (int b = 0; b < i % 200; ++b) packet.u8(static_cast<std::uint8_t>(b));
        host->client.send(wire::Relay{255, packet.data()});
    }
    otherHost->client.send(wire::Relay{1, std::vector<std::uint8_t>{66}});
    otherGuest->client.send(wire::Relay{255, std::vector<std::uint8_t>{66}});
    otherGuest->client.send(wire::Relay{2, std::vector<std::uint8_t>{66}});
    g1->client.send(wire::Relay{0, std::vector<std::uint8_t>{1}});
    g1->client.send(wire::Relay{1, std::vector<std::uint8_t>{2}});    // to itself: dropped
    g1->client.send(wire::Relay{3, std::vector<std::uint8_t>{3}});    // an empty slot: dropped
    g1->client.send(wire::Relay{200, std::vector<std::uint8_t>{4}});  // no such slot: dropped
    g1->client.send(wire::Relay{0, {}});          // no packet: dropped

    for (Player* g : {g1.get(), g2.get()}) {
        for (int i = 0; i < kPackets; ++i) {
            const auto k = g->client.waitFor(SM::RelayedPacket);
            ASSERT_TRUE(k) << "packet " << i;
            ASSERT_EQ(k->payload.size(), 3u + i % 200) << "packet " << i;
            ASSERT_EQ(k->payload[0], 0);
            ASSERT_EQ(k->payload[1] | (k->payload[2] << 8), i);
        }
    }
    const auto back = host->client.waitFor(SM::RelayedPacket);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->payload, (std::vector<std::uint8_t>{1, 1}));
    for (Player* p : {host.get(), g1.get(), g2.get()})
        EXPECT_FALSE(p->client.waitFor(SM::RelayedPacket, 0.2)) << "an extra packet reached " << p->nick;
}

TEST(ServerSessions, AGuestWhoLeavesOrIsLostIsReportedToTheHostAndAHostWhoGoesEndsTheSession) {
    RunningServer server;
    auto host = newPlayer(server, "Host");
    auto g1 = newPlayer(server, "Gosc");
    auto g2 = newPlayer(server, "Gosc");
    auto g3 = newPlayer(server, "Gosc");
    const std::uint32_t room = hostRoom(*host, "Pokoj", false);
    for (Player* g : {g1.get(), g2.get(), g3.get()}) ASSERT_TRUE(join(*g, room));

    g1->client.send(wire::LeaveSession{});
    auto p = host->client.waitFor(SM::PlayerLeft);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->payload, (std::vector<std::uint8_t>{1}));
    // Out of the session, its relays reach nobody.
    g1->client.send(wire::Relay{255, std::vector<std::uint8_t>{9}});
    g2->client.close();
    p = host->client.waitFor(SM::PlayerLeft);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->payload, (std::vector<std::uint8_t>{2}));
    // The freed slot is the next one given.
    const auto again = join(*g1, room);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->slot, 1);

    host->client.close();
    for (Player* g : {g1.get(), g3.get()}) EXPECT_TRUE(g->client.waitFor(SM::SessionEnded)) << g->nick;
    EXPECT_FALSE(g3->client.waitFor(SM::RelayedPacket, 0.1));
    // The room is gone from the list, and relays and leaves from its former members do nothing.
    g3->client.send(wire::Relay{255, std::vector<std::uint8_t>{1}});
    g3->client.send(wire::LeaveSession{});
    EXPECT_TRUE(serverList(*g3).empty());
    EXPECT_FALSE(g1->client.waitFor(SM::RelayedPacket, 0.1));
}

TEST(ServerSessions, AReceiverThatFallsTooFarBehindIsDroppedAsALostClient) {
    ServerSetup setup;
    setup.limits.maxQueuedBytes = 256 << 10;
    setup.limits.messagesPerSecond = 1e6;
    setup.limits.messageBurst = 1e6;
    setup.limits.bytesPerSecond = 1e9;
    setup.limits.byteBurst = 1e9;
    RunningServer server(setup);
    auto host = newPlayer(server, "Host");
    auto reader = newPlayer(server, "Czyta");
    auto sleeper = newPlayer(server, "Spioch");
    const std::uint32_t room = hostRoom(*host, "Pokoj", false);
    ASSERT_TRUE(join(*reader, room));
    ASSERT_TRUE(join(*sleeper, room));

    // The sleeper never reads; the other guest keeps up. More than the socket buffers hold goes out.
    const std::vector<std::uint8_t> packet(3900, 0x5A);
    auto sleeperDropped = [&] {
        for (const auto& m : host->client.inbox())
            if (m.type == engine::wire::type(SM::PlayerLeft)) return true;
        return false;
    };
    for (int i = 0; i < 6000 && !sleeperDropped(); ++i) {
        host->client.send(wire::Relay{255, packet});
        if (i % 50 == 0) reader->client.collect(0.001);
    }
    const auto left = host->client.waitFor(SM::PlayerLeft, 10);
    ASSERT_TRUE(left) << "the sleeping guest was never dropped";
    EXPECT_EQ(left->payload, (std::vector<std::uint8_t>{2}));
    EXPECT_TRUE(sleeper->client.waitClosed(10));
    // The one who kept up still gets every packet, and the relay goes on for it.
    host->client.send(wire::Relay{1, std::vector<std::uint8_t>{77}});
    std::optional<Message> last;
    for (auto k = reader->client.waitFor(SM::RelayedPacket); k; k = reader->client.waitFor(SM::RelayedPacket, 1)) last = k;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->payload, (std::vector<std::uint8_t>{0, 77}));
}


// A store that takes 50 ms for every query holds up only the connection that asked it: relayed
// packets sent after a friend change started still arrive before its answer, and the asker's
// answers come in the order of its messages.
TEST(ServerSessions, ASlowStoreHoldsUpNeitherTheRelayNorTheOrderOfAnswers) {
    ServerSetup setup;
    setup.storeDelay = std::chrono::milliseconds(50);
    RunningServer server(setup);
    auto host = newPlayer(server, "Host");
    auto guest = newPlayer(server, "Gosc");
    auto asker = newPlayer(server, "Pyta");
    auto first = newPlayer(server, "Pierwszy");
    auto second = newPlayer(server, "Drugi");
    ASSERT_TRUE(join(*guest, hostRoom(*host, "Pokoj", false)));
    asker->client.discard(SM::Friends);

    // Each request is a lookup, the change and the asker's lists: 150 ms at least, one after another.
    asker->client.send(wire::FriendRequest{first->code});
    asker->client.send(wire::FriendRequest{second->nick});
    asker->client.send(wire::Ping{});
    constexpr int kPackets = 20;
    for (int i = 0; i < kPackets; ++i) host->client.send(wire::Relay{1, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)}});
    for (int i = 0; i < kPackets; ++i) {
        const auto k = guest->client.waitFor(SM::RelayedPacket, 1);
        ASSERT_TRUE(k) << "packet " << i;
        EXPECT_EQ(k->payload, (std::vector<std::uint8_t>{0, static_cast<std::uint8_t>(i)}));
    }
    // A ping never waits for the store either.
    EXPECT_TRUE(asker->client.waitFor(SM::Pong, 1));
    EXPECT_FALSE(asker->client.waitFor(SM::Notice, 0)) << "the relay waited for the friend request";

    for (const Player* target : {first.get(), second.get()}) {
        const auto n = asker->client.waitFor(SM::Notice, 5);
        ASSERT_TRUE(n);
        const auto notice = read<wire::Notice>(*n);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->kind, static_cast<std::uint8_t>(wire::NoticeKind::FriendRequestSent));
        EXPECT_EQ(notice->text, target->nick);
    }
}

}  // namespace
}  // namespace servertest
