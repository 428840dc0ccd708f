#pragma once
// Temporary declarations of two services of the replay files, which the replay screens call; the
// replay files bring the real ones (game/records/replay_files.h), and this header and its source
// file go then.
#include <string>

namespace game {

// The preference folder + "powtorki/".
std::string replayFolderPath();
// The shown text of a run result id.
const char* runResultText(const std::string& resultId);

}  // namespace game
