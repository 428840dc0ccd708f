// Where a step's commands come from. They are gathered in one place, once per step at the point
// where the heroes act, each hero's from exactly one source, chosen in a fixed order: a local
// replay gives its recorded command; a network session the command the lockstep delivered; else
// the slot's live command (the local player's input, which the autotest's steering replaces while
// it drives). The rest of the step reads only stepInputs. The recorder sees the gathered commands
// afterwards; no source records anything itself.
#include "game/core/step_commands.h"

#include <algorithm>
#include <iterator>

#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/online/lockstep/command_codec.h"
#include "game/records/replay_step.h"
#include "game/records/replay_stream.h"

namespace game {

void gatherStepCommands(Game& game) {
    // In a network session stepInputs already hold this step's commands: the lockstep delivered
    // them (and the recorder took them) when the step began.
    if (game.netSession.netMode == NetMode::None) {
        for (int slot = 0; slot < kHeroSlots; ++slot) game.sim.stepInputs[slot] = heroInputForStep(game, slot);
    }
    recordStepCommands(game);
}

InputCommand heroInputForStep(Game& game, int slot) {
    if (slot < 0 || slot >= kHeroSlots) return neutralCommand();
    if (game.replays.replayPlayer.playing && game.replays.replayPlayer.setup.networkGame == 0) {
        return game.sim.heroes[slot].joined ? replayedCommand(game, slot) : neutralCommand();
    }
    // The slot's input is taken even when no hero stands in it, so that its presses are used up.
    const InputCommand live = takeHeroInput(game, slot);
    if (!game.sim.heroes[slot].joined) return neutralCommand();
    // The step takes exactly the 6-byte form that a peer or a replay will reproduce.
    return quantizeCommand(live);
}

std::vector<InputCommand> sampleOwnCommands(Game& game) {
    const NetSession& session = game.netSession;
    std::vector<InputCommand> sampled;
    if (session.netMode == NetMode::None || session.netMode == NetMode::ReplayPlayback) return sampled;
    const int own = session.localSlot;
    const std::uint32_t due = session.lockstepStep + session.commandDelay;
    for (std::uint32_t step = session.nextOwnStep; step < due; ++step) {
        InputCommand command = heroInputForStep(game, own);
        // The extra byte is the latch's alone: only a choice made on this peer goes out in it.
        const std::int32_t extra = game.commandLatch.takeExtra(own);
        command.extra = extra >= 0 ? static_cast<std::uint8_t>(extra & 0xFF) : InputCommand::kNoExtra;
        sampled.push_back(command);
    }
    return sampled;
}

void handOverCardPick(Game& game, int slot, int choice) {
    if (slot < 0 || slot >= kHeroSlots) return;
    const LevelUpOffers& cards = game.sim.levelUp.levelUpOffers[slot];
    const int count = std::min(cards.count, static_cast<std::int32_t>(std::size(cards.offers)));
    if (!cards.open || choice < 0 || choice >= count) return;
    if (game.netSession.netMode == NetMode::None) {
        if (!game.replays.replayPlayer.playing) game.applyLevelUpChoice(slot, &cards.offers[choice]);
        return;
    }
    if (game.netSession.cardPickPending) return;
    game.commandLatch.holdExtra(slot, choice);
    game.netSession.cardPickPending = true;
}

}  // namespace game
