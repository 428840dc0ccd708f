// The performance test: its start from the command line.
#include <algorithm>

#include "game/core/game.h"
#include "game/records/progress.h"

namespace game {

// A measuring run must not change the player's progress file.
void Game::startPerfTest(float secondsPerScene) {
    perfTest.on = 1;
    perfTest.secondsPerScene = std::clamp(secondsPerScene, 5.0f, 120.0f);
    setProgressSaveEnabled(false);
}

}  // namespace game
