// The recorder: every run is recorded from its start, its header filled from how it started and
// its stream from the step's commands, card picks and joins, so that it can be played again,
// resumed from a run save or kept as a replay file.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>

#include "game/core/game.h"
#include "game/core/version.h"
#include "game/online/lockstep/command_codec.h"
#include "game/records/byte_append.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_stream.h"

namespace game {

// Holds a run's recording in the game's single ReplayRecorder, from start to replay file.
// startRecording empties it, takes the header from the live game and turns recording on; the
// record functions then append tagged records to one byte stream, and do nothing while recording
// is off. finishRecording takes the recording out, closes the stream with an end record, completes
// the header and hands both to saveReplayFile. Playback reads the records back strictly in order,
// so their layout and sequence must match what it expects.
bool recordingExcluded(const Game& game) {
    // startPlayback sets this before it begins the run, so a played run is excluded from its very
    // start.
    if (game.replays.replayPlayer.playing) return true;
    if (game.testSwitches.perfTest || game.testSwitches.deathTest || game.testSwitches.dummyTest ||
        game.testSwitches.islandTest)
        return true;
    if (game.testSwitches.autotest) {
        // The replay check records the run it then plays; the save and fountain tests resume
        // through the recorded stream.
        const bool keeps =
            game.testSwitches.replayTestMode || game.testSwitches.scenario == 2 || game.testSwitches.scenario == 3;
        if (!keeps) return true;
    }
    return false;
}

namespace {

// Tag, kind, then the value in four bytes: playDebugEdit reads the value two bytes after the tag.
void appendDebugEditRecord(std::vector<std::uint8_t>& stream, std::uint8_t kind, std::uint32_t value) {
    stream.push_back(replay_tag::kDebugEdit);
    stream.push_back(kind);
    appendU32(stream, value);
}

// The debug panel's switches stay set from run to run: the head of an offline recording says
// which of them differ from a fresh program's, so that playback starts the run under them.
void recordDebugSwitchesAtStart(Game& game) {
    const DebugSwitches now = currentDebugSwitches(game);
    const DebugSwitches fresh = defaultDebugSwitches();
    for (std::size_t i = 0; i < kDebugSwitchCount; ++i) {
        if (now[i] == fresh[i]) continue;
        // The switch at index 0 is written as edit 1 with the from-start bit added; playback masks
        // the bit off to get the edit back. Switches left out need no record, because playback
        // first sets all of them to the defaults.
        const auto kind = static_cast<std::uint8_t>((i + 1) | kDebugEditFromStart);
        appendDebugEditRecord(game.replays.replayRecorder.stream, kind, now[i]);
    }
}

}  // namespace

// Three equal commands in a row from slot 1 give one full record and two short ones of tag and
// slot. Playback repeats the slot's last full command for a short record, so lastInput must change
// only when a full one is written. hasLastInput keeps a slot's first command from matching a
// buffer that no command has filled. The slot is not checked here: the caller passes a valid one.
void appendCommandRecord(ReplayRecorder& recorder, int slot, const InputCommand& command) {
    std::vector<std::uint8_t> bytes;
    appendCommandBytes(bytes, command);
    std::uint8_t* last = recorder.lastInput[slot];
    if (recorder.hasLastInput[slot] && std::memcmp(last, bytes.data(), kCommandBytes) == 0) {
        recorder.stream.push_back(replay_tag::kSame);
        recorder.stream.push_back(static_cast<std::uint8_t>(slot));
        return;
    }
    recorder.stream.push_back(replay_tag::kInput);
    recorder.stream.push_back(static_cast<std::uint8_t>(slot));
    recorder.stream.insert(recorder.stream.end(), bytes.begin(), bytes.end());
    std::memcpy(last, bytes.data(), kCommandBytes);
    recorder.hasLastInput[slot] = true;
}

// Call it while the game is still in the run's final state: the end record holds that state's
// hash, which playback compares with its own at the same step count. The recorder is left fresh,
// so the steps are copied out before the reset.
FinishedRecording takeFinishedRecording(Game& game) {
    FinishedRecording out;
    ReplayRecorder& recorder = game.replays.replayRecorder;
    out.setup = std::move(recorder.setup);
    out.stream = std::move(recorder.stream);
    out.steps = recorder.stepCounter;
    recorder = ReplayRecorder{};

    out.stream.push_back(replay_tag::kEnd);
    appendU32(out.stream, out.steps);
    appendU32(out.stream, game.stateHash());
    return out;
}

// False for a run shorter than kReplayMinSteps, with the header left as it was. A null result
// becomes an empty id, which the list shows as abandoned.
bool completeReplaySetup(const Game& game, FinishedRecording& done, const char* resultId) {
    if (done.steps < kReplayMinSteps) return false;
    RunSetup& setup = done.setup;
    setup.result = resultId != nullptr ? resultId : "";
    setup.steps = done.steps;
    setup.stage = static_cast<std::uint16_t>(std::clamp(game.sim.world.stage, 0, 65535));
    setup.kills = static_cast<std::uint32_t>(std::max(0, game.sim.kills));
    setup.runTime = game.sim.runTime;
    return true;
}

void Game::startRecording() {
    // The reset comes before the exclusion test, so an excluded run cannot add to the previous
    // run's recording.
    replays.replayRecorder = ReplayRecorder{};
    if (recordingExcluded(*this)) return;

    RunSetup& setup = replays.replayRecorder.setup;
    setup.version = kGameVersion;
    setup.networkGame = netSession.netMode != NetMode::None ? 1 : 0;
    setup.seed = sim.runSeed;
    setup.startTime = static_cast<std::int64_t>(std::time(nullptr));
    if (online.state == online_state::LoggedIn) setup.nick = online.profile.nick;
    setup.replayId = telemetry.run.runKey;

    if (setup.networkGame != 0) {
        setup.netRunNumber = netSession.netRunId;
        setup.playerMask = netSession.playerMask;
        // A local slot of -1 is stored as 0, since the header needs a valid slot.
        setup.localPlayer = static_cast<std::uint8_t>(std::clamp(netSession.localSlot, 0, kHeroSlots - 1));
        for (int p = 0; p < kHeroSlots; ++p) {
            setup.heroClasses[p] = netSession.netClasses[p];
            setup.looks[p] = netSession.netLooks[p];
            std::memcpy(setup.talents[p], netSession.netTalents[p], sizeof(setup.talents[p]));
            setup.dogs[p] = netSession.netPets[p];
        }
        setup.startedInTown = 1;
    } else {
        std::uint8_t mask = 0;
        for (int p = 0; p < kHeroSlots; ++p) {
            // Bit p stands for slot p: heroes 0 and 1 joined give a mask of 3.
            if (sim.heroes[p].joined) mask = static_cast<std::uint8_t>(mask | (1u << p));
            setup.heroClasses[p] = sim.heroClasses[p];
        }
        setup.playerMask = mask;
        // Here looks is indexed by hero look, while the network branch fills it by player slot.
        // Talents and the dog go into slot 0 alone, where takeRunSetupIntoProgress reads them.
        for (int c = 0; c < Progress::kHeroLookCount; ++c) setup.looks[c] = progress.looks[static_cast<std::size_t>(c)];
        // The clamp keeps a level of 300 at 255 instead of letting the byte wrap to 44.
        for (int t = 0; t < Progress::kTalentCount; ++t)
            setup.talents[0][t] =
                static_cast<std::uint8_t>(std::clamp(progress.talents[static_cast<std::size_t>(t)], 0, 255));
        setup.dogs[0] = buildPetRecord();
        for (int c = 0; c < 4; ++c)
            if (sim.unlocks[c] != 0) setup.unlockMask |= 1u << c;
    }

    if (replays.replayRecorder.stream.capacity() < kReplayStreamReserve)
        replays.replayRecorder.stream.reserve(kReplayStreamReserve);
    replays.replayRecorder.recording = true;
    // These must be the first records: playback looks for from-start edits only at the head of the
    // stream. A network stream has to begin with a step record, so it gets none.
    if (setup.networkGame == 0) recordDebugSwitchesAtStart(*this);
}

// Call it once the slot's class is set: playback takes the class from this record before it spawns
// the hero.
void Game::recordHeroJoin(int slot) {
    if (!replays.replayRecorder.recording || replays.replayRecorder.setup.networkGame != 0) return;
    if (slot < 0 || slot >= kHeroSlots) return;
    std::vector<std::uint8_t>& stream = replays.replayRecorder.stream;
    stream.push_back(replay_tag::kJoin);
    stream.push_back(static_cast<std::uint8_t>(slot));
    stream.push_back(sim.heroClasses[slot]);
}

// Stores the position among the slot's open offers, not the card itself, so playback must have
// reached the same offers. An index above 255 would not fit the byte.
void Game::recordCardPick(int slot, int cardIndex) {
    if (!replays.replayRecorder.recording || replays.replayRecorder.setup.networkGame != 0) return;
    if (slot < 0 || slot >= kHeroSlots || cardIndex < 0 || cardIndex > 255) return;
    std::vector<std::uint8_t>& stream = replays.replayRecorder.stream;
    stream.push_back(replay_tag::kCardPick);
    stream.push_back(static_cast<std::uint8_t>(slot));
    stream.push_back(static_cast<std::uint8_t>(cardIndex));
}

// The kind goes in without the from-start bit, so playback makes the edit at this point of the
// stream and not before the run.
void recordDebugEdit(Game& game, DebugEdit edit, std::uint32_t value) {
    ReplayRecorder& recorder = game.replays.replayRecorder;
    if (!recorder.recording || recorder.setup.networkGame != 0) return;
    appendDebugEditRecord(recorder.stream, static_cast<std::uint8_t>(edit), value);
}

// A second call for the same run does nothing, as the first one empties the recorder even when the
// run is too short to keep.
void finishRecording(Game& game, const char* resultId) {
    if (!game.replays.replayRecorder.recording) return;
    FinishedRecording done = takeFinishedRecording(game);
    if (!completeReplaySetup(game, done, resultId)) return;

    // The save and fountain tests resume runs through their streams: they keep no replays.
    if (game.testSwitches.autotest && (game.testSwitches.scenario == 2 || game.testSwitches.scenario == 3)) return;
    // A run without an id still gets a file, under an id made up by saveReplayFile, but no upload
    // copy.
    saveReplayFile(game, done.setup, done.stream, !done.setup.replayId.empty());
}

}  // namespace game
