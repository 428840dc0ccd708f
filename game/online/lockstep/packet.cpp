#include "game/online/lockstep/packet.h"

#include <algorithm>

namespace game {

void PacketWriter::writeU8Slow(std::uint8_t value) {
    if (pos < 0) pos = 0;  // a position someone set wrongly must never write before the buffer
    if (pos >= kCapacity) return;
    buf[pos++] = value;
}

void PacketWriter::writeU32Slow(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) writeU8(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
}

void PacketWriter::writeString(std::string_view text, int max) {
    // A longer text than the length byte can describe would leave a length byte that disagrees
    // with the bytes written and corrupt everything after it, so the text is cut to what it says.
    const std::size_t limit = static_cast<std::size_t>(std::clamp(max, 0, 255));
    const std::size_t length = std::min(text.size(), limit);
    writeU8(static_cast<std::uint8_t>(length));
    writeBytes(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int32_t>(length));
}

std::uint32_t PacketReader::readU32Slow() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<std::uint32_t>(readU8()) << shift;
    return value;
}

std::string PacketReader::readString() {
    const int length = readU8();
    std::string text;
    for (int i = 0; i < length && ok; ++i) {
        const std::uint8_t byte = readU8();
        if (ok) text.push_back(static_cast<char>(byte));
    }
    return text;
}

}  // namespace game
