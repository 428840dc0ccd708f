#pragma once
// Cleaning of the texts players send: nicks, chat lines, room names and version labels.
#include <string>
#include <string_view>

namespace server {

// 3 to 16 characters, each an ASCII letter, a digit, '_' or '-'.
bool validNick(std::string_view nick);

// Control bytes (below 32, and 127) become spaces, spaces at both ends go, and the text is cut to
// at most `maxBytes` without splitting a UTF-8 sequence. Bytes of 128 and above stay.
std::string cleanText(std::string_view text, std::size_t maxBytes);

// True when `version` reads as x.y.z and is older than `minimum` (also x.y.z). A version that does
// not read so (the self-test's "test") is never too old.
bool versionOlderThan(std::string_view version, std::string_view minimum);

}  // namespace server
