// Enemy deaths on the flat test world: the backward removal with swaps, the crystal and the
// corpse, elite gold, the boss's defeat, the crystal cap, and the gold items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_death.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"

namespace {

using game::EnemyKind;
using game::EnemyState;
using testsupport::placeEnemy;
using testsupport::placeHero;

// Builds a stage 1 world with hero 0 at the origin, places enemies with a chosen health and makes
// them die in one of two ways: killEnemy runs the consequences of a single death,
// removeDeadEnemies sweeps the whole list. The outcome is then read from game->sim (crystals,
// corpses, kills, gold, hit stop) and from game->frameState (ground marks, notice, coin timer).
// Enemies are addressed by index right after placing but by id across a sweep, because a removal
// moves entries. The item arithmetic for gold needs no world and works on a bare hero.
class EnemyDeath : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        placeHero(*game, 0, {0.0f, 0.0f});
    }

    testsupport::ProgressSaveSwitch saving{false};  // a victory ends the run
};

TEST_F(EnemyDeath, EveryDeadEnemyGoesWhateverTheOrderAndTheLivingStay) {
    // The dead sit at the head, at the tail, between the living and nowhere. With only the first
    // one dead, the last living enemy is swapped into slot 0 and must survive; a dead tail must be
    // gone before the tail can fill a hole further forward.
    const std::vector<std::vector<bool>> patterns = {{true, true, true, true},         {true, false, true, false},
                                                     {false, false, true, true},       {true, false, false, false},
                                                     {false, true, true, false, true}, {false, false, false}};
    for (const std::vector<bool>& dead : patterns) {
        game->sim.enemies.clear();
        game->sim.xpGems.clear();
        game->sim.corpses.clear();
        game->sim.kills = 0;
        std::vector<std::int32_t> living;
        for (std::size_t i = 0; i < dead.size(); ++i) {
            const int k =
                placeEnemy(*game, EnemyKind::Skeleton, {5.0f + static_cast<float>(i), 0.0f}, dead[i] ? 0.0f : 10.0f);
            if (!dead[i]) living.push_back(game->sim.enemies[k].id);
        }
        const auto killed = static_cast<std::int32_t>(std::count(dead.begin(), dead.end(), true));
        game->removeDeadEnemies();
        std::vector<std::int32_t> left;
        for (const EnemyState& e : game->sim.enemies) left.push_back(e.id);
        // Swaps can leave the survivors in another order, so they are sorted first; living is in
        // placement order, which matches as long as ids grow with each placement.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, living);
        EXPECT_EQ(game->sim.kills, killed);
        EXPECT_EQ(game->sim.xpGems.size(), static_cast<std::size_t>(killed));
        EXPECT_EQ(game->sim.corpses.size(), static_cast<std::size_t>(killed));
    }
}

TEST_F(EnemyDeath, CrystalCorpseAndScorchOfOneDeath) {
    // From (3, 4) the hero lies along (-3, -4), and atan2 with x first gives the corpse a yaw of
    // about -2.498.
    const int k = placeEnemy(*game, EnemyKind::SkeletonWarrior, {3.0f, 4.0f}, -1.0f);
    game->sim.enemies[k].burnTime = 1.0f;
    game->sim.enemies[k].height = 0.5f;
    killEnemy(*game, static_cast<std::size_t>(k));
    ASSERT_EQ(game->sim.xpGems.size(), 1u);
    EXPECT_EQ(game->sim.xpGems[0].value, 5);
    EXPECT_EQ(game->sim.xpGems[0].owner, -1);
    ASSERT_EQ(game->sim.corpses.size(), 1u);
    const game::Corpse& c = game->sim.corpses[0];
    EXPECT_TRUE(c.burned);
    EXPECT_EQ(c.heightOffset, 0.5f);
    EXPECT_EQ(c.kind, static_cast<std::uint8_t>(EnemyKind::SkeletonWarrior));
    // The body faces the hero at the origin: the yaw of (-3, -4).
    EXPECT_NEAR(c.yaw, std::atan2(-3.0f, -4.0f), 1e-5f);
    EXPECT_FLOAT_EQ(game->sim.hitStop, 0.035f);
    EXPECT_EQ(game->frameState.groundMarks.size(), 1u);
}

TEST_F(EnemyDeath, EliteGivesFourfoldExperienceAndGoldToItsLastHitter) {
    // Hero 0 stands 1 m from the elite and hero 1 stands 49 m from it, so gold handed out by
    // distance would show up on hero 0.
    placeHero(*game, 1, {50.0f, 0.0f});
    const int k = placeEnemy(*game, EnemyKind::Skeleton, {1.0f, 0.0f}, 0.0f);
    game->sim.enemies[k].elite = static_cast<std::uint8_t>(game::EliteKind::FireElite);
    game->sim.enemies[k].lastHitter = 1;  // the far hero, not the nearest
    killEnemy(*game, static_cast<std::size_t>(k));
    EXPECT_EQ(game->sim.xpGems.back().value, 4);
    EXPECT_EQ(game->sim.heroes[1].gold, 2 * 1 + 3);
    EXPECT_EQ(game->sim.heroes[0].gold, 0);
    EXPECT_EQ(game->sim.heroes[1].goldFlash, 0.35f);
    // Only a lower bound, but one that the 0.035 of an ordinary death would not reach.
    EXPECT_GE(game->sim.hitStop, 0.04f);
}

