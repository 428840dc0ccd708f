// The game feeds its run statistics only while the autotest is active: pickups dropped and
// taken, level-up windows and picks, and the time a weapon is held with enemies near.
#include <gtest/gtest.h>

#include <memory>

#include "game/combat/enemy_grid.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

std::unique_ptr<Game> runningGame(bool autotest) {
    auto g = testsupport::makeFlatWorldGame();
    g->sim.requestedSeed = 4242;
    g->startRun();
    g->testSwitches.autotest = autotest;
    g->testSwitches.noAssists = true;
    return g;
}

TEST(AutotestCounters, EventsAreCountedOnlyWhileTheAutotestRuns) {
    testsupport::ProgressSaveSwitch saving{false};
    for (const bool active : {false, true}) {
        auto g = runningGame(active);
        const int n = active ? 1 : 0;
        const game::RunStats& s = g->runStats;

        // A frost star falls and is taken.
        g->sim.pickups.clear();
        g->spawnPickup(game::PickupKind::FrostStar, g->sim.heroes[0].position + glm::vec2(5.0f, 0.0f));
        ASSERT_EQ(g->sim.pickups.size(), 1u);
        applyPickup(*g, g->sim.pickups[0], 0);
        EXPECT_EQ(s.pickupsDropped[3], n);
        EXPECT_EQ(s.pickupsCollected[3], n);

        // One hero chooses a card.
        g->sim.heroes[0].pendingLevelUps = 1;
        g->openLevelUpChoice();
        ASSERT_TRUE(g->sim.levelUp.levelUpOffers[0].open);
        g->applyLevelUpChoice(0, &g->sim.levelUp.levelUpOffers[0].offers[0]);
        EXPECT_EQ(s.levelUpWindows, n);
        EXPECT_EQ(s.sharedLevelUpWindows, 0);
        EXPECT_EQ(s.cardsPicked[0], n);

        // The start weapon is held for half a second, first alone, then with an enemy close by.
        int held = -1;
        for (int w = 0; w < game::kWeaponCount; ++w)
            if (g->sim.heroes[0].weapons[w].level > 0 && held < 0) held = w;
        ASSERT_GE(held, 0);
        g->sim.enemies.clear();
        game::rebuildEnemyGrid(g->sim.grid, g->sim.enemies);
        g->updateHeroWeapons(g->sim.heroes[0], 0.5f);
        EXPECT_EQ(s.weaponTimeOwned[held], 0.5 * n);
        EXPECT_EQ(s.weaponTimeEnemiesNear[held], 0.0);
        g->spawnEnemy(0, g->sim.heroes[0].position + glm::vec2(3.0f, 0.0f));
        ASSERT_EQ(g->sim.enemies.size(), 1u);
        g->sim.enemies[0].hp = 1e6f;  // the weapon may strike it; it must stay alive and near
        game::rebuildEnemyGrid(g->sim.grid, g->sim.enemies);
        g->updateHeroWeapons(g->sim.heroes[0], 0.5f);
        EXPECT_EQ(s.weaponTimeOwned[held], 1.0 * n);
        EXPECT_EQ(s.weaponTimeEnemiesNear[held], 0.5 * n);
    }
}

}  // namespace
