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

// Would a prop of radius k at p stand on ground that rises too much across it?
bool tooSteep(const Terrain& terrain, glm::vec2 p, float k) {
    float low = terrain.height(p, false);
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

// The lowest ground under the prop's middle and four points 0.7 k away, sunk a little.
float baseHeight(const Terrain& terrain, glm::vec2 p, float k) {
    const float d = 0.7f * k;
    float y = terrain.height(p, false);
    y = std::min(y, terrain.height({p.x + d, p.y}, false));
    y = std::min(y, terrain.height({p.x - d, p.y}, false));
    y = std::min(y, terrain.height({p.x, p.y + d}, false));
    y = std::min(y, terrain.height({p.x, p.y - d}, false));
    return y - kBaseSink;
}

}  // namespace

SpotAnswer answerSpot(const Game& game, const PropScatter& scatter, const SpotQuery& query) {
    const glm::vec2 p = query.point;
    const float r = query.r;
    // The cheap distance tests first; the result does not depend on their order.
    if (p.x * p.x + p.y * p.y < (r + 12.0f) * (r + 12.0f)) return {};
    if (nearAnyPoint(scatter.sites, p, r + 9.0f) || nearAnyPoint(scatter.pulledSites, p, r + 10.0f)) return {};
    for (const Shrine& shrine : game.sim.world.shrines) {
        const float dx = p.x - shrine.position.x;
        const float dz = p.y - shrine.position.y;
        if (dx * dx + dz * dz < (r + 4.5f) * (r + 4.5f)) return {};
    }
    if (game.isNearGate(p, r + 2.0f)) return {};
    if (game.sim.world.terrain.landDepth(p) < r + 6.0f) return {};
    if (!game.isSpotFree(p, r)) return {};
    if (game.sim.world.terrain.normal(p).y < query.minNormalY) return {};
    if (!query.placing) return {true, 0.0f};
    if (r >= kSlopeTestRadius && tooSteep(game.sim.world.terrain, p, r)) return {};
    return {true, baseHeight(game.sim.world.terrain, p, r)};
}

glm::vec2 walkablePoint(const Game& game, PropScatter& scatter, glm::vec2 raw, float radius) {
    if (!scatter.prepared.empty()) {
        PreparedTry& head = scatter.prepared.front();
        if (head.walkRadius >= 0.0f && !head.walkUsed && samePoint(head.raw, raw) &&
            sameBits(head.walkRadius, radius)) {
            head.walkUsed = true;
            return head.walked;
        }
        scatter.prepared.clear();
    }
    glm::vec2 p = raw;
    game.keepInWalkable(p, radius);
    return p;
}

bool takePreparedAnswer(PropScatter& scatter, const SpotQuery& query, SpotAnswer& answer) {
    if (scatter.prepared.empty()) return false;
    const PreparedTry& head = scatter.prepared.front();
    if ((head.walkRadius < 0.0f || head.walkUsed) && sameQuery(head.query, query)) {
        answer = head.answer;
        scatter.prepared.pop_front();
        return true;
    }
    scatter.prepared.clear();
    return false;
}

void prepareTries(const Game& game, PropScatter& scatter, std::vector<PreparedTry>&& tries) {
    if (tries.empty()) return;
    PreparedTry* const batch = tries.data();
    const PropScatter& state = scatter;
    // Each body writes only its own try and reads only what the scatter does not change.
    parallelFor(
        static_cast<std::int32_t>(tries.size()),
        [&game, &state, batch](std::int32_t i) {
            PreparedTry& t = batch[i];
            t.walked = t.raw;
            if (t.walkRadius >= 0.0f) game.keepInWalkable(t.walked, t.walkRadius);
            t.query.point = t.walked;
            t.answer = answerSpot(game, state, t.query);
        },
        scatter.threads);
    for (PreparedTry& t : tries) scatter.prepared.push_back(std::move(t));
}

float PlanPlacer::unit() { return randomUnit(rng); }

std::uint32_t PlanPlacer::raw() { return static_cast<std::uint32_t>(rng()); }

bool PlanPlacer::place(PropKind kind, glm::vec2 point, float /*rotation*/, float scale) {
    plan.push_back(placingTry(kind, point, scale));
    return true;
}

}  // namespace game
