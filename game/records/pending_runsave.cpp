// Temporary empty bodies of the run save, its resume and its panel; the engineer building them
// deletes this file.
#include "game/core/game.h"

namespace game {

std::string Game::runSavePath() const { return {}; }
bool Game::canSaveRun() const { return false; }
bool Game::saveRun() { return false; }
void Game::autosaveRun() {}
bool Game::saveRunAndQuit() { return false; }
void Game::loadRunSave() {}
void Game::deleteRunSave() {}
bool Game::resumeSavedRun() { return false; }
void Game::fastForwardResume() {}
void Game::finishResume() {}
void Game::failResume(const std::string&) {}
void Game::abandonSavedRun() {}
bool Game::drawRunSaveMenu(const MenuNav&, int, float) { return false; }
void Game::drawResumeScreen() {}

}  // namespace game
