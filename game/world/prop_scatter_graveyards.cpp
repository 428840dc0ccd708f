// The graveyards of the graveyard stages, one after another. Inside the lockstep step: every
// draw keeps its written order. What a graveyard draws depends on which of its spots were clear,
// so its spots are guessed ahead for the pool (see prop_scatter_cluster.h).
#include <type_traits>

#include "game/core/game.h"
#include "game/world/prop_scatter.h"
#include "game/world/prop_scatter_graveyard.h"
#include "game/world/prop_scatter_cluster.h"

namespace game {

void scatterGraveyards(Game& game, PropScatter& scatter) {
    const ClusterSearch search{24.0f, 14.0f, 7.0f, 0.88f};
    const std::int32_t count = scatter.perDensity(11);
    for (std::int32_t k = 0; k < count; ++k) {
        glm::vec2 c{0.0f, 0.0f};
        if (!findClusterCentre(game, scatter, search, c)) continue;
        runCluster(game, scatter, [&game, c](auto& placer) {
            // Only the real run keeps the site.
            constexpr bool guess = std::is_same_v<std::remove_cvref_t<decltype(placer)>, ClusterGuess>;
            furnishGraveyard(placer, c, guess ? nullptr : &game.sim.world.graveSites);
        });
    }
}

}  // namespace game
