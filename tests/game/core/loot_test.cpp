// Loot and items: the horde density scale, the draws of a killed enemy from each stream, its
// death bursts, a boss's items, the item draw's exclusions and the items that change health.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/core/loot.h"
#include "game/core/run_random.h"
#include "support/flat_world.h"

namespace {

using game::EnemyState;
using game::Game;
using game::HeroState;
namespace item = game::item;

// Drives the loot code of a flat test world directly, without stepping the simulation, and
// compares what it leaves behind: items on heroes, queued blasts, and the exact state of the loot
// and combat random streams. Each test sets up heroes through the fixture's helpers, fills in an
// enemy or an item count by hand, and calls one entry point such as rollItem, rollEnemyLoot or
// removeDeadEnemies. Stream checks copy the generator first, replay the expected number of draws
// on the copy and compare the two, so a single extra or missing draw fails.
class Loot : public testsupport::FlatWorldTest {
protected:
    // Returns a reference into the game's own hero slot, so a test's later writes through it are
    // what the loot code reads. Only the joined flag and the class are set; health, weapons and
    // items stay as they were.
    HeroState& join(int slot, int heroClass = 0) {
        HeroState& hero = game->sim.heroes[slot];
        hero.joined = true;
        hero.heroClass = static_cast<std::uint8_t>(heroClass);
        return hero;
    }

