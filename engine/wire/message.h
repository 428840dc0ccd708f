#pragma once
// The game server's messages as bytes: the framing both ends use ([length][type][payload], the
// length a 16-bit little-endian count of the type byte and the payload), the reader of one
// received payload, and the writers that build one. The game's client and the server both build
// on this one file, so the two ends cannot drift apart.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::wire {

// The largest length field a message may carry (the type byte and the payload).
constexpr int kMaxMessageLength = 4000;
// The longest string a length byte can announce.
constexpr std::size_t kMaxWireString = 255;

// A cursor over one received payload (the bytes after the type byte). Reading past the end never
// reads outside the payload: a missing byte reads as 0 and clears `ok`.
struct MessageReader {
    const std::uint8_t* p = nullptr;
    std::int32_t left = 0;
    bool ok = true;

    MessageReader() = default;
    MessageReader(const std::uint8_t* bytes, std::int32_t length) : p(bytes), left(length < 0 ? 0 : length) {}

    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::int16_t readI16() { return static_cast<std::int16_t>(readU16()); }
    bool readFlag() { return readU8() != 0; }
    // A length byte n, then n bytes; when fewer than n are left, clears `ok` and returns an empty
    // string without consuming them.
    std::string readString();
    // What is left of the payload, all of it (e.g. a relayed packet after its slot byte).
    std::vector<std::uint8_t> readRest();
};

// Writers onto a byte vector. A string longer than 255 bytes is cut to its first 255.
void appendLenString(std::vector<std::uint8_t>& out, std::string_view text);
void appendU32LE(std::vector<std::uint8_t>& out, std::uint32_t value);
void appendU16LE(std::vector<std::uint8_t>& out, std::uint16_t value);

// One framed message: length, type, payload. False (and nothing appended) when the length would be
// above kMaxMessageLength.
bool appendMessage(std::vector<std::uint8_t>& out, std::uint8_t type, const std::uint8_t* payload, std::size_t size);
inline bool appendMessage(std::vector<std::uint8_t>& out, std::uint8_t type, const std::vector<std::uint8_t>& payload) {
    return appendMessage(out, type, payload.data(), payload.size());
}

// Cuts a byte stream into messages. Bytes arrive in any pieces; `next` hands out one whole message
// at a time (type byte first) and consumes it, so a caller that clears the splitter between two
// calls (a connection reset by a message's handler) can never make it read past its buffer. A
// zero length is skipped. A length above `maxLength` marks the stream as broken: the caller closes
// the connection.
class MessageSplitter {
public:
    explicit MessageSplitter(int maxLength = kMaxMessageLength) : maxLength_(maxLength) {}

    void append(const std::uint8_t* bytes, std::size_t size);
    // The next whole message, or false when none is complete yet (or the stream is broken). The
    // span stays valid until the next call of any member.
    bool next(const std::uint8_t*& message, int& length);
    void clear();
    bool broken() const { return broken_; }
    // Bytes held that are not yet handed out.
    std::size_t pending() const { return buffer_.size() - read_; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t read_ = 0;
    int maxLength_;
    bool broken_ = false;
};

}  // namespace engine::wire
