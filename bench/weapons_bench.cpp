#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/records/progress.h"
#include "tools/weapon_harness/weapon_harness.h"

// Full fixed steps of four heroes, each with six different weapons at the top level and evolved
// (24 of the 28 between them), firing into a crowd of 700 on flat ground, in steps per second.
// The crowd has so many hit points that nothing dies while the timing runs: the weapons' work is
// measured, not the spawning of replacements. The heroes stand still and cannot be hurt.

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kCrowd = 700;
constexpr int kHeroes = 4;
constexpr int kWeaponsPerHero = 6;
constexpr float kCrowdHp = 1e7f;

void BM_WeaponsVolley(benchmark::State& state) {
    game::setProgressSaveEnabled(false);
    auto g = weapon_harness::startFlatRun(kHeroes, kCrowd);
    for (int p = 0; p < kHeroes; ++p) {
        game::HeroState& hero = g->sim.heroes[p];
        for (game::WeaponSlot& slot : hero.weapons) slot = game::WeaponSlot{};
        // Hero p carries weapons 7p to 7p + 5: every part of the weapon table takes part.
        for (int k = 0; k < kWeaponsPerHero; ++k)
            hero.weapons[7 * p + k] = game::WeaponSlot{game::kWeaponTopLevel, true, 0.3f};
    }
    // The first step brings the crowd; then it is made to last, and the volleys get going before
    // the timing starts.
    g->fixedStep(kDt, g->commandLatch.input);
    for (game::EnemyState& e : g->sim.enemies) e.hp = kCrowdHp;
    for (int step = 0; step < 120; ++step) g->fixedStep(kDt, g->commandLatch.input);

    for (auto _ : state) g->fixedStep(kDt, g->commandLatch.input);
    state.SetItemsProcessed(state.iterations());  // steps per second
    state.counters["enemies"] = static_cast<double>(g->sim.enemies.size());
}
BENCHMARK(BM_WeaponsVolley)->Unit(benchmark::kMicrosecond);

}  // namespace
