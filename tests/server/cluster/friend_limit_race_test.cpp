// Two server processes on one PostgreSQL database and one Redis bus, a player on each asking at
// the same moment for the last place a friend request may take: one place left among a profile's
// incoming requests, or among the requests one profile has out (with a window on each process).
// Exactly one gets it, the other gets the refusal it would get on one process, and the database
// holds the most requests and never one more.
#include <cstdlib>

#include "server/hub/hub.h"
#include "server/store/pg_store.h"
#include "server/store/secrets.h"
#include "server/support/pg_database.h"
#include "server/support/player.h"
#include "server/support/server_process.h"

namespace servertest {
namespace {

using NK = engine::wire::NoticeKind;
using SE = engine::wire::ServerError;

// A profile written straight into the shared database, with the token its windows log in with.
// The database is the test's own, so a running number keeps the nicks apart.
struct Seeded {
    server::ProfileRecord record;
    std::string token;
};

Seeded seed(server::Store& store, const std::string& prefix) {
    static int made = 0;
    Seeded s;
    s.record.id = server::newProfileId();
    s.record.nick = prefix + std::to_string(++made);
    s.record.code = server::newFriendCode();
    s.token = server::newToken();
    s.record.tokenHash = server::hashToken(s.token);
    EXPECT_EQ(store.createProfile(s.record), server::CreateOutcome::Created);
    return s;
}

std::unique_ptr<Player> loggedIn(ServerProcess& server, const Seeded& profile) {
    auto p = std::make_unique<Player>();
    EXPECT_TRUE(p->client.connect(Transport::Plain, server.port()));
    EXPECT_TRUE(p->login(profile.record.id, profile.token));
    return p;
}

enum class Answer { Sent, Refused, Other, None };
const char* named(Answer a) {
    constexpr const char* kNames[] = {"sent", "refused", "another answer", "no answer"};
    return kNames[static_cast<int>(a)];
}

// What the server answered a friend request: the notice that it was sent, or the refusal.
Answer answerTo(Player& p) {
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         std::chrono::steady_clock::now() < deadline;) {
        for (const Message& m : p.client.inbox()) {
            if (const auto n = server::testing::read<engine::wire::Notice>(m))
                return n->kind == static_cast<std::uint8_t>(NK::FriendRequestSent) ? Answer::Sent : Answer::Other;
            if (const auto e = server::testing::read<engine::wire::Error>(m))
                return e->code == static_cast<std::uint8_t>(SE::TooManyFriends) ? Answer::Refused : Answer::Other;
        }
        p.client.pump(0.01);
    }
    return Answer::None;
}

// Both players send at once, each to its own process; one must get the place and one the refusal.
void race(Player& first, const std::string& firstAsks, Player& second, const std::string& secondAsks,
          const std::string& round) {
    first.client.inbox().clear();
    second.client.inbox().clear();
    first.client.send(engine::wire::FriendRequest{firstAsks});
    second.client.send(engine::wire::FriendRequest{secondAsks});
    const Answer a = answerTo(first), b = answerTo(second);
    EXPECT_TRUE((a == Answer::Sent && b == Answer::Refused) || (a == Answer::Refused && b == Answer::Sent))
        << round << ": " << named(a) << " and " << named(b);
}

TEST(ServerClusterLimits, TwoProcessesRacingForTheLastFriendRequestPlaceLetExactlyOneIn) {
    const char* redis = std::getenv("QV_TEST_REDIS_URL");
    if (!PgDatabase::available() || !redis || !*redis)
        GTEST_SKIP() << "QV_TEST_POSTGRES_URL and QV_TEST_REDIS_URL are not both set: these tests need PostgreSQL "
                        "and Redis (scripts/test.sh starts them)";
    PgDatabase db;
    ScratchFolder data;
    const std::string bus = std::string(redis) + "/" + std::to_string(700 + getpid() % 100);
    const std::vector<std::string> args{"--store", db.url(), "--bus", bus};
    ServerProcess a(data.path(), args), b(data.path(), args);
    ASSERT_NE(a.port(), 0) << a.output();
    ASSERT_NE(b.port(), 0) << b.output();
    ASSERT_TRUE(a.joinedCluster()) << a.output();
    ASSERT_TRUE(b.joinedCluster()) << b.output();

    std::string error;
    auto store = server::PgStore::open(db.url(), error);
    ASSERT_TRUE(store) << error;
    const server::HubOptions hub;
    const int most = hub.maxRequests;
    const server::FriendLimits limits{hub.maxFriends, most};
    // A few rounds, each on fresh profiles: one pair of sends may or may not meet inside the
    // database, several make it likely that some do.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        // Incoming: the target has one place left; an asker on each process wants it.
        const Seeded target = seed(*store, "Cel");
        for (int i = 0; i + 1 < most; ++i)
            ASSERT_EQ(store->requestFriendship(seed(*store, "Pyt").record.id, target.record.id, limits),
                      server::FriendOutcome::RequestSent);
        const Seeded askerA = seed(*store, "NaA"), askerB = seed(*store, "NaB");
        auto onA = loggedIn(a, askerA);
        auto onB = loggedIn(b, askerB);
        race(*onA, target.record.code, *onB, target.record.code, "incoming, round " + std::to_string(round));
        const auto in = store->friendLists(target.record.id);
        ASSERT_TRUE(in);
        EXPECT_EQ(in->incoming.size(), static_cast<std::size_t>(most)) << "incoming, round " << round;

        // Outgoing: one profile with one request left to send, a window of it on each process,
        // each asking someone else.
        const Seeded asker = seed(*store, "Duzo");
        for (int i = 0; i + 1 < most; ++i)
            ASSERT_EQ(store->requestFriendship(asker.record.id, seed(*store, "Od").record.id, limits),
                      server::FriendOutcome::RequestSent);
        const Seeded wantedA = seed(*store, "ChceA"), wantedB = seed(*store, "ChceB");
        auto windowA = loggedIn(a, asker);
        auto windowB = loggedIn(b, asker);
        race(*windowA, wantedA.record.nick, *windowB, wantedB.record.code, "outgoing, round " + std::to_string(round));
        const auto out = store->friendLists(asker.record.id);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->outgoing.size(), static_cast<std::size_t>(most)) << "outgoing, round " << round;
        const std::size_t wanted = store->friendLists(wantedA.record.id)->incoming.size() +
                                   store->friendLists(wantedB.record.id)->incoming.size();
        EXPECT_EQ(wanted, 1u) << "outgoing, round " << round;
    }
}

}  // namespace
}  // namespace servertest
