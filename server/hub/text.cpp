/*
 * Checks and cleans player text byte by byte, without locale or Unicode tables, and compares
 * version labels as three numbers; no state is kept between calls.
 */
#include "server/hub/text.h"

#include <array>
#include <optional>

namespace server {

bool validNick(std::string_view nick) {
    if (nick.size() < 3 || nick.size() > 16) return false;
    for (char c : nick) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string cleanText(std::string_view text, std::size_t maxBytes) {
    std::string out(text);
    for (char& c : out) {
        // Where char is signed, bytes from 128 up would be negative and count as below 32.
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) c = ' ';
    }
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > maxBytes) {
        // With maxBytes 4, "abcé" (5 bytes) has a continuation byte at out[4], so cut falls to 3
        // and "abc" stays.
        std::size_t cut = maxBytes;
        // Back up over continuation bytes (10xxxxxx) so that the cut falls before a lead byte.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
        // The cut can leave spaces at the end again.
        const std::size_t last = out.find_last_not_of(' ');
        out.resize(last == std::string::npos ? 0 : last + 1);
    }
    return out;
}

namespace {

std::optional<std::array<unsigned long, 3>> parseVersion(std::string_view text) {
    std::array<unsigned long, 3> parts{};
    int part = 0;
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // Tested before multiplying, so a part reaches at most 1000000009, which fits 32 bits.
            if (parts[static_cast<std::size_t>(part)] > 100000000UL) return std::nullopt;
            parts[static_cast<std::size_t>(part)] = parts[static_cast<std::size_t>(part)] * 10 + static_cast<unsigned long>(c - '0');
            digit = true;
        } else if (c == '.' && digit && part < 2) {
            ++part;
            digit = false;
        } else {
            return std::nullopt;
        }
    }
    // Turns away "1.2" and "1.2." alike.
    if (part != 2 || !digit) return std::nullopt;
    return parts;
}

}  // namespace

bool versionOlderThan(std::string_view version, std::string_view minimum) {
    const auto v = parseVersion(version);
    const auto m = parseVersion(minimum);
    // Parts compare as numbers from the left, so 1.9.0 is older than 1.10.0; an unreadable minimum
    // gives false.
    return v && m && *v < *m;
}

}  // namespace server