TEST_F(EnemyDeath, BossDefeatHealsAndScalesItsExperienceByTheBossesSoFar) {
    placeHero(*game, 1, {5.0f, 0.0f});
    game->sim.heroes[0].hp = 10.0f;
    // One point short of full, so healing half of the maximum would overshoot and has to stop at
    // maxHp.
    game->sim.heroes[1].hp = game->sim.heroes[1].maxHp - 1.0f;
    game->sim.boss.bossesSpawned = 3;
    const int k = placeEnemy(*game, EnemyKind::Necromancer, {1.0f, 1.0f}, 0.0f);
    // bossId ties the boss record to this enemy; the defeat resets it to 0, so the second half of
    // the test has to set it again for the next boss.
    game->sim.boss.bossId = game->sim.enemies[k].id;
    killEnemy(*game, static_cast<std::size_t>(k));
    EXPECT_EQ(game->sim.boss.bossId, 0);
    EXPECT_EQ(game->sim.xpGems.back().value, 60 * 3);
    EXPECT_EQ(game->sim.heroes[0].hp, 10.0f + 0.5f * game->sim.heroes[0].maxHp);
    EXPECT_EQ(game->sim.heroes[1].hp, game->sim.heroes[1].maxHp);
    EXPECT_FLOAT_EQ(game->sim.hitStop, 0.3f);
    EXPECT_NE(game->sim.simMode, game::SimMode::RunOver);
    // The title, then the reward line.
    EXPECT_EQ(game->frameState.noticeText.rfind(engine::tr("Nekromanta pokonany!"), 0), 0u);

    // On the final stage the same defeat ends the run in victory, inside the removal loop, and
    // the enemies behind it in the list still die in the same pass.
    game->sim.world.finalStage = true;
    // The pass runs from the back, so this skeleton, placed before the king, is reached only after
    // the victory is set and must still be removed.
    placeEnemy(*game, EnemyKind::Skeleton, {2.0f, 0.0f}, 0.0f);
    const int king = placeEnemy(*game, EnemyKind::Necromancer, {1.0f, 1.0f}, 0.0f);
    placeEnemy(*game, EnemyKind::Skeleton, {3.0f, 0.0f}, 0.0f);
    game->sim.boss.bossId = game->sim.enemies[king].id;
    game->removeDeadEnemies();
    EXPECT_TRUE(game->sim.victory);
    EXPECT_EQ(game->sim.simMode, game::SimMode::RunOver);
    EXPECT_TRUE(game->sim.enemies.empty());
}

TEST_F(EnemyDeath, FullCrystalListGrowsItsFirstCrystal) {
    game->sim.xpGems.resize(1500);
    // The cap loses no experience: the archer's 2 goes into this crystal, 7 becomes 9, and the
    // count stays at 1500.
    game->sim.xpGems[0].value = 7;
    const int k = placeEnemy(*game, EnemyKind::SkeletonArcher, {1.0f, 0.0f}, 0.0f);
    killEnemy(*game, static_cast<std::size_t>(k));
    EXPECT_EQ(game->sim.xpGems.size(), 1500u);
    EXPECT_EQ(game->sim.xpGems[0].value, 7 + 2);
}

TEST(GoldItems, PouchesGreedAndGaleScaleTheAmount) {
    const struct {
        int pouch, greed, gale, amount, gold;
    } cases[] = {{0, 0, 0, 10, 10}, {1, 0, 1, 10, 6}, {2, 1, 0, 7, 17}, {0, 0, 2, 5, 2}, {0, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        // A fresh hero for each case, so no item counts carry over.
        game::HeroState hero;
        hero.items[game::item::Pouch] = c.pouch;
        hero.items[game::item::GreedPact] = c.greed;
        hero.items[game::item::GalePact] = c.gale;
        // On a failure the counts print as one group before the amount: the second case reads "101
        // 10".
        EXPECT_EQ(game::goldWithItems(hero, c.amount), c.gold) << c.pouch << c.greed << c.gale << " " << c.amount;
    }
}

TEST_F(EnemyDeath, GiveGoldFindsTheNearestHeroAndIgnoresNothing) {
    placeHero(*game, 2, {30.0f, 0.0f});
    // With -1 no hero is named and the position decides: hero 2 is 2 m away, hero 0 is 28 m away.
    game->giveGold(-1, 4, {28.0f, 0.0f}, 3);
    EXPECT_EQ(game->sim.heroes[2].gold, 4);
    EXPECT_FLOAT_EQ(game->frameState.coinSoundTimer, 0.08f);
    // Nothing at all for an amount of 0: no glow, no coin sound.
    game->frameState.coinSoundTimer = 0.0f;
    game->sim.heroes[0].goldFlash = 0.0f;
    // Hero 0 is named outright here, so the amount of 0 is the only reason for nothing to happen.
    game->giveGold(0, 0, {0.0f, 0.0f}, 3);
    EXPECT_EQ(game->sim.heroes[0].gold, 0);
    EXPECT_EQ(game->sim.heroes[0].goldFlash, 0.0f);
    EXPECT_EQ(game->frameState.coinSoundTimer, 0.0f);
}

}  // namespace
