#pragma once
// Taking the installer out of the verified archive and starting it.
#include <string>
#include <vector>

namespace game {

struct UpdaterShared;

// Reads the archive (refused unread when larger than kMaxArchiveBytes), unpacks its first ".exe"
// entry and writes it as "Quillmark_Instalator.exe" into the update folder, executable by the
// player alone. Returns its path, or empty with lastError set.
std::string extractInstaller(UpdaterShared& record, const std::string& archivePath);

// Extracts the installer, deletes the archive whatever the outcome, and starts the installer
// detached in the update folder with its silent switches and the game's process id; the game
// never waits for it. False with lastError set.
bool runInstaller(UpdaterShared& record, const std::string& archivePath);

// The installer's command line: its path, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART",
// "/SP-", "/GAMEPID=<pid>" and "/URUCHOM".
std::vector<std::string> installerArguments(const std::string& installerPath, long processId);

// Starts a program with these arguments (the first is its path, run directly, never through a
// shell) in the folder, in a session of its own when asked, and returns without waiting for it.
// False with the system's error number when it could not be started.
bool startDetachedProcess(const std::vector<std::string>& arguments, const std::string& folder, bool newSession,
                          int& errorNumber);

}  // namespace game
