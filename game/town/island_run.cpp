// The island's hand-over to a run at its start: the saved house becomes the run's house and the
// bought upgrades act, both written into the run stream so that a replay or a resumed run never
// reads the island file.
#include <algorithm>
#include <iterator>

#include "game/core/game.h"
#include "game/town/town_helpers.h"

namespace game {

void Game::loadIslandForRun() {
    sim.liveHouse.clear();
    // A network game has no island, and playback takes the house from the stream's 'W' record.
    if (islandAvailable(*this) && !replays.replayPlayer.playing) {
        if (!island.loaded) loadIsland(*this);
        sim.liveHouse = island.house;
    }
    rebuildHouse();
    if (sim.liveHouse.countPieces() > 0) recordHouse(*this, sim.liveHouse);
    resetShipState(*this);
}

void resetShipState(Game& game) {
    std::fill(std::begin(game.sim.upgradesInEffect), std::end(game.sim.upgradesInEffect), std::uint8_t{0});
    if (islandAvailable(game) && !game.replays.replayPlayer.playing) {
        if (!game.island.loaded) loadIsland(game);
        std::copy(std::begin(game.island.upgrades), std::end(game.island.upgrades), game.sim.upgradesInEffect);
    }
    const bool any = std::any_of(std::begin(game.sim.upgradesInEffect), std::end(game.sim.upgradesInEffect),
                                 [](std::uint8_t level) { return level > 0; });
    if (any) recordIslandUpgrades(game, game.sim.upgradesInEffect);
}

}  // namespace game
