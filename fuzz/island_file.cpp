// The island file: any bytes fed to the line reader in any pieces. The record it leaves is written
// back by the game and reads again to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "game/records/progress.h"
#include "game/town/island/island_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    game::setProgressSaveEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte cuts the rest into reads of 1 to 256 bytes, as a file may arrive.
    if (size == 0) return 0;
    const std::size_t step = std::size_t{data[0]} + 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    game::Island island;
    game::IslandLineReader reader(island);
    for (std::size_t at = 0; at < text.size(); at += step) reader.feed(text.substr(at, step));
    reader.finish();

    const std::string written = game::islandFileText(island);
    game::Island again;
    game::IslandLineReader second(again);
    second.feed(written);
    second.finish();
    if (game::islandFileText(again) != written) fuzzsupport::fail("island file: a written record reads back differently");
    return 0;
}
