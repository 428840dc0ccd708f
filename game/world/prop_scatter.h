#pragma once
// The stage prop scatter: graveyards (each kept as a grave site for the risings), groves, tree
// lines and single props on the graveyard stages; burnt hamlets, chapels and charred trees on
// the ash lands; then the colliders of landmarks and cave mouths and the collider grid. A stage
// is furnished from its stage number and the run seed alone, identically on every peer, in
// every replay and for any number of worker threads.
//
// Every candidate spot is tested against the finished world (terrain, sites, shrines, gates,
// stage objects) and against the props placed before it. The first kind of test reads only
// what the scatter never changes, so the worker pool may answer it ahead for tries the scatter
// is sure to make ("prepared tries": the long rows of single props, whose tries come in an order
// known in advance) while the scatter goes on; the scatter itself still runs in one thread,
// draws every number in its fixed order, does the spacing test against earlier props on the spot
// and answers itself any prepared try the pool has not reached yet. A prepared answer is
// used only when the question asked is bit for bit the one prepared, so a wrong guess about what
// comes next costs time, never a different stage.
#include <cmath>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <glm/vec2.hpp>

#include "game/world/props.h"
#include "game/world/stage_generator.h"
#include "game/world/worker_pool.h"

namespace game {

class Game;

// A question about a spot that only the finished world answers.
struct SpotQuery {
    glm::vec2 point{0.0f, 0.0f};
    float r = 0.0f;
    float minNormalY = 0.0f;
    bool placing = false;  // a prop's spot: also the slope test of big props and its base height
};

struct SpotAnswer {
    bool clear = false;
    float baseY = 0.0f;  // for a clear placing spot: the lowest ground under the prop, sunk 0.04
};

// One try answered ahead: the candidate as drawn, moved onto walkable ground when walkRadius is
// not negative, then the spot question at the moved point.
struct PreparedTry {
    glm::vec2 raw{0.0f, 0.0f};
    float walkRadius = -1.0f;
    SpotQuery query;  // its point is the walked point
    // Worth answering ahead: false for a spot the props placed before it are likely to rule out,
    // which the scatter then answers itself if it must.
    bool ahead = true;
    // Filled by the pool (or by the scatter, when it comes first).
    glm::vec2 walked{0.0f, 0.0f};
    SpotAnswer answer;
    bool answered = false;
    // How far the scatter has used it.
    bool walkUsed = false;
};

// What the pool found for one prepared try.
struct PreparedResult {
    glm::vec2 walked{0.0f, 0.0f};
    SpotAnswer answer;
};

// A stretch of prepared tries: the plan is written before the pool sees it and only read after;
// a worker takes an open try, writes its result and marks it answered. The scatter takes the
// tries in order, and one that is not answered yet when it comes up it answers itself.
struct PreparedStretch {
    static constexpr std::uint8_t kOpen = 0;
    static constexpr std::uint8_t kTaken = 1;
    static constexpr std::uint8_t kAnswered = 2;

    std::vector<PreparedTry> plan;
    std::vector<PreparedResult> results;
    std::unique_ptr<std::atomic<std::uint8_t>[]> state;
    // The scatter has moved past every try below this: the pool skips them.
    std::atomic<std::size_t> passed{0};
    std::size_t position = 0;  // the scatter's next try (its thread only)
    std::shared_ptr<WorkerCrew::Job> job;
};

// The state of one scatter, local to Game::scatterStageProps.
struct PropScatter {
    std::mt19937 rng;
    float worldRadius = 0.0f;  // R
    float density = 1.0f;      // 4 on stages 1 to 3, else 1
    std::vector<glm::vec2> sites;
    std::vector<glm::vec2> pulledSites;

    // The spacing grid: 8-unit cells of indices into Game::props, and the largest prop radius.
    float gridOrigin = 0.0f;
    std::int32_t gridSide = 0;
    std::vector<std::vector<std::uint32_t>> cells;
    float maxRadius = 0.0f;

    // Threads of the worker pool that answer prepared tries (1: none are prepared).
    int threads = 1;
    // Every stretch handed to the pool stays until the scatter ends: a worker may still be on it.
    std::vector<std::unique_ptr<PreparedStretch>> stretches;
    PreparedStretch* live = nullptr;   // the stretch whose tries come next, null when none
    std::optional<PreparedTry> head;  // its next try, with the answer taken or made
    // The pool's threads that answer while the scatter goes on: started by the first scatter that
    // prepares and kept for the later ones, so a stage change pays neither their start nor a
    // join. A scatter that ends waits only for the try a worker has in hand.
    WorkerCrew* crew = nullptr;

    PropScatter(std::int32_t stage, std::uint32_t runSeed, int threadCount);
    ~PropScatter();
    PropScatter(const PropScatter&) = delete;
    PropScatter& operator=(const PropScatter&) = delete;

