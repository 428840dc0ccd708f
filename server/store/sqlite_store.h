#pragma once
// The store in one SQLite database file. Every query is a prepared statement with bound values:
// nicks, codes and ids come from players. The database runs in WAL mode, so a write that returned
// is on disk even when the process is killed right after.
#include <memory>
#include <string>

#include "server/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStore final : public Store {
public:
    // Opens (or creates) the database; null with `error` set when that fails.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& error);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    ProfileLookup findProfile(std::string_view id) override;
    ProfileLookup findByNick(std::string_view nick) override;
    ProfileLookup findByCode(std::string_view code) override;
    CreateOutcome createProfile(const ProfileRecord& profile) override;
    bool saveStats(std::string_view id, const ProfileStats& stats) override;
    bool saveLastSeen(std::string_view id, std::int64_t seconds) override;

    std::optional<FriendLists> friendLists(std::string_view id) override;
    FriendOutcome requestFriendship(std::string_view from, std::string_view to, const FriendLimits& limits) override;
    FriendOutcome acceptRequest(std::string_view from, std::string_view to, const FriendLimits& limits) override;
    bool declineRequest(std::string_view from, std::string_view to) override;
    bool removeFriendship(std::string_view a, std::string_view b) override;

    bool setDeveloper(std::string_view nick, bool developer) override;
    // One connection: one thread at a time.
    int concurrency() const override { return 1; }

private:
    class Statement;
    explicit SqliteStore(sqlite3* db);
    bool prepareAll(std::string& error);
    bool exec(const char* sql);
    ProfileLookup findOne(Statement& query, std::string_view value);
    // A friend change: reads the state, lets `decide` choose, writes, all in one transaction.
    template <class Decide>
    FriendOutcome friendChange(std::string_view from, std::string_view to, Decide decide);
    bool befriend(std::string_view a, std::string_view b);

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> byId_, byNick_, byCode_, insertProfile_, updateStats_, updateSeen_, lists_,
        friendState_, insertFriend_, deleteFriend_, insertRequest_, deleteRequest_, setDeveloper_, begin_, commit_,
        rollback_;
};

}  // namespace server
