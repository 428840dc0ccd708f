// Temporary: the summary, the run set-up and the checks, until they are written.
#include "game/core/game.h"

namespace game {

void Game::autotestSummary() {}
void Game::autotestStartRun() {}
void Game::autotestCheckInvariants() {}
void Game::autotestGeometryTests(const PropInstance&) {}

}  // namespace game
