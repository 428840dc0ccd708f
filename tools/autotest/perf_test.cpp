// The performance test: its start from the command line.
#include <algorithm>

#include "game/core/game.h"
#include "game/records/progress.h"
#include "tools/autotest/test_tools.h"

namespace game {

// A measuring run must not change the player's progress file.
void TestTools::startPerfTest(float secondsPerScene) {
    game.testSwitches.perfTest = true;
    perfTest.secondsPerScene = std::clamp(secondsPerScene, 5.0f, 120.0f);
    setProgressSaveEnabled(false);
}

}  // namespace game
