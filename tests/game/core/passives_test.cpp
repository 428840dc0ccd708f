// Passives and class abilities: regeneration and the life-steal budget, the storm eye, the pending
// blasts with their freeze, the four abilities and the ability button in the fixed step.
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/enemy_grid.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/loot.h"
#include "game/core/passives.h"
#include "support/flat_world.h"

namespace {

using game::EnemyState;
using game::Game;
using game::HeroState;
using game::PendingBlast;
namespace item = game::item;

// Steps hero passives and class abilities by hand in a flat, empty world and checks the exact
// numbers they leave behind. Tests place heroes and enemies directly in the simulation, then call
// updateHeroPassives or useClassAbility. Abilities and on-hit effects put blasts into the shared
// pending list, and a later passive step resolves them against the enemies. The last test goes
// through startRun and fixedStep instead, so that the latched button and its cooldown are covered
// too.
constexpr float kDt = 1.0f / 60.0f;

class Passives : public testsupport::FlatWorldTest {
protected:
    // Sets position and prevPosition together, so the hero starts at rest with no leftover
    // movement from the previous step.
    HeroState& join(int slot, int heroClass = 0, glm::vec2 position = {0.0f, 0.0f}) {
        HeroState& hero = game->sim.heroes[slot];
        hero.joined = true;
        hero.heroClass = static_cast<std::uint8_t>(heroClass);
        hero.position = hero.prevPosition = position;
        return hero;
    }

