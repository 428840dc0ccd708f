/*
 * Builds and parses the client side of the WebSocket protocol on plain byte buffers; it does no
 * socket work itself. A connection starts with makeWebSocketKey, whose key goes into
 * webSocketUpgradeRequest and must be passed again to readWebSocketReply, which checks the
 * server's answer against it. Once that reports Open, the bytes left in the buffer are the start
 * of the frame stream for decodeWebSocketFrames. That function collects payloads and writes pong
 * frames for the caller to send, built by appendClientFrame like other outgoing frames.
 */
#include "engine/net/websocket_client.h"

#include <algorithm>
#include <cstring>

#include <openssl/rand.h>
#include <openssl/sha.h>

namespace engine::net {
namespace {

constexpr char kAcceptGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr std::size_t kPingReplyMax = 125;  // a control frame's payload limit

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// The result is a view into the same characters, so it lives only as long as they do.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The value of the header line with this name (matched without regard to case); false when absent.
bool headerValue(std::string_view header, std::string_view name, std::string_view& value) {
    // Starting at the first line break skips the status line. The header is passed without its
    // closing blank line, so the last line has no break after it: end is then npos, which takes
    // the rest as the line and stops the loop.
    std::size_t start = header.find("\r\n");
    while (start != std::string_view::npos) {
        start += 2;
        const std::size_t end = header.find("\r\n", start);
        const std::string_view line = header.substr(start, end == std::string_view::npos ? header.npos : end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && equalsNoCase(trimmed(line.substr(0, colon)), name)) {
            // Points into header, not at a copy. The first matching line wins.
            value = trimmed(line.substr(colon + 1));
            return true;
        }
        start = end;
    }
    return false;
}

void appendFrameHeader(std::vector<std::uint8_t>& out, std::uint8_t opcode, std::size_t size) {
    // The high bit marks a final frame, so each message goes out whole in one frame. The high bit
    // of the next byte says that a mask key follows the length.
    out.push_back(static_cast<std::uint8_t>(0x80 | (opcode & 0x0F)));
    // Sizes below 126 fit in the second byte. A size of 300 (0x012C) is written as FE 01 2C: the
    // marker 126 with the mask bit, then the size with its high byte first. Above 65535 the marker
    // is 127 and eight bytes follow.
    if (size < 126) {
        out.push_back(static_cast<std::uint8_t>(0x80 | size));
    } else if (size <= 0xFFFF) {
        out.push_back(0x80 | 126);
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        out.push_back(static_cast<std::uint8_t>(size));
    } else {
        out.push_back(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(size) >> shift));
    }
}

}  // namespace

bool secureRandomBytes(std::uint8_t* out, std::size_t count) {
    if (count == 0) return true;
    // RAND_bytes takes its count as an int, so a larger one must be refused before the cast.
    if (count > static_cast<std::size_t>(0x7FFFFFFF)) return false;
    return RAND_bytes(out, static_cast<int>(count)) == 1;
}

std::string base64Encode(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((count + 2) / 3 * 4);
    for (std::size_t i = 0; i < count; i += 3) {
        const std::uint32_t b0 = bytes[i];
        const std::uint32_t b1 = i + 1 < count ? bytes[i + 1] : 0;
        const std::uint32_t b2 = i + 2 < count ? bytes[i + 2] : 0;
        // Three bytes become four 6-bit digits, with missing bytes read as zero and their digits
        // replaced by padding. The single byte 0x4D gives the group 0x4D0000, whose first two
        // digits are 19 and 16, so the text is TQ==.
        const std::uint32_t group = (b0 << 16) | (b1 << 8) | b2;
        text.push_back(kDigits[(group >> 18) & 63]);
        text.push_back(kDigits[(group >> 12) & 63]);
        text.push_back(i + 1 < count ? kDigits[(group >> 6) & 63] : '=');
        text.push_back(i + 2 < count ? kDigits[group & 63] : '=');
    }
    return text;
}

// The 16 random bytes become 24 characters. When no random bytes can be had the key is empty, and
// readWebSocketReply refuses an empty key.
std::string makeWebSocketKey() {
    std::uint8_t nonce[16];
    if (!secureRandomBytes(nonce, sizeof nonce)) return std::string();
    return base64Encode(nonce, sizeof nonce);
}

// Hashes the key text as sent, not the 16 bytes behind it. The 20-byte digest gives 28 characters.
std::string webSocketAccept(std::string_view key) {
    std::string text(key);
    text += kAcceptGuid;
    std::uint8_t digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return base64Encode(digest, sizeof digest);
}

// The parts are inserted as they are, so none of them may contain a line break, which would end
// its header line early.
std::string webSocketUpgradeRequest(std::string_view path, std::string_view host, std::string_view key,
                                    std::string_view version) {
    std::string request;
    request.append("GET ").append(path).append(" HTTP/1.1\r\n");
    request.append("Host: ").append(host).append("\r\n");
    request.append("Upgrade: websocket\r\n");
    request.append("Connection: Upgrade\r\n");
    request.append("Sec-WebSocket-Key: ").append(key).append("\r\n");
    request.append("Sec-WebSocket-Version: 13\r\n");
    request.append("User-Agent: Quillmark/").append(version).append("\r\n");
    request.append("\r\n");
    return request;
}

