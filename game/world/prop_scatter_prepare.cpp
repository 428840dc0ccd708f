// The part of the spot test that only the finished world answers, and its answers prepared ahead
// on the worker pool. Everything here reads the terrain, the keep-out points, shrines, gates and
// stage objects, which no step of the scatter changes, and never the props: so an answer is the
// same whenever and on whichever thread it is computed, and the scatter may take it from the
// queue instead of asking again.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/world/prop_scatter.h"
#include "game/world/stage_generator.h"
#include "game/world/worker_pool.h"

namespace game {
namespace {

constexpr float kTurn = 6.2831855f;
// Props this large must stand on ground whose nine samples differ by at most kMostSlopeRise.
constexpr float kSlopeTestRadius = 2.0f;
constexpr float kMostSlopeRise = 0.6f;
constexpr float kBaseSink = 0.04f;
// How many times the scatter looks again, a short pause apart, for a worker that is answering its
// next try: a few microseconds, about one spot answer. Counted, not timed: reading the clock can
// cost a system call on a virtual machine.
constexpr int kWaitForWorker = 64;

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool samePoint(glm::vec2 a, glm::vec2 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y); }

bool sameQuery(const SpotQuery& a, const SpotQuery& b) {
    return samePoint(a.point, b.point) && sameBits(a.r, b.r) && sameBits(a.minNormalY, b.minNormalY) &&
           a.placing == b.placing;
}

bool nearAnyPoint(const std::vector<glm::vec2>& points, glm::vec2 p, float reach) {
    for (const glm::vec2& q : points) {
        const float dx = p.x - q.x;
        const float dz = p.y - q.y;
        if (dx * dx + dz * dz < reach * reach) return true;
    }
    return false;
}

// Would a prop of radius k at p (where the ground lies at centre) stand on ground that rises too
// much across it?
bool tooSteep(const Terrain& terrain, glm::vec2 p, float k, float centre) {
    float low = centre;
    float high = low;
    for (int i = 0; i < 8; ++i) {
        const float phi = static_cast<float>(i) * kTurn * 0.125f;
        const glm::vec2 edge = polarPoint(phi, k);
        const float h = terrain.height({p.x + edge.x, p.y + edge.y}, false);
        low = std::min(low, h);
        high = std::max(high, h);
    }
    return high - low > kMostSlopeRise;
}

// The lowest ground under the prop's middle (at centre) and four points 0.7 k away, sunk a little.
float baseHeight(const Terrain& terrain, glm::vec2 p, float k, float centre) {
    const float d = 0.7f * k;
    float y = centre;
    y = std::min(y, terrain.height({p.x + d, p.y}, false));
    y = std::min(y, terrain.height({p.x - d, p.y}, false));
    y = std::min(y, terrain.height({p.x, p.y + d}, false));
    y = std::min(y, terrain.height({p.x, p.y - d}, false));
    return y - kBaseSink;
}

}  // namespace

bool spotNearlyClear(const Game& game, const PropScatter& scatter, glm::vec2 p, float r) {
    // The cheap distance tests; the result does not depend on their order.
    if (p.x * p.x + p.y * p.y < (r + 12.0f) * (r + 12.0f)) return false;
    if (nearAnyPoint(scatter.sites, p, r + 9.0f) || nearAnyPoint(scatter.pulledSites, p, r + 10.0f)) return false;
    for (const Shrine& shrine : game.sim.world.shrines) {
        const float dx = p.x - shrine.position.x;
        const float dz = p.y - shrine.position.y;
        if (dx * dx + dz * dz < (r + 4.5f) * (r + 4.5f)) return false;
    }
    return !game.isNearGate(p, r + 2.0f);
}

SpotAnswer answerSpot(const Game& game, const PropScatter& scatter, const SpotQuery& query) {
    const glm::vec2 p = query.point;
    const float r = query.r;
    if (!spotNearlyClear(game, scatter, p, r) || !game.isSpotFree(p, r)) return {};
    if (game.sim.world.terrain.landDepth(p) < r + 6.0f) return {};
    if (game.sim.world.terrain.normal(p).y < query.minNormalY) return {};
    if (!query.placing) return {true, 0.0f};
    const float centre = game.sim.world.terrain.height(p, false);  // asked by both tests below
    if (r >= kSlopeTestRadius && tooSteep(game.sim.world.terrain, p, r, centre)) return {};
    return {true, baseHeight(game.sim.world.terrain, p, r, centre)};
}

