#pragma once
// A small game-server client for tests and tools: connects over plain TCP, WebSocket ("/siec") or
// WebSocket over TLS, sends messages framed by engine::wire, and collects what arrives. It runs
// its own io_context on the calling thread, only while a call waits.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/wire/message_types.h"

namespace server::testing {

enum class Transport { Plain, WebSocket, SecureWebSocket };

struct Message {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

// Builds a payload the way the game's client does.
class Payload {
public:
    Payload& u8(std::uint8_t v);
    Payload& u16(std::uint16_t v);
    Payload& i16(std::int16_t v);
    Payload& u32(std::uint32_t v);
    Payload& str(std::string_view text);
    Payload& bytes(const std::vector<std::uint8_t>& b);
    const std::vector<std::uint8_t>& data() const { return data_; }
    operator const std::vector<std::uint8_t>&() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
};

class TestClient {
public:
    TestClient();
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    // To 127.0.0.1:port. For TLS, the server's certificate must verify against `caFile` for the name
    // "localhost". False when the connection or a handshake fails within `seconds`.
    bool connect(Transport transport, std::uint16_t port, const std::string& caFile = {}, double seconds = 10);

    bool send(engine::wire::ClientMessage type, const std::vector<std::uint8_t>& payload = {});
    // Bytes as they stand: on plain TCP straight into the stream, on a WebSocket as one binary frame.
    bool sendRaw(const std::vector<std::uint8_t>& bytes);

    // The first waiting message of that type (others stay waiting), within `seconds`.
    std::optional<Message> waitFor(engine::wire::ServerMessage type, double seconds = 5);
    // Everything that arrives within `seconds`, plus what was already waiting; the queue is emptied.
    std::vector<Message> collect(double seconds);
    // Lets the connection work for a while (what arrives is queued).
    void pump(double seconds);
    // Drops every waiting message of that type.
    void discard(engine::wire::ServerMessage type);
    bool closed() const;
    // True when the server closes the connection within `seconds`.
    bool waitClosed(double seconds);
    void close();

    std::deque<Message>& inbox() { return inbox_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::deque<Message> inbox_;
};

// Readers of the server messages tests look at.
struct LoginAccepted {
    std::string id, token, nick, code;
};
std::optional<LoginAccepted> readLoginAccepted(const Message& m);

struct FriendListEntry {
    std::string id, nick, code, version;
    std::uint8_t status = 0;
    std::uint32_t runs = 0, bestTime = 0, bestKills = 0, minutesSinceSeen = 0;
    std::uint8_t bestStage = 0, hero = 0;
};
struct FriendList {
    std::vector<FriendListEntry> friends;
    std::vector<std::pair<std::string, std::string>> incoming, outgoing;  // id, nick
};
std::optional<FriendList> readFriendList(const Message& m);

struct SessionOpened {
    bool guest = false;
    std::string hostNick;
    std::uint8_t slot = 0;
    std::uint32_t sessionId = 0;
    std::string roomName;
    bool friendsOnly = false;
};
std::optional<SessionOpened> readSessionOpened(const Message& m);

struct TownEntry {
    std::uint32_t id = 0;
    std::string name;
    std::uint8_t hero = 0;
    std::vector<std::uint8_t> look;
    float x = 0, y = 0;
    std::uint8_t heading = 0, flags = 0;
    bool inMySession = false;
};
std::optional<std::vector<TownEntry>> readTownList(const Message& m);

struct ServerEntry {
    std::uint32_t id = 0;
    std::string name, hostNick, version;
    std::uint8_t players = 0, maxPlayers = 0, visibility = 0;
    bool inRun = false, hostIsFriend = false;
};
std::optional<std::vector<ServerEntry>> readServerList(const Message& m);

// The town message as the game sends it: position in metres, heading as a byte.
Payload townPosition(std::uint8_t hero, const std::vector<std::uint8_t>& look, float x, float y, std::uint8_t heading,
                     std::uint8_t flags);

}  // namespace server::testing