    float unit();         // a fresh draw in [0, 1)
    std::uint32_t raw();  // the stream's 32-bit output itself
    // A count given per unit of density: int(d * n + 0.5).
    std::int32_t perDensity(std::int32_t n) const;
    bool preparing() const { return threads > 1; }
};

// The scatter's seed: stage * 97 - runSeed * 1640531535 + 11, wrapping.
std::uint32_t propScatterSeed(std::int32_t stage, std::uint32_t runSeed);

// The whole scatter with the given number of worker threads (Game::scatterStageProps uses
// scatterThreadCount); the result is the same for every count.
void scatterStageProps(Game& game, int threads);

// The threads that furnish a stage: the pool's count for the large stages, the calling thread
// alone for the final lair, whose small arena and single density leave too little to hand over.
int scatterThreadCount(std::int32_t stage);

// Starts the pool's threads the scatters use, so that the first stage of a session does not pay
// for starting them inside its step. Later scatters reuse them; calling it again does nothing.
void startScatterCrew();

// The radius a prop of this kind and scale keeps from others: scale * size.
float propSpacingRadius(PropKind kind, float scale);

// The point moved onto walkable ground with this clearance (Game::keepInWalkable).
glm::vec2 walkablePoint(const Game& game, PropScatter& scatter, glm::vec2 raw, float radius);

// Tests a prop's spot and, when it is clear, places the prop and registers it for spacing.
bool tryPlaceProp(Game& game, PropScatter& scatter, PropKind kind, glm::vec2 point, float rotation, float scale);

// The answer the finished world gives (what the pool computes for a prepared try).
SpotAnswer answerSpot(const Game& game, const PropScatter& scatter, const SpotQuery& query);
// The cheapest part of that answer: false when the centre, a keep-out point, a shrine or a gate
// already refuses the spot.
bool spotNearlyClear(const Game& game, const PropScatter& scatter, glm::vec2 p, float r);
// No prop placed so far stands closer than its own radius plus r.
bool spacingClear(const Game& game, const PropScatter& scatter, glm::vec2 p, float r);

// Takes the prepared try that asks exactly this question from the head of the queue, and its
// answer when `answer` is given (a spot already ruled out by the spacing needs none). Any other
// head was a wrong guess about what comes next: it and everything prepared after it are dropped.
bool takePreparedAnswer(const Game& game, PropScatter& scatter, const SpotQuery& query, SpotAnswer* answer);

// Hands the tries to the worker pool to answer ahead and makes them the ones the scatter expects
// next, in order; returns at once.
void prepareTries(const Game& game, PropScatter& scatter, std::vector<PreparedTry>&& tries);
// True while prepared tries remain that the scatter has not reached.
bool hasPreparedTries(const PropScatter& scatter);
// Drops whatever prepared tries remain (the pool stops working on them).
void dropPreparedTries(PropScatter& scatter);

// A placing try of a prop, for the plans below.
PreparedTry placingTry(PropKind kind, glm::vec2 point, float scale);

// Places through tryPlaceProp, drawing from the scatter's stream.
struct LivePlacer {
    Game& game;
    PropScatter& scatter;
    float unit() { return scatter.unit(); }
    std::uint32_t raw() { return scatter.raw(); }
    glm::vec2 walk(glm::vec2 point, float radius) { return walkablePoint(game, scatter, point, radius); }
    bool place(PropKind kind, glm::vec2 point, float rotation, float scale) {
        return tryPlaceProp(game, scatter, kind, point, rotation, scale);
    }
};

// Draws from a copy of the stream and writes down the spots it would try, assuming each one
// clear, for the pool to answer ahead.
struct PlanPlacer {
    std::mt19937 rng;
    std::vector<PreparedTry> plan;
    float unit();
    std::uint32_t raw();
    bool place(PropKind kind, glm::vec2 point, float rotation, float scale);
};

// A point uniform by area between inner and the world radius R: the angle is drawn first, then
// the radius sqrt(u (R^2 - inner^2) + inner^2).
template <class Draws>
glm::vec2 annulusPoint(Draws& draws, float worldRadius, float inner) {
    const float angle = draws.unit() * 6.2831855f;
    const float rho = std::sqrt(draws.unit() * (worldRadius * worldRadius - inner * inner) + inner * inner);
    return polarPoint(angle, rho);
}

// Where a cluster looks for its centre: up to 30 tries in the annulus from inner, moved onto
// walkable ground with clearance walk, each tested with the spot test of radius r.
struct ClusterSearch {
    float inner;
    float walk;
    float r;
    float minNormalY;
};

// False when none of the tries is clear.
bool findClusterCentre(Game& game, PropScatter& scatter, const ClusterSearch& search, glm::vec2& centre);

// A row of single props: count per unit of density, each with up to `tries` tries of
// s, y, angle, radius (and for gravestones w, the kind), scaled (s * spread + base) * factor.
struct ListRow {
    PropKind kind;
    std::int32_t count;
    std::int32_t tries;
    float inner;
    float walk;
    float base;
    float spread;
    float factor;
    bool gravestones;  // the kind comes from a last draw w, as in the graveyards
};

void scatterListRow(Game& game, PropScatter& scatter, const ListRow& row);

// The gravestone kind of a draw w: round below 0.45, a cross below 0.75, else broken.
PropKind gravestoneKind(float w);

// The two styles of furnishing, in the order the scatter runs their steps.
void scatterGraveyards(Game& game, PropScatter& scatter);
void scatterGravesideProps(Game& game, PropScatter& scatter);  // groves, tree lines and single props
void scatterAshLands(Game& game, PropScatter& scatter);

}  // namespace game
