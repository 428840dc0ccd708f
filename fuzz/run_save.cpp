// The run save file ("wyprawa_zapis.bin"): any bytes, read as the game reads its file, and the
// experience an abandoned run of that header earns. A save it accepts keeps exactly the stream its
// trailer announces, and the game's own writing of what it read reads back to the same save.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "game/core/version.h"
#include "game/records/run_save_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    game::RunSave save;
    save.exists = true;
    game::parseRunSave(bytes, game::kGameVersion, save);
    (void)game::abandonedRunXp(save.setup);
    if (save.corrupt) return 0;
    if (save.stream.size() + game::kRunSaveTrailerBytes > size) fuzzsupport::fail("run save: stream beyond the file");

    game::RunSaveTrailer trailer;
    trailer.steps = save.steps;
    trailer.stateHash = save.stateHash;
    trailer.heroLevel = save.heroLevel;
    trailer.dogLevel = save.dogLevel;
    trailer.dogXp = save.dogXp;
    const std::vector<std::uint8_t> written = game::buildRunSaveBytes(save.setup, save.stream, trailer);
    game::RunSave again;
    again.exists = true;
    game::parseRunSave(written, game::kGameVersion, again);
    if (again.corrupt || again.stream != save.stream || again.steps != save.steps || again.stateHash != save.stateHash ||
        again.heroLevel != save.heroLevel || again.dogLevel != save.dogLevel || again.dogXp != save.dogXp ||
        again.compatible != save.compatible)
        fuzzsupport::fail("run save: a written save reads back differently");
    return 0;
}