WebSocketReply readWebSocketReply(std::vector<std::uint8_t>& buffer, std::string_view key) {
    static constexpr std::uint8_t kEnd[] = {'\r', '\n', '\r', '\n'};
    const auto found = std::search(buffer.begin(), buffer.end(), std::begin(kEnd), std::end(kEnd));
    if (found == buffer.end())
        return buffer.size() < kWebSocketReplyLimit ? WebSocketReply::Incomplete : WebSocketReply::Refused;
    const std::size_t headerSize = static_cast<std::size_t>(found - buffer.begin());
    if (headerSize + 4 > kWebSocketReplyLimit) return WebSocketReply::Refused;
    const std::string_view header(reinterpret_cast<const char*>(buffer.data()), headerSize);
    if (header.size() < 12 || header.substr(0, 12) != "HTTP/1.1 101") return WebSocketReply::Refused;
    std::string_view accept;
    // The comparison is exact, because letter case carries meaning in base64. accept is a view
    // into buffer, so it must be used before the erase below.
    if (key.empty() || !headerValue(header, "Sec-WebSocket-Accept", accept) || accept != webSocketAccept(key))
        return WebSocketReply::Refused;
    // Removes the header and its blank line only, since the server's first frames may have come in
    // the same read. A refused or incomplete reply leaves the buffer as it was.
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(headerSize + 4));
    return WebSocketReply::Open;
}

bool decodeWebSocketFrames(std::vector<std::uint8_t>& buffer, std::vector<std::uint8_t>& messages,
                           std::vector<std::uint8_t>& replies) {
    // Counts the bytes of whole frames handled so far. A frame that is still partial does not
    // advance it, so it stays in the buffer and is parsed again from its first byte on the next
    // call.
    std::size_t at = 0;
    bool alive = true;
    while (alive) {
        const std::size_t left = buffer.size() - at;
        if (left < 2) break;
        const std::uint8_t* frame = buffer.data() + at;
        const std::uint8_t opcode = frame[0] & 0x0F;
        const bool masked = (frame[1] & 0x80) != 0;
        std::uint64_t length = frame[1] & 0x7F;
        std::size_t headerSize = 2;
        if (length == 126) {
            if (left < 4) break;
            length = (std::uint64_t{frame[2]} << 8) | frame[3];
            headerSize = 4;
        } else if (length == 127) {
            if (left < 10) break;
            length = 0;
            for (int i = 0; i < 8; ++i) length = (length << 8) | frame[2 + i];
            headerSize = 10;
        }
        // Checked before the payload has arrived, so a huge announced length is not waited for. It
        // also bounds length before it is added to headerSize below.
        if (length > kWebSocketFrameLimit) {
            alive = false;
            break;
        }
        const std::size_t keyAt = headerSize;
        if (masked) headerSize += 4;
        if (left < headerSize + length) break;
        std::uint8_t* payload = buffer.data() + at + headerSize;
        const std::size_t size = static_cast<std::size_t>(length);
        // Unmasking changes the buffer in place, so it must wait until the whole frame is there: a
        // partial frame seen again on a later call would otherwise be unmasked twice.
        if (masked) {
            const std::uint8_t* key = buffer.data() + at + keyAt;
            for (std::size_t i = 0; i < size; ++i) payload[i] ^= key[i % 4];
        }
        at += headerSize + size;
        switch (opcode) {
            // The close frame itself has been consumed; bytes after it stay in the buffer and are
            // not decoded.
            case kWsClose: alive = false; break;
            case kWsPing: appendClientFrame(replies, kWsPong, payload, std::min(size, kPingReplyMax)); break;
            case kWsPong: break;
            // Text, binary and continuation payloads are joined into one run of bytes, with no
            // mark where one message ends.
            default: messages.insert(messages.end(), payload, payload + size); break;
        }
    }
    // One erase after the loop moves the remaining bytes once instead of once per frame.
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    return alive;
}

bool appendClientFrame(std::vector<std::uint8_t>& out, std::uint8_t opcode, const std::uint8_t* payload,
                       std::size_t size) {
    std::uint8_t key[4];
    // The key is drawn before anything is written, so a failure leaves out unchanged and not with
    // half a frame.
    if (!secureRandomBytes(key, sizeof key)) return false;
    appendFrameHeader(out, opcode, size);
    out.insert(out.end(), key, key + 4);
    const std::size_t start = out.size();
    // May reallocate, so payload must not point into out.
    out.resize(start + size);
    for (std::size_t i = 0; i < size; ++i) out[start + i] = static_cast<std::uint8_t>(payload[i] ^ key[i % 4]);
    return true;
}

}  // namespace engine::net
