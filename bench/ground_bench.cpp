#include <benchmark/benchmark.h>

#include <vector>

#include "game/world/ground_mask.h"
#include "game/world/ground_render.h"
#include "game/world/terrain.h"
#include "game/world/worker_pool.h"

// The ground decoration rebuild of a stage: the ground mask (a million texels, the rows over the
// worker pool) and the foliage scatter (the grass over sixteen jobs), each on one thread and on
// as many as the game uses on this machine. A stage change costs one of each at its first frame.

namespace {

// A stage-sized world: a coast at 220, a chasm with a bridge, pads under the sites.
game::Terrain stageWorld() {
    game::Terrain t;
    t.reset(2 * 7919 + 12345);
    t.mainRadius = 220.0f;
    t.setHills(
        {{0.0f, 5.0f, 5.5f, 0.0f, 0.0f}, {120.0f, -60.0f, 6.0f, 0.0f, 0.0f}, {-110.0f, 90.0f, 6.0f, 0.0f, 0.0f}});
    game::Chasm c;
    c.points = {{-150.0f, -40.0f}, {-80.0f, -70.0f}, {0.0f, -90.0f}, {60.0f, -140.0f}};
    c.maxHalfWidth = 4.5f;
    game::Bridge b;
    b.centre = {-80.0f, -70.0f};
    b.across = {0.936329f, -0.351123f};
    b.along = {0.351123f, 0.936329f};
    b.halfWidth = 1.7f;
    b.halfLength = 6.8f;
    c.bridges.push_back(b);
    t.setChasms({c});
    return t;
}

game::GroundExclusion stageExclusion() {
    game::GroundExclusion e;
    e.seed = 987654321;
    e.pathEnds = {{120.0f, -60.0f}, {-110.0f, 90.0f}, {40.0f, 150.0f}, {-160.0f, -20.0f}};
    e.clearings = {{0.0f, 0.0f}, {120.0f, -60.0f}, {-110.0f, 90.0f}, {0.0f, 5.0f}};
    e.clearingRadii = {4.5f, 6.0f, 6.0f, 4.9975004f};
    for (int i = 0; i < 40; ++i) e.bareSpots.push_back({-60.0f + 2.5f * float(i % 8), 30.0f + 3.0f * float(i / 8)});
    e.mossDiscs = {{-50.0f, -10.0f, 7.5f, 1.0f}, {70.0f, 70.0f, 5.5f, 0.55f}};
    return e;
}

int threadsOf(const benchmark::State& state) {
    return state.range(1) > 0 ? static_cast<int>(state.range(1)) : game::poolThreadCount();
}

// Argument 0: 0 the ground mask, 1 the foliage; argument 1: threads (0 = the game's own count).
void BM_GroundBuild(benchmark::State& state) {
    const game::Terrain terrain = stageWorld();
    const game::GroundExclusion exclusion = stageExclusion();
    const std::vector<glm::vec2> obstacles = {{120.0f, -60.0f}, {-110.0f, 90.0f}, {0.0f, 5.0f}};
    const std::vector<float> radii = {5.0f, 5.0f, 3.0f};
    const int threads = threadsOf(state);
    game::GroundRender ground;
    const bool mask = state.range(0) == 0;
    if (!mask) game::buildGroundMask(ground, terrain, exclusion, threads);
    for (auto _ : state) {
        if (mask)
            game::buildGroundMask(ground, terrain, exclusion, threads);
        else
            ground.foliage.scatter(terrain, ground, obstacles, radii, exclusion.seed, false, threads);
        benchmark::ClobberMemory();
    }
    state.SetLabel(mask ? "ground mask" : "foliage");
    state.counters["threads"] = threads;
    if (!mask) state.counters["instances"] = static_cast<double>(ground.foliage.instanceCount());
}
BENCHMARK(BM_GroundBuild)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
