#include "engine/math/spatial_grid.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kPoints = 5000;
constexpr float kCellSize = 2.0f;

// A full horde: 5000 points over an 80 m square, about six per 2 m cell.
const std::vector<glm::vec2>& horde() {
    static const std::vector<glm::vec2> pts = [] {
        std::mt19937 g(12345);
        std::vector<glm::vec2> v(kPoints);
        for (auto& p : v) {
            const float x = static_cast<float>(g() >> 8) * (1.0f / 16777216.0f);
            const float y = static_cast<float>(g() >> 8) * (1.0f / 16777216.0f);
            p = {(x - 0.5f) * 80.0f, (y - 0.5f) * 80.0f};
        }
        return v;
    }();
    return pts;
}

void BM_SpatialGridRebuild(benchmark::State& state) {
    const auto& pts = horde();
    engine::SpatialGrid grid;
    grid.build(pts.data(), kPoints, kCellSize);
    for (auto _ : state) {
        grid.build(pts.data(), kPoints, kCellSize);
        benchmark::DoNotOptimize(grid.items.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SpatialGridRebuild);

// One query around every point, counting candidates. The argument is the reach in tenths of a
// metre: 1.9 (separation, contact), 3.9 (a small weapon), 5 (the squad count), 9 (walks everything).
// With a counting visitor the walk-everything path folds into one addition per query.
void BM_SpatialGridQuery(benchmark::State& state) {
    const auto& pts = horde();
    const float reach = static_cast<float>(state.range(0)) * 0.1f;
    engine::SpatialGrid grid;
    grid.build(pts.data(), kPoints, kCellSize);
    long long candidates = 0;
    for (auto _ : state) {
        int n = 0;
        engine::CountCandidates counter{n};
        for (const auto& p : pts) grid.forEachNear(p, reach, counter);
        benchmark::DoNotOptimize(n);
        candidates += n;
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["candidates/query"] =
        static_cast<double>(candidates) / static_cast<double>(state.iterations() * kPoints);
}
BENCHMARK(BM_SpatialGridQuery)->Arg(19)->Arg(39)->Arg(50)->Arg(90);

// What the enemy step does: rebuild, then a separation query around every point with a
// distance test in the visitor.
void BM_SpatialGridStep(benchmark::State& state) {
    const auto& pts = horde();
    engine::SpatialGrid grid;
    for (auto _ : state) {
        grid.build(pts.data(), kPoints, kCellSize);
        int close = 0;
        for (const auto& p : pts) {
            auto separation = [&](int i) {
                const glm::vec2 d = pts[i] - p;
                if (d.x * d.x + d.y * d.y < 1.9f * 1.9f) ++close;
            };
            grid.forEachNear(p, 1.9f, separation);
        }
        benchmark::DoNotOptimize(close);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SpatialGridStep);

}  // namespace
