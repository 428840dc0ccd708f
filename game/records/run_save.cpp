// The run save: when a run may be saved, writing it (every 30 s, on save and quit, at shutdown),
// reading it back for the title screen, and abandoning it for the experience it earned.
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/version.h"
#include "game/records/atomic_file.h"
#include "game/records/byte_append.h"
#include "game/records/progress_keys.h"
#include "game/records/records_helpers.h"
#include "game/records/run_save_file.h"
#include "game/records/run_time.h"
#include "game/records/user_file.h"

namespace game {
namespace {

constexpr std::uint64_t kAutosaveIntervalMs = 29999;  // saved when more than this has passed
constexpr std::uint32_t kShortestKeptRun = 899;       // an abandoned run above this is kept as a replay
constexpr std::int64_t kHeroXpCeiling = 1000000000;

std::int32_t clampToInt32(std::uint32_t value) {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(value, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::string runSavePath(const Game& game) {
    return userFolder() + (game.testSwitches.autotest ? "wyprawa_zapis_test.bin" : "wyprawa_zapis.bin");
}

bool Game::canSaveRun() const {
    if (screen != Screen::InRun || netSession.netMode != NetMode::None) return false;
    if (!runSaveState.runSavable || menus.runEnded) return false;
    if (!replays.replayRecorder.recording || replays.replayRecorder.setup.networkGame != 0) return false;
    if (replays.replayPlayer.playing || runSaveState.resuming) return false;
    if (sim.simMode == SimMode::RunOver) return false;
    if (sim.world.inTown && sim.world.stage < 1) return false;  // the town before the first stage
    // The autotest saves only in the tests that are about saving.
    if (testSwitches.autotest && testSwitches.scenario != 2 && testSwitches.scenario != 3) return false;
    return true;
}

bool Game::saveRun() {
    if (!canSaveRun()) return false;
    RunSetup setup = replays.replayRecorder.setup;
    setup.result = "zapis";
    setup.steps = replays.replayRecorder.stepCounter;
    setup.stage = static_cast<std::uint16_t>(std::clamp(sim.world.stage, 0, 65535));
    setup.kills = static_cast<std::uint32_t>(std::max(0, sim.kills));
    setup.runTime = sim.runTime;

    RunSaveTrailer trailer;
    trailer.steps = setup.steps;
    trailer.stateHash = stateHash();
    trailer.heroLevel = sim.heroes[0].level;
    const HeroState& local = sim.heroes[localPlayer(netSession.netMode, netSession.localSlot)];
    trailer.dogLevel = local.dog.active ? local.dog.level : -1;
    trailer.dogXp = local.dog.active ? local.dog.xp : 0;

    const std::string path = runSavePath(*this);
    if (!writeFileAtomically(path, buildRunSaveBytes(setup, replays.replayRecorder.stream, trailer))) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Zapis wyprawy: nie udalo sie zapisac %s", path.c_str());
        return false;
    }
    runSaveState.lastRunSaveMs = SDL_GetTicks();
    return true;
}

bool autosaveDue(std::uint64_t nowMs, std::uint64_t& lastSaveMs) {
    // 0 is "no save yet": the clock starts now (at 1 ms when now is still 0).
    if (lastSaveMs == 0) lastSaveMs = std::max<std::uint64_t>(nowMs, 1);
    return nowMs > lastSaveMs && nowMs - lastSaveMs > kAutosaveIntervalMs;
}

void Game::autosaveRun() {
    if (!canSaveRun()) return;
    const std::uint64_t now = SDL_GetTicks();
    if (autosaveDue(now, runSaveState.lastRunSaveMs)) {
        saveRun();
        // A failed save is tried again only after the next interval.
        runSaveState.lastRunSaveMs = now;
    }
}

bool Game::saveRunAndQuit() {
    if (!saveRun()) return false;
    const std::uint32_t steps = replays.replayRecorder.stepCounter;
    // The run goes on later from the save: no replay and no report for this part of it.
    replays.replayRecorder = ReplayRecorder{};
    telemetry.run = TelemetryRun{};
    menus.runEnded = true;
    runSaveState.runSavable = false;
    SDL_Log("Zapis wyprawy: etap %d, %.0f s, %u krokow", sim.world.stage, static_cast<double>(sim.runTime),
            static_cast<unsigned>(steps));
    setScreen(Screen::Title);
    return true;
}

void Game::loadRunSave() {
    runSaveState.runSave = RunSave{};
    const std::string path = runSavePath(*this);
    std::vector<std::uint8_t> bytes;
    std::uint64_t size = 0;
    const UserFileRead read = readUserFile(path, kRunSaveMaxBytes, bytes, size);
    if (read == UserFileRead::Unreadable) return;
    runSaveState.runSave.exists = true;
    if (read == UserFileRead::TooLarge) {
        // No run save is that large: the panel offers to abandon it, which removes the file.
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Zapis wyprawy: plik %s jest za duzy (%llu B, najwiecej %zu B)",
                    path.c_str(), static_cast<unsigned long long>(size), kRunSaveMaxBytes);
        runSaveState.runSave.corrupt = true;
        return;
    }
    parseRunSave(bytes, kGameVersion, runSaveState.runSave);
}

void Game::deleteRunSave() {
    SDL_RemovePath(runSavePath(*this).c_str());
    runSaveState.runSave = RunSave{};
}

void Game::abandonSavedRun() {
    if (!runSaveState.runSave.exists) return;
    const RunSave saved = runSaveState.runSave;
    deleteRunSave();
    if (saved.corrupt) {
        runSaveState.runSaveMessage = engine::tr("Uszkodzony zapis wyprawy został usunięty.");
        return;
    }

    const std::int32_t xp = abandonedRunXp(saved.setup);
    const std::int64_t heroXp = std::int64_t{progress.heroXp} + std::max(0, xp);
    progress.heroXp = static_cast<std::int32_t>(std::clamp<std::int64_t>(heroXp, 0, kHeroXpCeiling));
    progress.runs += 1;
    progress.bestTime = std::max(progress.bestTime, boundedRunSeconds(saved.setup.runTime));
    progress.bestStage = std::max<std::int32_t>(progress.bestStage, saved.setup.stage);
    progress.bestKills = std::max(progress.bestKills, clampToInt32(saved.setup.kills));

    if (saved.compatible) {
        // The trailer is not trusted: its dog is held to what "save.txt" itself allows.
        if (saved.dogLevel >= 0 && saved.dogLevel >= progress.petLevel) {
            progress.petLevel = std::clamp(saved.dogLevel, progress_keys::kDogLevelMin, progress_keys::kDogLevelMax);
            progress.petXp = std::max(0, saved.dogXp);
        }
        if (saved.steps > kShortestKeptRun) {
            RunSetup setup = saved.setup;
            setup.result = "przerwana";
            setup.replayId.clear();  // the replay file gets an id of its own
            std::vector<std::uint8_t> stream = saved.stream;
            stream.push_back('E');
            appendU32(stream, saved.steps);
            appendU32(stream, saved.stateHash);
            saveReplayFile(*this, setup, stream, false);
        }
    }

    progress.save();
    // The message counts what was granted: a run abandoned before its first stage earns nothing.
    char message[256];
    std::snprintf(message, sizeof message, engine::tr("Wyprawa porzucona: +%d doświadczenia postaci"), std::max(0, xp));
    runSaveState.runSaveMessage = message;
}

}  // namespace game
