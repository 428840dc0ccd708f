#include "game/core/game.h"

#include "engine/runner/gl_api.h"
#include "engine/text/translate.h"

namespace game {

bool Game::init() {
    initAudio();
    return true;
}

void Game::shutdown() {
    audio.shutdown();
    // GPU objects go while the context is still current.
    releaseLookAssets();
    releaseWorldDrawing();
}

void Game::frameUpdate(engine::Input&, float) { audio.update(); }

bool Game::wantsRelativeMouse() { return false; }

bool Game::gameplayActive() { return false; }

void Game::fixedStep(float step, engine::Input&) {
    if (!autotestActive) return;
    autotestElapsed += step;
    if (autotestElapsed >= autotestSeconds) quit = true;
}

bool Game::stopSteps() { return false; }

void Game::render(const engine::FrameInfo&) {
    glClearColor(0.07f, 0.09f, 0.14f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Game::drawUi(const engine::FrameInfo&) {}

void Game::drawDebugPanel(const engine::FrameInfo&) {}

bool Game::handlesPause() { return false; }

bool Game::quitRequested() { return quit; }

void Game::onSuspend() {}

int Game::fpsLimit() { return 0; }

std::string Game::takeScreenshotRequest() { return {}; }

const char* Game::translate(const char* text) { return engine::tr(text); }

void Game::startAutotest(float seconds, bool, std::int32_t, std::uint32_t, std::int32_t) {
    autotestActive = true;
    autotestSeconds = seconds;
    autotestElapsed = 0.0;
}

}  // namespace game
