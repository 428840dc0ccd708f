#pragma once
// The replay stream: the tags of its records, its limits, and the small helpers that the
// recorder, the playback and the run save share. A stream is a run's whole input after its
// header; with a deterministic step it is all a replay or a resumed run needs.
//
// Records (numbers little-endian, slot 0..3, command = the 6-byte command form):
//   'T'                      start of a network step; one 'I'/'D' per slot of the mask follows
//   'I' slot command         the slot's command changed (or is the first one)
//   'D' slot                 the slot's command equals its last 'I'
//   'H' hash32               state hash before the step, every 300th step
//   'P' slot card            a level-up card picked (offline)
//   'J' slot class           a hero joined after the start (offline)
//   'E' steps32 hash32       the end of the recording
//   'U' 'S' 'W' 'B' ...      island records, read by the island code
//   'G' kind value32         a debug panel edit (offline); kind with 0x80: a switch that held
//                            from the run's start, at the head of the stream
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/debug_edits.h"
#include "game/core/input_command.h"
#include "game/records/replay_state.h"
#include "game/records/run_setup.h"

namespace game {

class Game;

namespace replay_tag {
inline constexpr std::uint8_t kNetStep = 'T';
inline constexpr std::uint8_t kInput = 'I';
inline constexpr std::uint8_t kSame = 'D';
inline constexpr std::uint8_t kHash = 'H';
inline constexpr std::uint8_t kCardPick = 'P';
inline constexpr std::uint8_t kJoin = 'J';
inline constexpr std::uint8_t kEnd = 'E';
inline constexpr std::uint8_t kIslandUpgrades = 'U';
inline constexpr std::uint8_t kDogTraining = 'S';
inline constexpr std::uint8_t kHouse = 'W';
inline constexpr std::uint8_t kHouseEdit = 'B';
inline constexpr std::uint8_t kDebugEdit = 'G';
}  // namespace replay_tag

inline constexpr std::size_t kInputRecordBytes = 2 + kCommandBytes;  // 'I', slot, command
inline constexpr std::size_t kSameRecordBytes = 2;                   // 'D', slot
inline constexpr std::size_t kHashRecordBytes = 5;                   // 'H', hash
inline constexpr std::size_t kEventRecordBytes = 3;                  // 'P' or 'J', slot, value
inline constexpr std::size_t kEndRecordBytes = 9;                    // 'E', steps, hash
inline constexpr std::size_t kDebugEditRecordBytes = 6;              // 'G', kind, value
inline constexpr std::uint8_t kDebugEditFromStart = 0x80;            // in a 'G' record's kind

inline constexpr std::uint32_t kReplayHashInterval = 300;     // steps between 'H' records
inline constexpr std::size_t kReplayStreamReserve = 1048576;  // 1 MiB, enough for ordinary runs
inline constexpr std::size_t kReplayStreamLimit = 16777216;   // 16 MiB: recording stops beyond
inline constexpr std::uint32_t kReplayMinSteps = 900;         // shorter runs are not kept
// What a recorded stream may hold beyond the limit: the records of the step in which it was last
// checked, and the end record.
inline constexpr std::size_t kReplayStreamSlack = 65536;

// What playback ended on when it disagreed with the recording.
namespace desync_reason {
inline constexpr const char* kHash = "suma";
inline constexpr const char* kEnd = "koniec";
inline constexpr const char* kCard = "karta";
inline constexpr const char* kIsland = "dom";
inline constexpr const char* kNetStep = "krok";
inline constexpr const char* kCommand = "komenda";
inline constexpr const char* kDebugEdit = "panel";
}  // namespace desync_reason

// No movement, aim 0, no buttons, no extra: the command of a hero that has not joined.
inline InputCommand neutralCommand() { return InputCommand{}; }

// A little-endian 32-bit value at bytes[at]; the caller checks that four bytes are there.
inline std::uint32_t readU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The recorder's contents taken out when a recording ends: its header (not yet completed with
// the outcome) and its stream, closed with the 'E' record.
struct FinishedRecording {
    RunSetup setup;
    std::vector<std::uint8_t> stream;
    std::uint32_t steps = 0;
};

// Whether this run is not to be recorded: a replay plays, or a test mode runs that records
// nothing (the performance, mass-death and training-dummy tests, and the autotest other than
// its replay check, save test and fountain test).
bool recordingExcluded(const Game& game);

// Ends the recording without writing anything: the recorder is reset and its contents come back
// closed with 'E', the step count and the current state hash.
FinishedRecording takeFinishedRecording(Game& game);

// Completes a finished recording's header with the run's outcome (result id, steps, stage,
// kills, run clock); false, leaving it as it was, for a run too short to keep as a replay.
bool completeReplaySetup(const Game& game, FinishedRecording& done, const char* resultId);

// Ends the recording and keeps it as a replay file with that result id when it is long enough
// (and no save or fountain test runs); nothing while nothing is recorded.
void finishRecording(Game& game, const char* resultId);

// Whether the played stream runs out at the read position: it is exhausted, or only a cut-off end
// record is left.
bool replayStreamRunsOut(const ReplayPlayer& player);
// Ends playback because the stream ran out before its end record (its own verdict, not agreement).
void endReplayCutShort(ReplayPlayer& player);

// The played run has ended (every hero down, or won): the end record must follow. Without one the
// replay ends here, cut short when the stream runs out, desynchronised ("koniec") when the
// recording goes on.
void replayRunEnded(Game& game);

// A local replay whose step waits on an open level-up choice with no pick left before the next
// step: it ends there, desynchronised ("karta") unless the recording itself ends at that point.
void replayWaitsForMissingCard(Game& game);

// An offline recording takes an edit the debug panel made: a 'G' record between the steps, where
// playback makes the edit again.
void recordDebugEdit(Game& game, DebugEdit edit, std::uint32_t value);

// Appends a slot's command record: 'D' when the 6 bytes equal the slot's last 'I', else 'I' with
// the bytes, which become the slot's last input.
void appendCommandRecord(ReplayRecorder& recorder, int slot, const InputCommand& command);

}  // namespace game
