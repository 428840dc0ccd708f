#include "game/core/game.h"

namespace game {

void Game::saveReplayFile(const RunSetup&, const std::vector<std::uint8_t>&, bool) {}
bool Game::openReplay(const std::string&) { return false; }
void Game::refreshReplayList() {}
bool Game::storeDownloadedReplay(const std::string&, const std::vector<std::uint8_t>&, std::string&) { return false; }

}  // namespace game
