#include "game/online/online_client.h"
#include "game/records/user_file.h"

namespace game {

std::string profileFilePath(const std::string& profileName) {
    const std::string name = profileName.empty() ? "profil.txt" : "profil_" + profileName + ".txt";
    return userFolder() + name;
}

}  // namespace game
