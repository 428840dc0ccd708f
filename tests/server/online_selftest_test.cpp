// The game's online self-test, step by step, with test clients over each transport: two new
// profiles befriend each other, one invites the other, they relay packets through a session, meet
// in the town, chat and ask for a translation, and a second window of the first profile logs in
// beside it.
#include <cmath>

#include "server/support/player.h"

namespace servertest {
namespace {

using server::testing::read;
using server::testing::townPosition;

class OnlineSelfTest : public ::testing::TestWithParam<Transport> {};

const server::testing::TownEntry* findByName(const std::vector<server::testing::TownEntry>& list,
                                             const std::string& name) {
    for (const auto& e : list)
        if (e.name == name) return &e;
    return nullptr;
}

// Waits for a town list that satisfies `want` while both players keep reporting their places.
template <class Want>
bool seeInTown(Player& watcher, Player& other, const std::vector<std::uint8_t>& watcherPlace,
               const std::vector<std::uint8_t>& otherPlace, Want want) {
    for (int round = 0; round < 200; ++round) {
        watcher.client.send(CM::TownPosition, watcherPlace);
        other.client.send(CM::TownPosition, otherPlace);
        other.client.discard(SM::TownPlayers);
        if (const auto s = watcher.client.waitFor(SM::TownPlayers, 0.05)) {
            const auto list = server::testing::readTownList(*s);
            if (list && want(*list)) return true;
        }
    }
    return false;
}

TEST_P(OnlineSelfTest, ProfilesFriendsInvitationRelayTownChatAndASecondWindowWork) {
    RunningServer server(withTls(GetParam() == Transport::SecureWebSocket));
    Player a, b;
    ASSERT_TRUE(a.connect(server, GetParam()));
    ASSERT_TRUE(b.connect(server, GetParam()));
    ASSERT_TRUE(a.createProfile(uniqueNick("TestA")));
    ASSERT_TRUE(b.createProfile(uniqueNick("TestB")));
    EXPECT_EQ(a.code.size(), 8u);
    EXPECT_GE(a.token.size(), 32u);  // at least 128 bits as hex

    // Step 0-1: A asks for B by the code as the screen shows it; B sees the request and accepts.
    a.client.send(wire::FriendRequest{b.code.substr(0, 4) + "-" + b.code.substr(4)});
    const auto asked = b.waitFriends([&](const FriendList& l) { return l.incoming.size() == 1; });
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->incoming[0].id, a.id);
    EXPECT_EQ(asked->incoming[0].nick, a.nick);
    b.client.send(wire::AnswerFriendRequest{asked->incoming[0].id, true});

    // Step 2: both have the friend, online, on the same version.
    const auto aFriends = a.waitFriends([](const FriendList& l) { return !l.friends.empty() && l.friends[0].status != 0; });
    ASSERT_TRUE(aFriends);
    EXPECT_EQ(aFriends->friends[0].nick, b.nick);
    EXPECT_EQ(aFriends->friends[0].version, "test");
    ASSERT_TRUE(b.waitFriends([](const FriendList& l) { return !l.friends.empty(); }));

    // Step 3-4: the invitation opens one session: A hosts in slot 0, B joins in slot 1.
    a.client.send(wire::InviteFriend{aFriends->friends[0].id});
    const auto invitation = b.client.waitFor(SM::Invitation);
    ASSERT_TRUE(invitation);
    b.client.send(wire::AnswerInvitation{a.id, true});
    const auto hostJ = a.client.waitFor(SM::RelaySession);
    const auto guestJ = b.client.waitFor(SM::RelaySession);
    ASSERT_TRUE(hostJ && guestJ);
    const auto host = read<server::testing::SessionOpened>(*hostJ), guest = read<server::testing::SessionOpened>(*guestJ);
    ASSERT_TRUE(host && guest);
    EXPECT_FALSE(host->guest);
    EXPECT_EQ(host->slot, 0);
    EXPECT_TRUE(guest->guest);
    EXPECT_EQ(guest->slot, 1);
    EXPECT_EQ(guest->hostNick, a.nick);
    EXPECT_EQ(guest->sessionId, host->sessionId);

