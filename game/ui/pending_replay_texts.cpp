// Temporary bodies of two services of the replay files; the replay files bring the real ones.
#include "game/ui/pending_replay_texts.h"

#include "engine/text/translate.h"

namespace game {

std::string replayFolderPath() { return {}; }
const char* runResultText(const std::string&) { return engine::tr("przerwana"); }

}  // namespace game
