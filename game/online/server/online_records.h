#pragma once
// The records the game-server client keeps and hands to the rest of the game: the profile, the
// friends and their requests, invitations, the events of a relay session, servers, players in
// the shared town, stored replays, chat lines and translations. Every text in them comes from the
// server or from other players: it is shown only as a format argument.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// OnlineClient::state.
namespace online_state {
enum OnlineState : std::uint8_t {
    Idle = 0,        // disabled, or never asked to connect
    Connecting = 1,  // a connect or the handshake is under way
    RetryWait = 2,   // the last attempt failed; the next waits for retryTimer
    Refused = 3,     // the server refused this game version
    NoProfile = 4,   // connected, no profile accepted yet
    LoggedIn = 5,
};
}  // namespace online_state

// OnlineClient::replayListState.
namespace replay_list_state {
enum ReplayListState : std::int32_t {
    None = 0,      // not asked for, or asked while not logged in
    Loading = 1,   // asked for, no answer yet
    Loaded = 2,    // OnlineClient::replays holds the server's answer
    NoAccess = 3,  // the server keeps the list to its developers
};
}  // namespace replay_list_state

// OnlineEvent::kind.
namespace online_event {
enum OnlineEventKind : std::int32_t {
    None = 0,            // the queue was empty
    HostingSession = 1,  // a relay session opened with this client as its host
    JoinedSession = 2,   // this client joined a relay session; value = its slot
    SessionEnded = 3,
    PlayerLeft = 4,  // value = the slot of the player who left
};
}  // namespace online_event

// The player's online profile. The token is the profile's password: it is stored and sent to
// the server, never shown.
struct OnlineProfile {
    std::string id;
    std::string token;
    std::string nick;
    std::string code = {};  // the friend code others type to add this player

    // Only a complete profile logs in on its own.
    bool isComplete() const { return !id.empty() && !token.empty(); }
};

struct FriendEntry {
    std::string id;
    std::string nick;
    std::string code;
    std::string version;      // of the game the friend runs
    std::uint8_t status = 0;  // 0 offline, 1 in the menu, 2 playing with a friend, 3 on a run
    std::uint32_t runs = 0;
    std::uint32_t bestTimeSeconds = 0;
    std::uint32_t bestKills = 0;
    std::uint32_t minutesSinceSeen = 0;
    std::uint8_t bestStage = 0;
    std::uint8_t hero = 0;  // hero class

    // "w menu", "gra ze znajomym", "w wyprawie", or when offline how long ago the friend was
    // seen; translated. Written into buffer, which is returned.
    const char* statusText(char* buffer, std::size_t size) const;
};

struct FriendRequest {
    std::string id;
    std::string nick;
};

struct GameInvitation {
    std::string inviterId;
    std::string inviterNick;
    float age = 0.0f;  // seconds since it arrived
};

struct OnlineEvent {
    std::int32_t kind = online_event::None;
    std::int32_t value = 0;
};

// One game of the server list.
struct OnlineServerEntry {
    std::uint32_t id = 0;
    std::string name;
    std::string hostNick;
    std::string version;
    std::uint8_t players = 0;
    std::uint8_t maxPlayers = 0;
    std::uint8_t visibility = 0;  // 1 friends of the host only, anything else public
    bool inRun = false;
    bool hostIsFriend = false;
};

// Another player in the shared town, as the server last reported him.
struct OnlineTownPlayer {
    std::uint32_t id = 0;
    std::string name;
    std::uint8_t hero = 0;
    std::uint8_t flags = 0;
    std::vector<std::uint8_t> look;
    float x = 0.0f;  // ground-plane position
    float y = 0.0f;
    float heading = 0.0f;  // radians
    bool inMySession = false;
};

// One replay that a player uploaded to the game server.
struct OnlineReplayEntry {
    std::string name;       // the download key
    std::string nick;       // empty when the run was played without a profile
    std::string version;    // of the game that recorded it; empty when unknown
    std::string heroClass;  // a Polish hero class name, shown through the translation
    std::string result;     // a run result id
    std::uint8_t stage = 0;
    std::uint32_t durationSeconds = 0;
    std::uint32_t recordedAt = 0;  // upload time, seconds since 1970
};

struct TranslationResult {
    std::uint32_t requestId = 0;
    bool ok = false;
    std::string text;
    std::string sourceLanguage;  // the code of the untranslated text's language, as the server tells
};

struct ChatQueueEntry {
    std::string name;
    std::string text;
    bool team = false;  // true the room's chat, false the town's
};

}  // namespace game
