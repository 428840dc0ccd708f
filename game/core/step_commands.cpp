// Where a step's commands come from. They are gathered in one place, once per step at the point
// where the heroes act, each hero's from exactly one source, chosen in a fixed order: a local
// replay gives its recorded command; a network session the command the lockstep delivered; else
// the slot's live command (the local player's input, which the autotest's steering replaces while
// it drives). The rest of the step reads only stepInputs. The recorder sees the gathered commands
// afterwards; no source records anything itself.
#include "game/core/step_commands.h"

#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/online/input_command.h"
#include "game/records/replay_step.h"
#include "game/records/replay_stream.h"

namespace game {

void gatherStepCommands(Game& game) {
    // In a network session stepInputs already hold this step's commands: the lockstep delivered
    // them (and the recorder took them) when the step began.
    if (game.netSession.netMode == NetMode::None) {
        for (int slot = 0; slot < kHeroSlots; ++slot) game.sim.stepInputs[slot] = game.heroInputForStep(slot);
    }
    recordStepCommands(game);
}

InputCommand Game::heroInputForStep(int slot) {
    if (slot < 0 || slot >= kHeroSlots) return neutralCommand();
    if (replays.replayPlayer.playing && replays.replayPlayer.setup.networkGame == 0) {
        return sim.heroes[slot].joined ? replayedCommand(*this, slot) : neutralCommand();
    }
    // The slot's input is taken even when no hero stands in it, so that its presses are used up.
    const InputCommand live = takeHeroInput(*this, slot);
    if (!sim.heroes[slot].joined) return neutralCommand();
    // The step takes exactly the 6-byte form that a peer or a replay will reproduce.
    return quantizeCommand(live);
}

}  // namespace game
