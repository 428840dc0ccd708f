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

    std::optional<ProfileRecord> findProfile(std::string_view id) override;
    std::optional<ProfileRecord> findByNick(std::string_view nick) override;
    std::optional<ProfileRecord> findByCode(std::string_view code) override;
    CreateOutcome createProfile(const ProfileRecord& profile) override;
    bool saveStats(std::string_view id, const ProfileStats& stats) override;
    bool saveLastSeen(std::string_view id, std::int64_t seconds) override;

    std::vector<ProfileRecord> friendsOf(std::string_view id) override;
    int friendCount(std::string_view id) override;
    bool areFriends(std::string_view a, std::string_view b) override;
    bool addFriendship(std::string_view a, std::string_view b) override;
    bool removeFriendship(std::string_view a, std::string_view b) override;

    bool addRequest(std::string_view from, std::string_view to) override;
    bool hasRequest(std::string_view from, std::string_view to) override;
    bool removeRequest(std::string_view from, std::string_view to) override;
    std::vector<ProfileBrief> incomingRequests(std::string_view id) override;
    std::vector<ProfileBrief> outgoingRequests(std::string_view id) override;

    bool setDeveloper(std::string_view nick, bool developer) override;

private:
    class Statement;
    explicit SqliteStore(sqlite3* db);
    bool prepareAll(std::string& error);
    bool exec(const char* sql);
    std::optional<ProfileRecord> findOne(Statement& query, std::string_view value);
    std::vector<ProfileBrief> briefs(Statement& query, std::string_view id);

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> byId_, byNick_, byCode_, insertProfile_, updateStats_, updateSeen_, friends_,
        friendCount_, isFriend_, insertFriend_, deleteFriend_, insertRequest_, hasRequest_, deleteRequest_,
        incoming_, outgoing_, setDeveloper_, begin_, commit_, rollback_;
};

}  // namespace server
