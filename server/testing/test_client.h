#pragma once
// A small game-server client for tests and tools: connects over plain TCP, WebSocket ("/siec") or
// WebSocket over TLS, sends the messages of the shared message layer (engine/wire), and collects
// what arrives. It runs its own io_context on the calling thread, only while a call waits.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/wire/client_messages.h"
#include "engine/wire/message_types.h"
#include "engine/wire/server_messages.h"

namespace server::testing {

enum class Transport { Plain, WebSocket, SecureWebSocket };

struct Message {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

// Builds a payload byte by byte, for the messages a test sends on purpose cut short or malformed;
// every well-formed message goes through the message layer (TestClient::send of a record).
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

    // One message of the message layer.
    template <class M>
    bool send(const M& m) {
        return send(M::kType, engine::wire::payloadOf(m));
    }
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

// A server message read through the message layer: empty unless it is of that record's type, whole,
// and with nothing after its last field. Views the record holds point into `m`.
template <class M>
std::optional<M> read(const Message& m) {
    if (m.type != static_cast<std::uint8_t>(M::kType)) return std::nullopt;
    engine::wire::MessageReader in(m.payload.data(), static_cast<std::int32_t>(m.payload.size()));
    M out;
    if (!decode(in, out) || in.left != 0) return std::nullopt;
    return out;
}

// The entries of a town list or a server list, read as `read` reads them.
inline std::optional<std::vector<engine::wire::TownPlayer>> readTownList(const Message& m) {
    auto list = read<engine::wire::TownPlayers>(m);
    return list ? std::optional(std::move(list->players)) : std::nullopt;
}
inline std::optional<std::vector<engine::wire::ServerEntry>> readServerList(const Message& m) {
    auto list = read<engine::wire::ServerList>(m);
    return list ? std::optional(std::move(list->servers)) : std::nullopt;
}

// The records tests look at most, by the names they read best in a test.
using FriendList = engine::wire::Friends;
using FriendListEntry = engine::wire::FriendRecord;
using SessionOpened = engine::wire::RelaySession;
using TownEntry = engine::wire::TownPlayer;
using ServerEntry = engine::wire::ServerEntry;

// The payload of a town message as the game sends it: position in metres, heading as a byte.
std::vector<std::uint8_t> townPosition(std::uint8_t hero, const std::vector<std::uint8_t>& look, float x, float y,
                                       std::uint8_t heading, std::uint8_t flags);

}  // namespace server::testing
