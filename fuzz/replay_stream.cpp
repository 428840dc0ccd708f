// The replay stream's records on a valid header of this version: a local run or a network run of
// two players, begun in the town, its stream any bytes, played for up to two seconds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/core/version.h"
#include "game/records/progress.h"
#include "game/records/run_setup_codec.h"
#include "replay_run.h"

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = fuzzsupport::prepareProcess() + "/powtorka_fuzz.qvr";
    game::setProgressSaveEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    game::RunSetup setup;
    setup.version = game::kGameVersion;
    setup.startedInTown = 1;
    setup.seed = 9001;
    setup.networkGame = data[0] & 1;
    setup.playerMask = setup.networkGame ? 0b11 : 0b1;
    setup.heroClasses[0] = 1;
    setup.heroClasses[1] = 2;
    setup.steps = fuzzsupport::kReplaySteps;
    std::vector<std::uint8_t> file = game::writeRunSetup(setup);
    file.insert(file.end(), data + 1, data + size);
    fuzzsupport::playReplayFile(g_path, file.data(), file.size(), fuzzsupport::kReplaySteps);
    return 0;
}
