// Hits on enemies: the combat-stream draws of crits and the ember, shield blocks, life steal, the
// attack context, detonations, the damage factors, statistics and credit, and the target finders.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "engine/math/vec2_math.h"
#include "game/combat/burning.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;
using game::EnemyState;
using game::HitSource;
using testsupport::drawsSince;
using testsupport::placeEnemy;
namespace item = game::item;
namespace weapon = game::weapon;

// Every test starts with hero 0 attacking with the crossbow and a freshly seeded combat stream.
// Tests of hits without an attacker set attackingHero to -1 themselves.
class EnemyDamage : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.enemies.reserve(64);  // the tests hold references to enemies while adding more
        game->sim.combatRng.seed(99);
        hero = &testsupport::placeHero(*game, 0, {0.0f, -5.0f});
        game->sim.attackingHero = 0;
        game->sim.currentWeapon = weapon::Crossbow;
    }

    // All these enemies stand on the origin and pile up during a test. That does no harm where
    // damageEnemy is given one of them directly, and it lets a knock-back be read off as the
    // position.
    EnemyState& enemy(EnemyKind kind = EnemyKind::Skeleton, float hp = 1000.0f) {
        return game->sim.enemies[static_cast<std::size_t>(placeEnemy(*game, kind, {0.0f, 0.0f}, hp))];
    }

    game::HeroState* hero = nullptr;
};

// The chance is 0.1 per fang, and each pass takes 1 off it until nothing is left. Fifteen fangs
// give passes at 1.5 and 0.5, so two draws: the first doubles for sure, the second half the time.
TEST_F(EnemyDamage, CritsDrawOneNumberPerPassAndDoubleForEveryTenFangs) {
    const struct {
        int fangs;
        int draws;
    } cases[] = {{0, 0}, {1, 1}, {5, 1}, {10, 1}, {15, 2}, {25, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fangs << " fangs");
        hero->items[item::WolfFang] = c.fangs;
        EnemyState& e = enemy();
        // One copy is advanced by the test to foretell the draws, the other stays put to count
        // them.
        std::mt19937 copy = game->sim.combatRng;
        const std::mt19937 before = game->sim.combatRng;
        ASSERT_TRUE(game->damageEnemy(e, 10.0f, {0.0f, 1.0f}, 0.0f, false));
        EXPECT_EQ(drawsSince(before, game->sim.combatRng), c.draws);
        // Each pass: the chance left (c, c - 1, ...) against that pass's number.
        float expected = 10.0f;
        // A number is drawn even when the chance left is 1 or more. Skipping the sure ones would
        // put this copy out of step with the game.
        for (float left = 0.1f * static_cast<float>(c.fangs); left > 0.0f; left -= 1.0f)
            if (left > game::randomUnit(copy)) expected *= 2.0f;
        EXPECT_EQ(e.hp, 1000.0f - expected);
        // The fangs flash only if at least one pass doubled the damage, not for a draw that
        // failed.
        EXPECT_EQ(game->frameState.itemFlash[0][item::WolfFang] != 0.0f, expected > 10.0f);
        game->frameState.itemFlash[0][item::WolfFang] = 0.0f;
    }
    // Ten fangs double for sure; fifteen double once more on one draw in two.
    hero->items[item::WolfFang] = 10;
    // One pass at a chance of 1 against a number below 1: 10 becomes 20, leaving 980.
    EnemyState& sure = enemy();
    game->damageEnemy(sure, 10.0f, {0.0f, 1.0f}, 0.0f, false);
    EXPECT_EQ(sure.hp, 980.0f);
}

