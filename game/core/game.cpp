// The game object's construction and the runner's small questions.
#include "game/core/game.h"

#include <utility>

#include "engine/text/translate.h"
#include "game/town/island/island_file.h"

namespace game {

Game::Game() { worldGround.groundRender = std::make_unique<GroundRender>(); }

// Releases only memory: the GPU objects went with shutdown, while the context was still current.
Game::~Game() = default;

bool Game::wantsRelativeMouse() {
    if (screen != Screen::InRun || sim.simMode != SimMode::Running) return false;
    if (netSession.netMenuOpen || menus.chatOpen || houseBuild.on || menus.altarPanelOpen) return false;
    if (netSession.localSlot < 0 || netSession.localSlot >= kHeroSlots) return false;
    return frameState.heroCameras[netSession.localSlot].topView == 0;
}

bool Game::gameplayActive() { return screen == Screen::InRun && sim.simMode == SimMode::Running && !netSession.netMenuOpen; }

bool Game::stopSteps() { return netSession.stopStepping; }

// The game answers the pause key itself, so the runner never pauses on its own.
bool Game::handlesPause() { return true; }

bool Game::quitRequested() { return quitRequest; }

// The system may end the program without another frame: keep the progress and the island.
void Game::onSuspend() {
    progress.save();
    saveIslandIfDue(*this);
}

int Game::fpsLimit() { return noDrawing ? 240 : progress.settings.fpsLimit; }

std::string Game::takeScreenshotRequest() { return std::exchange(screenshotRequest, std::string()); }

const char* Game::translate(const char* text) { return engine::tr(text); }

std::uint8_t Game::worldStyle() const {
    if (sim.world.inTown) return 2;
    return sim.world.stage == 2 ? 1 : 0;
}

}  // namespace game
