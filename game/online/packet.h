#pragma once
// The byte buffers every network packet and the run header are built and parsed with. Both live
// on the stack of the code that builds or parses one packet and never allocate (apart from the
// strings a reader returns). Multi-byte values are little-endian, written and read byte by byte.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// A packet under construction: at most kCapacity bytes. A byte that does not fit is dropped
// without notice and the position stays at the capacity, so an overlong packet is simply cut.
struct PacketWriter {
    static constexpr std::int32_t kCapacity = 1400;

    std::uint8_t buf[kCapacity];
    std::int32_t pos = 0;

    void writeU8(std::uint8_t value);
    void writeU16(std::uint16_t value);
    void writeU32(std::uint32_t value);
    // One length byte, then that many bytes of the text. The length is the smaller of the text's
    // byte length and max, and never more than a length byte can say (255), so the length byte
    // always matches the bytes that follow it.
    void writeString(std::string_view text, int max);

    const std::uint8_t* data() const { return buf; }
    std::int32_t size() const { return pos; }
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
    PacketReader(const void* data, std::int32_t size);

    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    // The length byte, then that many bytes while they last; a short packet gives the bytes that
    // were there (and clears ok).
    std::string readString();
};

}  // namespace game
