// The game-server connection's WebSocket side as the client reads it: the server's reply to the
// upgrade request, then frames arriving in reads of any size. However the bytes are cut, the same
// messages and the same number of answered pings come out, and whatever stays in the buffer is
// only an unfinished frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/websocket_client.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kKey = "dGhlIHNhbXBsZSBub25jZQ==";

struct Decoded {
    std::vector<std::uint8_t> messages;
    std::size_t replyBytes = 0;
    bool alive = true;
    std::size_t left = 0;
};

// Frames fed in reads of `step` bytes (0: all at once), until the connection ends.
Decoded decodeInReads(const std::vector<std::uint8_t>& bytes, std::size_t step) {
    Decoded out;
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> replies;
    const std::size_t read = step == 0 ? bytes.size() + 1 : step;
    for (std::size_t at = 0; at < bytes.size() && out.alive; at += read) {
        const std::size_t end = at + read < bytes.size() ? at + read : bytes.size();
        buffer.insert(buffer.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(end));
        out.alive = engine::net::decodeWebSocketFrames(buffer, out.messages, replies);
    }
    out.replyBytes = replies.size();
    out.left = buffer.size();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t step = data[0];
    const bool withReply = (data[1] & 1) != 0;
    std::vector<std::uint8_t> bytes(data + 2, data + size);

    if (withReply) {
        // The reply arrives in reads too; once it is open, the rest of the buffer is frames.
        std::vector<std::uint8_t> buffer;
        const std::size_t read = step == 0 ? bytes.size() + 1 : step;
        engine::net::WebSocketReply reply = engine::net::WebSocketReply::Incomplete;
        std::size_t at = 0;
        while (at < bytes.size() && reply == engine::net::WebSocketReply::Incomplete) {
            const std::size_t end = at + read < bytes.size() ? at + read : bytes.size();
            buffer.insert(buffer.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(end));
            at = end;
            reply = engine::net::readWebSocketReply(buffer, kKey);
            if (buffer.size() > engine::net::kWebSocketReplyLimit + read)
                fuzzsupport::fail("websocket: the reply buffer grows past its limit");
        }
        if (reply != engine::net::WebSocketReply::Open) return 0;
        buffer.insert(buffer.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
        bytes = std::move(buffer);
    }

    const Decoded whole = decodeInReads(bytes, 0);
    const Decoded pieces = decodeInReads(bytes, step);
    if (whole.alive != pieces.alive || whole.messages != pieces.messages || whole.replyBytes != pieces.replyBytes)
        fuzzsupport::fail("websocket: the frames decode differently when they arrive in pieces");
    if (whole.alive && whole.left != pieces.left) fuzzsupport::fail("websocket: different bytes left over");
    return 0;
}
