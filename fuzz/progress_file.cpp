// "save.txt": any text read into the progress record. Reading never fails, and the record it
// leaves is one the game writes back and reads again to the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "game/records/progress.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    game::setProgressSaveEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::Progress progress;
    progress.applyText(text);
    (void)progress.heroLevel();

    // What the game writes for a record it read, it reads back to the same text.
    const std::string written = progress.toText();
    game::Progress again;
    again.applyText(written);
    if (again.toText() != written) fuzzsupport::fail("save.txt: a written record reads back differently");
    return 0;
}
