#pragma once
// The run save file's layout: the run header block, the recorded stream and a 32-byte trailer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/records/replay_stream.h"
#include "game/records/run_save.h"
#include "game/records/run_setup.h"
#include "game/records/run_setup_codec.h"

namespace game {

inline constexpr std::size_t kRunSaveTrailerBytes = 32;
// The largest run save there can be: a full header, a stream at the recorder's limit, the trailer.
inline constexpr std::size_t kRunSaveMaxBytes =
    kRunSetupBlockMaxBytes + kReplayStreamLimit + kReplayStreamSlack + kRunSaveTrailerBytes;

// The trailer's numbers besides its tag, the stream length and the closing 0.
struct RunSaveTrailer {
    std::uint32_t steps = 0;
    std::uint32_t stateHash = 0;
    std::int32_t heroLevel = 1;
    std::int32_t dogLevel = -1;
    std::int32_t dogXp = 0;
};

// The whole file: header block, stream, "SAVE" trailer.
std::vector<std::uint8_t> buildRunSaveBytes(const RunSetup& setup, const std::vector<std::uint8_t>& stream,
                                            const RunSaveTrailer& trailer);

// Reads a file's bytes into save (which starts from defaults with exists set): a file whose
// header, tag or stream length does not fit is corrupt; one of another version or of a network
// game is not compatible.
void parseRunSave(const std::vector<std::uint8_t>& bytes, const char* gameVersion, RunSave& save);

// Whether the autosave is due at nowMs (ms since start): more than 29,999 ms after the last save.
// A last-save time of 0 (none yet) becomes now.
bool autosaveDue(std::uint64_t nowMs, std::uint64_t& lastSaveMs);

// The hero experience an abandoned run earns: 25 per stage past the first, one per 15 kills and
// four per whole minute. The header is not trusted: any run time counts as 0..1e6 s.
std::int32_t abandonedRunXp(const RunSetup& setup);

}  // namespace game
