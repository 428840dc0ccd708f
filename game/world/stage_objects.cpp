// The stage objects' part of the fixed step, and their clearing when the town is built. The
// update runs in the step, so its order (caves, landmarks, barrels; heroes in slot order, objects
// in list order) is part of what peers and replays reproduce.
#include "game/world/stage_objects_update.h"

#include "game/core/game.h"
#include "game/world/caves.h"

namespace game {
namespace {

constexpr float kNoticeSeconds = 3.0f;  // as long as Game::showNotice shows a notice

}  // namespace

void showFormattedNotice(Game& game, const char* shownText) {
    game.frameState.noticeText = shownText;
    game.frameState.noticeTimer = kNoticeSeconds;
}

void Game::updateWorldObjects(float dt) {
    // The caves' three steps first: door cooldowns, rescue from below the floor, the doors.
    updateCaves(*this, dt);
    discoverLandmarks(*this);
    updateBarrels(*this, dt);
}

void Game::clearStageObjects() {
    sim.world.caves.clear();
    sim.world.barrels.clear();
    sim.world.landmarks.clear();
    for (float& cooldown : sim.caveDoorCooldown) cooldown = 0.0f;
    sim.world.caveDecorDirty = true;
}

}  // namespace game
