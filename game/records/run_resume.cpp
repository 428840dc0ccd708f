// Continuing a saved run: the whole run is played again from its header and recorded commands,
// a bounded batch per frame, and at the saved step the state hash must equal the saved one. Then
// the stream goes back to the recorder and the run carries on as if it had never stopped.
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_timer.h>

#include <cstdio>
#include <utility>

#include "engine/text/translate.h"
#include "game/combat/combat_records.h"
#include "game/core/game.h"
#include "game/records/progress.h"
#include "game/records/records_helpers.h"

namespace game {

static void finishResume(Game& game);
static void failResume(Game& game, const std::string& reason);
namespace {

constexpr float kResumeStepSeconds = 1.0f / 60.0f;
constexpr std::uint64_t kResumeBatchNs = 28000000;  // wall time of re-simulation per frame
constexpr std::int32_t kResumeStallTicks = 600;     // ticks without progress before giving up
constexpr std::size_t kRecorderHeadroom = 1u << 20;

// The user's own progress comes back as it was before the re-simulation, with the settings as
// they are now; writing "save.txt" is on again unless a test runs.
void restoreUserProgress(Game& game) {
    const Settings settings = game.progress.settings;
    game.progress = game.replays.progressBackup;
    game.progress.settings = settings;
    setProgressSaveEnabled(!game.testSwitches.autotest);
}

void clearResumeState(Game& game) {
    game.runSaveState.resuming = false;
    game.runSaveState.resumeFrameGuard = false;
    game.runSaveState.resumeTargetSteps = 0;
    game.runSaveState.resumeExpectedHash = 0;
    game.runSaveState.resumeStallCount = 0;
}

// The re-simulation leaves no bodies or floating numbers of the past behind.
void clearResumeLeftovers(Game& game) {
    clearRagdollList(game.sim.ragdolls);
    game.frameState.floatingNumbers.clear();
}

}  // namespace

bool Game::resumeSavedRun() {
    if (!runSaveState.runSave.exists || runSaveState.runSave.corrupt || !runSaveState.runSave.compatible) return false;
    runSaveState.resuming = true;
    runSaveState.resumeFrameGuard = false;
    runSaveState.resumeTargetSteps = runSaveState.runSave.steps;
    runSaveState.resumeExpectedHash = runSaveState.runSave.stateHash;
    runSaveState.resumeStallCount = 0;
    if (!startPlayback(*this, runSaveState.runSave.setup, runSaveState.runSave.stream)) {
        clearResumeState(*this);
        return false;
    }
    // The report goes on as the same run.
    if (telemetry.run.open && !runSaveState.runSave.setup.replayId.empty()) {
        telemetry.run.runKey = runSaveState.runSave.setup.replayId;
        telemetry.run.startTime = runSaveState.runSave.setup.startTime;
    }
    SDL_Log("Zapis wyprawy: wznawiam (%u krokow, etap %d)", static_cast<unsigned>(runSaveState.resumeTargetSteps),
            static_cast<int>(runSaveState.runSave.setup.stage));
    if (runSaveState.resumeTargetSteps == 0) finishResume(*this);
    return true;
}

void Game::fastForwardResume() {
    if (runSaveState.resumeFrameGuard) return;
    runSaveState.resumeFrameGuard = true;

    const std::uint64_t start = SDL_GetTicksNS();
    while (replays.replayPlayer.playing && !replays.replayPlayer.ended) {
        if (replays.replayPlayer.stepCounter >= runSaveState.resumeTargetSteps) break;
        const std::uint32_t steps = replays.replayPlayer.stepCounter;
        const std::uint64_t position = replays.replayPlayer.readPosition;
        tick(kResumeStepSeconds);
        if (replays.replayPlayer.stepCounter == steps && replays.replayPlayer.readPosition == position) {
            if (++runSaveState.resumeStallCount > kResumeStallTicks) {
                failResume(*this, "stoi");
                return;
            }
        } else {
            runSaveState.resumeStallCount = 0;
        }
        if (SDL_GetTicksNS() - start > kResumeBatchNs) break;
    }

    clearResumeLeftovers(*this);
    if (!runSaveState.resuming) return;
    if (replays.replayPlayer.playing && !replays.replayPlayer.desynchronised) {
        const bool reached = replays.replayPlayer.stepCounter >= runSaveState.resumeTargetSteps;
        if (reached) {
            finishResume(*this);
            return;
        }
        if (!replays.replayPlayer.ended) return;  // the rest in the next frame
    }
    failResume(*this, replays.replayPlayer.desyncReason.empty() ? "koniec" : replays.replayPlayer.desyncReason);
}

static void finishResume(Game& game) {
    game.playReplayCommands();
    const std::uint32_t hash = game.stateHash();
    if (game.replays.replayPlayer.desynchronised ||
        game.replays.replayPlayer.readPosition != game.replays.replayPlayer.stream.size() ||
        hash != game.runSaveState.resumeExpectedHash) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "suma %08x zamiast %08x, pozycja %zu/%zu", hash,
                      game.runSaveState.resumeExpectedHash,
                      static_cast<std::size_t>(game.replays.replayPlayer.readPosition),
                      game.replays.replayPlayer.stream.size());
        failResume(game, reason);
        return;
    }

    // The recorder takes the run over where the save left it; every slot's next command is
    // recorded in full.
    game.replays.replayRecorder = ReplayRecorder{};
    game.replays.replayRecorder.recording = true;
    game.replays.replayRecorder.setup = game.replays.replayPlayer.setup;
    // A replay id refused as unsafe was cleared: the report keeps the key it has.
    if (game.telemetry.run.open && !game.replays.replayRecorder.setup.replayId.empty())
        game.telemetry.run.runKey = game.replays.replayRecorder.setup.replayId;
    game.replays.replayRecorder.stream = std::move(game.replays.replayPlayer.stream);
    game.replays.replayRecorder.stream.reserve(game.replays.replayRecorder.stream.size() + kRecorderHeadroom);
    game.replays.replayRecorder.stepCounter = game.replays.replayPlayer.stepCounter;

    // The debug panel's switches stay those of the run, which goes on under them: set by the
    // panel as much as if this program's panel had set them.
    if (currentDebugSwitches(game) != defaultDebugSwitches()) game.menus.debugSwitchesChanged = true;
    restoreUserProgress(game);
    game.replays.replayPlayer = ReplayPlayer{};

    clearResumeState(game);
    game.runSaveState.runSavable = true;
    game.runSaveState.lastRunSaveMs = SDL_GetTicks();
    clearResumeLeftovers(game);

    // The view starts on the heroes instead of sweeping to them across the map, and looks where
    // each player aimed last, so that the live input goes on from the saved run's aim.
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const HeroState& hero = game.sim.heroes[slot];
        game.frameState.heroCameras[slot].focus =
            hero.joined ? glm::vec3(hero.position.x, hero.height + 1.4f, hero.position.y) : glm::vec3(0.0f);
        if (hero.joined && game.replays.replayRecorder.stepCounter > 0)
            game.frameState.heroCameras[slot].yaw = game.sim.stepInputs[slot].aimAngle;
    }
    game.playMusicCategory(game.frameState.musicCategory, 1.5f);

    // The player takes over from the pause menu.
    if (!game.testSwitches.autotest && game.sim.simMode == SimMode::Running) {
        game.sim.pausedSimMode = game.sim.simMode;
        game.sim.simMode = SimMode::Paused;
        game.menus.menuIndex = 0;
    }

    game.showNotice("Wyprawa wznowiona");
    SDL_Log("Zapis wyprawy: wznowiona zgodnie (krok %u, suma %08x)",
            static_cast<unsigned>(game.replays.replayRecorder.stepCounter), hash);
    if (game.testSwitches.autotest)
        game.autotestLog("Zapis: wznowienie zgodne, krok %u, suma %08x",
                         static_cast<unsigned>(game.replays.replayRecorder.stepCounter), hash);
}

static void failResume(Game& game, const std::string& reason) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Zapis wyprawy: ROZJECHANY przy wznowieniu (%s)", reason.c_str());
    if (game.testSwitches.autotest) game.autotestLog("BLAD: wznowienie zapisu rozjechane (%s)", reason.c_str());

    restoreUserProgress(game);
    setDebugSwitches(game, game.replays.debugSwitchesBackup);
    for (int slot = 1; slot < kHeroSlots; ++slot) game.sim.heroes[slot].joined = false;
    game.replays.replayPlayer = ReplayPlayer{};
    game.replays.replayRecorder = ReplayRecorder{};
    game.telemetry.run = TelemetryRun{};

    clearResumeState(game);
    game.runSaveState.runSavable = false;
    game.runSaveState.runSave.compatible = false;  // abandoning writes no replay and leaves the dog as it is

    game.abandonSavedRun();
    const std::string message = engine::tr(
        "Zapis wyprawy nie zgadza się z grą (rozjechanie) i nie da się go wznowić. Wyprawa została porzucona, "
        "doświadczenie postaci za postęp przyznane.");
    game.setScreen(Screen::Title);
    game.runSaveState.runSaveMessage = message;
}

}  // namespace game
