#pragma once
// Where the updater sends its requests.
#include <string>

namespace game {

// The environment variable that names the updater's server as "https://host[:port]", for a
// server whose update port is not 443 (an operator's own, or a test's on loopback).
inline constexpr const char* kUpdateServerVariable = "QV_SERWER_AKTUALIZACJI";

// "https://" + the host of the game-server address (port 443): the same host serves the game and
// its updates. The environment variable above, when it holds an "https://" address, wins.
std::string updateServerUrl(const std::string& gameServerAddress);

}  // namespace game
