// Friend requests, answers and removals as two players see them, and what a friend list tells
// about each friend.
#include "server/store/secrets.h"
#include "server/support/player.h"

namespace servertest {
namespace {

TEST(ServerFriends, RequestsThatCannotBeMadeAreRefusedWithTheirError) {
    RunningServer server;
    auto a = newPlayer(server, "Ala");
    auto b = newPlayer(server, "Bob");
    befriend(*a, *b);
    struct Case {
        std::string typed;
        int error;
    };
    const Case cases[] = {
        {"ZZZZ-ZZZZ", 3},                                 // no such code
        {"NikogoTakiego", 3},                             // no such nick
        {"x' OR '1'='1'; DROP TABLE profiles;--", 3},     // only ever a value
        {a->code, 5},                                     // own code
        {a->nick, 5},                                     // own nick
        {b->code, 4},                                     // already friends
    };
    for (const Case& c : cases) {
        a->client.send(wire::FriendRequest{c.typed});
        EXPECT_EQ(a->waitError(), c.error) << c.typed;
    }
    // The profiles are all still there.
    auto again = secondWindow(server, *b);
    EXPECT_EQ(again->nick, b->nick);
}

TEST(ServerFriends, ANickInAnyCaseFindsThePlayerAndTwoWhoAskedEachOtherAreFriendsAtOnce) {
    RunningServer server;
    auto a = newPlayer(server, "Ala");
    auto b = newPlayer(server, "Bob");
    std::string shouted = b->nick;
    for (char& ch : shouted) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    a->client.send(wire::FriendRequest{shouted});
    const auto sent = a->client.waitFor(SM::Notice);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->payload, Payload().u8(1).str(b->nick).data());
    ASSERT_TRUE(a->waitFriends([&](const FriendList& l) { return l.outgoing.size() == 1 && l.outgoing[0].id == b->id; }));
    // B asks A back instead of answering: both become friends and both hear "new friend".
    b->client.send(wire::FriendRequest{a->code});
    for (Player* p : {a.get(), b.get()}) {
        const Player* other = p == a.get() ? b.get() : a.get();
        std::optional<Message> notice;
        while ((notice = p->client.waitFor(SM::Notice)) && notice->payload[0] != 2) {}
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->payload, Payload().u8(2).str(other->nick).data());
        ASSERT_TRUE(p->waitFriends([&](const FriendList& l) {
            return findFriend(l, other->id) && l.incoming.empty() && l.outgoing.empty();
        }));
    }
}

TEST(ServerFriends, ADeclinedRequestAndARemovedFriendLeaveBothListsEmpty) {
    RunningServer server;
    auto a = newPlayer(server, "Ala");
    auto b = newPlayer(server, "Bob");
    a->client.send(wire::FriendRequest{b->code});
    ASSERT_TRUE(b->waitFriends([](const FriendList& l) { return l.incoming.size() == 1; }));
    b->client.send(wire::AnswerFriendRequest{a->id, false});
    auto empty = [](const FriendList& l) { return l.friends.empty() && l.incoming.empty() && l.outgoing.empty(); };
    ASSERT_TRUE(a->waitFriends(empty));
    ASSERT_TRUE(b->waitFriends(empty));
    // An answer to a request that does not exist makes no friend.
    b->client.send(wire::AnswerFriendRequest{a->id, true});
    b->client.pump(0.2);
    EXPECT_TRUE(b->waitFriends(empty, 0));

    befriend(*a, *b);
    b->client.send(wire::RemoveFriend{a->id});
    EXPECT_TRUE(a->waitFriends(empty));
    EXPECT_TRUE(b->waitFriends(empty));
}

