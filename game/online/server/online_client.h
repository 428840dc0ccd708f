#pragma once
// The game-server client: one connection (a WebSocket, over TLS for "wss://", or a plain TCP byte
// stream) that logs in with the player's online profile, keeps itself alive with pings and
// reconnects with growing waits; over it travel the profile, friends, invitations, the relay of
// co-op packets, servers, town presence, chat, translations, stored replays and uploads.
//
// It has no thread of its own: tick runs once per frame on the main thread, and every other
// operation is called there too.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/tcp_client.h"
#include "engine/net/tls_stream.h"
#include "engine/wire/message.h"
#include "game/online/game_server_host.h"
#include "game/online/server/online_records.h"

namespace game {

// The online profile file: the preference folder + "profil.txt", or "profil_" + the profile name
// + ".txt" when one was given ("--profil").
std::string profileFilePath(const std::string& profileName);

// A profile name may become part of a file name only when it stays inside the preference folder:
// no path separator and no "..".
bool isSafeProfileName(std::string_view name);

// A name the server hands over that becomes part of a file name (a stored replay, an upload's
// acknowledgement): 1 to 64 characters of 0-9, A-Z, a-z, '_' and '-'.
bool isSafeServerFileName(std::string_view name);

// An 8-character friend code as "K7Q2-9XMP"; any other length unchanged.
std::string formatFriendCode(const std::string& code);

// The translated text of a server error code.
const char* onlineErrorText(std::uint8_t code);

// Where a server address leads.
struct ServerAddress {
    std::string host;  // empty: the client stays inactive
    std::uint16_t port = 7000;
    bool useWebSocket = false;
    bool useTls = false;  // "wss://": the WebSocket runs over TLS
    std::string path = "/siec";
};
// "ws://host[:port][/path]" (port 80), "wss://host[:port][/path]" (port 443), or a plain TCP
// "host[:port]" (port 7000). A port that is not a number from 0 to 65535 reads as 0.
ServerAddress parseServerAddress(const std::string& address);

// The profile file's text, and its reading: key=value lines; other lines are skipped.
std::string profileFileText(const OnlineProfile& profile);
OnlineProfile parseProfileFile(std::string_view text);

// Tests hear of the requests the menus make here, besides the message the client sends.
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

// Queue caps: an element that would reach them is dropped (the relay's is handled apart).
inline constexpr std::size_t kRelayQueueCap = 4096;
inline constexpr std::size_t kChatQueueCap = 64;
inline constexpr std::size_t kTranslationQueueCap = 64;
inline constexpr std::size_t kUploadAckCap = 16;
// The largest stored replay the client downloads.
inline constexpr std::size_t kReplayDownloadLimit = 12'000'000;

class OnlineClient {
public:
    // Where to connect, from configure.
    std::string address;
    std::string host;  // empty keeps the client inactive
    std::string profilePath;
    std::string version;  // sent at login and in the handshake
    std::uint16_t port = 0;
    bool useWebSocket = false;
    bool useTls = false;
    std::string path = "/siec";  // the WebSocket request path
    // Tests point this at a PEM file of the authorities they made; empty trusts the system's store.
    std::string trustFile;

    // The connection.
    std::int32_t handshakeStage = 0;        // 0 upgrade request not sent, 1 waiting for the reply, 2 open
    std::vector<std::uint8_t> frameBuffer;  // WebSocket bytes not yet decoded
    std::string webSocketKey;               // of the upgrade request in flight
    bool enabled = false;
    engine::net::TcpClient tcp;
    engine::net::TlsStream tls;                   // in use for "wss://" only
    std::uint8_t state = online_state::Idle;      // OnlineState
    float retryTimer = 0.0f;                      // seconds until the next connect attempt
    float retryDelay = 3.0f;                      // the wait after the next failed attempt
    float keepaliveTimer = 0.0f;                  // seconds until the next ping
    float silenceTimer = 0.0f;                    // seconds since bytes last arrived
    bool autoReconnect = false;                   // connect attempts are made when retryTimer runs out
    engine::wire::MessageSplitter messageBuffer;  // the message stream not yet split

    OnlineProfile profile;
    std::vector<FriendEntry> friends;
    std::vector<FriendRequest> incomingRequests;
    std::vector<FriendRequest> outgoingRequests;
    std::vector<GameInvitation> invitations;

    // The relay session: co-op packets travel through the game server to and from player slots.
    std::uint32_t relaySession = 0;  // 0 none, 1 this client hosts it, 2 this client is a guest
    float pingMs = 0.0f;             // round-trip time to the game server
    std::uint64_t pingSentAt = 0;    // nanosecond tick of the unanswered ping, 0 none
    float pingSamples[5] = {};       // the last round trips in milliseconds
    std::int32_t pingSampleCount = 0;
    std::string hostNick;
    std::deque<OnlineEvent> events;
    std::deque<std::vector<std::uint8_t>> relayQueue;  // received: the sender's slot byte, then the packet
    std::int32_t sessionSlot = 0;
    std::int32_t sessionFriendsOnly = 0;
    std::string roomName;

    std::vector<OnlineServerEntry> servers;  // the last list received, sorted
    float serverListAge = 1e9f;              // seconds since the last list arrived
    std::string notice;                      // the online screens' notice
    float noticeTimer = 0.0f;                // seconds the notice stays shown
    std::deque<ChatQueueEntry> chatQueue;
    std::deque<TranslationResult> translationQueue;
    std::deque<std::string> uploadAcks;  // names of uploads the server stored whole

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

