#pragma once
// Long scripted runs gain levels, and an open card choice freezes the world until every hero has
// picked: between steps, each hero with open cards takes the first, as the test bot does.
#include "game/core/game.h"

namespace testsupport {

// Returns the number of cards taken.
inline int takeFirstCards(game::Game& g) {
    int taken = 0;
    for (int p = 0; p < game::kHeroSlots; ++p) {
        while (g.sim.levelUp.levelUpOffers[p].open) {
            g.applyLevelUpChoice(p, &g.sim.levelUp.levelUpOffers[p].offers[0]);
            ++taken;
        }
    }
    return taken;
}

}  // namespace testsupport