    // Rebuilds the grid after each insertion, because area searches go through the grid and not
    // the list. The returned reference points into a vector: use it before the next addEnemy,
    // which may move the storage.
    EnemyState& addEnemy(glm::vec2 at, float hp = 1000.0f, int kind = 0) {
        EnemyState e;
        e.position = e.prevPosition = at;
        e.kind = static_cast<std::uint8_t>(kind);
        e.hp = hp;
        e.id = game->sim.nextEnemyId++;
        game->sim.enemies.push_back(e);
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
        return game->sim.enemies.back();
    }
};

// Both heroes carry the same items, so the only difference that can explain the result is that one
// is down.
TEST_F(Passives, RegenerationAndLifeStealOnlyForLivingJoinedHeroes) {
    HeroState& alive = join(0);
    alive.hp = 50.0f;
    alive.items[item::RottenApple] = 2;
    alive.items[item::BloodChalice] = 1;
    HeroState& down = join(1);
    down.down = true;
    down.hp = 0.0f;
    down.items[item::RottenApple] = 2;
    down.items[item::BloodChalice] = 1;
    // 600 steps of 1/60 s make 10 s. The budget must stop at its cap of 2 (2 % of 100 health) and
    // not pile up to ten times that.
    for (int i = 0; i < 600; ++i) updateHeroPassives(*game, kDt);
    EXPECT_NEAR(alive.hp, 50.0f + 12.0f, 0.01f);                    // 1.2 per second for 10 s
    EXPECT_FLOAT_EQ(alive.lifestealBudget, 100.0f * 0.02f * 1.0f);  // full after a second
    EXPECT_EQ(down.hp, 0.0f);
    EXPECT_EQ(down.lifestealBudget, 0.0f);
}

// Two eyes allow up to three strikes. Four of the five enemies are in reach, at 5, 8, 13 and about
// 8.5 m, so the upper limit is really tested. Which ones are struck is left open; only the count
// and the far enemy are checked.
TEST_F(Passives, StormEyeStrikesUpToNPlusOneEnemiesInReachAndStopsEarly) {
    HeroState& hero = join(0);
    hero.items[item::EyeOfTheStorm] = 2;
    addEnemy({5.0f, 0.0f});
    addEnemy({0.0f, -8.0f});
    addEnemy({13.0f, 0.0f});
    addEnemy({20.0f, 0.0f});  // out of reach
    addEnemy({6.0f, 6.0f});
    updateHeroPassives(*game, kDt);
    EXPECT_EQ(hero.stormTimer, 2.5f);
    int hit = 0;
    for (std::size_t i = 0; i < game->sim.enemies.size(); ++i)
        if (game->sim.enemies[i].hp < 1000.0f) ++hit;
    EXPECT_GE(hit, 1);
    EXPECT_LE(hit, 3);
    EXPECT_EQ(game->sim.enemies[3].hp, 1000.0f);
    EXPECT_EQ(game->frameState.itemFlash[0][item::EyeOfTheStorm], 1.0f);

    // Nothing in reach: the timer restarts and nothing is hit.
    game->sim.enemies.clear();
    // The grid holds indices into the enemy list, so it has to be rebuilt whenever the list is
    // changed by hand.
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    hero.stormTimer = 0.0f;
    updateHeroPassives(*game, kDt);
    EXPECT_EQ(hero.stormTimer, 2.5f);
}

// The first blast takes 10 from 1000 and sets off the burning enemy, which queues a fiery blast
// instead of resolving it at once. That one takes 6 in the second step, giving 984, and must queue
// nothing further.
TEST_F(Passives, BlastsGoOffOnceAndABlastQueuedByABlastWaitsForTheNextStep) {
    join(0);
    EnemyState& burning = addEnemy({0.0f, 0.0f}, 1000.0f);
    burning.burnTime = 3.0f;
    game->sim.pendingBlasts.push_back(game::makePendingBlast({0.0f, 0.0f}, 2.0f, 10.0f, 0, 0.0f, {.detonates = true}));
    updateHeroPassives(*game, kDt);
    EXPECT_EQ(game->sim.enemies[0].hp, 990.0f);
    ASSERT_EQ(game->sim.pendingBlasts.size(), 1u);  // the burning enemy's own detonation
    EXPECT_TRUE(game->sim.pendingBlasts[0].fiery);
    // The blast step must not leave a weapon marked as current, or later damage would be credited
    // to it.
    EXPECT_EQ(game->sim.currentWeapon, -1);
    updateHeroPassives(*game, kDt);
    EXPECT_TRUE(game->sim.pendingBlasts.empty());
    EXPECT_EQ(game->sim.enemies[0].hp, 984.0f);  // 10 x 0.6
}

// Poison stretches the stun by half: 2.8 x 1.5 = 4.2. Kind 4 is a boss, which is hurt by the blast
// but never stunned by it.
TEST_F(Passives, FreezeLastsLongerOnPoisonedEnemiesAndSparesBosses) {
    join(0);
    addEnemy({1.0f, 0.0f});
    addEnemy({0.0f, 2.0f}).poisonTime = 2.0f;
    addEnemy({-2.0f, 0.0f}, 1000.0f, 4);
    addEnemy({9.0f, 0.0f});  // outside the radius
    game->sim.pendingBlasts.push_back(game::makePendingBlast({0.0f, 0.0f}, 7.5f, 5.0f, 0, 0.0f, {.stunTime = 2.8f}));
    updateHeroPassives(*game, kDt);
    EXPECT_FLOAT_EQ(game->sim.enemies[0].stunTime, 2.8f);
    EXPECT_FLOAT_EQ(game->sim.enemies[1].stunTime, 4.2f);
    EXPECT_EQ(game->sim.enemies[2].stunTime, 0.0f);
    EXPECT_LT(game->sim.enemies[2].hp, 1000.0f);  // the boss still takes the damage
    EXPECT_EQ(game->sim.enemies[3].stunTime, 0.0f);
}

// The visitor adds 1 for an ordinary enemy and 100 for another kind, so a total of 1 proves that
// one ordinary enemy was visited and the boss was not. The third index is stale and must be
// skipped, not read.
TEST_F(Passives, SquareWalkSkipsBossesAndIndicesPastTheList) {
    addEnemy({0.0f, 0.0f});
    addEnemy({0.5f, 0.0f}, 10.0f, 9);
    addEnemy({1.0f, 0.0f});
    game->sim.enemies.pop_back();  // the grid still names the third
    int visited = 0;
    game::forEachEnemyInSquare(game->sim.grid.enemyGrid, game->sim.enemies, {0.0f, 0.0f}, 3.0f,
                               [&](EnemyState& e) { visited += e.kind == 0 ? 1 : 100; });
    EXPECT_EQ(visited, 1);
}

// With no velocity to follow, the dash takes its direction from the facing at speed 24.
TEST_F(Passives, DashUsesTheFacingFromStandingAndKeepsAHigherSpeed) {
    HeroState& rogue = join(0, 0);
    rogue.facing = {0.0f, -1.0f};
    useClassAbility(*game, 0);
    EXPECT_EQ(rogue.velocity, glm::vec2(0.0f, -24.0f));
    EXPECT_EQ(rogue.dashTime, 0.35f);
    EXPECT_EQ(rogue.invulnerable, 0.45f);
    EXPECT_EQ(rogue.abilityCooldown, 4.0f);

    // A speed of 30 is already above the dash's 24 and stays, and the longer protection of 2 s is
    // not cut down to 0.45 s.
    rogue.velocity = {30.0f, 0.0f};
    rogue.invulnerable = 2.0f;
    useClassAbility(*game, 0);
    EXPECT_EQ(rogue.velocity, glm::vec2(30.0f, 0.0f));
    EXPECT_EQ(rogue.invulnerable, 2.0f);
}

TEST_F(Passives, BashAndNovaQueueTheirBlasts) {
    HeroState& knight = join(0, 1, {2.0f, 3.0f});
    knight.stats[game::stat::Might] = 2;
    useClassAbility(*game, 0);
    ASSERT_EQ(game->sim.pendingBlasts.size(), 1u);
    EXPECT_EQ(game->sim.pendingBlasts[0].radius, 4.2f);
    EXPECT_FLOAT_EQ(game->sim.pendingBlasts[0].damage, 1.3f * 45.0f);
    EXPECT_EQ(game->sim.pendingBlasts[0].knockback, 3.5f);
    EXPECT_EQ(knight.abilityCooldown, 6.0f);

    // Emptied so that index 0 is the mage's blast below.
    game->sim.pendingBlasts.clear();
    HeroState& mage = join(1, 2);
    mage.items[item::GalePact] = 1;
    mage.stats[game::stat::Area] = 1;
    // Counted beforehand, so the check is on the one effect the nova adds and not on the total.
    const std::size_t effects = game->sim.combatEffects.size();
    useClassAbility(*game, 1);
    ASSERT_EQ(game->sim.pendingBlasts.size(), 1u);
    // The two bonuses multiply instead of adding up: 1.3 x 1.12 x 7.5 = 10.92.
    const float r = (1.0f + 0.3f) * (1.0f + 0.12f) * 7.5f;
    EXPECT_FLOAT_EQ(game->sim.pendingBlasts[0].radius, r);
    EXPECT_EQ(game->sim.pendingBlasts[0].stunTime, 2.8f);
    EXPECT_FLOAT_EQ(game->sim.pendingBlasts[0].damage, 25.0f);
    EXPECT_EQ(game->sim.combatEffects.size(), effects + 1);
    EXPECT_EQ(mage.abilityCooldown, 9.0f);
}

// Only 10 health is missing, so the heal has to stop at 120. Fury acts on the hero alone and
// queues no blast.
TEST_F(Passives, FuryHealsAtMostToFullAndLastsFiveSeconds) {
    HeroState& barbarian = join(0, 3);
    barbarian.maxHp = 120.0f;
    barbarian.hp = 110.0f;
    useClassAbility(*game, 0);
    EXPECT_EQ(barbarian.hp, 120.0f);
    EXPECT_EQ(barbarian.furyTime, 5.0f);
    EXPECT_EQ(barbarian.abilityCooldown, 12.0f);
    EXPECT_TRUE(game->sim.pendingBlasts.empty());
}

TEST_F(Passives, TheAbilityButtonFiresOnlyWhenTheCooldownIsOver) {
    game->menus.menuHeroClass[0] = 3;  // barbarian
    game->sim.requestedSeed = 77;
    game->startRun();
    HeroState& hero = game->sim.heroes[0];
    hero.hp = 10.0f;
    game->commandLatch.abilityPressed[0] = 1;
    game->fixedStep(kDt, game->commandLatch.input);
    EXPECT_EQ(hero.furyTime, 5.0f);
    EXPECT_GT(hero.hp, 10.0f);
    const float healed = hero.hp;
    // Pressed again right after the first use. A second fury would set the time back to 5 s, so a
    // value below 5 shows that the press was refused.
    game->commandLatch.abilityPressed[0] = 1;
    game->fixedStep(kDt, game->commandLatch.input);
    EXPECT_LT(hero.furyTime, 5.0f);  // still cooling down: no second fury
    EXPECT_LE(hero.hp, healed + 0.01f);
}

}  // namespace
