#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "game/core/game.h"
#include "game/records/progress.h"

// Fixed simulation steps per second of a run with four heroes, one of each class, walking and
// jumping. The run is restarted whenever it ends so that every timed step is a running one.

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<game::Game> fourHeroRun() {
    auto g = std::make_unique<game::Game>();
    g->sim.world.terrain.reset(4242);
    g->sim.world.terrain.mainRadius = 70.0f;
    g->sim.requestedSeed = 777;
    for (int p = 0; p < game::kHeroSlots; ++p) g->menus.menuHeroClass[p] = static_cast<std::uint8_t>(p);
    g->startRun();
    for (int p = 1; p < game::kHeroSlots; ++p) {
        g->sim.heroClasses[p] = static_cast<std::uint8_t>(p);
        g->spawnHero(p);
    }
    return g;
}

void BM_FixedStepFourHeroes(benchmark::State& state) {
    game::setProgressSaveEnabled(false);
    auto g = fourHeroRun();
    engine::Input input;
    std::int64_t step = 0;
    for (auto _ : state) {
        // The live input of this step: every hero runs, turns slowly and jumps now and then.
        g->commandLatch.input.move = {0.5f, 1.0f};
        g->commandLatch.input.jumpHeld = step % 90 < 15;
        for (int p = 0; p < game::kHeroSlots; ++p) {
            g->frameState.heroCameras[p].yaw = static_cast<float>(step % 3600) * 0.00175f + 1.5f * static_cast<float>(p);
            g->commandLatch.jumpPressed[p] = step % 90 == 0 ? 1 : 0;
        }
        g->fixedStep(kDt, input);
        ++step;
        if (g->sim.simMode != game::SimMode::Running) {
            state.PauseTiming();
            g = fourHeroRun();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(g->stateHash());
    state.SetItemsProcessed(state.iterations());  // steps per second
}
BENCHMARK(BM_FixedStepFourHeroes);

// The state hash with a full enemy list: it samples one enemy in seventeen.
void BM_StateHashFullEnemyList(benchmark::State& state) {
    auto g = std::make_unique<game::Game>();
    g->sim.enemies.resize(5000);
    for (std::size_t i = 0; i < g->sim.enemies.size(); ++i) g->sim.enemies[i].position.x = static_cast<float>(i);
    for (auto _ : state) benchmark::DoNotOptimize(g->stateHash());
}
BENCHMARK(BM_StateHashFullEnemyList);

}  // namespace
