// The online profile file ("profil.txt"): any text, read as the game reads it from the player's
// folder, and its parse written back and read again to the same profile.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "game/online/server/online_client.h"
#include "game/records/progress.h"

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = fuzzsupport::prepareProcess() + "/profil_fuzz.txt";
    game::setProgressSaveEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    game::OnlineClient client;
    client.profilePath = g_path;
    const bool complete = client.loadProfile();
    const game::OnlineProfile& read = client.profile;
    if (complete != read.isComplete()) fuzzsupport::fail("profile: the load's answer does not match the profile");

    const game::OnlineProfile direct = game::parseProfileFile(text);
    if (direct.id != read.id || direct.token != read.token || direct.nick != read.nick || direct.code != read.code)
        fuzzsupport::fail("profile: the file and its text read differently");

    // Values without line breaks survive the game's own writing.
    const auto plain = [](const std::string& v) { return v.find_first_of("\r\n") == std::string::npos; };
    if (plain(read.id) && plain(read.token) && plain(read.nick) && plain(read.code)) {
        const game::OnlineProfile back = game::parseProfileFile(game::profileFileText(read));
        if (back.id != read.id || back.token != read.token || back.nick != read.nick || back.code != read.code)
            fuzzsupport::fail("profile: a written profile reads back differently");
    }
    (void)game::formatFriendCode(read.code);
    return 0;
}