TEST_F(EnemyDamage, TicksHeroesOutOfRangeAndDeadEnemiesDrawNothing) {
    // Both items would draw on a hero's weapon hit, so an untouched stream means something here.
    hero->items[item::WolfFang] = 15;
    hero->items[item::Ember] = 3;
    // Taken once and compared at the very end, so it covers the tick, the bad slots and the dead
    // enemy together.
    const std::mt19937 before = game->sim.combatRng;

    // A tick: no hero attacks.
    game->sim.attackingHero = -1;
    game->sim.hitContext.source = HitSource::BurnTick;
    EnemyState& ticked = enemy();
    EXPECT_TRUE(game->damageEnemy(ticked, 5.0f, {0.0f, 0.0f}, 0.0f, false));
    EXPECT_EQ(ticked.hp, 995.0f);
    EXPECT_EQ(ticked.lastHitter, -1);
    game->sim.hitContext.source = HitSource::Weapon;

    // A slot outside the four heroes credits nobody and indexes nothing.
    for (int slot : {4, 7, 1000, -7}) {
        game->sim.attackingHero = slot;
        // The burn is there to test its credit as well: a bad slot must be stored as 255, nobody,
        // and not cut down to a byte that might name a hero.
        game->sim.hitContext.burnTime = 2.0f;
        game->sim.hitContext.burnDps = 3.0f;
        EnemyState& e = enemy();
        EXPECT_TRUE(game->damageEnemy(e, 5.0f, {0.0f, 0.0f}, 0.0f, false)) << slot;
        EXPECT_EQ(e.hp, 995.0f) << slot;
        EXPECT_EQ(e.lastHitter, -1) << slot;
        EXPECT_EQ(e.burnSource, 255) << slot;
        // The context outlives the hit, so without this the burn would carry over into the next
        // one.
        game->sim.hitContext = game::HitContext{};
    }

    // A dead enemy: false, and nothing of it changes.
    game->sim.attackingHero = 0;
    EnemyState& dead = enemy(EnemyKind::Skeleton, 0.0f);
    game->sim.hitContext.burnTime = 2.0f;
    game->sim.hitContext.burnDps = 3.0f;
    // Damage, a push of 2 and a burn are all on offer, so each check below guards against
    // something that would otherwise have happened.
    EXPECT_FALSE(game->damageEnemy(dead, 5.0f, {1.0f, 0.0f}, 2.0f, true));
    EXPECT_EQ(dead.hp, 0.0f);
    EXPECT_EQ(dead.burnTime, 0.0f);
    EXPECT_EQ(dead.lastHitter, -1);
    EXPECT_EQ(dead.position, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(game->sim.combatRng, before);
}

TEST_F(EnemyDamage, TheEmberDrawsAfterTheCritsAndLightsAtLeastThreeSeconds) {
    hero->items[item::WolfFang] = 15;
    hero->items[item::Ember] = 20;  // a sure ignition
    EnemyState& e = enemy();
    // Shorter and weaker than what the ember brings, so both values are replaced and the credit
    // goes to hero 0.
    e.burnTime = 1.0f;
    e.burnDps = 1.0f;
    const std::mt19937 before = game->sim.combatRng;
    game->damageEnemy(e, 10.0f, {0.0f, 1.0f}, 0.0f, false);
    // Two crit passes for fifteen fangs and one draw for the ember, which is made although the
    // ignition is sure.
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 3);
    EXPECT_EQ(e.burnTime, 3.0f);
    EXPECT_EQ(e.burnDps, 4.0f);
    EXPECT_EQ(e.burnSource, 0);
    EXPECT_EQ(game->frameState.itemFlash[0][item::Ember], 1.0f);
}

TEST_F(EnemyDamage, AWarriorsShieldStopsDirectionalHitsFromTheFront) {
    // Without an attacker no item can change the damage, which leaves the shield as the only
    // factor.
    game->sim.attackingHero = -1;
    // The enemy faces +z; a direction is from the attack toward the enemy.
    const struct {
        const char* what;
        EnemyKind kind;
        // What counts is how squarely the hit meets the facing. From the front the direction runs
        // fully against +z; (0.8, -0.6) does so by 0.6 and is still blocked; (1, 0) does so by 0
        // and is not.
        glm::vec2 dir;
        bool directional;
        float stun;
        bool blocked;
    } cases[] = {
        {"from the front", EnemyKind::SkeletonWarrior, {0.0f, -1.0f}, true, 0.0f, true},
        {"half from the side", EnemyKind::SkeletonWarrior, {0.8f, -0.6f}, true, 0.0f, true},
        {"from the side", EnemyKind::SkeletonWarrior, {1.0f, 0.0f}, true, 0.0f, false},
        {"from behind", EnemyKind::SkeletonWarrior, {0.0f, 1.0f}, true, 0.0f, false},
        {"stunned", EnemyKind::SkeletonWarrior, {0.0f, -1.0f}, true, 0.5f, false},
        {"an area hit", EnemyKind::SkeletonWarrior, {0.0f, -1.0f}, false, 0.0f, false},
        {"a brute has no shield", EnemyKind::HornedBrute, {0.0f, -1.0f}, true, 0.0f, false},
    };
    for (const auto& c : cases) {
        EnemyState& e = enemy(c.kind);
        e.stunTime = c.stun;
        game->damageEnemy(e, 10.0f, c.dir, 1.0f, c.directional);
        // A block lets 0.3 of the hit through: 3 of the 10 damage, and likewise 0.3 of the push of
        // 1.
        EXPECT_FLOAT_EQ(1000.0f - e.hp, c.blocked ? 3.0f : 10.0f) << c.what;
        // The enemy started on the origin and the directions have length 1, so its distance from
        // there is the push it took.
        EXPECT_FLOAT_EQ(engine::length2d(e.position), c.blocked ? 0.3f : 1.0f) << c.what;
    }
}

