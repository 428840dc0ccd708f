// The self-playing test: its start from the command line and its per-frame driver.
#include <cstdint>
#include <random>

#include "game/core/game.h"
#include "game/core/hero_state.h"
#include "tools/autotest/autotest_state.h"

namespace game {

void Game::startAutotest(float seconds, bool headless, std::int32_t testId, std::uint32_t seed,
                         std::int32_t forcedWeapon) {
    autotest.active = 1;
    autotest.headless = headless ? 1 : 0;
    autotest.testId = testId;
    if (seed == 0) seed = std::random_device{}() + 7919u * std::uint32_t(testId);
    autotest.seed = seed;
    autotest.duration = seconds;
    autotest.testClock = 0.0f;
    autotest.phase = headless ? AutotestPhase::Playing : AutotestPhase::MenuTour;
    autotest.forcedWeapon = forcedWeapon >= 0 && forcedWeapon < kWeaponCount ? forcedWeapon : -1;
}

// Until the harness with its bot exists, a running autotest only ends the program when its time
// is up.
void Game::autotestFrame(float dt) {
    if (!autotest.active) return;
    autotest.testClock += dt;
    if (autotest.testClock >= autotest.duration) quitRequest = true;
}

}  // namespace game
