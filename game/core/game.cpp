// The game object's construction and the runner's small questions.
#include "game/core/game.h"

#include <algorithm>
#include <random>
#include <utility>

#include "engine/runner/gl_api.h"
#include "engine/text/translate.h"

namespace game {

Game::Game() : groundRender(std::make_unique<GroundRender>()) {}

// Releases only memory: the GPU objects went with shutdown, while the context was still current.
Game::~Game() = default;

bool Game::wantsRelativeMouse() {
    if (screen != Screen::InRun || simMode != SimMode::Running) return false;
    if (netMenuOpen || chatOpen || buildMode || altarPanelOpen) return false;
    if (localSlot < 0 || localSlot >= kHeroSlots) return false;
    return heroCameras[localSlot].topView == 0;
}

bool Game::gameplayActive() { return screen == Screen::InRun && simMode == SimMode::Running && !netMenuOpen; }

bool Game::stopSteps() { return stopStepping; }

void Game::render(const engine::FrameInfo& frame) {
    renderTime += frame.dt;
    if (noDrawing) return;
    glClearColor(lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Game::drawUi(const engine::FrameInfo&) {}

void Game::drawDebugPanel(const engine::FrameInfo&) {}

// The game answers the pause key itself, so the runner never pauses on its own.
bool Game::handlesPause() { return true; }

bool Game::quitRequested() { return quitRequest; }

// The system may end the program without another frame: keep the progress.
void Game::onSuspend() { progress.save(); }

int Game::fpsLimit() { return noDrawing ? 240 : progress.settings.fpsLimit; }

std::string Game::takeScreenshotRequest() { return std::exchange(screenshotRequest, std::string()); }

const char* Game::translate(const char* text) { return engine::tr(text); }

std::uint8_t Game::worldStyle() const {
    if (inTown) return 2;
    return stage == 2 ? 1 : 0;
}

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

void Game::startDeathTest(std::int32_t enemyCount) {
    deathTestOn = true;
    deathTest.enemyCount = std::clamp(enemyCount, 50, 5000);
}

void Game::startPerfTest(float secondsPerScene) {
    perfTest.on = 1;
    perfTest.secondsPerScene = std::clamp(secondsPerScene, 5.0f, 120.0f);
    setProgressSaveEnabled(false);
}

}  // namespace game
