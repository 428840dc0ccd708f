// Temporary empty bodies of the run header block, replay files and replay screens; the engineer
// building them deletes this file.
#include "game/core/game.h"
#include "game/records/run_setup_codec.h"

namespace game {

std::vector<std::uint8_t> writeRunSetup(const RunSetup&) { return {}; }
bool readRunSetup(const std::uint8_t*, std::size_t, RunSetup&, std::size_t& consumed) {
    consumed = 0;
    return false;
}
void Game::saveReplayFile(const RunSetup&, const std::vector<std::uint8_t>&, bool) {}
bool Game::openReplay(const std::string&) { return false; }
void Game::refreshReplayList() {}
bool Game::storeDownloadedReplay(const std::string&, const std::vector<std::uint8_t>&, std::string&) { return false; }

}  // namespace game
