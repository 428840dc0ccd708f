#pragma once
// The two requests to the game server: the version document and the installer archive.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/updater/sha256.h"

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
// The most: twice the largest entry the zip reader unpacks leaves room for the rest of an
// archive. Larger is not an installer archive, and is neither downloaded nor read.
inline constexpr std::int64_t kMaxArchiveBytes = 1024ll * 1024 * 1024;

// How much a download may bring: the size the version document gives, and never more than the
// largest archive.
std::int64_t downloadLimit(std::int64_t expectedSize);

// What a download writes into while it runs: the archive file, its running hash and the record's
// progress.
struct DownloadSink {
    int file = -1;
    bool writeOk = true;  // every write so far wrote all its bytes
    bool overSize = false;  // the body went past downloadLimit(expectedSize): stopped there
    Sha256 hash;          // its ok() is whether the hash is still being computed
    std::int64_t bytes = 0;
    std::int64_t expectedSize = 0;  // the document's size; 0 or less: not checked
    UpdaterShared* record = nullptr;

    // One piece of the body: written, hashed and counted; false stops the transfer (a short
    // write, or a piece that would take the body past its limit, which is then not written).
    bool take(const char* data, std::size_t n, std::int64_t contentLength);
};

}  // namespace game
