#pragma once
// Replay files: the run header block followed by the recorded stream, kept in "powtorki/" of the
// preference folder (the newest 30) and, for replays downloaded from the game server, in its
// subfolder "graczy/".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/records/replay_stream.h"
#include "game/records/run_setup.h"
#include "game/records/run_setup_codec.h"

namespace game {

class Game;

inline constexpr int kReplayFilesKept = 30;
inline constexpr std::size_t kReplayListReadBytes = 4096;  // a header is far shorter
// The largest replay file there can be: a full header and a stream at the recorder's limit.
inline constexpr std::size_t kReplayFileMaxBytes = kRunSetupBlockMaxBytes + kReplayStreamLimit + kReplayStreamSlack;

// The preference folder + "powtorki/".
std::string replayFolderPath();

// "%04d-%02d-%02d_%02d%02d%02d_<replay id>.qvr" from the local date and time of the setup's start,
// cut at 63 characters like the 64-byte buffer it was always formatted into.
std::string replayFileName(const RunSetup& setup);

// The listing's filter: keeps a name of at least 5 characters that ends in ".qvr". Returns true
// (the listing goes on).
bool collectReplayFileName(std::vector<std::string>& names, const char* name);
// The replay file names directly in folder (subfolders are not entered), unsorted.
std::vector<std::string> listReplayFileNames(const std::string& folder);

// The translated display of a result id: victory, death, or "abandoned" for every other id.
const char* runResultText(const std::string& resultId);

// A name handed over by the game server may only become a file directly inside "graczy/": it
// must be 1 to 64 characters of 0-9, A-Z, a-z, '_' and '-' (no separators, dots or NULs).
bool isSafeDownloadName(std::string_view name);
// A replay id may name a replay file when it is a safe name (as above) that the run header keeps
// whole (at most 40 bytes). Ids from a run save's header are taken only when they are.
bool isSafeReplayId(std::string_view id);
// "graczy/" of the replay folder + name + ".qvr", or "" for a name that is not safe.
std::string downloadedReplayPath(std::string_view name);

// Start-up: opens the replay given with "--powtorka"; a failure logs "Powtorka: <error text>"
// and, when the program was asked to quit after the replay, requests the quit.
void openReplayAtStart(Game& game);

}  // namespace game
