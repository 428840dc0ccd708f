#pragma once
// The step's commands: once per step, where the heroes act, every hero's command is taken from
// its one source into Game::stepInputs, and the recorder then sees what was gathered.
namespace game {

class Game;

// Fills stepInputs for all four heroes, each from the first source that applies: a local
// replay's recorded command; in a network session the command the lockstep delivered (left as it
// is); else the slot's live command (Game::heroInputForStep). Then the recorder takes them.
void gatherStepCommands(Game& game);

}  // namespace game
