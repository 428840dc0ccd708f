/*
 * Converts integers, short strings and framed messages to and from little-endian bytes. Integer
 * reads go through readU8, so its one bounds check covers them, and a failed read leaves `ok`
 * false for the rest of the payload. The splitter keeps arrived bytes in one buffer with a read
 * offset: append adds at the end, while next advances the offset and returns pointers into that
 * buffer.
 */
#include "engine/wire/message.h"

#include <algorithm>
#include <cstring>

namespace engine::wire {

std::uint8_t MessageReader::readU8() {
    if (left <= 0) {
        ok = false;
        return 0;
    }
    --left;
    return *p++;
}

std::uint16_t MessageReader::readU16() {
    // Separate statements fix the read order: bytes 0x34 0x12 give 0x1234.
    const std::uint16_t low = readU8();
    const std::uint16_t high = readU8();
    return static_cast<std::uint16_t>(low | (high << 8));
}

std::uint32_t MessageReader::readU32() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= std::uint32_t{readU8()} << shift;
    return value;
}

std::string MessageReader::readString() {
    const std::int32_t n = readU8();
    // An earlier failure refuses the text too, so bytes read out of step never end up in a string.
    if (!ok || n > left) {
        ok = false;
        return {};
    }
    std::string text(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
    p += n;
    left -= n;
    return text;
}

std::vector<std::uint8_t> MessageReader::readRest() {
    std::vector<std::uint8_t> rest(p, p + left);
    p += left;
    left = 0;
    return rest;
}

void appendLenString(std::vector<std::uint8_t>& out, std::string_view text) {
    const std::size_t n = std::min(text.size(), kMaxWireString);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

void appendU32LE(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendU16LE(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

bool appendMessage(std::vector<std::uint8_t>& out, std::uint8_t type, const std::uint8_t* payload, std::size_t size) {
    // The length counts the type byte, so a payload of 3999 bytes passes and one of 4000 is
    // refused.
    if (size + 1 > static_cast<std::size_t>(kMaxMessageLength)) return false;
    appendU16LE(out, static_cast<std::uint16_t>(size + 1));
    out.push_back(type);
    if (size > 0) out.insert(out.end(), payload, payload + size);
    return true;
}

void MessageSplitter::append(const std::uint8_t* bytes, std::size_t size) {
    if (broken_ || size == 0) return;
    // Handed-out bytes are dropped before the buffer grows, so it holds at most one partial message
    // plus what arrived since.
    if (read_ > 0 && (read_ == buffer_.size() || read_ >= buffer_.size() / 2)) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(read_));
        read_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

bool MessageSplitter::next(const std::uint8_t*& message, int& length) {
    while (!broken_ && buffer_.size() - read_ >= 2) {
        const int n = buffer_[read_] | (buffer_[read_ + 1] << 8);
        // Checked before waiting for the body, so an oversized length ends the stream at once.
        // broken_ then holds until clear.
        if (n > maxLength_) {
            broken_ = true;
            return false;
        }
        if (buffer_.size() - read_ < static_cast<std::size_t>(n) + 2) return false;
        const std::size_t start = read_ + 2;
        // Only the offset moves here; the message's bytes stay in buffer_ until a later append or
        // clear.
        read_ = start + static_cast<std::size_t>(n);
        if (n == 0) continue;
        message = buffer_.data() + start;
        length = n;
        return true;
    }
    return false;
}

void MessageSplitter::clear() {
    buffer_.clear();
    read_ = 0;
    broken_ = false;
}

}  // namespace engine::wire
