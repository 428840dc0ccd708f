// Temporary empty bodies of the replay screens and the replay download test; the engineer
// building them deletes this file.
#include "game/core/game.h"

namespace game {

void Game::runReplayDownloadTest() {}
void Game::drawReplaysScreen(const MenuNav&) {}
void Game::drawServerReplays(const MenuNav&, float) {}

}  // namespace game
