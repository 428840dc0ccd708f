// The mass-death test: its start from the command line.
#include <algorithm>
#include <cstdint>

#include "game/core/game.h"

namespace game {

void Game::startDeathTest(std::int32_t enemyCount) {
    deathTestOn = true;
    deathTest.enemyCount = std::clamp(enemyCount, 50, 5000);
}

}  // namespace game
