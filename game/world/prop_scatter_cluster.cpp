// Guessing a cluster's spots ahead for the worker pool (see prop_scatter_cluster.h).
#include "game/world/prop_scatter_cluster.h"

#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {

float ClusterGuess::unit() { return randomUnit(rng); }

std::uint32_t ClusterGuess::raw() { return static_cast<std::uint32_t>(rng()); }

// Moves the point as the live walk does but leaves the prepared queue alone, so a replay consumes
// no answers.
glm::vec2 ClusterGuess::walk(glm::vec2 point, float radius) const {
    game.keepInWalkable(point, radius);
    return point;
}

bool ClusterGuess::place(PropKind kind, glm::vec2 point, float /*rotation*/, float scale) {
    // Places already made for real return their recorded outcome and stay out of the plan: with
    // two outcomes known, the replay's third place becomes the plan's first try.
    if (places < known.size()) return known[places++] != 0;
    ++places;
    const float k = propSpacingRadius(kind, scale);
    bool clear = spotNearlyClear(game, scatter, point, k) && spacingClear(game, scatter, point, k);
    for (const Guessed& g : guessed) {
        if (!clear) break;
        const float reach = g.radius + k;
        const float dx = point.x - g.point.x;
        const float dz = point.y - g.point.y;
        clear = dx * dx + dz * dz >= reach * reach;
    }
    PreparedTry t = placingTry(kind, point, scale);
    // A spot guessed blocked still enters the plan, keeping one entry per place in order; workers
    // skip it.
    t.ahead = clear;
    plan.push_back(t);
    if (clear) guessed.push_back({point, k});
    return clear;
}

ClusterPlacer::ClusterPlacer(Game& game, PropScatter& scatter, std::function<void(ClusterGuess&)> replay)
    : game_(game), scatter_(scatter), start_(scatter.rng), replay_(std::move(replay)) {
    dropPreparedTries(scatter_);  // what came before and was never asked
}

ClusterPlacer::~ClusterPlacer() { dropPreparedTries(scatter_); }

void ClusterPlacer::guessAhead() {
    // The replay restarts from the stream as it stood before the cluster's first draw, so earlier
    // draws repeat exactly.
    ClusterGuess guess{game_, scatter_, start_, outcomes_, 0, {}, {}};
    replay_(guess);
    prepareTries(game_, scatter_, std::move(guess.plan));
}

bool ClusterPlacer::place(PropKind kind, glm::vec2 point, float rotation, float scale) {
    // Must precede the real try, while outcomes_ covers just the earlier places, so that the new
    // plan starts at this one.
    if (!hasPreparedTries(scatter_)) guessAhead();
    const bool placed = tryPlaceProp(game_, scatter_, kind, point, rotation, scale);
    outcomes_.push_back(placed ? 1 : 0);
    return placed;
}

}  // namespace game
