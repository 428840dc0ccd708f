// The graveyards of the graveyard stages, one after another. Inside the lockstep step: every
// draw keeps its written order. What a graveyard draws depends on which of its spots were clear,
// so its spots are asked one by one on this thread (see prop_scatter.h).

#include "game/core/game.h"
#include "game/world/prop_scatter.h"
#include "game/world/prop_scatter_graveyard.h"

namespace game {

void scatterGraveyards(Game& game, PropScatter& scatter) {
    const ClusterSearch search{24.0f, 14.0f, 7.0f, 0.88f};
    const std::int32_t count = scatter.perDensity(11);
    for (std::int32_t k = 0; k < count; ++k) {
        glm::vec2 c{0.0f, 0.0f};
        if (!findClusterCentre(game, scatter, search, c)) continue;
        LivePlacer live{game, scatter};
        furnishGraveyard(live, c, &game.sim.world.graveSites);
    }
}

}  // namespace game
