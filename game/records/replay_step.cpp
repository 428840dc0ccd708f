// The replay's part of every simulated step: the recorder writes the step's records and the
// periodic state hash, the playback checks that hash and reads each hero's recorded command, and
// the recorder takes the commands the step gathered. Reading a command only hands it to the step:
// what the cameras show is the view's business.
#include <cstring>
#include <vector>

#include <SDL3/SDL_log.h>

#include "game/records/replay_step.h"

#include "game/core/game.h"
#include "game/online/lockstep/command_codec.h"
#include "game/records/byte_append.h"
#include "game/records/replay_stream.h"

namespace game {
namespace {

void recordStep(Game& game) {
    ReplayRecorder& recorder = game.replays.replayRecorder;
    if (recorder.setup.networkGame != 0) {
        recorder.stream.push_back(replay_tag::kNetStep);
        for (int p = 0; p < kHeroSlots; ++p)
            if (recorder.setup.playerMask & (1u << p)) appendCommandRecord(recorder, p, game.sim.stepInputs[p]);
    }
    recorder.stepCounter += 1;
    if (recorder.stepCounter % kReplayHashInterval == 0) {
        recorder.stream.push_back(replay_tag::kHash);
        appendU32(recorder.stream, game.stateHash());
    }
    if (recorder.stream.size() > kReplayStreamLimit) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Powtorka: za dluga, nagrywanie przerwane");
        recorder = ReplayRecorder{};
    }
}

void checkHash(Game& game) {
    ReplayPlayer& player = game.replays.replayPlayer;
    player.stepCounter += 1;
    if (player.stepCounter % kReplayHashInterval != 0) return;
    const std::vector<std::uint8_t>& stream = player.stream;
    const std::size_t at = static_cast<std::size_t>(player.readPosition);
    // A missing hash record is no error: the stream goes on with the step's commands.
    if (at >= stream.size() || stream.size() - at < kHashRecordBytes || stream[at] != replay_tag::kHash) return;
    const std::uint32_t recorded = readU32(stream, at + 1);
    player.readPosition += kHashRecordBytes;
    if (recorded != game.stateHash() && !player.desynchronised) {
        player.ended = true;
        player.desynchronised = true;
        player.desyncReason = desync_reason::kHash;
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Powtorka: ROZJECHANA w kroku %u", player.stepCounter);
    }
}

}  // namespace

InputCommand replayedCommand(Game& game, int slot) {
    ReplayPlayer& player = game.replays.replayPlayer;
    const std::vector<std::uint8_t>& stream = player.stream;
    const std::size_t at = static_cast<std::size_t>(player.readPosition);
    const bool inside = at < stream.size();
    const std::size_t left = inside ? stream.size() - at : 0;
    if (left >= kSameRecordBytes && (stream[at] == replay_tag::kInput || stream[at] == replay_tag::kSame) &&
        stream[at + 1] == slot) {
        if (stream[at] == replay_tag::kInput && left >= kInputRecordBytes) {
            std::memcpy(player.currentInput[slot], &stream[at + 2], kCommandBytes);
            player.readPosition += kInputRecordBytes;
        } else {
            player.readPosition += kSameRecordBytes;
        }
        return decodeCommandBytes(player.currentInput[slot]);
    }
    if (!player.ended) {
        // The recording stops here: where the stream runs out before its end record the replay
        // is cut short, at the end record it simply ends, anywhere else the stream lacks this
        // hero's command.
        if (replayStreamRunsOut(player)) {
            endReplayCutShort(player);
        } else {
            player.ended = true;
            if (stream[at] != replay_tag::kEnd) {
                player.desynchronised = true;
                player.desyncReason = desync_reason::kCommand;
            }
        }
    }
    return neutralCommand();
}

void Game::replayTick() {
    if (replays.replayRecorder.recording) recordStep(*this);
    if (replays.replayPlayer.playing) checkHash(*this);
}

void recordStepCommands(Game& game) {
    ReplayRecorder& recorder = game.replays.replayRecorder;
    if (!recorder.recording || recorder.setup.networkGame != 0) return;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        if (game.sim.heroes[slot].joined) appendCommandRecord(recorder, slot, game.sim.stepInputs[slot]);
    }
}

}  // namespace game