// Several kinds can fit one hit, and only one is shown. A tick's kind wins over everything, then a
// critical, then a block, so a blocked critical hit shows as critical.
TEST_F(EnemyDamage, TheNumberShowsATicksOwnKindElseACriticalElseABlock) {
    using Kind = game::FloatingNumberKind;
    // The enemy faces +z: a directional hit along -z meets a warrior's shield.
    const struct {
        const char* what;
        HitSource source;
        // The ticks keep the ten fangs and the attacking hero, to show that neither turns their
        // number into a critical one.
        int fangs;  // ten make every hit critical
        EnemyKind kind;
        Kind shown;
    } cases[] = {
        {"a plain hit", HitSource::Weapon, 0, EnemyKind::Skeleton, Kind::Hit},
        {"a critical hit", HitSource::Weapon, 10, EnemyKind::Skeleton, Kind::Critical},
        {"a blocked hit", HitSource::Weapon, 0, EnemyKind::SkeletonWarrior, Kind::Blocked},
        {"a blocked critical hit", HitSource::Weapon, 10, EnemyKind::SkeletonWarrior, Kind::Critical},
        {"a burn tick", HitSource::BurnTick, 10, EnemyKind::SkeletonWarrior, Kind::BurnTick},
        {"a poison tick", HitSource::PoisonTick, 10, EnemyKind::SkeletonWarrior, Kind::PoisonTick},
    };
    for (const auto& c : cases) {
        hero->items[item::WolfFang] = c.fangs;
        game->sim.hitContext.source = c.source;
        // Emptied for each case, so that the size of 1 below means exactly one number per hit.
        game->frameState.floatingNumbers.clear();
        EnemyState& e = enemy(c.kind);
        ASSERT_TRUE(game->damageEnemy(e, 10.0f, {0.0f, -1.0f}, 0.0f, true)) << c.what;
        ASSERT_EQ(game->frameState.floatingNumbers.size(), 1u) << c.what;
        EXPECT_EQ(game->frameState.floatingNumbers[0].kind, c.shown) << c.what;
        game->sim.hitContext = game::HitContext{};
    }
}

// Two chalices steal 0.02 of the damage: 2 health from a hit of 100, 0.04 from a hit of 2. The
// budget caps that amount first, then full health caps what the hero gains.
TEST_F(EnemyDamage, LifeStealSpendsTheBudgetUpToFullHealth) {
    hero->items[item::BloodChalice] = 2;
    const struct {
        const char* what;
        float hp, budget, damage;
        bool down;
        float hpAfter, budgetAfter;
        bool flash;
    } cases[] = {
        {"limited by the budget", 50.0f, 1.0f, 100.0f, false, 51.0f, 0.0f, true},
        {"limited by full health", 99.5f, 5.0f, 100.0f, false, 100.0f, 3.0f, true},
        {"too little to flash", 50.0f, 5.0f, 2.0f, false, 50.04f, 4.96f, false},
        {"a down hero steals nothing", 0.0f, 5.0f, 100.0f, true, 0.0f, 5.0f, false},
    };
    for (const auto& c : cases) {
        hero->hp = c.hp;
        hero->lifestealBudget = c.budget;
        hero->down = c.down;
        game->frameState.itemFlash[0][item::BloodChalice] = 0.0f;
        game->damageEnemy(enemy(), c.damage, {0.0f, 1.0f}, 0.0f, false);
        EXPECT_FLOAT_EQ(hero->hp, c.hpAfter) << c.what;
        // The budget pays for the whole theft, even the part that full health leaves no room for.
        // At 99.5 health the hero gains 0.5, yet the budget falls by 2, from 5 to 3.
        EXPECT_FLOAT_EQ(hero->lifestealBudget, c.budgetAfter) << c.what;
        EXPECT_EQ(game->frameState.itemFlash[0][item::BloodChalice] != 0.0f, c.flash) << c.what;
    }
}

