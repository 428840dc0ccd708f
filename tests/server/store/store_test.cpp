// The stores behind the server's store interface, each held to the same expectations: SQLite
// always, PostgreSQL when the tests have one. Unique nicks and codes, friendships both ways,
// requests in order, the limits of a friend change held inside its own write (also while two
// processes race), every value bound and never pasted into SQL, and all of it kept across a
// reopen (a restarted process).
#include <atomic>
#include <thread>

#include "server/store/pg_store.h"
#include "server/store/secrets.h"
#include "server/store/sqlite_store.h"
#include "server/support/pg_database.h"
#include "server/support/running_server.h"

namespace servertest {
namespace {

server::ProfileRecord profile(const std::string& id, const std::string& nick, const std::string& code) {
    server::ProfileRecord p;
    p.id = id;
    p.nick = nick;
    p.code = code;
    p.tokenHash = server::hashToken("token-" + id);
    return p;
}

class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() != "postgresql") return;
        if (!PgDatabase::available()) GTEST_SKIP() << kNoPostgres;
        pg_ = std::make_unique<PgDatabase>();
    }

    // A new store on the same data: what a restarted process opens.
    std::unique_ptr<server::Store> open() {
        std::string error;
        std::unique_ptr<server::Store> store;
        if (pg_)
            store = server::PgStore::open(pg_->url(), error);
        else
            store = server::SqliteStore::open((folder_.path() / "serwer.db").string(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    ScratchFolder folder_;
    std::unique_ptr<PgDatabase> pg_;
};

TEST_P(StoreTest, NicksAreUniqueWithoutRegardToCaseAndCodesAndIdsAreUnique) {
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->createProfile(profile("a1", "Gracz", "AAAA2222")), server::CreateOutcome::Created);
    EXPECT_EQ(store->createProfile(profile("a2", "gRACZ", "BBBB3333")), server::CreateOutcome::NickTaken);
    EXPECT_EQ(store->createProfile(profile("a3", "Inny", "AAAA2222")), server::CreateOutcome::CodeTaken);
    EXPECT_EQ(store->createProfile(profile("a1", "Trzeci", "CCCC4444")), server::CreateOutcome::CodeTaken);
    const auto byNick = store->findByNick("GRACZ");
    EXPECT_FALSE(byNick.failed);
    ASSERT_TRUE(byNick.profile);
    EXPECT_EQ(byNick.profile->id, "a1");
    EXPECT_EQ(store->findByCode("AAAA2222").profile->nick, "Gracz");
    EXPECT_EQ(store->findProfile("a1").profile->tokenHash, server::hashToken("token-a1"));
    const auto missing = store->findProfile("a2");
    EXPECT_FALSE(missing.failed);
    EXPECT_FALSE(missing.profile);
}

TEST_P(StoreTest, SqlLookingValuesAndStrayBytesAreOnlyValues) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->createProfile(profile("a1", "Gracz", "AAAA2222")), server::CreateOutcome::Created);
    for (const std::string& hostile : {std::string("x' OR '1'='1'; DROP TABLE profiles;--"), std::string("a1\0x", 4),
                                       std::string("\xff\xfe"), std::string("a1' --")}) {
        EXPECT_FALSE(store->findByNick(hostile).profile);
        EXPECT_FALSE(store->findByCode(hostile).profile);
        EXPECT_FALSE(store->findProfile(hostile).profile);
        const auto lists = store->friendLists(hostile);
        ASSERT_TRUE(lists);
        EXPECT_TRUE(lists->friends.empty() && lists->incoming.empty() && lists->outgoing.empty());
        store->declineRequest(hostile, "a1");  // refused or nothing to drop: either way no statement changes
    }
    EXPECT_TRUE(store->findProfile("a1").profile);
}

