#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/core/game.h"
#include "game/records/progress.h"
#include "tests/support/card_picks.h"
#include "tests/support/horde_stage.h"

// Full fixed steps of a four-hero stage with a live horde of the given size (700 is the
// population cap, 5000 the stress cap), in steps per second. The stress crowd keeps the horde at
// its size: every enemy the heroes' weapons kill is replaced in the next step. The heroes cannot
// be hurt, so the run never ends; each level-up takes its first card. The stage's gates are taken
// away: the heroes walk wide circles, and a hero crossing the arrival portal at a gate would take
// the party to the town, whose steps (without a horde) would count as horde steps.

namespace {

constexpr float kDt = 1.0f / 60.0f;

void stepHeroes(game::Game& g, std::int64_t step) {
    g.commandLatch.input.move = {0.3f, 1.0f};
    g.commandLatch.input.jumpHeld = step % 90 < 15;
    for (int p = 0; p < game::kHeroSlots; ++p) {
        g.frameState.heroCameras[p].yaw = static_cast<float>(step % 3600) * 0.00175f + 1.5f * static_cast<float>(p);
        g.commandLatch.jumpPressed[p] = step % 90 == 0 ? 1 : 0;
    }
    g.fixedStep(kDt, g.commandLatch.input);
    // Levels open the card choice, which holds the world: each hero takes his first card, as the
    // test bot does, so the horde keeps moving.
    testsupport::takeFirstCards(g);
}

void BM_HordeStep(benchmark::State& state) {
    game::setProgressSaveEnabled(false);
    auto g = testsupport::makeHordeStage(4242, 4);
    g->sim.world.stageGates.clear();
    g->stressMode = true;
    g->stressEnemyCount = static_cast<std::int32_t>(state.range(0));
    // The horde gathers around the heroes before the timing starts.
    std::int64_t step = 0;
    for (; step < 240; ++step) stepHeroes(*g, step);

    for (auto _ : state) {
        stepHeroes(*g, step);
        ++step;
    }
    if (g->sim.world.inTown) state.SkipWithError("the party left the stage");
    state.SetItemsProcessed(state.iterations());  // steps per second
    state.counters["enemies"] = static_cast<double>(g->sim.enemies.size());
}
BENCHMARK(BM_HordeStep)->Arg(700)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
