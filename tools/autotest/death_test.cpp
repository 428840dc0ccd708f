// The mass-death test: its start from the command line.
#include <algorithm>
#include <cstdint>

#include "game/core/game.h"
#include "tools/autotest/test_tools.h"

namespace game {

void TestTools::startDeathTest(std::int32_t enemyCount) {
    game.testSwitches.deathTest = true;
    deathTest.enemyCount = std::clamp(enemyCount, 50, 5000);
}

}  // namespace game
