/*
 * Times single height, normal and land-depth queries, one per iteration, so the item rate reads as
 * queries per second. Each benchmark builds its world and sample points before the timed loop,
 * then walks the points in a ring. Worlds and points come from constants alone, so benchmarks that
 * share a world and an extent can be compared directly.
 */
#include "game/world/terrain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

// Terrain height is the hottest world query (movement, placement, the ground meshes, the map and
// the ground mask all recompute it), so it is measured in queries per second over whole worlds.

namespace {

using game::Bridge;
using game::CaveArea;
using game::CaveTunnel;
using game::Chasm;
using game::Hill;
using game::Terrain;

// A stage-like world: arena radius 220, three chasms with bridges, a cave, a dozen pads.
Terrain stageWorld() {
    Terrain t;
    t.reset(2 * 7919 + 12345);
    t.mainRadius = 220.0f;
    std::vector<Chasm> chasms;
    for (int k = 0; k < 3; ++k) {
        const float a = static_cast<float>(k) * 2.1f + 0.3f;
        const glm::vec2 c{std::cos(a) * 90.0f, std::sin(a) * 90.0f};
        const glm::vec2 d{std::cos(a + 1.3f), std::sin(a + 1.3f)};
        Chasm ch;
        for (int i = 0; i < 4; ++i) {
            const float s = (static_cast<float>(i) / 3.0f - 0.5f) * 70.0f;
            // Odd points are pushed 4 units sideways, so the line zigzags: s runs -35, -11.7,
            // 11.7, 35 with offsets 0, 4, 0, 4.
            ch.points.push_back(c + d * s + glm::vec2{-d.y, d.x} * (static_cast<float>(i % 2) * 4.0f));
        }
        ch.maxHalfWidth = 4.2f;
        Bridge b;
        b.centre = c;
        b.across = d;
        b.along = {-d.y, d.x};
        b.halfWidth = 1.7f;
        b.halfLength = 6.6f;
        ch.bridges.push_back(b);
        chasms.push_back(std::move(ch));
    }
    t.setChasms(std::move(chasms));
    CaveArea cave;
    // The chambers lie thousands of units outside mainRadius, where the stage samples, which reach
    // 248 units per axis, never come; BM_TerrainHeightCaveZone moves its points here.
    cave.chambers = {{5060.0f, 40.0f, 3.2f, 1}, {5100.0f, 70.0f, 9.0f, 0}};
    CaveTunnel tn;
    tn.from = 0;
    tn.to = 1;
    tn.points = {{5060.0f, 40.0f}, {5080.0f, 58.0f}, {5100.0f, 70.0f}};
    tn.widths = {2.0f, 2.4f, 2.1f};
    cave.tunnels.push_back(tn);
    std::vector<CaveArea> caves{cave};
    t.setCaveAreas(std::move(caves));
    std::vector<Hill> hills;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 0.52f;
        hills.push_back({std::cos(a) * 130.0f, std::sin(a) * 130.0f, 6.0f, 0.0f, 0.0f});
    }
    hills.push_back({0.0f, 5.0f, 5.5f, 0.0f, 0.0f});
    t.setHills(std::move(hills));
    // Set a second time, now with the hills in place. The copy keeps setChasms from being handed
    // the world's own list as its argument.
    std::vector<Chasm> again = t.chasms;
    t.setChasms(std::move(again));
    return t;
}

Terrain townWorld() {
    Terrain t;
    t.reset(2 * 104729 + 12345);
    t.flat = 1;
    t.islandMode = 1;
    t.mainRadius = 28.0f;
    t.isles = {{91.1f, 12.8f, 15.0f, 6.0f},
               {33.3f, 68.3f, 15.0f, -2.0f},
               {-58.2f, 86.2f, 15.0f, 9.0f},
               {-82.7f, -23.7f, 15.0f, 3.0f},
               {75.0f, -129.9f, 34.0f, 0.0f}};
    return t;
}

// A 97 x 97 grid every 1.5 units (a terrain patch) placed over the world in steps.
std::vector<glm::vec2> samples(float extent) {
    std::vector<glm::vec2> v;
    for (int cz = -2; cz <= 2; ++cz) {
        for (int cx = -2; cx <= 2; ++cx) {
            // Subtracting 72, half of 96 * 1.5, centres each patch on its step. With extent 220
            // the centres run -176, -88, 0, 88, 176, so neighbouring patches overlap and the
            // outermost points lie at 248.
            const glm::vec2 origin{static_cast<float>(cx) * extent * 0.4f - 72.0f,
                                   static_cast<float>(cz) * extent * 0.4f - 72.0f};
            // Every fourth index gives 25 x 25 points per patch, 6 units apart: 15625 over the 25
            // patches.
            for (int j = 0; j < 97; j += 4) {
                for (int i = 0; i < 97; i += 4) {
                    v.push_back(origin + glm::vec2{static_cast<float>(i) * 1.5f, static_cast<float>(j) * 1.5f});
                }
            }
        }
    }
    return v;
}

void runHeights(benchmark::State& state, const Terrain& t, const std::vector<glm::vec2>& pts) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.height(pts[i]));
        // Wrapping by comparison keeps a division out of the timed loop. pts must not be empty:
        // pts[0] is read before this check.
        if (++i == pts.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TerrainHeightFresh(benchmark::State& state) {
    // A default-constructed world without a reset, queried at the stage's points, as a baseline
    // for BM_TerrainHeightStage.
    const Terrain t;
    runHeights(state, t, samples(220.0f));
}

void BM_TerrainHeightStage(benchmark::State& state) {
    const Terrain t = stageWorld();
    runHeights(state, t, samples(220.0f));
}

void BM_TerrainHeightCaveZone(benchmark::State& state) {
    const Terrain t = stageWorld();
    std::vector<glm::vec2> pts = samples(60.0f);
    // (5080, 55) is the midpoint between the two chambers; the points reach 120 units to each side
    // of it.
    for (glm::vec2& p : pts) p += glm::vec2{5080.0f, 55.0f};
    runHeights(state, t, pts);
}

void BM_TerrainHeightTown(benchmark::State& state) {
    const Terrain t = townWorld();
    runHeights(state, t, samples(180.0f));
}

void BM_TerrainNormalStage(benchmark::State& state) {
    const Terrain t = stageWorld();
    const std::vector<glm::vec2> pts = samples(220.0f);
    std::size_t i = 0;
    for (auto _ : state) {
        // Same world, points and ring as BM_TerrainHeightStage, so the two rates set a normal's
        // cost against a height's.
        benchmark::DoNotOptimize(t.normal(pts[i]));
        if (++i == pts.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TerrainLandDepthTown(benchmark::State& state) {
    const Terrain t = townWorld();
    // Extent 180 reaches 216 units along each axis, past the farthest isle centre, about 150 units
    // from the origin.
    const std::vector<glm::vec2> pts = samples(180.0f);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.landDepth(pts[i]));
        if (++i == pts.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_TerrainHeightFresh);
BENCHMARK(BM_TerrainHeightStage);
BENCHMARK(BM_TerrainHeightCaveZone);
BENCHMARK(BM_TerrainHeightTown);
BENCHMARK(BM_TerrainNormalStage);
BENCHMARK(BM_TerrainLandDepthTown);
