#pragma once
// The updater's clock, folders and log: where the program lives, whether the installer put it
// there, the private folder that downloads go to, and "aktualizacja.log" in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Milliseconds of the monotonic clock.
std::int64_t steadyMillis();

// The running program's full path; empty when the system does not tell.
std::string executablePath();
// Its folder with the trailing separator; empty when the path is empty or has no separator.
std::string exeFolder();
// The folder that downloads and the log go to, with the trailing separator: "aktualizacja/" in
// the player's preference folder, made on every call and readable by the player alone (the
// installer is written there and run from there, so nobody else may plant or swap a file in it).
// Empty when it cannot be made private.
std::string updateFolder();
// The installer leaves its uninstaller "unins000.exe" beside the program: only such a copy
// updates itself; one run from anywhere else never checks.
bool isInstalledCopy();

// "Aktualizacja: <message>" to the log, and a line with the local time and the game's version
// appended to "aktualizacja.log" in the update folder.
void updaterLog(const std::string& message);
// The line appended to "aktualizacja.log": "YYYY-MM-DD HH:MM:SS [version] message\r\n".
std::string updaterLogLine(std::string_view localTime, std::string_view message);

// Creates (or truncates) a file readable and writable by the player alone, refusing to follow a
// link planted in its place; mode is the permission bits. Returns the descriptor, or -1.
int createPrivateFile(const std::string& path, unsigned mode);
// Writes all the bytes to a new private file; false (and no file left) when it fails.
bool writePrivateFile(const std::string& path, const void* data, std::size_t size, unsigned mode);

}  // namespace game
