#pragma once
// The self-updater: checks the game server for a newer version, downloads and verifies the
// installer archive and starts the installer.
#include <string>

namespace game {

enum class UpdaterState : int {
    Idle = 0,
    Checking = 1,
    UpToDate = 2,
    UpdateAvailable = 3,
    Downloading = 4,
    InstallerStarted = 5,
    Failed = 6,
};

// The updater's record; its checks, download and installer start come with the updater.
class Updater {};

}  // namespace game
