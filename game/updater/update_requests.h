#pragma once
// The two requests to the game server: the version document and the installer archive.
#include <cstdint>
#include <string>

namespace game {

struct UpdaterShared;

// GETs "/api/wersja" and, when it names a version, puts version, hash, size and build into the
// record; otherwise leaves them and sets lastError.
bool fetchVersionInfo(UpdaterShared& record);

// Fetches the document again, downloads "/pobierz" into the update folder while hashing it and
// checks it; returns the archive's path, or empty with lastError set and no archive left.
std::string downloadInstaller(UpdaterShared& record);

// The first check a finished download fails, in order: the transfer (result 200 and every write
// whole), the 1,000,000-byte minimum, the document's size (when above 0) and its hash (exact,
// so uppercase digits never match). Empty when the download passes.
std::string downloadError(int result, bool writeOk, std::int64_t bytes, std::int64_t expectedSize,
                          const std::string& expectedHash, const std::string& computedHash);

// The least an installer archive can hold.
inline constexpr std::int64_t kMinimumArchiveBytes = 1000000;

}  // namespace game
