#pragma once
// The store in a PostgreSQL database shared by every server process. The server creates and
// migrates the schema itself (under an advisory lock, so that processes starting together do not
// race), runs every query as a prepared statement with bound values, and keeps a small pool of
// connections. Two-row changes (a friendship and the requests it replaces) are one transaction.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/store.h"

namespace server {

class PgStore final : public Store {
public:
    // `url` is a libpq connection URI (postgresql://user[:password]@host[:port]/database); without
    // a password in it, libpq takes PGPASSWORD or ~/.pgpass. Null with `error` set (never holding
    // the password) when the database cannot be reached or migrated.
    static std::unique_ptr<PgStore> open(const std::string& url, std::string& error, int poolSize = 4);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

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

    // The schema version the database is at after open.
    int schemaVersion();

    class Connection;
    class Lease;

private:
    explicit PgStore(std::string url, int poolSize);
    Lease borrow();
    void giveBack(std::unique_ptr<Connection> connection);

    std::string url_;
    int poolSize_;
    int opened_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// A connection URL with its password (if any) replaced by "***", for the log.
std::string redactUrl(const std::string& url);

}  // namespace server