TEST_P(StoreTest, FriendshipsHoldBothWaysRequestsKeepTheirOrderAndAllOfItSurvivesAReopen) {
    const server::FriendLimits limits;
    {
        auto store = open();
        ASSERT_TRUE(store);
        for (const auto& [id, code] : {std::pair{"a", "AAAA2222"}, {"b", "BBBB2222"}, {"c", "CCCC2222"}, {"d", "DDDD2222"}})
            ASSERT_EQ(store->createProfile(profile(id, std::string("N") + id, code)), server::CreateOutcome::Created);
        using FO = server::FriendOutcome;
        EXPECT_EQ(store->requestFriendship("d", "a", limits), FO::RequestSent);
        EXPECT_EQ(store->requestFriendship("b", "a", limits), FO::RequestSent);
        EXPECT_EQ(store->requestFriendship("c", "a", limits), FO::RequestSent);
        // Asked again: still one request, in its first place.
        EXPECT_EQ(store->requestFriendship("b", "a", limits), FO::RequestSent);
        // Two who asked for each other are friends at once, and no request is left either way.
        EXPECT_EQ(store->requestFriendship("a", "c", limits), FO::BecameFriends);
        EXPECT_EQ(store->requestFriendship("c", "a", limits), FO::AlreadyFriends);
        server::ProfileStats stats{12, 600, 3, 4000, 2};
        ASSERT_TRUE(store->saveStats("c", stats));
        ASSERT_TRUE(store->saveLastSeen("c", 1234567));
        EXPECT_TRUE(store->setDeveloper("nD", true));
        EXPECT_FALSE(store->setDeveloper("nobody", true));
    }
    auto store = open();
    ASSERT_TRUE(store);
    const auto a = store->friendLists("a");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->friends.size(), 1u);
    EXPECT_EQ(a->friends[0].id, "c");
    EXPECT_EQ(a->friends[0].stats, (server::ProfileStats{12, 600, 3, 4000, 2}));
    EXPECT_EQ(a->friends[0].lastSeen, 1234567);
    ASSERT_EQ(a->incoming.size(), 2u);
    EXPECT_EQ(a->incoming[0].id, "d");
    EXPECT_EQ(a->incoming[0].nick, "Nd");
    EXPECT_EQ(a->incoming[1].id, "b");
    EXPECT_TRUE(a->outgoing.empty());
    const auto c = store->friendLists("c");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->friends.size(), 1u);
    EXPECT_EQ(c->friends[0].id, "a");
    EXPECT_TRUE(c->outgoing.empty());
    EXPECT_EQ(store->friendLists("b")->outgoing.size(), 1u);
    EXPECT_TRUE(store->findProfile("d").profile->developer);
    EXPECT_FALSE(store->findProfile("a").profile->developer);

    // Declined: gone; accepted: friends; removed: gone both ways.
    ASSERT_TRUE(store->declineRequest("b", "a"));
    EXPECT_TRUE(store->friendLists("b")->outgoing.empty());
    EXPECT_EQ(store->acceptRequest("b", "a", limits), server::FriendOutcome::NoRequest);
    EXPECT_EQ(store->acceptRequest("d", "a", limits), server::FriendOutcome::BecameFriends);
    ASSERT_TRUE(store->removeFriendship("a", "c"));
    EXPECT_EQ(store->friendLists("c")->friends.size(), 0u);
    ASSERT_EQ(store->friendLists("a")->friends.size(), 1u);
    EXPECT_EQ(store->friendLists("a")->friends[0].id, "d");
    EXPECT_TRUE(store->friendLists("a")->incoming.empty());
}

