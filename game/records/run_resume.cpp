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
    game.progress = game.progressBackup;
    game.progress.settings = settings;
    setProgressSaveEnabled(!game.testSwitches.autotest);
}

void clearResumeState(Game& game) {
    game.resuming = false;
    game.resumeFrameGuard = false;
    game.resumeTargetSteps = 0;
    game.resumeExpectedHash = 0;
    game.resumeStallCount = 0;
}

// The re-simulation leaves no bodies or floating numbers of the past behind.
void clearResumeLeftovers(Game& game) {
    clearRagdollList(game.ragdolls);
    game.floatingNumbers.clear();
}

}  // namespace

bool Game::resumeSavedRun() {
    if (!runSave.exists || runSave.corrupt || !runSave.compatible) return false;
    resuming = true;
    resumeFrameGuard = false;
    resumeTargetSteps = runSave.steps;
    resumeExpectedHash = runSave.stateHash;
    resumeStallCount = 0;
    if (!startPlayback(runSave.setup, runSave.stream)) {
        clearResumeState(*this);
        return false;
    }
    // The report goes on as the same run.
    if (telemetry.open && !runSave.setup.replayId.empty()) telemetry.runKey = runSave.setup.replayId;
    SDL_Log("Zapis wyprawy: wznawiam (%u krokow, etap %d)", static_cast<unsigned>(resumeTargetSteps),
            static_cast<int>(runSave.setup.stage));
    if (resumeTargetSteps == 0) finishResume();
    return true;
}

void Game::fastForwardResume() {
    if (resumeFrameGuard) return;
    resumeFrameGuard = true;

    const std::uint64_t start = SDL_GetTicksNS();
    while (replayPlayer.playing && !replayPlayer.ended) {
        if (replayPlayer.stepCounter >= resumeTargetSteps) break;
        const std::uint32_t steps = replayPlayer.stepCounter;
        const std::uint64_t position = replayPlayer.readPosition;
        tick(kResumeStepSeconds);
        if (replayPlayer.stepCounter == steps && replayPlayer.readPosition == position) {
            if (++resumeStallCount > kResumeStallTicks) {
                failResume("stoi");
                return;
            }
        } else {
            resumeStallCount = 0;
        }
        if (SDL_GetTicksNS() - start > kResumeBatchNs) break;
    }

    clearResumeLeftovers(*this);
    if (!resuming) return;
    if (replayPlayer.playing && !replayPlayer.desynchronised) {
        const bool reached = replayPlayer.stepCounter >= resumeTargetSteps;
        if (reached) {
            finishResume();
            return;
        }
        if (!replayPlayer.ended) return;  // the rest in the next frame
    }
    failResume(replayPlayer.desyncReason.empty() ? "koniec" : replayPlayer.desyncReason);
}

void Game::finishResume() {
    playReplayCommands();
    const std::uint32_t hash = stateHash();
    if (replayPlayer.desynchronised || replayPlayer.readPosition != replayPlayer.stream.size() ||
        hash != resumeExpectedHash) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "suma %08x zamiast %08x, pozycja %zu/%zu", hash, resumeExpectedHash,
                      static_cast<std::size_t>(replayPlayer.readPosition), replayPlayer.stream.size());
        failResume(reason);
        return;
    }

    // The recorder takes the run over where the save left it; every slot's next command is
    // recorded in full.
    replayRecorder = ReplayRecorder{};
    replayRecorder.recording = true;
    replayRecorder.setup = replayPlayer.setup;
    if (telemetry.open) telemetry.runKey = replayRecorder.setup.replayId;
    replayRecorder.stream = std::move(replayPlayer.stream);
    replayRecorder.stream.reserve(replayRecorder.stream.size() + kRecorderHeadroom);
    replayRecorder.stepCounter = replayPlayer.stepCounter;

    restoreUserProgress(*this);
    replayPlayer = ReplayPlayer{};

    clearResumeState(*this);
    runSavable = true;
    lastRunSaveMs = SDL_GetTicks();
    clearResumeLeftovers(*this);

    // The view starts on the heroes instead of sweeping to them across the map.
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const HeroState& hero = heroes[slot];
        heroCameras[slot].focus =
            hero.joined ? glm::vec3(hero.position.x, hero.height + 1.4f, hero.position.y) : glm::vec3(0.0f);
    }
    playMusicCategory(musicCategory, 1.5f);

    // The player takes over from the pause menu.
    if (!testSwitches.autotest && simMode == SimMode::Running) {
        pausedSimMode = simMode;
        simMode = SimMode::Paused;
        menuIndex = 0;
    }

    showNotice("Wyprawa wznowiona");
    SDL_Log("Zapis wyprawy: wznowiona zgodnie (krok %u, suma %08x)", static_cast<unsigned>(replayRecorder.stepCounter),
            hash);
    if (testSwitches.autotest)
        autotestLog("Zapis: wznowienie zgodne, krok %u, suma %08x", static_cast<unsigned>(replayRecorder.stepCounter),
                    hash);
}

void Game::failResume(const std::string& reason) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Zapis wyprawy: ROZJECHANY przy wznowieniu (%s)", reason.c_str());
    if (testSwitches.autotest) autotestLog("BLAD: wznowienie zapisu rozjechane (%s)", reason.c_str());

    restoreUserProgress(*this);
    for (int slot = 1; slot < kHeroSlots; ++slot) heroes[slot].joined = false;
    replayPlayer = ReplayPlayer{};
    replayRecorder = ReplayRecorder{};
    telemetry = TelemetryRun{};

    clearResumeState(*this);
    runSavable = false;
    runSave.compatible = false;  // abandoning writes no replay and leaves the dog as it is

    abandonSavedRun();
    const std::string message = engine::tr(
        "Zapis wyprawy nie zgadza się z grą (rozjechanie) i nie da się go wznowić. Wyprawa została porzucona, "
        "doświadczenie postaci za postęp przyznane.");
    setScreen(Screen::Title);
    runSaveMessage = message;
}

}  // namespace game
