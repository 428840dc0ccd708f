#include <benchmark/benchmark.h>

#include <memory>

#include "game/core/game.h"
#include "game/records/progress.h"
#include "game/town/town_helpers.h"

// The hitch of a stage gate opening its portal inside the fixed step: the town of the stage is
// built behind it (terrain, islets, goods, map image) the first time, and only flagged ready when
// the town of this stage is still held aside. Arg 1 builds the town every time, Arg 0 reuses it.

namespace {

void BM_GateTownBuild(benchmark::State& state) {
    game::setProgressSaveEnabled(false);
    auto g = std::make_unique<game::Game>();
    g->sim.requestedSeed = 626262;
    g->startRun();
    const bool build = state.range(0) != 0;
    if (g->sim.world.stageGates.empty()) {
        state.SkipWithError("the stage has no gate");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        g->resetPortalTransition();
        if (build) g->sim.travel.townForStage = -1;
        state.ResumeTiming();
        openGatePortal(*g, 0, true);
        benchmark::DoNotOptimize(g->sim.travel.portalWorld_.ready);
    }
    state.counters["builds"] = static_cast<double>(g->sim.travel.portalWorldBuilds);
}
BENCHMARK(BM_GateTownBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
