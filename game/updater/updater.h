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

class Updater {
public:
    // Starts a version check on its own thread (only in an installed copy).
    void checkAsync();
    // Per frame: starts the next automatic check when it is due.
    void pollAutoCheck(bool titleScreenShowing);
    // True once the installer was started and 1500 ms have passed.
    bool shouldQuit() const;
    void downloadAsync();
};

// The "--sprawdz-aktualizacje" mode; returns the exit code.
int runUpdateCheckCli(bool download);

}  // namespace game
