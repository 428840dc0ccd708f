// The telemetry upload's acknowledgements: any game-server messages reach a client whose upload
// has listed the reports and replay copies in its folder. An acknowledgement may delete only a
// listed report or replay copy of that folder; nothing else in the folder or beside it goes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "game/core/game.h"
#include "game/records/progress.h"
#include "game/records/telemetry_json.h"

namespace {

namespace fs = std::filesystem;

std::string g_folder;  // the upload's folder, with its trailing separator

constexpr const char* kListed[] = {"r1.json", "r2.qvr", "r3.json", "r3.qvr"};
// Not the upload's: a temporary file in the folder, and the player's files beside it.
constexpr const char* kOthers[] = {"telemetria/r4.json.tmp", "save.json", "r1.json", "powtorki.qvr"};

void touch(const fs::path& path) { std::ofstream(path, std::ios::binary) << "{}"; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    game::setProgressSaveEnabled(false);
    g_folder = game::telemetryFolderPath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder(g_folder);
    const fs::path parent = folder.parent_path().parent_path();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    for (const char* name : kListed) touch(folder / name);
    for (const char* name : kOthers) touch(parent / name);

    auto g = std::make_unique<game::Game>();
    g->progress.settings.telemetry = true;
    g->online.state = game::online_state::LoggedIn;
    g->online.profile = {"7", "token", "Ala"};
    g->telemetry.uploadStep(0.0f);  // lists the folder and takes the oldest file for sending

    g->online.messageBuffer.append(data, size);
    const std::uint8_t* message = nullptr;
    int length = 0;
    while (g->online.messageBuffer.next(message, length)) g->online.handleMessage(message, length);
    g->telemetry.uploadStep(1.0f / 60.0f);

    for (const char* name : kOthers)
        if (!fs::exists(parent / name)) fuzzsupport::fail("telemetry: an acknowledgement deleted a file not listed");
    return 0;
}
