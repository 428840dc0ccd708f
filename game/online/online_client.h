#pragma once
// The game-server client: profile, friends, invitations, servers, town presence and chat travel
// through one connection.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Host of the game server that the default address names.
inline constexpr const char* kGameServerHost = "localhost";

// The online profile file: the preference folder + "profil.txt", or "profil_" + the profile name
// + ".txt" when one was given ("--profil").
std::string profileFilePath(const std::string& profileName);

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

// The player's online profile; the token proves the id to the server.
struct OnlineProfile {
    std::string id;
    std::string token;
    std::string nick;
};

// One game of the server list. Name, host nick and version come from other players: they are
// shown only as format arguments.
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

// Where the online screens' requests go until the connection sends them itself; tests record
// them here.
class OnlineRequestSink {
public:
    virtual ~OnlineRequestSink() = default;
    virtual void serverList() = 0;
    virtual void join(std::uint32_t serverId) = 0;
    virtual void create(const std::string& name, bool friendsOnly) = 0;
};

// The shortest time between two reconnects forced by requestReconnect. The online screens ask on
// every frame they draw; without this each frame in RetryWait would cut the back-off wait short.
inline constexpr std::uint64_t kForcedRetryIntervalNs = 3'000'000'000ull;

// The client's record; its connection, messages and menus come with online play.
class OnlineClient {
public:
    bool enabled = false;
    std::uint8_t state = online_state::Idle;  // OnlineState
    bool autoReconnect = false;               // connect attempts are made when retryTimer runs out
    float retryTimer = 0.0f;                  // seconds until the next connect attempt
    OnlineProfile profile;
    std::vector<OnlineServerEntry> servers;  // the last list received, in its order
    float serverListAge = 1e9f;              // seconds since the last list arrived
    std::string notice;                      // the online screens' notice
    float noticeTimer = 0.0f;                // seconds the notice stays shown
    bool noticeIsError = false;
    OnlineRequestSink* requestSink = nullptr;

    // When enabled: keeps reconnecting, and while waiting to retry connects at the next tick,
    // at most once per kForcedRetryIntervalNs however often it is asked. Cheap to call every frame.
    void requestReconnect();
    // The same at a given steady-clock time in nanoseconds.
    void requestReconnectAt(std::uint64_t nowNs);
    // The requests of the server list and the new-server screen; each only while logged in.
    void requestServerList();
    void joinServer(std::uint32_t serverId);
    void createServer(const std::string& name, bool friendsOnly);

private:
    bool forcedRetry_ = false;           // a reconnect was forced before
    std::uint64_t forcedRetryAtNs_ = 0;  // and when
};

}  // namespace game
