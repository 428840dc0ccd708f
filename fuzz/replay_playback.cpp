// A whole replay file (run header and stream) opened and played as the replays screen and
// "--powtorka" do, for up to two seconds of game time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "game/records/progress.h"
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
    fuzzsupport::playReplayFile(g_path, data, size, fuzzsupport::kReplaySteps);
    return 0;
}
