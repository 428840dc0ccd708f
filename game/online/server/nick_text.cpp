// The cleaning of other players' nicks: the same as every name the game takes from outside.
#include "game/online/server/nick_text.h"

// The name cleaner is the progress file's; the game object's header brings it with the records.
#include "game/core/game.h"

namespace game {

std::string cleanNick(const std::string& nick) { return sanitizeName(nick); }

}  // namespace game
