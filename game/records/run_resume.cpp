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

namespace game {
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
    if (!startPlayback(runSaveState.runSave.setup, runSaveState.runSave.stream)) {
        clearResumeState(*this);
        return false;
    }
    // The report goes on as the same run.
    if (telemetry.open && !runSaveState.runSave.setup.replayId.empty()) telemetry.runKey = runSaveState.runSave.setup.replayId;
    SDL_Log("Zapis wyprawy: wznawiam (%u krokow, etap %d)", static_cast<unsigned>(runSaveState.resumeTargetSteps),
            static_cast<int>(runSaveState.runSave.setup.stage));
    if (runSaveState.resumeTargetSteps == 0) finishResume();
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
                failResume("stoi");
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
            finishResume();
            return;
        }
        if (!replays.replayPlayer.ended) return;  // the rest in the next frame
    }
    failResume(replays.replayPlayer.desyncReason.empty() ? "koniec" : replays.replayPlayer.desyncReason);
}

void Game::finishResume() {
    playReplayCommands();
    const std::uint32_t hash = stateHash();
    if (replays.replayPlayer.desynchronised || replays.replayPlayer.readPosition != replays.replayPlayer.stream.size() ||
        hash != runSaveState.resumeExpectedHash) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "suma %08x zamiast %08x, pozycja %zu/%zu", hash, runSaveState.resumeExpectedHash,
                      static_cast<std::size_t>(replays.replayPlayer.readPosition), replays.replayPlayer.stream.size());
        failResume(reason);
        return;
    }

    // The recorder takes the run over where the save left it; every slot's next command is
    // recorded in full.
    replays.replayRecorder = ReplayRecorder{};
    replays.replayRecorder.recording = true;
    replays.replayRecorder.setup = replays.replayPlayer.setup;
    if (telemetry.open) telemetry.runKey = replays.replayRecorder.setup.replayId;
    replays.replayRecorder.stream = std::move(replays.replayPlayer.stream);
    replays.replayRecorder.stream.reserve(replays.replayRecorder.stream.size() + kRecorderHeadroom);
    replays.replayRecorder.stepCounter = replays.replayPlayer.stepCounter;

    restoreUserProgress(*this);
    replays.replayPlayer = ReplayPlayer{};

    clearResumeState(*this);
    runSaveState.runSavable = true;
    runSaveState.lastRunSaveMs = SDL_GetTicks();
    clearResumeLeftovers(*this);

    // The view starts on the heroes instead of sweeping to them across the map, and looks where
    // each player aimed last, so that the live input goes on from the saved run's aim.
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const HeroState& hero = sim.heroes[slot];
        frameState.heroCameras[slot].focus =
            hero.joined ? glm::vec3(hero.position.x, hero.height + 1.4f, hero.position.y) : glm::vec3(0.0f);
        if (hero.joined && replays.replayRecorder.stepCounter > 0) frameState.heroCameras[slot].yaw = sim.stepInputs[slot].aimAngle;
    }
    playMusicCategory(frameState.musicCategory, 1.5f);

    // The player takes over from the pause menu.
    if (!testSwitches.autotest && sim.simMode == SimMode::Running) {
        sim.pausedSimMode = sim.simMode;
        sim.simMode = SimMode::Paused;
        menus.menuIndex = 0;
    }

    showNotice("Wyprawa wznowiona");
    SDL_Log("Zapis wyprawy: wznowiona zgodnie (krok %u, suma %08x)", static_cast<unsigned>(replays.replayRecorder.stepCounter),
            hash);
    if (testSwitches.autotest)
        autotestLog("Zapis: wznowienie zgodne, krok %u, suma %08x", static_cast<unsigned>(replays.replayRecorder.stepCounter),
                    hash);
}

void Game::failResume(const std::string& reason) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Zapis wyprawy: ROZJECHANY przy wznowieniu (%s)", reason.c_str());
    if (testSwitches.autotest) autotestLog("BLAD: wznowienie zapisu rozjechane (%s)", reason.c_str());

    restoreUserProgress(*this);
    for (int slot = 1; slot < kHeroSlots; ++slot) sim.heroes[slot].joined = false;
    replays.replayPlayer = ReplayPlayer{};
    replays.replayRecorder = ReplayRecorder{};
    telemetry = TelemetryRun{};

    clearResumeState(*this);
    runSaveState.runSavable = false;
    runSaveState.runSave.compatible = false;  // abandoning writes no replay and leaves the dog as it is

    abandonSavedRun();
    const std::string message = engine::tr(
        "Zapis wyprawy nie zgadza się z grą (rozjechanie) i nie da się go wznowić. Wyprawa została porzucona, "
        "doświadczenie postaci za postęp przyznane.");
    setScreen(Screen::Title);
    runSaveState.runSaveMessage = message;
}

}  // namespace game
