/*
 * Reduces a name to a short, printable piece of text and finds a chat language by its code. The
 * two functions share no state, and both answer bad input with a plain result, a shortened or
 * empty name or -1, instead of an error.
 */
#include "game/records/progress.h"

namespace game {

std::string sanitizeName(std::string_view name) {
    constexpr int kMaxCodePoints = 16;
    constexpr std::size_t kMaxBytes = 40;
    std::string out;
    int codePoints = 0;
    std::size_t i = 0;
    while (i < name.size() && codePoints < kMaxCodePoints) {
        const auto lead = static_cast<unsigned char>(name[i]);
        std::size_t len = 0;
        if (lead < 0x80)
            len = 1;
        else if ((lead & 0xE0) == 0xC0)
            len = 2;
        else if ((lead & 0xF0) == 0xE0)
            len = 3;
        else if ((lead & 0xF8) == 0xF0)
            len = 4;
        else
            break;
        // A character cut off at the end of the input stops the loop here, before its missing
        // bytes would be read.
        if (i + len > name.size()) break;
        bool sequenceOk = true;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) sequenceOk = false;
        if (!sequenceOk) break;
        // Dropped characters do not use up the limit of 16, so "a=b" becomes "ab".
        if (len == 1 && (lead < 0x20 || lead == 0x7F || lead == '=')) {
            ++i;
            continue;
        }
        // Sixteen characters of four bytes would take 64 bytes; the name ends after ten of them,
        // never in the middle of one.
        if (out.size() + len > kMaxBytes) break;
        out.append(name.substr(i, len));
        ++codePoints;
        i += len;
    }
    // Trimming comes last, so leading spaces have already counted towards both limits.
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const std::size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

int chatLanguageFromCode(const char* code) {
    if (!code) return -1;
    std::string_view text(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    for (int i = 0; i < kChatLanguageCount; ++i)
        if (text == kChatLanguages[i].code) return i;
    return -1;
}

}  // namespace game
