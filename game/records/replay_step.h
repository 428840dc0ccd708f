#pragma once
// The replay's share of a hero's command in the step: reading a slot's recorded command during a
// local replay, and recording the commands the step gathered.
#include "game/core/input_command.h"

namespace game {

class Game;

// The slot's next recorded command of a local replay ('I' or 'D' at the read position). Where
// the stream holds none the replay ends (cut short at its end, desynchronised elsewhere) and the
// neutral command is returned.
InputCommand replayedCommand(Game& game, int slot);

// An offline recording appends every joined slot's command of this step, as stepped ('I' when
// it changed, else 'D'). A network recording took its commands with the step record.
void recordStepCommands(Game& game);

}  // namespace game
