#pragma once
// The store in a PostgreSQL database shared by every server process. The server creates and
// migrates the schema itself (under an advisory lock, so that processes starting together do not
// race), runs every query as a prepared statement with bound values, and keeps a small pool of
// connections. Two-row changes (a friendship and the requests it replaces) are one transaction, and
// a friend change locks the rows of both profiles first, so that the limits it checks hold while
// other processes change the same profiles.
//
// A database that goes away fails the operations under way (they report it; none waits for it)
// and is reached again once it is back: a connection found closed is opened anew before its next
// query, and after a failed attempt to open one, the next waits a second, so that a database that
// is down is not asked a thousand times a second.
#include <chrono>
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
    // One thread for each connection of the pool.
    int concurrency() const override { return poolSize_; }

    // The schema version the database is at after open.
    int schemaVersion();

    class Connection;
    class Lease;

private:
    explicit PgStore(std::string url, int poolSize);
    Lease borrow();
    void giveBack(std::unique_ptr<Connection> connection);
    template <class Decide>
    FriendOutcome friendChange(std::string_view from, std::string_view to, Decide decide);

    std::string url_;
    int poolSize_;
    int opened_ = 0;
    std::chrono::steady_clock::time_point nextAttempt_{};  // after a failed connect
    bool down_ = false;                                     // the last connect failed (logged once)
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// A connection URL with its password (if any) replaced by "***", for the log.
std::string redactUrl(const std::string& url);

}  // namespace server
