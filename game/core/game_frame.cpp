// Once per rendered frame, before that frame's fixed steps: the frame-rate work of the game and
// the latches that carry button presses into the next step.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/records/replay_stream.h"
#include "game/town/island/island_file.h"
#include "game/world/caves.h"

namespace game {
namespace {

// The game keeps the leading block of the input record, `valid` through `touchButtons`.
constexpr std::size_t kInputBlockBytes = offsetof(engine::Input, pads);
static_assert(std::is_trivially_copyable_v<engine::Input>, "the input record is copied bytewise");

// Typing into the chat must not move or act; pause, F1 and F12 keep working.
void clearForChat(engine::Input& in) {
    in.valid = false;
    in.move = glm::vec2(0.0f);
    in.lookYaw = 0.0f;
    in.lookPitch = 0.0f;
    in.jumpHeld = false;
    in.slideHeld = false;
    clearPresses(in);
}

// A screen of the run that is up as the frame begins (the pause menu, the level-up cards, the
// run's end) owns the frame's presses: none of them is latched for the hero or turns its view.
bool runScreenUp(const Game& game) {
    return game.screen == Screen::InRun &&
           (game.sim.simMode != SimMode::Running || game.netSession.netMenuOpen);
}

}  // namespace

void Game::frameUpdate(engine::Input& input, float dt) {
    std::memcpy(static_cast<void*>(&commandLatch.input), static_cast<const void*>(&input), kInputBlockBytes);
    commandLatch.pressesTaken = false;
    pumpChat(dt);
    if (menus.chatOpen) clearForChat(commandLatch.input);
    // The fountain panel takes its keys before the frame's presses are latched for the step.
    fountainPanelInput(*this);
    houseBuildInput(*this, dt);
    toggleAltarPanel();

    audio.update();
    advanceCaveFade(*this, dt);

    // A resume re-simulates one batch per frame at most.
    if (runSaveState.resuming) runSaveState.resumeFrameGuard = false;

    // Leaving play ends the recording as an aborted run.
    if (replays.replayRecorder.recording && screen != Screen::InRun) finishRecording(*this, "przerwana");
    autosaveRun();
    // What the last frame's steps and the builder changed on the island reaches its file here.
    saveIslandIfDue(*this);
    if (replays.replayPlayer.playing &&
        (replays.replayPlayer.exitRequested || (replays.replayPlayer.checkMode && replays.replayPlayer.ended)))
        endPlayback();

    updateOnline(dt);
    telemetry.frame(dt);
    // Without a window nothing is drawn, but the delays measured on the render clock (the room's
    // next run after a run ends) must still pass.
    if (netSession.realTimeClock) frameState.renderTime += dt;
    syncTownPlayers(dt);
    updateNet(dt);
    if (netSession.stopStepping) netSession.netStallTime += dt;
    if ((netSession.netMode == NetMode::Host || netSession.netMode == NetMode::Client) && screen == Screen::InRun) {
        netSession.sessionTime += dt;
        updateNetStats(dt);
    }

    // Presses are latched until a step takes them, so a press in a frame without a step is kept.
    const int p = localPlayer(netSession.netMode, netSession.localSlot);
    if (!runScreenUp(*this)) {
        if (commandLatch.input.jumpPressed) commandLatch.jumpPressed[p] = 1;
        if (commandLatch.input.use) commandLatch.usePressed[p] = 1;
        if (commandLatch.input.ability) commandLatch.abilityPressed[p] = 1;
        if (commandLatch.input.view && screen == Screen::InRun)
            frameState.heroCameras[p].topView = frameState.heroCameras[p].topView ? 0 : 1;
    }

    if (sim.simMode == SimMode::Running && screen == Screen::InRun && !replays.replayPlayer.playing) {
        const float s = progress.settings.mouseSensitivity;
        HeroCamera& camera = frameState.heroCameras[p];
        camera.yaw += s * commandLatch.input.lookYaw;
        camera.pitch = std::clamp(camera.pitch + s * commandLatch.input.lookPitch, -0.15f, 1.35f);
        portalCameraAssist(p, commandLatch.input.lookYaw != 0.0f || commandLatch.input.lookPitch != 0.0f, dt);
    }

    if (testHooks.frame) testHooks.frame(dt);

    // The updater's automatic check runs only on the title screen; once its installer has
    // started, the game saves and quits so that it can be replaced.
    updater.pollAutoCheck(screen == Screen::Title);
    if (updater.shouldQuit() && !quitRequest) {
        progress.save();
        quitRequest = true;
    }

    // Last: the music the steps (or a run started just above) asked for is read and switched
    // here, so that loading a track never lengthens a step.
    serveMusicRequests(*this);
}

}  // namespace game
