#pragma once
// Temporary declarations of two services of the replay files, which the replay screens call; the
// replay files bring the real ones, and this header and its source file go then.
#include <string>

namespace game {

// The preference folder + "powtorki/".
std::string replayFolderPath();
// The shown text of a run result id.
std::string runResultText(const std::string& result);

}  // namespace game
