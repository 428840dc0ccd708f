#pragma once
// The game-server client: profile, friends, invitations, servers, town presence and chat travel
// through one connection.
#include <cstdint>
#include <string>

namespace game {

// Host of the game server that the default address names.
inline constexpr const char* kGameServerHost = "localhost";

// The online profile file: the preference folder + "profil.txt", or "profil_" + the profile name
// + ".txt" when one was given ("--profil").
std::string profileFilePath(const std::string& profileName);

// The client's record; its connection, messages and menus come with online play.
class OnlineClient {
public:
    bool enabled = false;
    // 0 and 1 connecting, 2 waiting to retry, 3 refused (newer version), 4 connected without a
    // profile, 5 logged in
    std::uint8_t state = 0;
};

}  // namespace game