namespace {

// The try's walk and spot question, as the pool answers them.
PreparedResult answerTry(const Game& game, const PropScatter& scatter, const PreparedTry& t) {
    PreparedResult r;
    r.walked = t.raw;
    if (t.walkRadius >= 0.0f) game.keepInWalkable(r.walked, t.walkRadius);
    SpotQuery q = t.query;
    q.point = r.walked;
    r.answer = answerSpot(game, scatter, q);
    return r;
}

// The next prepared try, with its walk: the pool's when it is there, else made here (the same
// pure question, so the same bits). A try this thread takes is marked so that no worker starts on
// it. Null when no prepared try is left.
PreparedTry* headTry(const Game& game, PropScatter& scatter) {
    if (scatter.head) return &*scatter.head;
    PreparedStretch* s = scatter.live;
    if (s == nullptr || s->position >= s->plan.size()) return nullptr;
    const std::size_t i = s->position;
    PreparedTry t = s->plan[i];
    std::uint8_t state = PreparedStretch::kOpen;
    if (!s->state[i].compare_exchange_strong(state, PreparedStretch::kTaken, std::memory_order_acq_rel) &&
        state == PreparedStretch::kTaken) {
        // A worker has it in hand and is most likely about to finish: wait a little, but not for
        // a worker that a busy machine keeps off the processor.
        for (int look = 0; look < kWaitForWorker && state == PreparedStretch::kTaken; ++look) {
            spinPause();
            state = s->state[i].load(std::memory_order_acquire);
        }
    }
    if (state == PreparedStretch::kAnswered) {
        t.walked = s->results[i].walked;
        t.answer = s->results[i].answer;
        t.answered = true;
    } else {
        // Taken here (no worker starts on it now), or still in a worker's hands.
        t.walked = t.raw;
        if (t.walkRadius >= 0.0f) game.keepInWalkable(t.walked, t.walkRadius);
    }
    t.query.point = t.walked;
    scatter.head = t;
    return &*scatter.head;
}

void popHead(PropScatter& scatter) {
    scatter.head.reset();
    PreparedStretch* s = scatter.live;
    s->position += 1;
    s->passed.store(s->position, std::memory_order_relaxed);
    if (s->position >= s->plan.size()) dropPreparedTries(scatter);
}

// The crew kept between scatters, made again when a scatter asks for another thread count (the
// game always asks for the same). It lives until the program ends.
WorkerCrew& scatterCrew(int threads) {
    static std::unique_ptr<WorkerCrew> crew;
    static int crewThreads = 0;
    if (!crew || crewThreads != threads) {
        crew.reset();
        crew = std::make_unique<WorkerCrew>(threads);
        crewThreads = threads;
    }
    return *crew;
}

}  // namespace

void startScatterCrew() { scatterCrew(poolThreadCount()); }

PropScatter::~PropScatter() {
    dropPreparedTries(*this);
    // The stretches and the world they read must outlast the tries the workers have in hand.
    if (crew != nullptr) crew->wait();
}

bool hasPreparedTries(const PropScatter& scatter) {
    return scatter.live != nullptr && scatter.live->position < scatter.live->plan.size();
}

void dropPreparedTries(PropScatter& scatter) {
    scatter.head.reset();
    if (scatter.live == nullptr) return;
    if (scatter.live->job) scatter.live->job->cancelled.store(true);
    scatter.live = nullptr;
}

glm::vec2 walkablePoint(const Game& game, PropScatter& scatter, glm::vec2 raw, float radius) {
    if (const PreparedTry* head = headTry(game, scatter)) {
        if (head->walkRadius >= 0.0f && !head->walkUsed && samePoint(head->raw, raw) &&
            sameBits(head->walkRadius, radius)) {
            scatter.head->walkUsed = true;
            return head->walked;
        }
        // A try without a walk may still be the next question asked (a tree line walks to its
        // start and then asks for its trees).
        if (head->walkRadius >= 0.0f) dropPreparedTries(scatter);
    }
    glm::vec2 p = raw;
    game.keepInWalkable(p, radius);
    return p;
}

bool takePreparedAnswer(const Game& game, PropScatter& scatter, const SpotQuery& query, SpotAnswer* answer) {
    const PreparedTry* head = headTry(game, scatter);
    if (head == nullptr) return false;
    if (!((head->walkRadius < 0.0f || head->walkUsed) && sameQuery(head->query, query))) {
        dropPreparedTries(scatter);
        return false;
    }
    if (answer != nullptr) {
        // A worker that had it in hand when headTry came to it may have finished since.
        const PreparedStretch* s = scatter.live;
        if (head->answered) {
            *answer = head->answer;
        } else if (s->state[s->position].load(std::memory_order_acquire) == PreparedStretch::kAnswered) {
            *answer = s->results[s->position].answer;
        } else {
            *answer = answerSpot(game, scatter, query);
        }
    }
    popHead(scatter);
    return true;
}

void prepareTries(const Game& game, PropScatter& scatter, std::vector<PreparedTry>&& tries) {
    dropPreparedTries(scatter);
    if (tries.empty()) return;
    if (scatter.crew == nullptr) {
        scatter.crew = &scatterCrew(scatter.threads);
        if (scatter.crew->workerCount() == 0) {
            scatter.threads = 1;  // no thread would start: answer everything here
            scatter.crew = nullptr;
            return;
        }
    }
    auto stretch = std::make_unique<PreparedStretch>();
    PreparedStretch* s = stretch.get();
    const std::size_t n = tries.size();
    s->plan = std::move(tries);
    s->results.resize(n);
    s->state = std::make_unique<std::atomic<std::uint8_t>[]>(n);
    for (std::size_t i = 0; i < n; ++i) s->state[i].store(PreparedStretch::kOpen, std::memory_order_relaxed);
    scatter.stretches.push_back(std::move(stretch));
    scatter.live = s;

    // A worker reads only the plan, the finished world and the keep-out points, none of which
    // the scatter changes, and writes only the result of the try it took.
    const PropScatter* state = &scatter;
    const Game* world = &game;
    s->job = scatter.crew->post(static_cast<std::int32_t>(n), [world, state, s](std::int32_t i) {
        const auto k = static_cast<std::size_t>(i);
        if (k < s->passed.load(std::memory_order_relaxed) || !s->plan[k].ahead) return;
        std::uint8_t open = PreparedStretch::kOpen;
        if (!s->state[k].compare_exchange_strong(open, PreparedStretch::kTaken)) return;
        s->results[k] = answerTry(*world, *state, s->plan[k]);
        s->state[k].store(PreparedStretch::kAnswered, std::memory_order_release);
    });
}

float PlanPlacer::unit() { return randomUnit(rng); }

std::uint32_t PlanPlacer::raw() { return static_cast<std::uint32_t>(rng()); }

bool PlanPlacer::place(PropKind kind, glm::vec2 point, float /*rotation*/, float scale) {
    plan.push_back(placingTry(kind, point, scale));
    return true;
}

}  // namespace game
