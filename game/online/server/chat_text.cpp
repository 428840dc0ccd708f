#include "game/online/online_helpers.h"

namespace game {

std::string sanitizeChatText(std::string_view text) {
    std::string out(text);
    // Bytes of 128 and above are parts of UTF-8 sequences and stay.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const std::size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

}  // namespace game
