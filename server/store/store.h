#pragma once
// What the server keeps across restarts: profiles (with only a hash of each token), friendships and
// friend requests. Everything that lives only while players are connected (sessions, the town,
// invitations) stays in the hub's memory (shared with other processes over the bus, not here). Two
// kinds sit behind this interface: SqliteStore, one file for one process, and PgStore, one
// database for every process of a game.
#include <cstdint>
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

// Another profile as a friend list or a request list shows it.
struct ProfileBrief {
    std::string id;
    std::string nick;
};

enum class CreateOutcome { Created, NickTaken, CodeTaken, Failed };

class Store {
public:
    virtual ~Store() = default;

    virtual std::optional<ProfileRecord> findProfile(std::string_view id) = 0;
    // Nicks are unique without regard to letter case; the lookup ignores it too.
    virtual std::optional<ProfileRecord> findByNick(std::string_view nick) = 0;
    virtual std::optional<ProfileRecord> findByCode(std::string_view code) = 0;
    virtual CreateOutcome createProfile(const ProfileRecord& profile) = 0;
    virtual bool saveStats(std::string_view id, const ProfileStats& stats) = 0;
    virtual bool saveLastSeen(std::string_view id, std::int64_t seconds) = 0;

    virtual std::vector<ProfileRecord> friendsOf(std::string_view id) = 0;
    virtual int friendCount(std::string_view id) = 0;
    virtual bool areFriends(std::string_view a, std::string_view b) = 0;
    // Makes the two friends and drops the requests between them, in one transaction.
    virtual bool addFriendship(std::string_view a, std::string_view b) = 0;
    // Drops the friendship and any request between the two.
    virtual bool removeFriendship(std::string_view a, std::string_view b) = 0;

    virtual bool addRequest(std::string_view from, std::string_view to) = 0;
    virtual bool hasRequest(std::string_view from, std::string_view to) = 0;
    virtual bool removeRequest(std::string_view from, std::string_view to) = 0;
    virtual std::vector<ProfileBrief> incomingRequests(std::string_view id) = 0;
    virtual std::vector<ProfileBrief> outgoingRequests(std::string_view id) = 0;

    // Marks a profile as a developer's (the stored-replay list is open to it). The server has no
    // message for this: it is set by the operator (see the README). False when no such nick.
    virtual bool setDeveloper(std::string_view nick, bool developer) = 0;
};

// The key under which a nick is unique: ASCII letters folded to lower case (nicks hold nothing
// else but digits, '_' and '-').
std::string nickKey(std::string_view nick);

}  // namespace server
