// Playback: a recorded run is started again from its header and fed its stream through the
// ordinary fixed step. The user's own progress waits aside meanwhile, and nothing is saved or
// recorded. The first disagreement with the recording (a state hash, the end, a card, a missing
// command) stops the replay with a short reason; it is shown, never repaired.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include <SDL3/SDL_log.h>

#include "game/core/game.h"
#include "game/online/lockstep/command_codec.h"
#include "game/records/progress_keys.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_stream.h"

namespace game {

namespace {

void stopDesynchronised(ReplayPlayer& player, const char* reason) {
    player.ended = true;
    player.desynchronised = true;
    player.desyncReason = reason;
}

// The live progress takes what the played run started with: looks, talents and the dog of the
// recording player. Downloaded replays are other players' files, so every level is held to what
// the progress file itself allows.
void takeRunSetupIntoProgress(Progress& progress, const RunSetup& setup) {
    for (int c = 0; c < Progress::kHeroLookCount; ++c) progress.looks[static_cast<std::size_t>(c)] = setup.looks[c];
    for (int t = 0; t < Progress::kTalentCount; ++t)
        progress.talents[static_cast<std::size_t>(t)] =
            std::clamp<std::int32_t>(setup.talents[0][t], 0, progress_keys::kTalentMaxLevels[t]);
    const PetRecord& dog = setup.dogs[0];
    progress.petEnabled = dog.hasDog != 0;
    progress.petLevel = std::clamp<std::int32_t>(dog.level, progress_keys::kDogLevelMin, progress_keys::kDogLevelMax);
    progress.petXp = dog.xp;
    for (int i = 0; i < Progress::kDogSkillCount; ++i)
        progress.petSkills[static_cast<std::size_t>(i)] =
            std::clamp<std::int32_t>(dog.levels[i], 0, progress_keys::kDogSkillMaxLevels[i]);
    for (int part = 0; part < Progress::kDogPartCount; ++part) {
        progress.petLook[static_cast<std::size_t>(part)] = cleanPetColourChoice(part, dog.colour[part]);
        for (int c = 0; c < 3; ++c) progress.petRgb[static_cast<std::size_t>(part)][c] = dog.custom[part][c];
    }
    progress.petName = sanitizeName(dog.name);
}

// The end record: the replay ends here, in agreement when the step count and the state hash are
// those of the recording.
void readEndRecord(Game& game) {
    ReplayPlayer& player = game.replays.replayPlayer;
    const std::size_t at = static_cast<std::size_t>(player.readPosition);
    player.ended = true;
    const std::uint32_t steps = readU32(player.stream, at + 1);
    const std::uint32_t hash = readU32(player.stream, at + 5);
    if (steps != player.stepCounter || hash != game.stateHash()) stopDesynchronised(player, desync_reason::kEnd);
    SDL_Log("Powtorka: %s (%u krokow, w nagraniu %u)", player.desynchronised ? "ROZJECHANA" : "zgodna",
            player.stepCounter, steps);
}

// The steps of a hit-stop count but take no command, so a recording quit during one has its end
// record straight after the last command, ahead of the played steps by the rest of the hit-stop.
// While the next step to run is such a step and the end record counts further, the end is not
// reached yet: the step runs first. A played run that went another way is still found, at the
// record's hash or once its hit-stop is over before the recorded step count. A network stream has
// a record for every step, so its end always follows its last step.
bool endRecordAwaitsHitStopSteps(const Game& game) {
    const ReplayPlayer& player = game.replays.replayPlayer;
    if (player.setup.networkGame != 0) return false;
    const std::uint32_t steps = readU32(player.stream, static_cast<std::size_t>(player.readPosition) + 1);
    const SimMode next = game.sim.simMode == SimMode::Paused ? game.sim.pausedSimMode : game.sim.simMode;
    return steps > player.stepCounter && next == SimMode::Running && game.sim.hitStop > 0.0f;
}

// A 'G' record at the read position (the caller checked its size): the debug panel's edit made
// again. False, and the replay stops desynchronised, when it cannot be made: the recorded run made
// it, so the played one has gone another way.
bool playDebugEdit(Game& game) {
    ReplayPlayer& player = game.replays.replayPlayer;
    const std::size_t at = static_cast<std::size_t>(player.readPosition);
    const auto edit = static_cast<DebugEdit>(player.stream[at + 1] & ~kDebugEditFromStart);
    const std::uint32_t value = readU32(player.stream, at + 2);
    player.readPosition += kDebugEditRecordBytes;
    if (applyDebugEdit(game, edit, value)) return true;
    stopDesynchronised(player, desync_reason::kDebugEdit);
    return false;
}

// A local replay starts its run under the debug panel's switches of the recorded run: those of a
// fresh program, changed by the records at the head of the stream that held from its start.
void takeStartDebugSwitches(Game& game) {
    setDebugSwitches(game, defaultDebugSwitches());
    ReplayPlayer& player = game.replays.replayPlayer;
    while (player.stream.size() - player.readPosition >= kDebugEditRecordBytes &&
           player.stream[player.readPosition] == replay_tag::kDebugEdit &&
           (player.stream[player.readPosition + 1] & kDebugEditFromStart) != 0) {
        const auto edit = static_cast<DebugEdit>(player.stream[player.readPosition + 1] & ~kDebugEditFromStart);
        if (!isDebugSwitch(edit)) {
            stopDesynchronised(player, desync_reason::kDebugEdit);
            return;
        }
        if (!playDebugEdit(game)) return;
    }
}

}  // namespace

bool replayStreamRunsOut(const ReplayPlayer& player) {
    const std::size_t at = static_cast<std::size_t>(player.readPosition);
    if (at >= player.stream.size()) return true;
    return player.stream[at] == replay_tag::kEnd && player.stream.size() - at < kEndRecordBytes;
}

void endReplayCutShort(ReplayPlayer& player) {
    player.ended = true;
    player.cutShort = true;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Powtorka: urwana przed koncem nagrania (%u krokow, w nagraniu %u)",
                player.stepCounter, player.setup.steps);
}

