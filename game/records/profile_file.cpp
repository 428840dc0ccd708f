// The online profile's file in the player's preference folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/server/online_client.h"
#include "game/records/user_file.h"

namespace game {
namespace {

// A profile file holds four short lines; anything far larger is not one.
constexpr std::size_t kProfileFileMaxBytes = 65536;

}  // namespace

std::string profileFilePath(const std::string& profileName) {
    const std::string name = profileName.empty() ? "profil.txt" : "profil_" + profileName + ".txt";
    return userFolder() + name;
}

bool OnlineClient::loadProfile() {
    profile = OnlineProfile{};
    std::vector<std::uint8_t> bytes;
    std::uint64_t size = 0;
    if (profilePath.empty() || readUserFile(profilePath, kProfileFileMaxBytes, bytes, size) != UserFileRead::Read)
        return false;
    profile = parseProfileFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return profile.isComplete();
}

void OnlineClient::saveProfile() {
    if (profilePath.empty()) return;
    // The token is the profile's password: the file is readable by the player alone.
    writeUserFileAtomic(profilePath, profileFileText(profile), UserFileAccess::OwnerOnly);
}

}  // namespace game
