// Temporary: the harness's screenshot request and run end, until they are written.
#include "game/core/game.h"

namespace game {

void Game::autotestScreenshot(const char*) {}
void Game::autotestRunEnd(const char*) {}

}  // namespace game
