#pragma once
// What the server keeps across restarts: profiles (with only a hash of each token), friendships and
// friend requests. Everything that lives only while players are connected (sessions, the town,
// invitations) stays in the hub's memory (shared with other processes over the bus, not here). Two
// kinds sit behind this interface: SqliteStore, one file for one process, and PgStore, one
// database for every process of a game. The hub never calls a store itself: its store worker
// does, off the hub's thread (store_worker.h).
//
// Every operation tells a store that could not be asked (its database away) from an answer:
// `failed` results are never "no such profile" or "no friends".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The records of message 10, as stored and sent back in friend lists.
struct ProfileStats {
    std::uint32_t runs = 0;
    std::uint32_t bestTimeSeconds = 0;
    std::uint8_t bestStage = 0;
    std::uint32_t bestKills = 0;
    std::uint8_t hero = 0;
    bool operator==(const ProfileStats&) const = default;
};

struct ProfileRecord {
    std::string id;
    std::string nick;
    std::string code;       // friend code, 8 characters, upper case
    std::string tokenHash;  // hex of the token's hash; the token itself is never stored
    ProfileStats stats;
    std::int64_t lastSeen = 0;  // seconds since 1970
    bool developer = false;     // may list and fetch stored replays
};

// Another profile as a request list shows it.
struct ProfileBrief {
    std::string id;
    std::string nick;
};

// One profile's friends and the requests waiting both ways, requests in the order they were made.
struct FriendLists {
    std::vector<ProfileRecord> friends;
    std::vector<ProfileBrief> incoming;
    std::vector<ProfileBrief> outgoing;
};

struct ProfileLookup {
    bool failed = false;
    std::optional<ProfileRecord> profile;
};

enum class CreateOutcome { Created, NickTaken, CodeTaken, Failed };

// The limits a friend change keeps; they are checked inside the change itself, so they hold
// while several processes change one profile at once.
struct FriendLimits {
    int maxFriends = 40;
    int maxRequests = 10;  // waiting requests, each way
};

enum class FriendOutcome {
    RequestSent,      // waiting now (or already was)
    BecameFriends,    // the other had asked too, or the request was accepted
    AlreadyFriends,
    TooManyFriends,   // either side has the most friends
    TooManyRequests,  // the asker has the most requests out, or the other the most in
    NoRequest,        // nothing to accept
    Failed,
};

class Store {
public:
    virtual ~Store() = default;

    virtual ProfileLookup findProfile(std::string_view id) = 0;
    // Nicks are unique without regard to letter case; the lookup ignores it too.
    virtual ProfileLookup findByNick(std::string_view nick) = 0;
    virtual ProfileLookup findByCode(std::string_view code) = 0;
    virtual CreateOutcome createProfile(const ProfileRecord& profile) = 0;
    // False when the store failed.
    virtual bool saveStats(std::string_view id, const ProfileStats& stats) = 0;
    virtual bool saveLastSeen(std::string_view id, std::int64_t seconds) = 0;

    // Empty when the store failed.
    virtual std::optional<FriendLists> friendLists(std::string_view id) = 0;
    // `from` asks `to` to be friends: a request from `to` already waiting makes them friends at once.
    virtual FriendOutcome requestFriendship(std::string_view from, std::string_view to, const FriendLimits& limits) = 0;
    // `to` accepts the request of `from`.
    virtual FriendOutcome acceptRequest(std::string_view from, std::string_view to, const FriendLimits& limits) = 0;
    // Drops the request of `from` to `to`, if any.
    virtual bool declineRequest(std::string_view from, std::string_view to) = 0;
    // Drops the friendship and any request between the two.
    virtual bool removeFriendship(std::string_view a, std::string_view b) = 0;

    // Marks a profile as a developer's (the stored-replay list is open to it). The server has no
    // message for this: it is set by the operator (see the README). False when no such nick.
    virtual bool setDeveloper(std::string_view nick, bool developer) = 0;

    // How many threads may use the store at once: one connection each.
    virtual int concurrency() const = 0;
};

// The key under which a nick is unique: ASCII letters folded to lower case (nicks hold nothing
// else but digits, '_' and '-').
std::string nickKey(std::string_view nick);

// Opens the store a URL names, the one place that decides which kind serves: a postgresql:// (or
// postgres://) URL names a PostgreSQL database, anything else is the path of a SQLite file. Null
// with `error` set (never holding a password).
std::unique_ptr<Store> openStore(const std::string& url, std::string& error);

}  // namespace server
