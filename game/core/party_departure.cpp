// A player who left the run. The session plays his slot on neutral commands marked as his
// departure from the same step on every peer, and a recorded run carries the same commands, so the
// step learns of the departure from its commands alone: from that step the hero stays in the world
// where it stood and no rule that waits for the party waits for it.
#include "game/core/core_helpers.h"

namespace game {

void takeDepartures(Game& game) {
    bool anyone = false;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        HeroState& hero = game.sim.heroes[slot];
        if (!hero.joined || hero.departed || game.sim.stepInputs[slot].extra != InputCommand::kPlayerLeft) continue;
        hero.departed = true;
        withdrawFromLevelUp(game, slot);
        anyone = true;
    }
    // The others may all lie down with no life left already: nobody is left to wait for.
    if (anyone) game.checkAllHeroesDown();
}

}  // namespace game