TEST_F(EnemyDamage, ADetonatingHitOnABurningEnemyQueuesABlast) {
    EnemyState& e = enemy();
    e.position = {4.0f, 2.0f};
    // Stays set for all three hits of this test, so the enemy's burn and the room in the list
    // decide what happens.
    game->sim.hitContext.detonateBurning = 1;
    game->damageEnemy(e, 10.0f, {0.0f, 0.0f}, 0.0f, false);  // not burning: nothing
    EXPECT_TRUE(game->sim.pendingBlasts.empty());

    e.burnTime = 2.0f;
    game->damageEnemy(e, 10.0f, {0.0f, 0.0f}, 0.0f, false);
    // The blast is only queued by the hit. The checks below read the entry and not any damage done
    // by it.
    ASSERT_EQ(game->sim.pendingBlasts.size(), 1u);
    // This reference is used only up to the resize below, which may move the list's storage.
    const game::PendingBlast& blast = game->sim.pendingBlasts[0];
    EXPECT_EQ(blast.position, glm::vec2(4.0f, 2.0f));
    EXPECT_EQ(blast.radius, 2.2f);
    EXPECT_EQ(blast.damage, 6.0f);
    EXPECT_EQ(blast.owner, 0);
    EXPECT_EQ(blast.knockback, 0.5f);
    EXPECT_TRUE(blast.fiery);
    EXPECT_FALSE(blast.detonates);
    EXPECT_EQ(blast.weapon, -1);
    // Detonating uses up the burn, so the same fire cannot go off twice.
    EXPECT_EQ(e.burnTime, 0.0f);

    // A full list skips the detonation: the enemy keeps burning.
    game->sim.pendingBlasts.resize(64);
    e.burnTime = 2.0f;
    game->damageEnemy(e, 10.0f, {0.0f, 0.0f}, 0.0f, false);
    EXPECT_EQ(game->sim.pendingBlasts.size(), 64u);
    // The burn is spent only when a blast was really queued. Otherwise the enemy would lose its
    // fire for nothing.
    EXPECT_EQ(e.burnTime, 2.0f);
}