// Every limit a friend change keeps, on a store where each profile may have two friends and two
// requests waiting each way.
TEST_P(StoreTest, FriendChangesKeepTheLimitsInsideTheirOwnWrite) {
    auto store = open();
    ASSERT_TRUE(store);
    for (int i = 0; i < 10; ++i) {
        const std::string id = "p" + std::to_string(i);
        ASSERT_EQ(store->createProfile(profile(id, "N" + id, "CODE000" + std::to_string(i))), server::CreateOutcome::Created);
    }
    const server::FriendLimits limits{2, 2};
    using FO = server::FriendOutcome;
    struct Step {
        const char* what;
        bool accept;
        const char *from, *to;
        FO expected;
    };
    const Step steps[] = {
        {"p0 asks two", false, "p0", "p1", FO::RequestSent},
        {"", false, "p0", "p2", FO::RequestSent},
        {"p0 has two out", false, "p0", "p3", FO::TooManyRequests},
        {"p4 and p5 ask p3", false, "p4", "p3", FO::RequestSent},
        {"", false, "p5", "p3", FO::RequestSent},
        {"p3 has two in", false, "p6", "p3", FO::TooManyRequests},
        {"asking back befriends, past a full list of requests", false, "p3", "p4", FO::BecameFriends},
        {"accepted", true, "p5", "p3", FO::BecameFriends},
        {"p3 has two friends", false, "p6", "p3", FO::TooManyFriends},
        {"nothing to accept", true, "p7", "p8", FO::NoRequest},
        {"p1 accepts p0", true, "p0", "p1", FO::BecameFriends},
        {"p2 accepts p0", true, "p0", "p2", FO::BecameFriends},
        {"p0 is full too", false, "p9", "p0", FO::TooManyFriends},
    };
    for (const Step& s : steps) {
        const FO got = s.accept ? store->acceptRequest(s.from, s.to, limits) : store->requestFriendship(s.from, s.to, limits);
        EXPECT_EQ(got, s.expected) << s.what << " " << s.from << " -> " << s.to;
    }
    EXPECT_EQ(store->friendLists("p3")->friends.size(), 2u);
    EXPECT_TRUE(store->friendLists("p3")->incoming.empty());
    EXPECT_EQ(store->friendLists("p0")->friends.size(), 2u);
}

