// Temporary empty bodies of the replay recording and playback; the engineer building them
// deletes this file.
#include "game/core/game.h"

namespace game {

void Game::startRecording() {}
void Game::recordHeroJoin(int) {}
void Game::recordCardPick(int, int) {}
void Game::finishRecording(const char*) {}
void Game::replayTick() {}
InputCommand Game::heroInputForStep(int slot) { return quantizeCommand(takeHeroInput(slot)); }
bool Game::startPlayback(RunSetup, std::vector<std::uint8_t>) { return false; }
void Game::playReplayCommands() {}
bool Game::playNetReplayStep() { return false; }
void Game::endPlayback() {}
bool Game::applyIslandEvent(const std::vector<std::uint8_t>&, std::uint64_t&) { return false; }

}  // namespace game
