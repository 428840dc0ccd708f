// The stores behind the server's store interface, each held to the same expectations: SQLite
// always, PostgreSQL when the tests have one. Unique nicks and codes, friendships both ways,
// requests in order, every value bound and never pasted into SQL, and all of it kept across a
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
    ASSERT_TRUE(store->findByNick("GRACZ"));
    EXPECT_EQ(store->findByNick("GRACZ")->id, "a1");
    EXPECT_EQ(store->findByCode("AAAA2222")->nick, "Gracz");
    EXPECT_EQ(store->findProfile("a1")->tokenHash, server::hashToken("token-a1"));
    EXPECT_FALSE(store->findProfile("a2"));
}

TEST_P(StoreTest, SqlLookingValuesAndStrayBytesAreOnlyValues) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->createProfile(profile("a1", "Gracz", "AAAA2222")), server::CreateOutcome::Created);
    for (const std::string& hostile : {std::string("x' OR '1'='1'; DROP TABLE profiles;--"), std::string("a1\0x", 4),
                                       std::string("\xff\xfe"), std::string("a1' --")}) {
        EXPECT_FALSE(store->findByNick(hostile));
        EXPECT_FALSE(store->findByCode(hostile));
        EXPECT_FALSE(store->findProfile(hostile));
        EXPECT_FALSE(store->areFriends(hostile, "a1"));
        EXPECT_TRUE(store->friendsOf(hostile).empty());
        EXPECT_TRUE(store->incomingRequests(hostile).empty());
    }
    EXPECT_TRUE(store->findProfile("a1"));
}

TEST_P(StoreTest, FriendshipsHoldBothWaysRequestsKeepTheirOrderAndAllOfItSurvivesAReopen) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        for (const auto& [id, code] : {std::pair{"a", "AAAA2222"}, {"b", "BBBB2222"}, {"c", "CCCC2222"}, {"d", "DDDD2222"}})
            ASSERT_EQ(store->createProfile(profile(id, std::string("N") + id, code)), server::CreateOutcome::Created);
        ASSERT_TRUE(store->addRequest("d", "a"));
        ASSERT_TRUE(store->addRequest("b", "a"));
        ASSERT_TRUE(store->addRequest("c", "a"));
        ASSERT_TRUE(store->addRequest("a", "c"));
        ASSERT_TRUE(store->addRequest("b", "a"));  // asked again: still one request, in its first place
        // Becoming friends drops the requests both ways.
        ASSERT_TRUE(store->addFriendship("c", "a"));
        EXPECT_FALSE(store->hasRequest("a", "c"));
        EXPECT_FALSE(store->hasRequest("c", "a"));
        server::ProfileStats stats{12, 600, 3, 4000, 2};
        ASSERT_TRUE(store->saveStats("c", stats));
        ASSERT_TRUE(store->saveLastSeen("c", 1234567));
        EXPECT_TRUE(store->setDeveloper("nD", true));
        EXPECT_FALSE(store->setDeveloper("nobody", true));
    }
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->areFriends("a", "c"));
    EXPECT_TRUE(store->areFriends("c", "a"));
    EXPECT_EQ(store->friendCount("a"), 1);
    EXPECT_EQ(store->friendCount("c"), 1);
    const auto friends = store->friendsOf("a");
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].id, "c");
    EXPECT_EQ(friends[0].stats, (server::ProfileStats{12, 600, 3, 4000, 2}));
    EXPECT_EQ(friends[0].lastSeen, 1234567);
    EXPECT_TRUE(store->findProfile("d")->developer);
    EXPECT_FALSE(store->findProfile("a")->developer);
    const auto incoming = store->incomingRequests("a");
    ASSERT_EQ(incoming.size(), 2u);
    EXPECT_EQ(incoming[0].id, "d");
    EXPECT_EQ(incoming[0].nick, "Nd");
    EXPECT_EQ(incoming[1].id, "b");
    EXPECT_EQ(store->outgoingRequests("b").size(), 1u);
    ASSERT_TRUE(store->removeRequest("b", "a"));
    EXPECT_FALSE(store->hasRequest("b", "a"));
    ASSERT_TRUE(store->removeFriendship("a", "c"));
    EXPECT_FALSE(store->areFriends("c", "a"));
    EXPECT_EQ(store->friendCount("a"), 0);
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
                    store->findProfile(id))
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
