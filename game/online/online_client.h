#pragma once
// The game-server client: profile, friends, invitations, servers, town presence and chat travel
// through one connection.
#include <cstdint>
#include <deque>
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

// OnlineClient::replayListState.
namespace replay_list_state {
enum ReplayListState : std::int32_t {
    None = 0,      // not asked for, or asked while not logged in
    Loading = 1,   // asked for, no answer yet
    Loaded = 2,    // OnlineClient::replays holds the server's answer
    NoAccess = 3,  // the server keeps the list to its developers
};
}  // namespace replay_list_state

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

// One replay that a player uploaded to the game server. Every text comes from other players: they
// are shown only as format arguments.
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

// Where the online screens' requests go until the connection sends them itself; tests record
// them here.
class OnlineRequestSink {
public:
    virtual ~OnlineRequestSink() = default;
    virtual void serverList() = 0;
    virtual void join(std::uint32_t serverId) = 0;
    virtual void create(const std::string& name, bool friendsOnly) = 0;
    // The stored replays: their list, and one of them by name.
    virtual void replayList() {}
    virtual void replay(const std::string& /*name*/) {}
    // A co-op session packet for the player of the target slot of the relay session.
    virtual void relay(std::uint8_t /*targetSlot*/, const std::uint8_t* /*bytes*/, int /*length*/) {}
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
    // The stored replays of the game server and the download of one of them. A download is
    // none (pendingReplay empty, replayDone clear), running (pendingReplay set), or finished and
    // not yet taken (replayDone set; empty finishedReplayBytes: the server no longer has it).
    std::int32_t replayListState = replay_list_state::None;  // ReplayListState
    std::vector<OnlineReplayEntry> replays;                  // the last list received, in its order
    std::string pendingReplay;                               // the replay being downloaded
    std::string finishedReplayName;
    std::vector<std::uint8_t> replayChunks;  // the download so far
    std::vector<std::uint8_t> finishedReplayBytes;
    std::int32_t replayChunkTotal = 0;  // chunks of the running download; 0 while unknown
    std::int32_t replayNextChunk = 0;   // the next chunk expected, = chunks received
    bool replayDone = false;            // a finished download waits to be taken
    // The relay session: co-op packets travel through the game server to and from player slots.
    std::uint32_t relaySession = 0;                 // 0 = none
    std::deque<std::vector<std::uint8_t>> relayQueue;  // received: the sender's slot byte, then the packet
    float pingMs = 0.0f;                            // round-trip time to the game server

    // Hands a packet on to the player of the target slot; false (nothing sent) unless logged in
    // with a relay session open and the packet has at least one byte.
    bool sendRelay(int targetSlot, const std::uint8_t* bytes, int length);
    // Takes the oldest received packet and its sender's slot; false when none waits.
    bool popRelay(std::vector<std::uint8_t>& bytes, int& fromSlot);
    // Closes the relay session and drops what it left waiting.
    void leaveSession();

    // When enabled: keeps reconnecting, and while waiting to retry connects at the next tick,
    // at most once per kForcedRetryIntervalNs however often it is asked. Cheap to call every frame.
    void requestReconnect();
    // The same at a given steady-clock time in nanoseconds.
    void requestReconnectAt(std::uint64_t nowNs);
    // The requests of the server list and the new-server screen; each only while logged in.
    void requestServerList();
    void joinServer(std::uint32_t serverId);
    void createServer(const std::string& name, bool friendsOnly);
    // When enabled, not refused and not reconnecting on its own already: reconnects on its own
    // from now on. Used before replay transfers; unlike requestReconnect it never cuts a
    // retry wait short.
    void allowReconnect();
    // Asks for the stored replay list while logged in (the list state becomes Loading); when not
    // logged in the list state falls back to None and nothing is sent.
    void requestReplayList();
    // Asks for one stored replay while logged in and no other download is running.
    void requestReplay(const std::string& name);
    // A finished download once: its name and bytes (empty: not on the server). False when none
    // is waiting.
    bool takeReplayDownload(std::string& name, std::vector<std::uint8_t>& bytes);
    // The running download's progress in percent from its chunks; 0 while the total is unknown.
    int replayDownloadPercent() const;

private:
    bool forcedRetry_ = false;           // a reconnect was forced before
    std::uint64_t forcedRetryAtNs_ = 0;  // and when
};

}  // namespace game