// Two processes on one database (two stores on the same data) race for the last place in a
// profile's requests: exactly one gets it, however the changes interleave.
TEST_P(StoreTest, TwoProcessesRacingForTheLastPlaceLeaveOnlyOneInIt) {
    const server::FriendLimits limits{40, 10};
    auto first = open();
    auto second = open();
    ASSERT_TRUE(first && second);
    constexpr int kAskers = 16;
    ASSERT_EQ(first->createProfile(profile("t", "Cel", "TTTT2222")), server::CreateOutcome::Created);
    for (int i = 0; i < kAskers + 9; ++i) {
        const std::string id = "a" + std::to_string(i);
        ASSERT_EQ(first->createProfile(profile(id, "N" + id, "C" + std::to_string(1000000 + i))),
                  server::CreateOutcome::Created);
    }
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(first->requestFriendship("a" + std::to_string(kAskers + i), "t", limits), server::FriendOutcome::RequestSent);
    for (int round = 0; round < 2; ++round) {
        std::atomic<int> sent{0}, refused{0};
        std::vector<std::thread> racers;
        for (int half = 0; half < 2; ++half)
            racers.emplace_back([&, half] {
                server::Store& store = half == 0 ? *first : *second;
                for (int i = half; i < kAskers; i += 2) {
                    const auto got = store.requestFriendship("a" + std::to_string(i), "t", limits);
                    if (got == server::FriendOutcome::RequestSent) ++sent;
                    if (got == server::FriendOutcome::TooManyRequests) ++refused;
                }
            });
        for (auto& t : racers) t.join();
        // The one that got in asks again in the second round: still one request, still counted sent.
        EXPECT_EQ(sent.load(), 1) << "round " << round;
        EXPECT_EQ(refused.load(), kAskers - 1) << "round " << round;
        EXPECT_EQ(second->friendLists("t")->incoming.size(), 10u);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// What only the shared database has: its own schema steps, a pool of connections, and a password
// that never reaches a message.
TEST(PgStore, TheSchemaIsMadeOnceWhenProcessesStartTogetherAndAReopenLeavesIt) {
    if (!PgDatabase::available()) GTEST_SKIP() << kNoPostgres;
    PgDatabase db;
    std::vector<std::thread> starts;
    std::atomic<int> opened{0};
    for (int i = 0; i < 4; ++i)
        starts.emplace_back([&] {
            std::string error;
            if (server::PgStore::open(db.url(), error)) ++opened;
        });
    for (auto& t : starts) t.join();
    EXPECT_EQ(opened.load(), 4);
    EXPECT_EQ(db.query("SELECT count(*) FROM schema_migrations"), "1");
    std::string error;
    auto store = server::PgStore::open(db.url(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->schemaVersion(), 1);
    // A database of a newer server is left alone.
    db.query("INSERT INTO schema_migrations (version) VALUES (99)");
    EXPECT_FALSE(server::PgStore::open(db.url(), error));
    EXPECT_NE(error.find("99"), std::string::npos) << error;
}

TEST(PgStore, ThreadsShareAPoolOfFewerConnections) {
    if (!PgDatabase::available()) GTEST_SKIP() << kNoPostgres;
    PgDatabase db;
    std::string error;
    auto store = server::PgStore::open(db.url(), error, 3);
    ASSERT_TRUE(store) << error;
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                const std::string id = "p" + std::to_string(t) + "_" + std::to_string(i);
                const std::string code = "C" + std::to_string(t) + "X" + std::to_string(100 + i);
                if (store->createProfile(profile(id, "N" + id, code)) == server::CreateOutcome::Created &&
                    store->findProfile(id).profile)
                    ++done;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(done.load(), 200);
    // The pool's three, and the connection that counts them.
    EXPECT_LE(std::stoi(db.query("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()")), 4);
}

TEST(PgStore, APasswordInTheUrlNeverReachesAnError) {
    EXPECT_EQ(server::redactUrl("postgresql://qv:tajne-haslo@127.0.0.1:5432/gra"), "postgresql://qv:***@127.0.0.1:5432/gra");
    EXPECT_EQ(server::redactUrl("postgresql://qv@127.0.0.1/gra"), "postgresql://qv@127.0.0.1/gra");
    EXPECT_EQ(server::redactUrl("redis://:sekret@127.0.0.1:6379/2"), "redis://:***@127.0.0.1:6379/2");
    if (!PgDatabase::available()) GTEST_SKIP() << kNoPostgres;
    std::string url = std::getenv("QV_TEST_POSTGRES_URL");
    url.replace(url.find("://") + 3, 2, "qv:zle-haslo-5501");  // "qv" becomes "qv:<a wrong password>"
    std::string error;
    EXPECT_FALSE(server::PgStore::open(url, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("zle-haslo-5501"), std::string::npos) << error;
}

TEST(ServerSecrets, TokensAreLongRandomAndOnlyTheirHashIsCompared) {
    const std::string t1 = server::newToken(), t2 = server::newToken();
    EXPECT_EQ(t1.size(), 48u);
    EXPECT_NE(t1, t2);
    const std::string hash = server::hashToken(t1);
    EXPECT_EQ(hash.size(), 64u);
    EXPECT_EQ(hash.find(t1), std::string::npos);
    EXPECT_TRUE(server::tokenMatches(hash, t1));
    EXPECT_FALSE(server::tokenMatches(hash, t2));
    EXPECT_FALSE(server::tokenMatches(hash, ""));
    EXPECT_FALSE(server::tokenMatches("", t1));
    const std::string code = server::newFriendCode();
    EXPECT_EQ(code.size(), 8u);
    EXPECT_EQ(code.find_first_of("01ILO"), std::string::npos);
    EXPECT_EQ(server::normalizeFriendCode("k7q2-9xmp"), "K7Q29XMP");
}

}  // namespace
}  // namespace servertest