TEST_F(EnemyDamage, UnionAndMarkFactors) {
    // A second hero, so that the one who lit the burn and the one who attacks are different
    // people.
    testsupport::placeHero(*game, 1, {0.0f, 5.0f});
    const struct {
        const char* what;
        int weapon;
        bool burnAndPoison;
        bool creditedOwnsPlague;
        float vulnerable;
        float stun;
        bool frostHarvest;
        float factor;
    } cases[] = {
        {"plain", weapon::Crossbow, false, false, 0.0f, 0.0f, false, 1.0f},
        {"burning and poisoned, the burn's hero owns the plague", weapon::Crossbow, true, true, 0.0f, 0.0f, false,
         1.5f},
        {"burning and poisoned, nobody owns it", weapon::Crossbow, true, false, 0.0f, 0.0f, false, 1.0f},
        {"marked", weapon::Crossbow, false, false, 1.0f, 0.0f, false, 1.8f},
        {"frozen, hit by the sword", weapon::Sword, false, false, 0.0f, 1.0f, true, 1.5f},
        {"frozen, hit by the spikes", weapon::IceSpikes, false, false, 0.0f, 1.0f, true, 1.5f},
        {"frozen, hit by the crossbow", weapon::Crossbow, false, false, 0.0f, 1.0f, true, 1.0f},
        {"not frozen", weapon::Sword, false, false, 0.0f, 0.0f, true, 1.0f},
    };
    for (const auto& c : cases) {
        game->sim.currentWeapon = c.weapon;
        // The two unions are looked up on different heroes: the plague on the one credited with
        // the burn, the frost harvest on the attacker.
        game->sim.heroes[1].unions[game::weapon_union::BlazingPlague] = c.creditedOwnsPlague ? 1 : 0;
        hero->unions[game::weapon_union::FrostHarvest] = c.frostHarvest ? 1 : 0;
        EnemyState& e = enemy();
        if (c.burnAndPoison) {
            e.burnTime = 1.0f;
            e.burnSource = 1;  // hero 1, not the attacker
            e.poisonTime = 1.0f;
        }
        e.vulnerableTime = c.vulnerable;
        // Set in every case, but it counts only while vulnerableTime is above zero. The plain row
        // would otherwise come out at 1.8.
        e.vulnerableMult = 1.8f;
        // Any stun left counts as frozen. The bonus also needs the sword or the ice spikes, so the
        // crossbow gets nothing from it.
        e.stunTime = c.stun;
        game->damageEnemy(e, 10.0f, {0.0f, 1.0f}, 0.0f, false);
        // For example 10 * 1.5 = 15 for the plague and 10 * 1.8 = 18 for the mark.
        EXPECT_FLOAT_EQ(1000.0f - e.hp, 10.0f * c.factor) << c.what;
    }
}

TEST_F(EnemyDamage, CreditStatisticsFlashAndTheBoss) {
    const struct {
        const char* what;
        int weapon;
        HitSource source;
        std::int32_t id;
        // 255 stands for no weapon recorded. Ticks and the training dummy leave it so even though
        // a real weapon is current.
        std::uint8_t lastWeapon;
        float flash;
    } cases[] = {
        {"a weapon", weapon::Hellfire, HitSource::Weapon, 1, weapon::Hellfire, 0.12f},
        {"the dog", game::kNonWeaponSource, HitSource::Weapon, 1, game::kLastWeaponNonWeapon, 0.12f},
        {"no weapon", -1, HitSource::Weapon, 1, 255, 0.12f},
        {"a poison tick", weapon::Hellfire, HitSource::PoisonTick, 1, 255, 0.05f},
        {"the training dummy", weapon::Hellfire, HitSource::Weapon, game::kTrainingDummyId, 255, 0.12f},
    };
    for (const auto& c : cases) {
        game->sim.currentWeapon = c.weapon;
        game->sim.hitContext.source = c.source;
        EnemyState& e = enemy();
        e.id = c.id;
        // A flash already running, shorter than a weapon hit's 0.12 and longer than a tick's 0.04.
        // The weapon raises it, while the tick must not cut it short.
        e.hitFlash = 0.05f;
        game->damageEnemy(e, 10.0f, {0.0f, 1.0f}, 0.0f, false);
        EXPECT_EQ(e.lastWeapon, c.lastWeapon) << c.what;
        EXPECT_EQ(e.hitFlash, c.flash) << c.what;
        // The hero is credited in every case, even where no weapon is recorded.
        EXPECT_EQ(e.lastHitter, 0) << c.what;
    }
    game->sim.hitContext.source = HitSource::Weapon;

    // The boss: the arena hears of the damage before any scaling; knock-back is a tenth.
    EnemyState& boss = enemy(EnemyKind::Necromancer, 5000.0f);
    // The boss is recognised by this id, not by its kind, so it has to be set before the hit.
    game->sim.boss.bossId = boss.id;
    boss.vulnerableTime = 1.0f;
    boss.vulnerableMult = 2.0f;
    game->damageEnemy(boss, 10.0f, {1.0f, 0.0f}, 5.0f, false);
    // The mark's factor of 2 is already in this figure: 10 * 2 = 20.
    EXPECT_EQ(game->sim.boss.bossDamageTaken, 20.0f);
    EXPECT_EQ(boss.hp, 4980.0f);
    // 5 * 0.1 = 0.5 along the direction of the hit.
    EXPECT_FLOAT_EQ(boss.position.x, 0.5f);
}

