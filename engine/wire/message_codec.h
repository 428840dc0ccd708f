#pragma once
// What the message records of client_messages.h and server_messages.h share: their type byte,
// their payload, the payload read back, and the views into a received payload their decoders
// take (a relayed packet, a chunk) without a copy. Each record names its type as `kType`.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/wire/message.h"

namespace engine::wire {

// The largest payload: what the length leaves after the type byte.
constexpr std::size_t kMaxPayloadLength = static_cast<std::size_t>(kMaxMessageLength) - 1;

// The next n bytes of a payload as a view into it; when fewer are left, clears `ok` and returns
// none without consuming them.
inline std::span<const std::uint8_t> readView(MessageReader& in, std::size_t n) {
    if (!in.ok || n > static_cast<std::size_t>(in.left)) {
        in.ok = false;
        return {};
    }
    const std::span<const std::uint8_t> bytes(in.p, n);
    in.p += n;
    in.left -= static_cast<std::int32_t>(n);
    return bytes;
}
// What is left of the payload, all of it, as a view.
inline std::span<const std::uint8_t> readRestView(MessageReader& in) {
    return readView(in, static_cast<std::size_t>(in.left));
}

template <class M>
constexpr std::uint8_t typeOf(const M&) {
    return static_cast<std::uint8_t>(M::kType);
}
template <class M>
std::vector<std::uint8_t> payloadOf(const M& m) {
    std::vector<std::uint8_t> out;
    encode(out, m);
    return out;
}
// The framed message; false (and nothing appended) when it would pass kMaxMessageLength.
template <class M>
bool appendFramed(std::vector<std::uint8_t>& out, const M& m) {
    return appendMessage(out, typeOf(m), payloadOf(m));
}
// Reads a whole payload (the bytes after the type byte) into `m`; false when it is cut short.
template <class M>
bool decodePayload(const std::uint8_t* payload, int length, M& m) {
    MessageReader in(payload, length);
    return decode(in, m);
}

}  // namespace engine::wire
