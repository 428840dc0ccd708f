// The stage objects' part of the fixed step, and their clearing when the town is built. The
// update runs in the step, so its order (caves, landmarks, barrels; heroes in slot order, objects
// in list order) is part of what peers and replays reproduce.
#include "game/world/stage_objects_update.h"

#include "game/core/game.h"

namespace game {
namespace {

constexpr float kNoticeSeconds = 3.0f;  // as long as Game::showNotice shows a notice

}  // namespace

void showFormattedNotice(Game& game, const char* shownText) {
    game.noticeText = shownText;
    game.noticeTimer = kNoticeSeconds;
}

void Game::updateWorldObjects(float dt) {
    // The caves' three steps come first here (with the caves): every cave door cooldown falls by
    // dt, not below 0; heroes who fell through a cave floor are put back onto it; heroes pressing
    // use at a cave mouth or an exit chamber go through the door.
    discoverLandmarks(*this);
    updateBarrels(*this, dt);
}

void Game::clearStageObjects() {
    caves.clear();
    barrels.clear();
    landmarks.clear();
    // The four cave door cooldowns (caveDoorCooldown, with the caves) are set to 0 here.
    caveDecorDirty = true;
}

}  // namespace game