TEST_F(EnemyDamage, RandomEnemyNearDrawsOncePerCandidate) {
    const std::mt19937 before = game->sim.combatRng;
    // With nobody in range the answer is -1 and the stream is left alone.
    EXPECT_EQ(game->randomEnemyNear({0.0f, 0.0f}, 10.0f), -1);
    EXPECT_EQ(game->sim.combatRng, before);

    placeEnemy(*game, EnemyKind::Skeleton, {3.0f, 0.0f});
    placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 2.0f}, 0.0f);  // dead
    placeEnemy(*game, EnemyKind::Skeleton, {0.0f, -4.0f});       // on the circle: inclusive
    placeEnemy(*game, EnemyKind::Skeleton, {6.0f, 0.0f});        // outside
    placeEnemy(*game, EnemyKind::Skeleton, {-1.0f, 1.0f});
    std::mt19937 copy = game->sim.combatRng;
    const int got = game->randomEnemyNear({0.0f, 0.0f}, 4.0f);
    // The dead enemy and the one outside cost no draw; the other three cost one each.
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 3);
    // The k-th candidate takes the place when its number times k is below 1.
    int want = -1;
    // This retraces the choice made in a single walk. The first candidate is always taken, the
    // second replaces it with a chance of 1/2, the third with 1/3, which leaves all three equally
    // likely. The candidates must be visited in index order for the numbers to match.
    int k = 0;
    for (int index : {0, 2, 4}) {
        ++k;
        if (game::randomUnit(copy) * static_cast<float>(k) < 1.0f) want = index;
    }
    EXPECT_EQ(got, want);
}

TEST_F(EnemyDamage, NearestEnemyIsStrictlyInsideAndTiesGoToTheLowerIndex) {
    // Index 0 lies in a later bucket than index 1, so the grid hands index 1 over first.
    placeEnemy(*game, EnemyKind::Skeleton, {-3.0f, 0.0f});
    placeEnemy(*game, EnemyKind::Skeleton, {3.0f, 0.0f});
    placeEnemy(*game, EnemyKind::Skeleton, {1.0f, 0.0f}, 0.0f);  // dead and nearer
    // The search goes through the grid, so it has to be rebuilt once the enemies are placed.
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    // Guards the setup itself. If the buckets came in the other order, the tie would go to index 0
    // just by being met first, and the test would prove nothing.
    ASSERT_GT(engine::SpatialGrid::bucketOf(-2, 0), engine::SpatialGrid::bucketOf(1, 0));
    // Both living enemies are exactly 3 away, and the dead one at distance 1 is passed over.
    EXPECT_EQ(nearestEnemyIndex(*game, {0.0f, 0.0f}, 5.0f), 0);
    EXPECT_EQ(nearestEnemyIndex(*game, {0.0f, 0.0f}, 3.0f), -1);  // exactly at the radius
    EXPECT_EQ(nearestEnemyIndex(*game, {2.5f, 0.0f}, 3.0f), 1);

    // Enemies removed since the grid was built are not looked at.
    game->sim.enemies.resize(1);
    // The grid still holds indices 1 and 2, which now lie past the end of the list. Index 1 stood
    // right on this point, so reading it would be both out of bounds and the wrong answer; index 0
    // is 6 away, within 7.
    EXPECT_EQ(nearestEnemyIndex(*game, {3.0f, 0.0f}, 7.0f), 0);
    game->sim.enemies.clear();
    EXPECT_EQ(nearestEnemyIndex(*game, {3.0f, 0.0f}, 7.0f), -1);
}

