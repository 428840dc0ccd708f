// The island's hand-over to a run at its start: the saved house becomes the run's house and the
// bought upgrades act, both written into the run stream so that a replay or a resumed run never
// reads the island file.
#include "game/core/game.h"
#include "game/town/town_helpers.h"

namespace game {

void Game::loadIslandForRun() {
    sim.islandRun.liveHouse.clear();
    // A network game has no island, and playback takes the house from the stream's 'W' record.
    if (islandAvailable(*this) && !replays.replayPlayer.playing) {
        if (!island.loaded) loadIsland(*this);
        sim.islandRun.liveHouse = island.house;
    }
    rebuildHouse();
    if (sim.islandRun.liveHouse.countPieces() > 0) recordHouse(*this, sim.islandRun.liveHouse);
    resetShipState(*this);
}

}  // namespace game