void replayWaitsForMissingCard(Game& game) {
    ReplayPlayer& player = game.replays.replayPlayer;
    if (player.ended) return;
    if (replayStreamRunsOut(player)) {
        endReplayCutShort(player);
        return;
    }
    if (player.stream[player.readPosition] == replay_tag::kEnd) {
        player.ended = true;
        return;
    }
    stopDesynchronised(player, desync_reason::kCard);
}

void replayRunEnded(Game& game) {
    game.playReplayCommands();  // the end record is checked in this same step
    ReplayPlayer& player = game.replays.replayPlayer;
    if (player.ended) return;
    // The played run is over, so no hero takes a command any more: without an end record here the
    // replay would never end.
    if (replayStreamRunsOut(player)) {
        endReplayCutShort(player);
        return;
    }
    stopDesynchronised(player, desync_reason::kEnd);
    SDL_Log("Powtorka: ROZJECHANA (%u krokow, w nagraniu %u)", player.stepCounter, player.setup.steps);
}

bool startPlayback(Game& game, RunSetup setup, std::vector<std::uint8_t> stream) {
    if (game.netSession.netMode != NetMode::None) return false;

    game.replays.replayRecorder = ReplayRecorder{};
    game.replays.replayPlayer = ReplayPlayer{};
    game.replays.replayPlayer.setup = std::move(setup);
    game.replays.replayPlayer.stream = std::move(stream);
    game.replays.replayPlayer.playing = true;
    game.replays.replayPlayer.checkMode = game.replays.quitAfterReplay;

    game.replays.progressBackup = game.progress;
    game.replays.debugSwitchesBackup = currentDebugSwitches(game);
    setProgressSaveEnabled(false);

    const RunSetup& played = game.replays.replayPlayer.setup;
    if (played.networkGame != 0) {
        // A recorded network run plays through the lockstep session in replay mode: its players'
        // set-up goes into the session's slots and the run begins as it began for them.
        NetSession& session = game.netSession;
        for (int p = 0; p < kHeroSlots; ++p) {
            session.netClasses[p] = std::min<std::uint8_t>(played.heroClasses[p], 3);
            session.netLooks[p] = played.looks[p];
            std::copy(std::begin(played.talents[p]), std::end(played.talents[p]), session.netTalents[p]);
            session.netPets[p] = played.dogs[p];
            session.netSlots[p].used = (played.playerMask & (1u << p)) != 0;
        }
        session.playerMask = played.playerMask;
        session.localSlot = std::min<std::int32_t>(played.localPlayer, kHeroSlots - 1);
        session.netMode = NetMode::ReplayPlayback;
        game.beginNetRun(played.netRunNumber, played.seed);
        return true;
    }
    takeRunSetupIntoProgress(game.progress, played);
    takeStartDebugSwitches(game);

    // The menu classes and the seed request serve only the start of the played run; both are
    // put back at once, so the user's choices are untouched when playback ends.
    const std::uint8_t menuClasses[2] = {game.menus.menuHeroClass[0], game.menus.menuHeroClass[1]};
    const std::int32_t seedRequest = game.sim.requestedSeed;
    game.menus.menuHeroClass[0] = std::min<std::uint8_t>(played.heroClasses[0], 3);
    game.menus.menuHeroClass[1] = std::min<std::uint8_t>(played.heroClasses[1], 3);
    game.sim.requestedSeed = static_cast<std::int32_t>(played.seed);
    if (played.startedInTown != 0)
        game.startTownRun();
    else
        game.startRun();
    game.sim.requestedSeed = seedRequest;
    game.menus.menuHeroClass[0] = menuClasses[0];
    game.menus.menuHeroClass[1] = menuClasses[1];
    return true;
}