    // Collects the distinct rows that repeated draws give, which also advances the loot stream by
    // all those draws. A slot of -1 draws without a hero. Seeing a row is a matter of chance, so
    // the 400 draws are there to make missing an offered row very unlikely.
    std::set<int> drawMany(int rarity, int slot, int draws = 400) {
        std::set<int> seen;
        for (int i = 0; i < draws; ++i) seen.insert(game->rollItem(rarity, slot));
        return seen;
    }
};

// For each rarity, looks for at least one row with no weapon and no special condition. Without
// such a row, a hero who owns nothing could face a rarity with no candidate to draw.
TEST(ItemTable, EveryRarityKeepsARowThatNeedsNothing) {
    bool free[game::kItemRarityCount] = {};
    for (int row = 0; row < game::kItemCount; ++row) {
        const game::PassiveItemInfo& info = game::kPassiveItemTable[row];
        const bool locked = info.weapon != game::kItemNoWeapon || row == item::RavenFeather || row == item::Ember ||
                            row == item::StoneSkulls || row >= item::ShadowPact;
        if (!locked) free[static_cast<int>(info.rarity)] = true;
        EXPECT_STRNE(engine::tr(info.name), "") << row;
    }
    for (int r = 0; r < game::kItemRarityCount; ++r) EXPECT_TRUE(free[r]) << r;
    // The cursed rows are the two cursed items and the six pacts.
    for (int row = item::BloodPact; row < game::kItemCount; ++row)
        EXPECT_EQ(game::kPassiveItemTable[row].rarity, game::ItemRarity::Cursed) << row;
}

TEST_F(Loot, DensityScaleFollowsTheHordeCurve) {
    // The expected scale is the square root of 80 divided by the spawns per minute, with the
    // quotient held between 0.25 and 1. At the start 80 / 18 is above 1 and gives 1; at 180 s, 80
    // / 144 gives about 0.745.
    struct Case {
        float runTime;
        int stage;
        float scale;
    } cases[] = {
        {0.0f, 1, 1.0f},                         // 18 spawns a minute
        {600.0f, 1, 0.5f},                       // 718, capped to 700; 80 / 700 clamped to 0.25
        {180.0f, 1, std::sqrt(80.0f / 144.0f)},  // 36 + 108
        {180.0f, 2, std::sqrt(80.0f / 165.6f)},  // the same, 15 % denser on stage 2
    };
    for (const Case& c : cases) {
        game->sim.runTime = c.runTime;
        game->sim.world.stage = c.stage;
        EXPECT_FLOAT_EQ(game->lootChanceScale(), c.scale) << c.runTime;
    }
}

TEST_F(Loot, BossGoldGrowsFifteenPercentPerStage) {
    EXPECT_EQ(game::bossGold(1), 60);
    EXPECT_EQ(game::bossGold(2), 69);
    // Stage 3 tells a linear rise from a compound one: 60 + 2 * 9 = 78, while 60 * 1.15 * 1.15
    // would be about 79.
    EXPECT_EQ(game::bossGold(3), 78);
}

TEST_F(Loot, RollItemNeverOffersPactsLockedOrUnownedRows) {
    join(0);  // a rogue without weapons, feathers at 0 (1 class air jump)
    std::set<int> all;
    for (int r = 0; r < 4; ++r) {
        const std::set<int> seen = drawMany(r, 0);
        EXPECT_FALSE(seen.empty());
        for (const int row : seen) {
            // Stops the test on a -1 draw, which would otherwise index the item table out of range
            // on the next line.
            ASSERT_GE(row, 0);
            EXPECT_EQ(static_cast<int>(game::kPassiveItemTable[row].rarity), r) << row;
        }
        all.insert(seen.begin(), seen.end());
    }
    for (const int row : {8, 13, 14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 27}) EXPECT_EQ(all.count(row), 0u) << row;

    // Owning the crossbow and the unlocks opens their rows.
    game->sim.heroes[0].weapons[game::weapon::Crossbow].level = 1;
    // The unlock flags and the two weapon levels are set together, so the draws below show that
    // the four rows open but not which condition opens which row.
    game->sim.unlocks[0] = game->sim.unlocks[2] = 1;
    game->sim.heroes[0].weapons[game::weapon::SpinningSkulls].level = 1;
    std::set<int> opened;
    for (int r = 0; r < 3; ++r) {
        const std::set<int> seen = drawMany(r, 0);
        opened.insert(seen.begin(), seen.end());
    }
    for (const int row : {8, 13, 16, 19}) EXPECT_EQ(opened.count(row), 1u) << row;

    // Without a hero the weapon rules do not apply.
    std::set<int> anyone;
    for (int r = 0; r < 3; ++r) {
        const std::set<int> seen = drawMany(r, -1);
        anyone.insert(seen.begin(), seen.end());
    }
    // Row 14 was held back from the hero without weapons above, yet it can come up when the slot
    // is -1.
    EXPECT_EQ(anyone.count(14), 1u);
}

// The class's own air jump counts towards the limit: 1 + 2 feathers = 3 still leaves room for
// another, 1 + 3 = 4 does not.
TEST_F(Loot, RavenFeatherStopsAtFourJumpsInAll) {
    HeroState& rogue = join(0, 0);
    const int rarity = static_cast<int>(game::kPassiveItemTable[item::RavenFeather].rarity);
    rogue.items[item::RavenFeather] = 2;
    EXPECT_EQ(drawMany(rarity, 0).count(item::RavenFeather), 1u);
    rogue.items[item::RavenFeather] = 3;
    EXPECT_EQ(drawMany(rarity, 0).count(item::RavenFeather), 0u);
}

TEST_F(Loot, RollItemDrawsOnceAndNeverReadsOutsideItsCandidates) {
    join(0);
    // The copy is taken before the draw, so moving it on by one output must land on the state the
    // game's stream has afterwards.
    std::mt19937 expected = game->sim.lootRng;
    game->rollItem(0, 0);
    expected.discard(1);
    EXPECT_TRUE(game->sim.lootRng == expected);
    // A rarity past either end of the range yields -1 as "no item" rather than a row.
    EXPECT_EQ(game->rollItem(4, 0), -1);
    EXPECT_EQ(game->rollItem(-1, 0), -1);
    game->grantItem(0, -1, true);  // a failed draw grants nothing
    for (const int n : game->sim.heroes[0].items) EXPECT_EQ(n, 0);
}

TEST_F(Loot, PactsChangeMaximumHealthAtOnce) {
    // Bone Pact raises health and maximum together, by 80 here. The other pacts lower the maximum,
    // and health is only cut down to it: 50 of 100 stays 50 under a maximum of 75, while 90 is cut
    // to 80. Wolf Fang is the control that changes neither.
    struct Case {
        int row;
        float hp, maxHp, expectedHp, expectedMax;
    } cases[] = {
        {item::BonePact, 100.0f, 100.0f, 180.0f, 180.0f},  {item::BloodPact, 100.0f, 100.0f, 75.0f, 75.0f},
        {item::BloodPact, 50.0f, 100.0f, 50.0f, 75.0f},    {item::FrenzyPact, 100.0f, 100.0f, 70.0f, 70.0f},
        {item::TreasurePact, 90.0f, 100.0f, 80.0f, 80.0f}, {item::WolfFang, 40.0f, 100.0f, 40.0f, 100.0f},
    };
    for (const Case& c : cases) {
        // The same slot serves every case and keeps the items of the earlier ones. Health is
        // written afresh each time, and the second Blood Pact still gives 75 from 100, so a grant
        // applies its change once and does not count the pacts already held.
        HeroState& hero = join(0);
        hero.hp = c.hp;
        hero.maxHp = c.maxHp;
        game->grantItem(0, c.row, false);
        EXPECT_FLOAT_EQ(hero.hp, c.expectedHp) << c.row;
        EXPECT_FLOAT_EQ(hero.maxHp, c.expectedMax) << c.row;
    }
}

// A boss's items are the reward of its death: one for each living hero, never a second one
// from the loot roll.
TEST_F(Loot, ABossGivesEachLivingHeroOneItemThroughItsDeath) {
    join(0);
    // Slot 1 is joined but down and slot 2 never joins, which covers both ways of missing the
    // reward.
    join(1).down = true;
    join(3);
    EnemyState boss;
    boss.kind = 4;
    boss.hp = 0.0f;
    boss.id = 77;
    const auto itemsOf = [this](int j) {
        int n = 0;
        for (const int k : game->sim.heroes[j].items) n += k;
        return n;
    };
    // Rolling the loot on its own must hand out no item. The items come below, when the dead boss
    // is removed from the enemy list.
    game->rollEnemyLoot(boss);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(itemsOf(j), 0) << j;

    game->sim.enemies.push_back(boss);
    // The id links the listed enemy to the current boss; the removal is called only after both are
    // in place.
    game->sim.boss.bossId = boss.id;
    game->removeDeadEnemies();
    EXPECT_EQ(itemsOf(0), 1);
    EXPECT_EQ(itemsOf(1), 0);
    EXPECT_EQ(itemsOf(2), 0);
    EXPECT_EQ(itemsOf(3), 1);
}

TEST_F(Loot, OrdinaryKillDrawsTheGoldChanceFromTheLootStream) {
    join(0);
    EnemyState e;
    e.kind = 0;
    // One draw when the chance fails, two when it pays; the combat stream is left alone.
    for (int i = 0; i < 50; ++i) {
        // The probe takes the gold chance ahead of the game, on a copy, so the test knows the
        // outcome before the call.
        std::mt19937 probe = game->sim.lootRng;
        const float d = game::randomUnit(probe);
        const std::mt19937 combat = game->sim.combatRng;
        game->rollEnemyLoot(e);
        std::mt19937 expected = game->sim.lootRng;
        // The probe is already one draw on, which is the whole cost of a failed chance. With d =
        // 0.10 the chance pays and one more draw follows; with d = 0.50 the stream must stop here.
        std::mt19937 replay = probe;
        if (0.22f > d) replay.discard(1);
        EXPECT_TRUE(expected == replay) << i;
        EXPECT_TRUE(game->sim.combatRng == combat);
    }
}

// One enemy carries both a poison and a death mark, from different heroes, so its death queues two
// blasts, the poison first. Each must name its own hero as owner.
TEST_F(Loot, DeathBurstsQueueTheirBlasts) {
    HeroState& poisoner = join(0);
    poisoner.items[item::RottenHeart] = 2;
    HeroState& marker = join(1);
    marker.weapons[game::weapon::DeathMark].level = 1;
    marker.weapons[game::weapon::DeathMark].evolved = true;
    marker.hp = 50.0f;
    EnemyState e;
    e.position = {4.0f, 5.0f};
    e.poisonTime = 1.0f;
    e.poisonSource = 0;
    e.vulnerableTime = 2.0f;
    e.markOwner = 1;
    e.runeBurst = 33.0f;
    game->rollEnemyLoot(e);
    // Must hold before the elements are indexed. The references taken below are not used after the
    // later resize, which may move the vector's storage.
    ASSERT_EQ(game->sim.pendingBlasts.size(), 2u);
    const game::PendingBlast& poison = game->sim.pendingBlasts[0];
    EXPECT_EQ(poison.radius, 2.2f);
    // Two hearts double the base of 12, and the poisoner's damage factor multiplies the 24. The
    // mark's blast instead carries the enemy's stored 33 unchanged.
    EXPECT_FLOAT_EQ(poison.damage, game::heroDamageFactor(poisoner) * 12.0f * 2.0f);
    EXPECT_EQ(poison.owner, 0);
    EXPECT_EQ(poison.weapon, -1);
    EXPECT_FALSE(poison.fiery);
    const game::PendingBlast& mark = game->sim.pendingBlasts[1];
    EXPECT_EQ(mark.radius, 2.0f);
    EXPECT_EQ(mark.damage, 33.0f);
    EXPECT_EQ(mark.owner, 1);
    EXPECT_EQ(mark.weapon, game::weapon::DeathMark);
    // The evolved mark also heals its owner by 1.5 at the enemy's death.
    EXPECT_FLOAT_EQ(marker.hp, 51.5f);
    EXPECT_EQ(game->frameState.itemFlash[0][item::RottenHeart], 1.0f);

    // At the cap of 64 neither burst is queued.
    game->sim.pendingBlasts.resize(64);
    game->rollEnemyLoot(e);
    EXPECT_EQ(game->sim.pendingBlasts.size(), 64u);
}

// A killer without the skull must cost no combat draw, or carrying no item would still shift every
// later combat roll.
TEST_F(Loot, ExplodingSkullDrawsOnlyForAKillerWhoCarriesOne) {
    HeroState& killer = join(0);
    EnemyState e;
    e.lastHitter = 0;
    const std::mt19937 before = game->sim.combatRng;
    game->rollEnemyLoot(e);
    EXPECT_TRUE(game->sim.combatRng == before);

    killer.items[item::ExplosiveSkull] = 1;
    game->sim.pendingBlasts.resize(64);  // this burst ignores the cap
    int exploded = 0;
    for (int i = 0; i < 200; ++i) {
        // Nothing drains the queue between kills, so growth in its size is the sign that this kill
        // exploded.
        const std::size_t n = game->sim.pendingBlasts.size();
        game->rollEnemyLoot(e);
        if (game->sim.pendingBlasts.size() > n) {
            ++exploded;
            EXPECT_TRUE(game->sim.pendingBlasts.back().fiery);
            EXPECT_EQ(game->sim.pendingBlasts.back().radius, 2.6f);
        }
    }
    // The bounds are wide, 12.5 % to 40 % of the 200 kills, because the count depends on the
    // combat stream.
    EXPECT_GT(exploded, 25);
    EXPECT_LT(exploded, 80);
}

TEST_F(Loot, RetaliationNovaNeedsTheSpikedArmour) {
    HeroState& hero = join(2);
    hero.position = {3.0f, -1.0f};
    // The call needs no namespace prefix because the function is found through its Game argument.
    // The fixture's member named game hides the namespace in plain expressions, though not before
    // "::".
    retaliationNova(*game, 2);
    EXPECT_TRUE(game->sim.pendingBlasts.empty());
    hero.items[item::SpikedArmour] = 2;
    retaliationNova(*game, 2);
    ASSERT_EQ(game->sim.pendingBlasts.size(), 1u);
    const game::PendingBlast& b = game->sim.pendingBlasts[0];
    EXPECT_EQ(b.position, hero.position);
    EXPECT_EQ(b.radius, 3.2f);
    EXPECT_FLOAT_EQ(b.damage, 40.0f);
    EXPECT_EQ(b.owner, 2);
    EXPECT_TRUE(b.fiery);
    EXPECT_EQ(game->frameState.itemFlash[2][item::SpikedArmour], 1.0f);

    // A hit taken sets it off.
    game->sim.pendingBlasts.clear();
    // Full health keeps the hero standing through the 5 damage, so the blast comes from a hit he
    // survives.
    hero.hp = hero.maxHp = 100.0f;
    game->damageHero(2, 5.0f, "test", 0, 0);
    EXPECT_EQ(game->sim.pendingBlasts.size(), 1u);
}

}  // namespace
