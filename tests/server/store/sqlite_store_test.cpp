// The SQLite store: unique nicks and codes, friendships both ways, requests in order, and every
// value bound, never pasted into SQL.
#include "server/store/sqlite_store.h"

#include "server/store/secrets.h"
#include "server/support/running_server.h"

namespace {

// The token is derived from the id, so "a1" stores the hash of "token-a1". Fields not set here
// keep the record's defaults.
server::ProfileRecord profile(const std::string& id, const std::string& nick, const std::string& code) {
    server::ProfileRecord p;
    p.id = id;
    p.nick = nick;
    p.code = code;
    p.tokenHash = server::hashToken("token-" + id);
    return p;
}

// The file name is fixed, so a second call with the same folder reopens the same database; the
// reopen test depends on this.
std::unique_ptr<server::SqliteStore> openStore(const std::filesystem::path& folder) {
    std::string error;
    auto store = server::SqliteStore::open((folder / "serwer.db").string(), error);
    EXPECT_TRUE(store) << error;
    return store;
}

TEST(SqliteStore, NicksAreUniqueWithoutRegardToCaseAndCodesAreUnique) {
    servertest::ScratchFolder folder;
    auto store = openStore(folder.path());
    EXPECT_EQ(store->createProfile(profile("a1", "Gracz", "AAAA2222")), server::CreateOutcome::Created);
    // Id and code are new here and the nick differs from "Gracz" only in case, so the nick alone
    // can cause the refusal.
    EXPECT_EQ(store->createProfile(profile("a2", "gRACZ", "BBBB3333")), server::CreateOutcome::NickTaken);
    EXPECT_EQ(store->createProfile(profile("a3", "Inny", "AAAA2222")), server::CreateOutcome::CodeTaken);
    // Nick and code are both free, but the id "a1" exists: a duplicate id is reported with the
    // same outcome as a duplicate code.
    EXPECT_EQ(store->createProfile(profile("a1", "Trzeci", "CCCC4444")), server::CreateOutcome::CodeTaken);
    ASSERT_TRUE(store->findByNick("GRACZ"));
    EXPECT_EQ(store->findByNick("GRACZ")->id, "a1");
    EXPECT_EQ(store->findByCode("AAAA2222")->nick, "Gracz");
    // A refused create must leave no profile behind under its id.
    EXPECT_FALSE(store->findProfile("a2"));
}

TEST(SqliteStore, SqlLookingValuesAreOnlyValues) {
    servertest::ScratchFolder folder;
    auto store = openStore(folder.path());
    ASSERT_EQ(store->createProfile(profile("a1", "Gracz", "AAAA2222")), server::CreateOutcome::Created);
    // Pasted between quotes, the first ' would end the literal, the OR would match every row, and
    // the rest would drop the table. Bound, it is just a nick, code or id that nobody has.
    const std::string hostile = "x' OR '1'='1'; DROP TABLE profiles;--";
    EXPECT_FALSE(store->findByNick(hostile));
    EXPECT_FALSE(store->findByCode(hostile));
    EXPECT_FALSE(store->findProfile(hostile));
    EXPECT_FALSE(store->areFriends(hostile, "a1"));
    EXPECT_TRUE(store->friendsOf(hostile).empty());
    // The earlier profile still being found shows that the table outlived the lookups above.
    EXPECT_TRUE(store->findProfile("a1"));
}

TEST(SqliteStore, FriendshipsHoldBothWaysRequestsKeepTheirOrderAndAllOfItSurvivesAReopen) {
    servertest::ScratchFolder folder;
    {
        auto store = openStore(folder.path());
        for (const auto& [id, code] : {std::pair{"a", "AAAA2222"}, {"b", "BBBB2222"}, {"c", "CCCC2222"}, {"d", "DDDD2222"}})
            ASSERT_EQ(store->createProfile(profile(id, std::string("N") + id, code)), server::CreateOutcome::Created);
        // The senders come as d, b, c, neither in id order nor in the order the profiles were
        // created, so a list sorted either way would fail the check after the reopen.
        ASSERT_TRUE(store->addRequest("d", "a"));
        ASSERT_TRUE(store->addRequest("b", "a"));
        ASSERT_TRUE(store->addRequest("c", "a"));
        // With c's request to a already waiting, this puts one in each direction, so the
        // friendship below has both to clear.
        ASSERT_TRUE(store->addRequest("a", "c"));
        // Becoming friends drops the requests both ways.
        ASSERT_TRUE(store->addFriendship("c", "a"));
        EXPECT_FALSE(store->hasRequest("a", "c"));
        EXPECT_FALSE(store->hasRequest("c", "a"));
        server::ProfileStats stats{12, 600, 3, 4000, 2};
        ASSERT_TRUE(store->saveStats("c", stats));
        ASSERT_TRUE(store->saveLastSeen("c", 1234567));
    }
    // The first store was destroyed at the end of the inner scope, so everything read from here on
    // comes from the file.
    auto store = openStore(folder.path());
    EXPECT_TRUE(store->areFriends("a", "c"));
    EXPECT_TRUE(store->areFriends("c", "a"));
    EXPECT_EQ(store->friendCount("a"), 1);
    const auto friends = store->friendsOf("a");
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].id, "c");
    EXPECT_EQ(friends[0].stats, (server::ProfileStats{12, 600, 3, 4000, 2}));
    EXPECT_EQ(friends[0].lastSeen, 1234567);
    // Of d, b and c only c became a friend, which leaves d before b.
    const auto incoming = store->incomingRequests("a");
    ASSERT_EQ(incoming.size(), 2u);
    EXPECT_EQ(incoming[0].id, "d");
    EXPECT_EQ(incoming[1].id, "b");
    EXPECT_EQ(store->outgoingRequests("b").size(), 1u);
    // The pair is given in the opposite order to addFriendship("c", "a"), so removal must work
    // from either side.
    ASSERT_TRUE(store->removeFriendship("a", "c"));
    EXPECT_FALSE(store->areFriends("c", "a"));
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
    // An empty stored hash must match no token, just as an empty token must match no hash.
    EXPECT_FALSE(server::tokenMatches("", t1));
    const std::string code = server::newFriendCode();
    EXPECT_EQ(code.size(), 8u);
    EXPECT_EQ(code.find_first_of("01ILO"), std::string::npos);
    // Lower case is raised and the hyphen dropped, so a code typed in two groups of four equals
    // the stored eight characters.
    EXPECT_EQ(server::normalizeFriendCode("k7q2-9xmp"), "K7Q29XMP");
}

}  // namespace
