#include <benchmark/benchmark.h>

#include <memory>

#include "engine/math/det_math.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/world/prop_scatter.h"
#include "game/world/worker_pool.h"

// One stage generated and furnished, as a stage change does inside one simulation step: the
// terrain reset for the stage, the generator (landmarks, chasms, caves, barrels) and the prop
// scatter, on one thread and on as many as the game uses for the stage on this machine (the
// scatter's spot tests answered ahead on the worker pool).

namespace {

void layOutStage(game::Game& g, std::int32_t stage, std::uint32_t runSeed) {
    g.sim.world.stage = stage;
    g.sim.runSeed = runSeed;
    g.sim.world.inTown = false;
    g.sim.world.finalStage = false;
    g.sim.world.terrain.reset(static_cast<std::int32_t>(static_cast<std::uint32_t>(stage) * 7919u + runSeed));
    g.sim.world.terrain.mainRadius = game::stageWorldRadius(stage);
    g.sim.world.terrain.version += 1;
    for (int i = 0; i < game::kTeleporterSiteCount; ++i) {
        const float angle = 1.5707964f * static_cast<float>(i) + 0.4f;
        const float r = 130.0f + 10.0f * static_cast<float>(i);
        g.sim.world.teleporterSites[static_cast<std::size_t>(i)] = {r * engine::detCosf(angle), r * engine::detSinf(angle)};
    }
    g.sim.world.siteCount = game::kTeleporterSiteCount;
    g.sim.world.teleporterHidden = true;
}

// Argument 0: the stage; argument 1: threads (0 = the game's own choice for the stage).
void BM_StageGenerate(benchmark::State& state) {
    const auto stage = static_cast<std::int32_t>(state.range(0));
    const int threads = state.range(1) > 0 ? static_cast<int>(state.range(1)) : game::scatterThreadCount(stage);
    auto g = std::make_unique<game::Game>();
    for (auto _ : state) {
        layOutStage(*g, stage, 20240611u);
        g->generateStageWorld();
        game::scatterStageProps(*g, threads);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = threads;
    state.counters["props"] = static_cast<double>(g->sim.world.props.size());
}
BENCHMARK(BM_StageGenerate)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({4, 1})
    ->Args({4, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The whole stage layout of a running game, as the step that changes the stage runs it: the
// generator, gates, shrines, the pads under them, the map grids and the prop scatter.
void BM_StageLayout(benchmark::State& state) {
    const auto stage = static_cast<std::int32_t>(state.range(0));
    auto g = std::make_unique<game::Game>();
    g->sim.requestedSeed = 626262;
    g->startRun();
    for (auto _ : state) {
        g->sim.world.stage = stage;
        game::buildStageLayout(*g);
        benchmark::ClobberMemory();
    }
    state.counters["props"] = static_cast<double>(g->sim.world.props.size());
}
BENCHMARK(BM_StageLayout)->Arg(1)->Arg(2)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
