// Temporary empty bodies of the save and gate tests; the engineer building them deletes this file.
#include "game/core/game.h"

namespace game {

void Game::saveGateTestFrame(float) {}
void Game::finishSaveGateTest(bool, const std::string&) {}
void Game::botPickFirstOffers() {}
void Game::setGateTestTarget() {}
InputCommand Game::gateTestBotInput(bool, InputCommand& command) { return command; }

}  // namespace game
