// Two server processes of one game, joined by a bus: players on either see each other as if they
// were on one server (friends and their status, invitations, relay sessions, the server list, the
// town and its chat), and a process that falls silent ends its sessions for the other as lost
// clients would.
#include "engine/wire/message.h"
#include "server/support/cluster_play.h"
#include "server/support/loopback_bus.h"

namespace servertest {
namespace {

using server::testing::readServerList;
using server::testing::townPosition;

TEST(ServerCluster, FriendsOnTwoServersBefriendSeeEachOthersStatusAndAnInvitationOpensOneRelaySession) {
    TwoServers servers;
    ASSERT_TRUE(servers.joined());
    auto a = newPlayer(*servers.first, "Ana");
    auto b = newPlayer(*servers.second, "Bob");
    befriend(*a, *b);
    EXPECT_TRUE(statusIs(*a, *b, kInMenu));
    EXPECT_TRUE(statusIs(*b, *a, kInMenu));

    // The invitation reaches the friend on the other server; its acceptance puts both in a's room.
    a->client.send(wire::InviteFriend{b->id});
    const auto i = b->client.waitFor(SM::Invitation);
    ASSERT_TRUE(i);
    b->client.send(wire::AnswerInvitation{a->id, true});
    const auto host = opened(*a), guest = opened(*b);
    ASSERT_TRUE(host && guest);
    EXPECT_FALSE(host->guest);
    EXPECT_TRUE(guest->guest);
    EXPECT_EQ(guest->slot, 1);
    EXPECT_EQ(guest->sessionId, host->sessionId);
    EXPECT_EQ(guest->hostNick, a->nick);
    EXPECT_TRUE(statusIs(*a, *b, kWithFriend));
    EXPECT_TRUE(statusIs(*b, *a, kWithFriend));

    // Relay both ways, and to every other member.
    relayInOrder(*a, *b, 1, 0, 300);
    relayInOrder(*b, *a, 0, 1, 300);
    relayInOrder(*a, *b, engine::wire::kRelayToAll, 0, 20);

    // Team chat stays in the session and never comes back to its sender.
    b->client.send(wire::ChatText{"hej druzyno"});
    const auto t = a->client.waitFor(SM::Chat);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->payload[0], 1) << "team line";
    EXPECT_FALSE(b->client.waitFor(SM::Chat, 0.2));

    // The guest leaves: the host hears of its slot, and both are free again.
    b->client.send(wire::LeaveSession{});
    const auto p = a->client.waitFor(SM::PlayerLeft);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->payload, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(statusIs(*a, *b, kInMenu));

    // A declined invitation reaches the inviter on the other server; a window that goes offline
    // shows so on the other server.
    a->client.send(wire::InviteFriend{b->id});
    ASSERT_TRUE(b->client.waitFor(SM::Invitation));
    b->client.send(wire::AnswerInvitation{a->id, false});
    EXPECT_TRUE(a->client.waitFor(SM::InvitationDeclined));
    b->client.close();
    EXPECT_TRUE(statusIs(*a, *b, kOffline));
}

TEST(ServerCluster, TheServerListTheTownAndItsChatSpanBothServers) {
    TwoServers servers;
    ASSERT_TRUE(servers.joined());
    auto host = newPlayer(*servers.first, "Gosp");
    auto joiner = newPlayer(*servers.second, "Gosc");
    host->client.send(wire::CreateServer{"Wspolny", false});
    const auto room = opened(*host);
    ASSERT_TRUE(room);

    // The room shows in the list of the other server's player, who joins it from there.
    std::optional<std::vector<server::testing::ServerEntry>> list;
    for (int tries = 0; tries < 50; ++tries) {
        joiner->client.send(wire::AskServerList{});
        const auto r = joiner->client.waitFor(SM::ServerList);
        list = r ? server::testing::readServerList(*r) : std::nullopt;
        if (list && !list->empty()) break;
        joiner->client.pump(0.05);
    }
    ASSERT_TRUE(list && list->size() == 1);
    EXPECT_EQ((*list)[0].id, room->sessionId);
    EXPECT_EQ((*list)[0].hostNick, host->nick);
    joiner->client.send(wire::JoinServer{room->sessionId});
    const auto joined = opened(*joiner);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->slot, 1);
    relayInOrder(*joiner, *host, 0, 1, 50);

