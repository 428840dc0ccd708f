#pragma once
// The step's commands: once per step, where the heroes act, every hero's command is taken from
// its one source into SimRun::stepInputs, and the recorder then sees what was gathered. The
// local player's commands come from the command latch (game/core/command_latch.h): a solo step
// takes them there itself; a network step receives them sampled ahead by the command delay.
#include <vector>

#include "game/core/input_command.h"

namespace game {

class Game;

// Fills stepInputs for all four heroes, each from the first source that applies: a local
// replay's recorded command; in a network session the command the lockstep delivered (left as it
// is); else the slot's live command (heroInputForStep). Then the recorder takes them.
void gatherStepCommands(Game& game);

// A slot's command for a step outside a network session: a local replay's recorded one, else the
// live one taken from the latch (with the choice waiting for the slot), quantized as a peer
// would receive it; neutral for a slot without a hero.
InputCommand heroInputForStep(Game& game, int slot);

// The local player's commands that the next network step is due to send: one for each step from
// the next one not yet sampled up to the command delay ahead, taken from the latch in order; the
// first carries the choice waiting for the slot. None in a network replay, which sends nothing.
std::vector<InputCommand> sampleOwnCommands(Game& game);

// The one way a level-up card picked on the screen reaches the run. A solo run makes the pick at
// once (its step waits for it; a replay makes its recorded picks itself); in a network session
// the pick waits in the latch for the next own command, and the step applies it for every peer.
void handOverCardPick(Game& game, int slot, int choice);

}  // namespace game