TEST_F(EnemyDamage, AreaHitsEveryLivingBodyOverlappingTheDisc) {
    game->sim.attackingHero = -1;
    // An enemy is hit when its distance from the centre is less than the disc's radius plus its
    // own. A skeleton's is 0.45, a brute's 0.85.
    const int edge = placeEnemy(*game, EnemyKind::Skeleton, {2.44f, 0.0f});      // 2.44 < 2 + 0.45
    const int past = placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 2.46f});      // beyond
    const int brute = placeEnemy(*game, EnemyKind::HornedBrute, {-2.8f, 0.0f});  // 2.8 < 2 + 0.85
    const int dead = placeEnemy(*game, EnemyKind::Skeleton, {0.5f, 0.0f}, 0.0f);
    const int centre = placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 0.0f});
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);

    // The return value counts the enemies hit, so the dead one inside the disc is left out.
    EXPECT_EQ(game->damageEnemiesInRadius({0.0f, 0.0f}, 2.0f, 10.0f, 1.0f), 3);
    auto& es = game->sim.enemies;
    EXPECT_EQ(es[edge].hp, 90.0f);
    EXPECT_EQ(es[past].hp, 100.0f);
    EXPECT_EQ(es[brute].hp, 90.0f);
    EXPECT_EQ(es[dead].hp, 0.0f);
    EXPECT_EQ(es[centre].hp, 90.0f);
    // Pushed away from the centre; one standing on it has no direction and stays.
    EXPECT_FLOAT_EQ(es[edge].position.x, 3.44f);
    EXPECT_FLOAT_EQ(es[brute].position.x, -3.8f);
    EXPECT_EQ(es[centre].position, glm::vec2(0.0f, 0.0f));
}

TEST_F(EnemyDamage, BrokenAreasStayDefined) {
    game->sim.attackingHero = -1;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Spread 40 apart, from 0 to 160, so an ordinary radius reaches only the first and an endless
    // one has to go beyond the cells nearby.
    for (int i = 0; i < 5; ++i) placeEnemy(*game, EnemyKind::Skeleton, {static_cast<float>(i) * 40.0f, 0.0f});
    const int lost = placeEnemy(*game, EnemyKind::Skeleton, {nan, nan});  // a position broken upstream
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    // A comparison with NaN is false, so a radius or centre that is not a number must end up
    // hitting nobody.
    EXPECT_EQ(game->damageEnemiesInRadius({0.0f, 0.0f}, nan, 10.0f, 1.0f), 0);
    EXPECT_EQ(game->damageEnemiesInRadius({nan, 0.0f}, 2.0f, 10.0f, 1.0f), 0);
    EXPECT_EQ(game->damageEnemiesInRadius({inf, 0.0f}, 2.0f, 10.0f, 1.0f), 0);
    EXPECT_EQ(nearestEnemyIndex(*game, {nan, nan}, 5.0f), -1);
    EXPECT_EQ(nearestEnemyIndex(*game, {0.0f, 0.0f}, inf), 0);
    // Checked before the endless areas below, which do take health.
    for (const EnemyState& e : game->sim.enemies) EXPECT_EQ(e.hp, 100.0f);
    // An endless radius reaches everyone with a position.
    EXPECT_EQ(game->damageEnemiesInRadius({0.0f, 0.0f}, inf, 10.0f, 0.0f), 5);
    // The square of 1e30 is too large for a float and becomes infinite, and a walk over every cell
    // in such a radius would never end in practice. It still has to find the same five.
    EXPECT_EQ(game->damageEnemiesInRadius({0.0f, 0.0f}, 1e30f, 10.0f, 0.0f), 5);
    // The distance to a position that is not a number is not one either, so even an endless radius
    // leaves this enemy alone.
    EXPECT_EQ(game->sim.enemies[lost].hp, 100.0f);
}

TEST(EnemyVectors, RotateAndDirectionWithFallback) {
    const glm::vec2 r = game::rotate2d({1.0f, 0.0f}, 1.5707964f);
    // The angle is a quarter turn rounded to a float, so its cosine is not quite zero. Turning by
    // it takes +x to +y.
    EXPECT_NEAR(r.x, 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ(r.y, 1.0f);
    EXPECT_EQ(game::rotate2d({0.3f, -0.7f}, 0.0f), glm::vec2(0.3f, -0.7f));
    // From (1, 1) to (4, 5) is (3, 4), of length 5, which gives (0.6, 0.8).
    EXPECT_EQ(game::dirOr({1.0f, 1.0f}, {4.0f, 5.0f}, {0.0f, 1.0f}), glm::vec2(0.6f, 0.8f));
    // The points are 0.009 apart, too close for a dependable direction, so the fallback is
    // returned as it is.
    EXPECT_EQ(game::dirOr({1.0f, 1.0f}, {1.0f, 1.009f}, {0.0f, -1.0f}), glm::vec2(0.0f, -1.0f));
}

}  // namespace
