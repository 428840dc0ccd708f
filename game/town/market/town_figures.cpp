// Where the town's figures stand.
#include <cstddef>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"
#include "game/town/market/town_layout.h"

namespace game {

// Lists the stall traders first and the islet traders after them, each turned towards the town's
// origin. The order matters: drawTownNpcsAt uses the list index as the greeting slot and culls
// only from index 4 on.
std::vector<TownNpcSpot> townNpcSpots(const Game& game) {
    std::vector<TownNpcSpot> spots;
    spots.reserve(kTownStallCount + kIsletCount);
    for (const TownStall& stall : kTownStalls) {
        TownNpcSpot spot;
        spot.position = {stall.x, stall.z};
        spot.yaw = yawToCentre(spot.position);
        spot.model = stall.stallProp;
        spot.traderModel = stall.traderModel;
        spots.push_back(spot);
    }
    if (game.sim.world.terrain.isles.empty()) return spots;
    for (std::int32_t i = 0; i < kIsletCount; ++i) {
        const IsletInfo& row = kIslets[static_cast<std::size_t>(i)];
        // Skipping adds no empty spot, so later islets' list indices no longer follow i.
        if (row.stallProp == 26) continue;  // the training islet has no trader
        const glm::vec2 d = isletDirection(i);
        TownNpcSpot spot;
        spot.position = (row.distance + 5.5f) * d;
        // Yaw is measured from +z towards +x: d = (1, 0) gives minus a quarter turn, facing -x,
        // back to the origin.
        spot.yaw = engine::detAtan2(-d.x, -d.y);
        spot.model = row.stallProp;
        spot.traderModel = row.traderModel;
        spots.push_back(spot);
    }
    return spots;
}

}  // namespace game