TEST(ServerFriends, TheListShowsEachFriendsStatusVersionStatisticsAndLastVisit) {
    RunningServer server;
    auto a = newPlayer(server, "Ala");
    auto b = newPlayer(server, "Bob");
    befriend(*a, *b);
    auto statusOfB = [&](int status) {
        return a->waitFriends([&](const FriendList& l) {
            const auto* f = findFriend(l, b->id);
            return f && f->status == status;
        });
    };
    ASSERT_TRUE(statusOfB(1));

    // Statistics reach the friend's list at once.
    b->client.send(wire::ProfileStats{12, 754, 4, 3210, 2});
    const auto stats = a->waitFriends([&](const FriendList& l) {
        const auto* f = findFriend(l, b->id);
        return f && f->runs == 12;
    });
    ASSERT_TRUE(stats);
    const auto* f = findFriend(*stats, b->id);
    EXPECT_EQ(f->bestTimeSeconds, 754u);
    EXPECT_EQ(f->bestStage, 4);
    EXPECT_EQ(f->bestKills, 3210u);
    EXPECT_EQ(f->hero, 2);
    EXPECT_EQ(f->version, "test");

    // Alone on a run: 3, and still invitable; back in the menu: 1.
    b->client.send(wire::PlayingSolo{1});
    EXPECT_TRUE(statusOfB(3));
    b->client.send(wire::PlayingSolo{0});
    EXPECT_TRUE(statusOfB(1));

    // In a room with someone else: 2.
    auto c = newPlayer(server, "Cez");
    b->client.send(wire::CreateServer{"Pokoj", false});
    const auto j = b->client.waitFor(SM::RelaySession);
    ASSERT_TRUE(j);
    c->client.send(wire::JoinServer{server::testing::read<server::testing::SessionOpened>(*j)->sessionId});
    ASSERT_TRUE(c->client.waitFor(SM::RelaySession));
    EXPECT_TRUE(statusOfB(2));

    // Gone: offline, and the last visit counts from now.
    b->client.close();
    const auto gone = statusOfB(0);
    ASSERT_TRUE(gone);
    EXPECT_EQ(findFriend(*gone, b->id)->minutesSinceSeen, 0u);
    EXPECT_EQ(findFriend(*gone, b->id)->version, "");
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST(ServerFriends, FriendsAndWaitingRequestsAreCapped) {
    ServerSetup setup;
    setup.hub.maxFriends = 2;
    setup.hub.maxRequests = 1;
    RunningServer server(setup);
    auto a = newPlayer(server, "Ala");
    auto b = newPlayer(server, "Bob");
    auto c = newPlayer(server, "Cez");
    auto d = newPlayer(server, "Dar");
    // One waiting request each way at most.
    a->client.send(wire::FriendRequest{b->code});
    ASSERT_TRUE(b->waitFriends([](const FriendList& l) { return l.incoming.size() == 1; }));
    a->client.send(wire::FriendRequest{c->code});
    EXPECT_EQ(a->waitError(), 10);
    d->client.send(wire::FriendRequest{b->code});
    EXPECT_EQ(d->waitError(), 10);
    b->client.send(wire::AnswerFriendRequest{a->id, true});
    ASSERT_TRUE(a->waitFriends([&](const FriendList& l) { return findFriend(l, b->id); }));
    befriend(*a, *c);
    // Two friends is the most here, whichever way the third one is asked, even by both sides.
    a->client.send(wire::FriendRequest{d->code});
    EXPECT_EQ(a->waitError(), 10);
    d->client.send(wire::FriendRequest{a->code});
    EXPECT_EQ(d->waitError(), 10);
    EXPECT_EQ(a->friends.friends.size(), 2u);
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST(ServerFriends, AFullFriendListWithLongestNamesFitsOneMessageWhole) {
    RunningServer server;
    auto a = newPlayer(server, "Pelny");
    const server::HubOptions limits;
    // Seeded straight into the store: 40 friends and the most waiting requests each way, every
    // nick 16 characters long; then every friend comes online with a 16-character version.
    struct Seeded {
        std::string id, token;
    };
    const auto friendsSeeded = server.onStore([&](server::Store& store) {
        std::vector<Seeded> friends;
        const int people = limits.maxFriends + 2 * limits.maxRequests;
        for (int i = 0; i < people; ++i) {
            server::ProfileRecord p;
            p.id = server::newProfileId();
            p.nick = "Gracz_" + std::string(10 - std::to_string(i).size(), '0') + std::to_string(i);
            p.code = server::newFriendCode();
            const std::string token = server::newToken();
            p.tokenHash = server::hashToken(token);
            p.stats = {4000000000u, 4000000000u, 255, 4000000000u, 3};
            if (store.createProfile(p) != server::CreateOutcome::Created) return std::vector<Seeded>{};
            // One friend more than the hub allows, so that requests can still reach a full list.
            const server::FriendLimits most{limits.maxFriends + 1, limits.maxRequests};
            if (i < limits.maxFriends) {
                store.requestFriendship(p.id, a->id, most);
                store.acceptRequest(p.id, a->id, most);
                friends.push_back({p.id, token});
            } else if (i < limits.maxFriends + limits.maxRequests) {
                store.requestFriendship(p.id, a->id, most);
            } else {
                store.requestFriendship(a->id, p.id, most);
            }
        }
        return friends;
    });
    ASSERT_EQ(friendsSeeded.size(), static_cast<std::size_t>(limits.maxFriends));
    std::vector<std::unique_ptr<Player>> online;
    for (const Seeded& f : friendsSeeded) {
        online.push_back(std::make_unique<Player>("0.112.3-wydanie1"));
        ASSERT_TRUE(online.back()->connect(server));
        ASSERT_TRUE(online.back()->login(f.id, f.token));
    }
    auto again = secondWindow(server, *a);
    EXPECT_EQ(again->friends.friends.size(), static_cast<std::size_t>(limits.maxFriends));
    EXPECT_EQ(again->friends.incoming.size(), static_cast<std::size_t>(limits.maxRequests));
    EXPECT_EQ(again->friends.outgoing.size(), static_cast<std::size_t>(limits.maxRequests));
    for (const auto& f : again->friends.friends) {
        EXPECT_EQ(f.status, 1);
        EXPECT_EQ(f.version, "0.112.3-wydanie1");
    }
}

}  // namespace
}  // namespace servertest