void Game::playReplayCommands() {
    ReplayPlayer& player = replays.replayPlayer;
    const bool network = player.setup.networkGame != 0;
    while (player.readPosition < player.stream.size()) {
        const std::vector<std::uint8_t>& stream = player.stream;
        const std::size_t at = static_cast<std::size_t>(player.readPosition);
        const std::size_t left = stream.size() - at;
        const std::uint8_t tag = stream[at];

        if (tag == replay_tag::kEnd) {
            if (left >= kEndRecordBytes && !player.ended && !endRecordAwaitsHitStopSteps(*this)) readEndRecord(*this);
            return;  // the read position stays on the end record
        }
        if (network) return;  // its steps are read by playNetReplayStep

        if (tag == replay_tag::kHouseEdit || tag == replay_tag::kDogTraining || tag == replay_tag::kIslandUpgrades ||
            tag == replay_tag::kHouse) {
            if (!applyIslandEvent(player.stream, player.readPosition)) {
                stopDesynchronised(player, desync_reason::kIsland);
                return;
            }
            continue;
        }

        if (tag == replay_tag::kDebugEdit) {
            if (left < kDebugEditRecordBytes || !playDebugEdit(*this)) return;
            continue;
        }

        if ((tag != replay_tag::kCardPick && tag != replay_tag::kJoin) || left < kEventRecordBytes) return;
        const int slot = std::min<int>(stream[at + 1], kHeroSlots - 1);
        const std::uint8_t value = stream[at + 2];
        player.readPosition += kEventRecordBytes;

        if (tag == replay_tag::kJoin) {
            sim.heroClasses[slot] = std::min<std::uint8_t>(value, 3);
            spawnHero(slot);
            continue;
        }
        LevelUpOffers& offers = sim.levelUp.levelUpOffers[slot];
        const int offered = std::min(offers.count, static_cast<std::int32_t>(std::size(offers.offers)));
        if (!offers.open || value >= offered) {
            stopDesynchronised(player, desync_reason::kCard);
            return;
        }
        applyLevelUpChoice(slot, &offers.offers[value]);
    }
}

bool Game::playNetReplayStep() {
    Game& game = *this;
    ReplayPlayer& player = game.replays.replayPlayer;
    if (player.ended || player.paused) return false;
    game.playReplayCommands();
    if (player.ended) return false;

    const std::vector<std::uint8_t>& stream = player.stream;
    std::size_t at = static_cast<std::size_t>(player.readPosition);
    if (at >= stream.size() || stream[at] != replay_tag::kNetStep) {
        stopDesynchronised(player, desync_reason::kNetStep);
        return false;
    }
    ++at;
    for (int p = 0; p < kHeroSlots; ++p) {
        if ((player.setup.playerMask & (1u << p)) == 0) continue;  // keeps its last command
        const std::size_t left = at < stream.size() ? stream.size() - at : 0;
        const bool slotRecord = left >= kSameRecordBytes &&
                                (stream[at] == replay_tag::kInput || stream[at] == replay_tag::kSame) &&
                                stream[at + 1] == p;
        if (!slotRecord) {
            player.readPosition = at;
            stopDesynchronised(player, desync_reason::kNetStep);
            return false;
        }
        if (stream[at] == replay_tag::kInput && left >= kInputRecordBytes) {
            std::memcpy(player.currentInput[p], &stream[at + 2], kCommandBytes);
            at += kInputRecordBytes;
        } else {
            at += kSameRecordBytes;
        }
        game.sim.stepInputs[p] = decodeCommandBytes(player.currentInput[p]);
    }
    player.readPosition = at;
    game.netSession.lockstepStep += 1;
    return true;
}

void Game::endPlayback() {
    if (!replays.replayPlayer.playing) return;
    ReplayPlayer& player = replays.replayPlayer;
    if (player.checkMode) {
        const char* verdict = player.desynchronised ? "ROZJECHANA"
                              : player.cutShort     ? "urwana"
                              : player.ended        ? "zgodna"
                                                    : "przerwana";
        const bool reason = !player.desyncReason.empty();
        SDL_Log("Powtorka: wynik testu: %s (krok %u z %u%s%s)", verdict, player.stepCounter, player.setup.steps,
                reason ? ", blad: " : "", reason ? player.desyncReason.c_str() : "");
    }
    player.playing = false;
    const bool quit = player.checkMode;
    if (netSession.netMode == NetMode::ReplayPlayback) leaveRoom(nullptr);

    // Settings changed during playback stay; the rest of the user's progress comes back.
    Settings settings = progress.settings;
    progress = replays.progressBackup;
    progress.settings = std::move(settings);
    setDebugSwitches(*this, replays.debugSwitchesBackup);
    for (int p = 1; p < kHeroSlots; ++p) sim.heroes[p].joined = false;
    setProgressSaveEnabled(!testSwitches.autotest);

    replays.replayPlayer = ReplayPlayer{};
    setScreen(Screen::Replays);
    refreshReplayList();
    if (quit) quitRequest = true;
}

}  // namespace game
