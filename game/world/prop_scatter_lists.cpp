// The scatter's uniform tries: a cluster's search for its centre and the rows of single props.
//
// Every try of a row draws the same count of numbers whatever the earlier tries found, and an
// item that is placed only moves on to the next item's first try, which is the next try of the
// row all the same. So a row's tries form one sequence known in advance: the worker pool answers
// the world's part of a long stretch of it while the scatter goes on, and the scatter takes the
// answers in order (or answers a try itself when it gets there first). Only the last stretch of a
// row is partly unused. A cluster's search for its centre is known in advance the same way, up to
// its thirtieth try.
#include <algorithm>
#include <utility>

#include "game/core/game.h"
#include "game/world/prop_scatter.h"
#include "game/world/world_helpers.h"

namespace game {
namespace {

constexpr int kCentreTries = 30;
// Handing a stretch to the pool costs the planning and a wake-up of its threads; a shorter rest
// of a row is answered on this thread.
constexpr std::int32_t kFewestPreparedTries = 32;

// The numbers of one try of a list row.
struct ListTry {
    float s = 0.0f;
    float y = 0.0f;
    glm::vec2 raw{0.0f, 0.0f};
    float w = 0.0f;
};

template <class Draws>
ListTry drawListTry(Draws& draws, const ListRow& row, float worldRadius) {
    ListTry t;
    t.s = draws.unit();
    t.y = draws.unit();
    t.raw = annulusPoint(draws, worldRadius, row.inner);
    if (row.gravestones) t.w = draws.unit();
    return t;
}

PropKind listKind(const ListRow& row, const ListTry& t) { return row.gravestones ? gravestoneKind(t.w) : row.kind; }

float listScale(const ListRow& row, const ListTry& t) { return (t.s * row.spread + row.base) * row.factor; }

// The next stretch of the row's tries, answered ahead when the queue has run dry: half as many
// again as the items left (most are placed at their first or second try), never past the row's
// last possible try.
void prepareListTries(Game& game, PropScatter& scatter, const ListRow& row, std::int32_t itemsLeft,
                      std::int32_t triesLeft) {
    if (!scatter.preparing() || hasPreparedTries(scatter)) return;
    const std::int32_t count = std::min(triesLeft, itemsLeft + itemsLeft / 2);
    if (count < kFewestPreparedTries) return;
    PlanPlacer ahead{scatter.rng, {}};
    for (std::int32_t i = 0; i < count; ++i) {
        const ListTry drawn = drawListTry(ahead, row, scatter.worldRadius);
        PreparedTry t = placingTry(listKind(row, drawn), drawn.raw, listScale(row, drawn));
        t.walkRadius = row.walk;
        ahead.plan.push_back(t);
    }
    prepareTries(game, scatter, std::move(ahead.plan));
}

}  // namespace

PropKind gravestoneKind(float w) {
    if (w < 0.45f) return PropKind::GravestoneRound;
    if (w < 0.75f) return PropKind::GravestoneCross;
    return PropKind::GravestoneBroken;
}

bool findClusterCentre(Game& game, PropScatter& scatter, const ClusterSearch& search, glm::vec2& centre) {
    if (scatter.preparing()) {
        // All the tries are known before the first: each draws its two numbers whatever the
        // ones before found. The tries after the one that succeeds go unasked.
        PlanPlacer ahead{scatter.rng, {}};
        for (int attempt = 0; attempt < kCentreTries; ++attempt) {
            PreparedTry t;
            t.raw = annulusPoint(ahead, scatter.worldRadius, search.inner);
            t.walkRadius = search.walk;
            t.query = {t.raw, search.r, search.minNormalY, false};
            ahead.plan.push_back(t);
        }
        prepareTries(game, scatter, std::move(ahead.plan));
    }
    for (int attempt = 0; attempt < kCentreTries; ++attempt) {
        const glm::vec2 raw = annulusPoint(scatter, scatter.worldRadius, search.inner);
        const glm::vec2 c = walkablePoint(game, scatter, raw, search.walk);
        if (propSpotClear(game, scatter, c, search.r, search.minNormalY)) {
            centre = c;
            return true;
        }
    }
    return false;
}

void scatterListRow(Game& game, PropScatter& scatter, const ListRow& row) {
    dropPreparedTries(scatter);  // what the row before prepared and never asked
    const std::int32_t count = scatter.perDensity(row.count);
    for (std::int32_t item = 0; item < count; ++item) {
        for (std::int32_t attempt = 0; attempt < row.tries; ++attempt) {
            prepareListTries(game, scatter, row, count - item, (count - item) * row.tries - attempt);
            const ListTry drawn = drawListTry(scatter, row, scatter.worldRadius);
            const glm::vec2 p = walkablePoint(game, scatter, drawn.raw, row.walk);
            if (tryPlaceProp(game, scatter, listKind(row, drawn), p, drawn.y * 6.2831855f, listScale(row, drawn)))
                break;
        }
    }
}

}  // namespace game
