/*
 * Packs a run into the bytes of its save file, reads them back, and works out what an abandoned
 * run is worth. The header block gives its own length at the front and the trailer has a fixed
 * size at the end, so the stream is whatever lies between them. The reader accepts a file only
 * when that gap matches the length stored in the trailer. It fetches the trailer's numbers by
 * their distance from the end, so the order of the writer's appends and the reader's offsets must
 * change together.
 */
#include "game/records/run_save_file.h"

#include <algorithm>
#include <cstring>

#include "game/records/byte_append.h"
#include "game/records/replay_files.h"
#include "game/records/run_setup_codec.h"
#include "game/records/run_time.h"

namespace game {
namespace {

// Lowest byte first: 01 02 00 00 gives 513. The caller must have made sure that four bytes are
// there.
std::uint32_t readU32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

}  // namespace

std::vector<std::uint8_t> buildRunSaveBytes(const RunSetup& setup, const std::vector<std::uint8_t>& stream,
                                            const RunSaveTrailer& trailer) {
    std::vector<std::uint8_t> bytes = writeRunSetup(setup);
    bytes.reserve(bytes.size() + stream.size() + kRunSaveTrailerBytes);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    // From the file's end, the tag starts at 32, the steps at 28, the hash at 24, the stream
    // length at 20, the levels at 16 and 12, the dog's experience at 8 and the closing 0 at 4.
    bytes.insert(bytes.end(), {'S', 'A', 'V', 'E'});
    appendU32(bytes, trailer.steps);
    appendU32(bytes, trailer.stateHash);
    appendU32(bytes, static_cast<std::uint32_t>(stream.size()));
    appendU32(bytes, static_cast<std::uint32_t>(trailer.heroLevel));
    appendU32(bytes, static_cast<std::uint32_t>(trailer.dogLevel));
    appendU32(bytes, static_cast<std::uint32_t>(trailer.dogXp));
    appendU32(bytes, 0);
    return bytes;
}

void parseRunSave(const std::vector<std::uint8_t>& bytes, const char* gameVersion, RunSave& save) {
    std::size_t consumed = 0;
    RunSetup setup;
    const bool headerRead = readRunSetup(bytes.data(), bytes.size(), setup, consumed);
    const std::size_t size = bytes.size();
    // The order matters: the sizes are unsigned, so the subtraction is only meaningful once
    // consumed is known to fit, and the tag and length may be read only once a whole trailer is
    // known to be there.
    const bool valid = headerRead && consumed <= size && size - consumed >= kRunSaveTrailerBytes &&
                       std::memcmp(bytes.data() + size - kRunSaveTrailerBytes, "SAVE", 4) == 0 &&
                       readU32(bytes.data() + size - 20) == size - consumed - kRunSaveTrailerBytes;
    if (!valid) {
        save.corrupt = true;
        return;
    }
    save.setup = setup;
    // The replay id later names the run's replay file (and its report): one outside the safe set
    // is not taken, and the run gets a new one when its replay is written.
    if (!isSafeReplayId(save.setup.replayId)) save.setup.replayId.clear();
    // An incompatible save still gets all its fields filled below; only a corrupt one returns
    // early.
    save.compatible = setup.version == gameVersion && setup.networkGame == 0;
    save.steps = readU32(bytes.data() + size - 28);
    save.stateHash = readU32(bytes.data() + size - 24);
    save.heroLevel = static_cast<std::int32_t>(readU32(bytes.data() + size - 16));
    save.dogLevel = static_cast<std::int32_t>(readU32(bytes.data() + size - 12));
    save.dogXp = static_cast<std::int32_t>(readU32(bytes.data() + size - 8));
    save.stream.assign(bytes.begin() + static_cast<std::ptrdiff_t>(consumed),
                       bytes.end() - static_cast<std::ptrdiff_t>(kRunSaveTrailerBytes));
}

std::int32_t abandonedRunXp(const RunSetup& setup) {
    const std::int64_t minutes = static_cast<std::int64_t>(boundedRunSeconds(setup.runTime) / 60.0f);
    // Stage 3 with 47 kills after 125 seconds gives 50 + 3 + 8 = 61.
    const std::int64_t xp = 25 * (std::int64_t{setup.stage} - 1) + std::int64_t{setup.kills} / 15 + 4 * minutes;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(xp, -1000000000, 1000000000));
}

}  // namespace game
