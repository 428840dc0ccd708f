#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The player's own files (progress, run saves, replays, the island) live in the per-user
// preference folder. This is that folder with its trailing separator, or "" when the platform
// gives none, so that userFolder() + name falls back to the working folder.
std::string userFolder();

// Who may read a file the game writes.
enum class UserFileAccess {
    Usual,      // as the system's defaults give
    OwnerOnly,  // the player alone (the file holds a secret)
};

// Replaces the file at path with bytes without ever leaving a half-written file under that name:
// the bytes go to path + ".tmp", which is checked, flushed to disk and closed, and only then
// renamed over path. On any failure the old file stays as it was, the temporary file is removed
// (when this call created it), the reason is logged and the result is false.
bool writeUserFileAtomic(const std::string& path, std::string_view bytes,
                         UserFileAccess access = UserFileAccess::Usual);

// What reading a whole user file gave.
enum class UserFileRead {
    Read,        // bytes hold the whole file
    Unreadable,  // it cannot be opened, or a read failed
    TooLarge,    // larger than maxBytes: not read (size says how large, as far as it is known)
};

// Reads the whole file at path into bytes when it holds at most maxBytes. The files read this way
// have a largest valid size; one beyond it is damaged or not the game's, and reading it could
// exhaust the memory, so it is refused before any byte is read.
UserFileRead readUserFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                          std::uint64_t& size);

}  // namespace game
