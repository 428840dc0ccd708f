// Where the town's figures stand.
#include "game/core/game.h"
#include "game/town/town_helpers.h"
#include "game/town/town_layout.h"

namespace game {

// Builds one spot for each entry of kTownStalls, in table order, at the stall's own position and
// turned to the town centre; it reads no game state.
std::vector<TownNpcSpot> townNpcSpots() {
    std::vector<TownNpcSpot> spots;
    spots.reserve(kTownStallCount);
    for (const TownStall& stall : kTownStalls) {
        TownNpcSpot spot;
        spot.position = {stall.x, stall.z};
        spot.yaw = yawToCentre(spot.position);
        spot.model = stall.stallProp;
        spot.traderModel = stall.traderModel;
        spots.push_back(spot);
    }
    return spots;
}

}  // namespace game