    std::vector<OnlineTownPlayer> townPlayers;
    float townListAge = 1e9f;  // seconds since the last town list
    float townSendTimer = 0.0f;
    std::uint32_t townListCounter = 0;  // town lists received
    bool inTown = false;                // the own presence is announced in the town
    bool noticeIsError = false;
    std::string pendingNick;  // waits to be sent as a new profile
    std::vector<std::uint8_t> lastStatsPayload;
    std::int32_t soloWanted = 0;
    std::int32_t soloSent = -1;  // -1 none sent since the login

    OnlineRequestSink* requestSink = nullptr;

    // ---- The connection ----
    // Stores the address, the profile file's path and the version, and loads the profile. Does
    // not connect.
    void configure(const std::string& serverAddress, const std::string& profileFile, const std::string& gameVersion);
    // Turning on reconnects on its own when the profile is complete; turning off disconnects.
    void setEnabled(bool on);
    // When enabled: keeps reconnecting, and while waiting to retry connects at the next tick,
    // at most once per kForcedRetryIntervalNs however often it is asked. Cheap to call every frame.
    void requestReconnect();
    // The same at a given steady-clock time in nanoseconds.
    void requestReconnectAt(std::uint64_t nowNs);
    // When enabled, not refused and not reconnecting on its own already: reconnects on its own
    // from now on. Used before replay transfers; unlike requestReconnect it never cuts a
    // retry wait short.
    void allowReconnect();
    // The frame's update: timers, connecting, the handshake, the login, receiving and handling
    // messages, pings and silence.
    void tick(float dt);
    // Closes the connection and forgets what lives only as long as it (lists, queues, session).
    void reset(std::uint8_t newState);
    void setNotice(const std::string& text, bool isError);
    // One message to the server; dropped silently when too long or not taken.
    void sendMessage(std::uint8_t type, const std::vector<std::uint8_t>& payload);

    // ---- The profile ----
    // Reads the profile file; true when it gave a complete profile.
    bool loadProfile();
    // Writes the profile file whole or not at all, readable by the player only.
    void saveProfile();
    // Creates a profile with this nick now, or once the server says there is none.
    void setNick(const std::string& nick);

    // ---- Messages to the server (each only when its condition holds) ----
    void sendFriendRequest(const std::string& codeOrNick);
    void answerFriendRequest(const std::string& requesterId, bool accept);
    void removeFriend(const std::string& friendId);
    void inviteFriend(const std::string& friendId);
    void answerInvitation(const std::string& inviterId, bool accept);
    // Hands a packet on to the player of the target slot; false (nothing sent) unless logged in
    // with a relay session open and the packet has at least one byte.
    bool sendRelay(int targetSlot, const std::uint8_t* bytes, int length);
    // Closes the relay session and drops what it left waiting.
    void leaveSession();
    void sendProfileStats(std::int32_t runs, float bestTimeSeconds, std::int32_t bestStage, std::int32_t bestKills,
                          std::int32_t hero);
    void setPlayingSolo(std::int32_t value);
    // The requests of the server list and the new-server screen; each only while logged in.
    void createServer(const std::string& name, bool friendsOnly);
    void requestServerList();
    void joinServer(std::uint32_t serverId);
    void sendRoomInRun(bool inRun);
    void sendTownPosition(bool inTownNow, std::uint8_t hero, const std::uint8_t* look, std::size_t lookSize, float x,
                          float y, float heading, std::uint8_t flags);
    bool sendChat(const std::string& text);
    void uploadChunk(const std::string& name, std::uint16_t index, std::uint16_t count, const std::uint8_t* bytes,
                     std::size_t size);
    // Asks for the stored replay list while logged in (the list state becomes Loading); when not
    // logged in the list state falls back to None and nothing is sent.
    void requestReplayList();
    // Asks for one stored replay while logged in and no other download is running.
    void requestReplay(const std::string& name);
    bool requestTranslation(std::uint32_t requestId, const std::string& text, const std::string& language);

    // ---- What arrived ----
    OnlineEvent popEvent();
    // Takes the oldest received packet and its sender's slot; false when none waits.
    bool popRelay(std::vector<std::uint8_t>& bytes, int& fromSlot);
    bool popChat(ChatQueueEntry& entry);
    bool popTranslation(TranslationResult& result);
    bool popUploadAck(std::string& name);
    // A finished download once: its name and bytes (empty: not on the server). False when none
    // is waiting.
    bool takeReplayDownload(std::string& name, std::vector<std::uint8_t>& bytes);
    // The running download's progress in percent from its chunks; 0 while the total is unknown.
    int replayDownloadPercent() const;
    // One whole received message, type byte first.
    void handleMessage(const std::uint8_t* bytes, int length);

private:
    bool forcedRetry_ = false;           // a reconnect was forced before
    std::uint64_t forcedRetryAtNs_ = 0;  // and when

    engine::net::TcpState linkState();
    int linkReceive(char* buffer, int size);
    bool linkSend(const std::uint8_t* bytes, std::size_t size);
    void writeFrame(const std::vector<std::uint8_t>& bytes);
    bool readWebSocket();
    void startConnect();
    void failAttempt();
    void sendLogin();
    // Hands every whole message to handleMessage; false when the stream is broken.
    bool splitMessages();
};

}  // namespace game
