#pragma once
// Nicks of other players as the game server hands them over, made safe to show.
#include <string>

namespace game {

// Control bytes, broken UTF-8 and "=" go; at most 16 characters and 40 bytes, outer blanks
// trimmed. The result is still shown only as plain text or a format's argument.
std::string cleanNick(const std::string& nick);

}  // namespace game