    // Step 5-6: to every other member, and back to the host, with the sender's slot in front.
    a.client.send(wire::Relay{255, std::vector<std::uint8_t>{7, 8, 9}});
    const auto k1 = b.client.waitFor(SM::RelayedPacket);
    ASSERT_TRUE(k1);
    EXPECT_EQ(k1->payload, (std::vector<std::uint8_t>{0, 7, 8, 9}));
    b.client.send(wire::Relay{0, std::vector<std::uint8_t>{1, 2}});
    const auto k2 = a.client.waitFor(SM::RelayedPacket);
    ASSERT_TRUE(k2);
    EXPECT_EQ(k2->payload, (std::vector<std::uint8_t>{1, 1, 2}));
    EXPECT_FALSE(a.client.waitFor(SM::RelayedPacket, 0.1)) << "a packet came back to its sender";

    // Step 7: B leaves; the host hears which slot went.
    b.client.send(wire::LeaveSession{});
    const auto left = a.client.waitFor(SM::PlayerLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->payload, (std::vector<std::uint8_t>{1}));

    // Step 8: in the town, A sees B where B said it stands.
    const auto aPlace = townPosition(1, {1, 2, 3}, 1, 2, 0, 0);
    const auto bPlace = townPosition(2, {9, 8, 7, 6, 5}, -3.5f, 4.25f, 41, 1);
    ASSERT_TRUE(seeInTown(a, b, aPlace, bPlace, [&](const auto& list) {
        const auto* e = findByName(list, b.nick);
        return e && e->hero == 2 && e->look == std::vector<std::uint8_t>{9, 8, 7, 6, 5} &&
               e->x == -350 && e->y == 425 && e->flags == 1 && !e->inMySession;
    }));

    // Step 9: town chat reaches B, not A (A's session holds only A now).
    a.client.send(wire::ChatText{"Cześć z miasta"});
    const auto line = b.client.waitFor(SM::Chat);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->payload, Payload().u8(0).str(a.nick).str("Cześć z miasta").data());
    EXPECT_FALSE(a.client.waitFor(SM::Chat, 0.2)) << "the sender got its own line";

    // Step 10-11: the translation answer carries the request id and says "unavailable".
    b.client.send(wire::Translate{42, "Cześć z miasta", "en"});
    const auto x = b.client.waitFor(SM::Translation);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->payload, Payload().u32(42).u8(0).str("").str("").data());

    // The second login: a new window of A's profile; both stay logged in and see each other.
    Player c;
    ASSERT_TRUE(c.connect(server, GetParam()));
    ASSERT_TRUE(c.login(a.id, a.token));
    EXPECT_EQ(c.nick, a.nick);
    const auto cPlace = townPosition(3, {4, 4}, 5, -1, 0, 0);
    EXPECT_TRUE(seeInTown(a, c, aPlace, cPlace, [&](const auto& list) {
        const auto* e = findByName(list, a.nick);
        return e && e->hero == 3;
    }));
    EXPECT_TRUE(seeInTown(c, a, cPlace, aPlace, [&](const auto& list) {
        const auto* e = findByName(list, a.nick);
        return e && e->hero == 1;
    }));
    EXPECT_FALSE(a.client.closed()) << "the first window was pushed out";
    for (Player* p : {&a, &b, &c}) EXPECT_FALSE(p->client.waitFor(SM::Error, 0.0)) << p->nick << " got an error";
}

INSTANTIATE_TEST_SUITE_P(Transports, OnlineSelfTest,
                         ::testing::Values(Transport::Plain, Transport::WebSocket, Transport::SecureWebSocket),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Transport::Plain: return std::string("PlainTcp");
                                 case Transport::WebSocket: return std::string("WebSocket");
                                 default: return std::string("SecureWebSocket");
                             }
                         });

}  // namespace
}  // namespace servertest
