#pragma once
// The client's side of a WebSocket connection over a byte stream: the upgrade request with a
// fresh random key, the check of the server's reply and its accept value, the decoding of the
// frames the server sends, and the masked frames the client sends. Masks and keys come from the
// system's cryptographic random source, as a client's must.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

// The largest reply header the client reads before giving up on it.
constexpr std::size_t kWebSocketReplyLimit = 8192;
// The largest frame payload the client accepts.
constexpr std::uint64_t kWebSocketFrameLimit = 1048576;

enum WebSocketOpcode : std::uint8_t {
    kWsContinuation = 0,
    kWsText = 1,
    kWsBinary = 2,
    kWsClose = 8,
    kWsPing = 9,
    kWsPong = 10,
};

// Fills the bytes from the cryptographic random source; false when it fails.
bool secureRandomBytes(std::uint8_t* out, std::size_t count);

std::string base64Encode(const std::uint8_t* bytes, std::size_t count);

// A new Sec-WebSocket-Key: 16 random bytes in base 64; empty when no random bytes could be had.
std::string makeWebSocketKey();
// The Sec-WebSocket-Accept a server must answer the key with.
std::string webSocketAccept(std::string_view key);

// The upgrade request: GET path, Host, Upgrade, Connection, the key, the version 13 and the user
// agent "Quillmark/" + version, each line ended by CR LF and the whole by an empty line.
std::string webSocketUpgradeRequest(std::string_view path, std::string_view host, std::string_view key,
                                    std::string_view version);

enum class WebSocketReply {
    Incomplete,  // the header has not all arrived yet
    Open,        // "HTTP/1.1 101" with the right accept value; the header was taken off the buffer
    Refused,     // anything else, or a header beyond kWebSocketReplyLimit
};

// Reads the server's reply to the upgrade request from the front of buffer.
WebSocketReply readWebSocketReply(std::vector<std::uint8_t>& buffer, std::string_view key);

// Decodes every whole frame at the front of buffer and removes it: the payloads of data frames
// (continuations included) are appended to messages; a ping is answered by a pong frame appended
// to replies; a pong is ignored. An incomplete frame stays for later. False when the connection
// must end: a close frame, or a frame longer than kWebSocketFrameLimit.
bool decodeWebSocketFrames(std::vector<std::uint8_t>& buffer, std::vector<std::uint8_t>& messages,
                           std::vector<std::uint8_t>& replies);

// One final client frame of the opcode, masked with a fresh random key; false (nothing appended)
// when no random key could be had.
bool appendClientFrame(std::vector<std::uint8_t>& out, std::uint8_t opcode, const std::uint8_t* payload,
                       std::size_t size);

}  // namespace engine::net