    // A room that is not there is gone, wherever its number points.
    auto late = newPlayer(*servers.second, "Spozn");
    late->client.send(wire::JoinServer{room->sessionId + 1});
    EXPECT_EQ(late->waitError(), static_cast<int>(engine::wire::ServerError::ServerGone));

    // The town: each sees the other, marked as a session mate.
    host->client.send(CM::TownPosition, townPosition(0, {7}, 1, 2, 0, 0));
    joiner->client.send(CM::TownPosition, townPosition(1, {}, 3, 4, 0, 0));
    EXPECT_TRUE(townShows(*host, joiner->nick, true, true));
    EXPECT_TRUE(townShows(*joiner, host->nick, true, true));

    // A town line from a player of the second server reaches the town of the first, not its sender.
    late->client.send(CM::TownPosition, townPosition(2, {}, 5, 5, 0, 0));
    auto walker = newPlayer(*servers.first, "Spacer");
    walker->client.send(CM::TownPosition, townPosition(3, {}, 6, 6, 0, 0));
    EXPECT_TRUE(townShows(*walker, late->nick, true, false));
    late->client.send(wire::ChatText{"czesc miasto"});
    const auto t = walker->client.waitFor(SM::Chat);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->payload[0], 0) << "town line";
    engine::wire::MessageReader r(t->payload.data() + 1, static_cast<std::int32_t>(t->payload.size() - 1));
    EXPECT_EQ(r.readString(), late->nick);
    EXPECT_EQ(r.readString(), "czesc miasto");
    EXPECT_FALSE(late->client.waitFor(SM::Chat, 0.2));

    // Leaving the town takes the player off the other server's lists.
    late->client.send(wire::TownPosition{});
    EXPECT_TRUE(townShows(*walker, late->nick, false));
}

TEST(ServerCluster, AServerThatFallsSilentEndsItsSessionsForTheOtherWhichKeepsServing) {
    TwoServers servers;
    ASSERT_TRUE(servers.joined());
    CrossedRooms rooms(*servers.first, *servers.second);
    ASSERT_TRUE(rooms.ready);
    Player& host1 = *rooms.hostA;
    Player& host2 = *rooms.hostB;
    Player& guest1 = *rooms.guestA;
    befriend(host1, host2);

    servers.cut(2);
    const auto start = std::chrono::steady_clock::now();
    // The member from the silent server is lost to the room here; the room there ends for the
    // member here, as for a lost host.
    const auto left = host1.client.waitFor(SM::PlayerLeft, 8);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->payload, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(guest1.client.waitFor(SM::SessionEnded, 2));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 6.0);
    EXPECT_TRUE(statusIs(host1, host2, kOffline));

    // The server that stayed keeps serving: a new profile, a new room, a relay within it.
    auto fresh = newPlayer(*servers.first, "Nowy");
    guest1.client.send(wire::CreateServer{"Dalej", false});
    const auto again = opened(guest1);
    ASSERT_TRUE(again);
    fresh->client.send(wire::JoinServer{again->sessionId});
    ASSERT_TRUE(opened(*fresh));
    relayInOrder(*fresh, guest1, 0, 1, 20);
}

TEST(ServerCluster, AServerThatStopsSaysSoAndItsSessionsEndAtOnce) {
    TwoServers servers;
    ASSERT_TRUE(servers.joined());
    auto host = newPlayer(*servers.first, "Wych");
    auto guest = newPlayer(*servers.second, "Zost");
    host->client.send(wire::CreateServer{"Koniec", false});
    const auto room = opened(*host);
    ASSERT_TRUE(room);
    guest->client.send(wire::JoinServer{room->sessionId});
    ASSERT_TRUE(opened(*guest));
    const auto start = std::chrono::steady_clock::now();
    servers.first->onServerThread([&] {
        servers.first->hub().leaveCluster();
        return 0;
    });
    EXPECT_TRUE(guest->client.waitFor(SM::SessionEnded, 2));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0)
        << "a stop said aloud is not waited out as silence";
}

}  // namespace
}  // namespace servertest
