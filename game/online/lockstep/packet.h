#pragma once
// The byte buffers every network packet and the run header are built and parsed with. Both live
// on the stack of the code that builds or parses one packet and never allocate (apart from the
// strings a reader returns). Multi-byte values are little-endian.
//
// Every packet of a session passes through these a field at a time, several hundred times a
// second, so the common case (the value fits, or the bytes are there) is inline; the rare one
// (the packet is cut, or the bytes ran out) goes byte by byte out of line, with the rules below.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace game {

// A packet under construction: at most kCapacity bytes. A byte that does not fit is dropped
// without notice and the position stays at the capacity, so an overlong packet is simply cut.
struct PacketWriter {
    static constexpr std::int32_t kCapacity = 1400;

    std::uint8_t buf[kCapacity];
    std::int32_t pos = 0;

    void writeU8(std::uint8_t value) {
        if (pos >= 0 && pos < kCapacity) {
            buf[pos++] = value;
            return;
        }
        writeU8Slow(value);
    }
    void writeU16(std::uint16_t value) {
        if (pos >= 0 && pos <= kCapacity - 2) {
            buf[pos] = static_cast<std::uint8_t>(value & 0xFFu);
            buf[pos + 1] = static_cast<std::uint8_t>(value >> 8);
            pos += 2;
            return;
        }
        writeU8(static_cast<std::uint8_t>(value & 0xFFu));
        writeU8(static_cast<std::uint8_t>(value >> 8));
    }
    void writeU32(std::uint32_t value) {
        if (pos >= 0 && pos <= kCapacity - 4) {
            // Spelled out, so that the compiler makes one store of it.
            buf[pos] = static_cast<std::uint8_t>(value & 0xFFu);
            buf[pos + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFFu);
            buf[pos + 2] = static_cast<std::uint8_t>((value >> 16) & 0xFFu);
            buf[pos + 3] = static_cast<std::uint8_t>(value >> 24);
            pos += 4;
            return;
        }
        writeU32Slow(value);
    }
    // count bytes as they stand, each under the same rule as writeU8.
    void writeBytes(const std::uint8_t* bytes, std::int32_t count) {
        if (count <= 0) return;
        if (pos >= 0 && pos <= kCapacity - count) {
            std::memcpy(buf + pos, bytes, static_cast<std::size_t>(count));
            pos += count;
            return;
        }
        for (std::int32_t k = 0; k < count; ++k) writeU8(bytes[k]);
    }
    // One length byte, then that many bytes of the text. The length is the smaller of the text's
    // byte length and max, and never more than a length byte can say (255), so the length byte
    // always matches the bytes that follow it.
    void writeString(std::string_view text, int max);

    const std::uint8_t* data() const { return buf; }
    std::int32_t size() const { return pos; }

private:
    void writeU8Slow(std::uint8_t value);
    void writeU32Slow(std::uint32_t value);
};

// A cursor over received bytes. Reading past the end never touches memory outside them: a
// missing byte reads as 0 and clears ok, and reading goes on so callers can check ok once at the
// end of a packet and decide what to keep.
struct PacketReader {
    const std::uint8_t* p = nullptr;
    std::int32_t left = 0;
    bool ok = true;

    PacketReader() = default;
    // A negative size counts as no bytes at all.
    PacketReader(const void* data, std::int32_t size)
        : p(static_cast<const std::uint8_t*>(data)), left(data && size > 0 ? size : 0) {}

    std::uint8_t readU8() {
        if (left <= 0) {
            ok = false;
            return 0;
        }
        --left;
        return *p++;
    }
    std::uint16_t readU16() {
        if (left >= 2) {
            const auto value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
            p += 2;
            left -= 2;
            return value;
        }
        const std::uint16_t lo = readU8();
        const std::uint16_t hi = readU8();
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }
    std::uint32_t readU32() {
        if (left >= 4) {
            // Spelled out, so that the compiler makes one load of it.
            const std::uint32_t value = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            p += 4;
            left -= 4;
            return value;
        }
        return readU32Slow();
    }
    // count bytes into out; the missing ones read as 0 and clear ok, as count readU8 calls would.
    void readBytes(std::uint8_t* out, std::int32_t count) {
        if (count <= 0) return;
        if (left >= count) {
            std::memcpy(out, p, static_cast<std::size_t>(count));
            p += count;
            left -= count;
            return;
        }
        for (std::int32_t k = 0; k < count; ++k) out[k] = readU8();
    }
    // Passes over count bytes as reading them would, without looking at them.
    void skip(std::int32_t count) {
        if (count <= 0) return;
        if (left >= count) {
            p += count;
            left -= count;
            return;
        }
        p += left;
        left = 0;
        ok = false;
    }
    // The length byte, then that many bytes while they last; a short packet gives the bytes that
    // were there (and clears ok).
    std::string readString();

private:
    std::uint32_t readU32Slow();
};

}  // namespace game
