#pragma once
#include <string>
#include <string_view>

namespace game {

// The player's own files (progress, run saves, replays, the island) live in the per-user
// preference folder. This is that folder with its trailing separator, or "" when the platform
// gives none, so that userFolder() + name falls back to the working folder.
std::string userFolder();

// Replaces the file at path with bytes without ever leaving a half-written file under that name:
// the bytes go to path + ".tmp", which is checked, flushed to disk and closed, and only then
// renamed over path. On any failure the old file stays as it was, the temporary file is removed
// (when this call created it), the reason is logged and the result is false.
bool writeUserFileAtomic(const std::string& path, std::string_view bytes);

}  // namespace game
