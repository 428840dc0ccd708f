// Temporary empty body of the playback bar until the replay screens bring it; whoever defines
// Game::drawReplayBar deletes this file.
#include "game/core/game.h"

namespace game {

void Game::drawReplayBar() {}

}  // namespace game
