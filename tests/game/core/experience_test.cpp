// Experience and the hero queries: the level curve, gains with their boosts and the rounding
// draw, several levels from one gain, the crystals and coins that fly to the heroes, the nearest
// hero with its cave preference, a random living hero (and nobody), and the local command.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "game/core/core_helpers.h"
#include "game/core/experience.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "support/flat_world.h"

namespace {

using game::Game;
using game::HeroState;

class Experience : public testsupport::FlatWorldTest {
protected:
    HeroState& join(int slot, glm::vec2 position = {0.0f, 0.0f}) {
        HeroState& hero = game->sim.heroes[slot];
        hero.joined = true;
        hero.position = hero.prevPosition = position;
        return hero;
    }

    void addGem(glm::vec2 at, int value, std::uint8_t kind = 0, int owner = -1) {
        game::XpGem gem;
        gem.position = gem.prevPosition = at;
        gem.value = value;
        gem.kind = kind;
        gem.owner = owner;
        game->sim.xpGems.push_back(gem);
    }

    // Two cave areas in the cave zone: area 0 over x 5500 to 6500, area 1 over x 6700 to 7700.
    void addCaves() {
        std::vector<game::CaveArea> areas(2);
        areas[0].chambers.push_back({6000.0f, 0.0f, 500.0f, 1});
        areas[1].chambers.push_back({7200.0f, 0.0f, 500.0f, 1});
        game->sim.world.terrain.setCaveAreas(std::move(areas));
    }
};

TEST(LevelCurve, ExperienceNeededToLeaveALevel) {
    const int table[][2] = {{1, 2}, {2, 5}, {5, 17}, {10, 46}, {16, 95}, {20, 119}, {21, 133}, {30, 259}};
    for (const auto& row : table) EXPECT_EQ(game::xpNeededForLevel(row[0]), row[1]) << row[0];
    // The curve keeps rising without overflowing at absurd levels.
    EXPECT_GT(game::xpNeededForLevel(1000000), game::xpNeededForLevel(100000));
}

TEST_F(Experience, TheFirstStageBoostEasesFromDoubleToNothingOverThreeMinutes) {
    struct Case {
        int stage;
        float runTime;
        int gained;
    };
    const Case cases[] = {{1, 0.0f, 20},   {1, 90.0f, 15}, {1, 180.0f, 10},
                          {1, 400.0f, 10}, {2, 0.0f, 10},  {0, 0.0f, 10}};
    for (const Case& c : cases) {
        SetUp();
        HeroState& hero = join(0);
        hero.level = 30;  // needs 259: no level-up here
        game->sim.world.stage = c.stage;
        game->sim.runTime = c.runTime;
        addHeroXp(*game, 0, 10);
        EXPECT_EQ(hero.xp, c.gained) << c.stage << " at " << c.runTime;
    }
}

TEST_F(Experience, TalentsAndCursedItemsMultiplyTheGain) {
    HeroState& hero = join(0);
    hero.level = 30;
    game->sim.world.stage = 2;
    hero.xpMult = 1.5f;
    hero.items[21] = 5;  // glass chalices, +0.4 each
    hero.items[24] = 2;  // greed pacts, +0.5 each
    addHeroXp(*game, 0, 20);
    EXPECT_EQ(hero.xp, 120);  // 20 x 1.5 x (1 + 2 + 1)
}

TEST_F(Experience, EveryGainDrawsOnceFromTheLootStreamAndRoundsItsFraction) {
    HeroState& hero = join(0);
    hero.level = 30;
    game->sim.world.stage = 2;
    // A whole amount still draws once, and only from the loot stream.
    std::mt19937 loot = game->sim.lootRng;
    const std::mt19937 spawn = game->sim.spawnRng;
    const std::uint32_t fx = game->frameState.fxRandom;
    addHeroXp(*game, 0, 7);
    loot.discard(1);
    EXPECT_TRUE(game->sim.lootRng == loot);
    EXPECT_TRUE(game->sim.spawnRng == spawn);
    EXPECT_EQ(game->frameState.fxRandom, fx);
    EXPECT_EQ(hero.xp, 7);

    // Half a point rounds up exactly when the draw lies below one half.
    hero.xpMult = 0.5f;
    int ups = 0;
    for (int i = 0; i < 2000; ++i) {
        std::mt19937 copy = game->sim.lootRng;
        const float r = game::randomUnit(copy);
        const int before = hero.xp;
        addHeroXp(*game, 0, 1);
        const int gained = hero.xp - before;
        EXPECT_EQ(gained, 0.5f > r ? 1 : 0);
        ups += gained;
        hero.xp = 0;
    }
    EXPECT_NEAR(ups, 1000, 120);
}

TEST_F(Experience, OneLargeGainRaisesSeveralLevels) {
    HeroState& hero = join(0);
    game->sim.world.stage = 2;
    // Levels 1 to 4 need 2 + 5 + 8 + 12 = 27; 5 more remain towards level 5.
    addHeroXp(*game, 0, 32);
    EXPECT_EQ(hero.level, 5);
    EXPECT_EQ(hero.pendingLevelUps, 4);
    EXPECT_EQ(hero.xp, 5);

    // Exactly enough for one level leaves 0.
    addHeroXp(*game, 0, game::xpNeededForLevel(5) - 5);
    EXPECT_EQ(hero.level, 6);
    EXPECT_EQ(hero.xp, 0);
    EXPECT_EQ(hero.pendingLevelUps, 5);
}

TEST_F(Experience, ACrystalGoesToTheFirstHeroInReachAndStaysClaimed) {
    HeroState& a = join(0, {0.0f, 0.0f});
    join(1, {5.0f, 0.0f});
    a.stats[5] = 2;  // pick-up radius (0.3 x 2 + 1) x 2.5 = 4
    addGem({3.5f, 0.0f}, 5);
    const float step = game::heroRunSpeed(a) * 2.5f * 0.01f;
    updateXpGems(*game, 0.01f);
    ASSERT_EQ(game->sim.xpGems.size(), 1u);
    EXPECT_EQ(game->sim.xpGems[0].owner, 0);  // both reach it; slot order decides
    EXPECT_EQ(game->sim.xpGems[0].prevPosition, glm::vec2(3.5f, 0.0f));
    EXPECT_NEAR(game->sim.xpGems[0].position.x, 3.5f - step, 1e-5f);  // flies to its owner

    // The claim holds though hero 1 stands closer, until the owner goes down.
    const float before = game->sim.xpGems[0].position.x;
    updateXpGems(*game, 0.01f);
    EXPECT_EQ(game->sim.xpGems[0].owner, 0);
    EXPECT_NEAR(game->sim.xpGems[0].position.x, before - step, 1e-5f);
    a.down = true;
    updateXpGems(*game, 0.01f);
    ASSERT_EQ(game->sim.xpGems.size(), 1u);
    EXPECT_EQ(game->sim.xpGems[0].owner, 1);
    EXPECT_GT(game->sim.xpGems[0].position.x, before - step);

    // Out of everyone's reach an unclaimed crystal stays put.
    addGem({100.0f, 0.0f}, 5);
    updateXpGems(*game, 0.01f);
    EXPECT_EQ(game->sim.xpGems[1].owner, -1);
    EXPECT_EQ(game->sim.xpGems[1].position, glm::vec2(100.0f, 0.0f));
}

TEST_F(Experience, ACollectedCrystalIsSharedWithLivingHeroesNearby) {
    HeroState& collector = join(0, {0.0f, 0.0f});
    HeroState& near = join(1, {11.0f, 0.0f});
    HeroState& far = join(2, {13.0f, 0.0f});
    HeroState& downed = join(3, {1.0f, 0.0f});
    downed.down = true;
    for (HeroState* h : {&collector, &near, &far, &downed}) h->level = 30;
    game->sim.world.stage = 2;
    addGem({0.5f, 0.0f}, 9);
    addGem({200.0f, 0.0f}, 1);  // takes the collected one's place
    updateXpGems(*game, 1.0f / 60.0f);
    EXPECT_EQ(collector.xp, 9);
    EXPECT_EQ(near.xp, 2);  // a quarter, rounded down
    EXPECT_EQ(far.xp, 0);
    EXPECT_EQ(downed.xp, 0);
    ASSERT_EQ(game->sim.xpGems.size(), 1u);
    EXPECT_EQ(game->sim.xpGems[0].value, 1);

    // A small crystal still shares one point.
    addGem({0.0f, 0.2f}, 2);
    updateXpGems(*game, 1.0f / 60.0f);
    EXPECT_EQ(near.xp, 3);
}

TEST_F(Experience, TheCrystalChimeCountsACombo) {
    join(0).level = 30;
    game->sim.world.stage = 2;
    addGem({0.1f, 0.0f}, 1);
    updateXpGems(*game, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(game->frameState.gemComboCount, 0.0f);  // the window was closed
    EXPECT_FLOAT_EQ(game->frameState.gemComboWindow, 0.5f);
    EXPECT_FLOAT_EQ(game->frameState.gemChimeInterval, 0.075f);
    addGem({0.1f, 0.0f}, 1);
    addGem({0.0f, 0.1f}, 1);
    updateXpGems(*game, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(game->frameState.gemComboCount, 2.0f);
    EXPECT_FLOAT_EQ(game->frameState.gemChimeInterval, 0.075f);
}

TEST_F(Experience, CoinsPayGoldByTheGoldItems) {
    struct Case {
        int coinItem, greed, wind;
        int value;
        int gold;
    };
    const Case cases[] = {{0, 0, 0, 5, 5}, {2, 0, 0, 5, 7}, {0, 1, 0, 5, 10}, {0, 0, 1, 5, 3}, {1, 1, 1, 3, 3}};
    for (const Case& c : cases) {
        SetUp();
        HeroState& hero = join(0);
        hero.items[6] = c.coinItem;
        hero.items[24] = c.greed;
        hero.items[26] = c.wind;
        addGem({0.3f, 0.0f}, c.value, 1);
        std::mt19937 loot = game->sim.lootRng;
        updateXpGems(*game, 1.0f / 60.0f);
        EXPECT_EQ(hero.gold, c.gold) << c.coinItem << c.greed << c.wind;
        EXPECT_EQ(hero.xp, 0);
        EXPECT_TRUE(game->sim.lootRng == loot);  // coins are no experience: no draw
        EXPECT_TRUE(game->sim.xpGems.empty());
    }
}

TEST_F(Experience, NearestHeroIsMinusOneWithoutCandidatesAndKeepsTheFirstOnTies) {
    EXPECT_EQ(game->nearestHero({0.0f, 0.0f}, false), -1);
    join(2, {5.0f, 0.0f}).down = true;
    EXPECT_EQ(game->nearestHero({0.0f, 0.0f}, true), -1);
    EXPECT_EQ(game->nearestHero({0.0f, 0.0f}, false), 2);
    join(1, {-5.0f, 0.0f});
    join(3, {0.0f, 5.0f});
    EXPECT_EQ(game->nearestHero({0.0f, 0.0f}, false), 1);  // three at 5 m: the first slot
    EXPECT_EQ(game->nearestHero({4.0f, 0.0f}, false), 2);
    EXPECT_EQ(game->nearestHero({4.0f, 0.0f}, true), 3);
}

TEST_F(Experience, NearestHeroPrefersTheSameCaveArea) {
    addCaves();
    join(0, {6800.0f, 0.0f});  // in area 1
    join(1, {5600.0f, 0.0f});  // in area 0
    join(2, {3000.0f, 0.0f});  // on the overworld
    // A point of area 0 takes the hero of area 0 over a closer one in area 1.
    EXPECT_EQ(game->nearestHero({6450.0f, 0.0f}, false), 1);
    EXPECT_EQ(game->nearestHero({6010.0f, 0.0f}, false), 1);
    // A point on the overworld takes the overworld hero, though a cave hero is nearer.
    game->sim.heroes[0].position = {3600.0f, 0.0f};
    EXPECT_EQ(game->nearestHero({3499.0f, 0.0f}, false), 2);
    join(3, {3400.0f, 0.0f});
    EXPECT_EQ(game->nearestHero({3499.0f, 0.0f}, false), 3);
    // With nobody in its area, a point falls back to the nearest.
    game->sim.heroes[0].joined = false;
    game->sim.heroes[1].joined = false;
    EXPECT_EQ(game->nearestHero({6010.0f, 0.0f}, false), 3);
}

TEST_F(Experience, RandomLivingHeroReturnsNoneWithoutADrawWhenNobodyLives) {
    const std::mt19937 spawn = game->sim.spawnRng;
    EXPECT_EQ(game->randomLivingHero(), -1);  // nobody joined
    join(0).down = true;
    join(3).down = true;
    EXPECT_EQ(game->randomLivingHero(), -1);  // everybody down
    EXPECT_TRUE(game->sim.spawnRng == spawn);
}

TEST_F(Experience, RandomLivingHeroPrefersTheOverworldAndDrawsOnce) {
    addCaves();
    join(0, {6000.0f, 0.0f});  // in a cave
    join(1, {0.0f, 0.0f});
    join(2, {10.0f, 0.0f}).down = true;
    join(3, {20.0f, 0.0f});
    for (int i = 0; i < 40; ++i) {
        std::mt19937 copy = game->sim.spawnRng;
        const std::uint32_t raw = static_cast<std::uint32_t>(copy());
        const int expected = raw % 2 == 0 ? 1 : 3;
        EXPECT_EQ(game->randomLivingHero(), expected);
        EXPECT_TRUE(game->sim.spawnRng == copy);
    }
    // With every living hero in the caves, they are chosen after all.
    game->sim.heroes[1].down = true;
    game->sim.heroes[3].joined = false;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(game->randomLivingHero(), 0);
}

TEST_F(Experience, TheLocalCommandTakesEachPressOnceAndHeldFlagsEveryStep) {
    game->commandLatch.input.move = {0.5f, -1.0f};
    game->commandLatch.input.jumpHeld = true;
    game->commandLatch.input.slideHeld = true;
    game->frameState.heroCameras[1].yaw = 1.25f;
    game->commandLatch.jumpPressed[1] = 1;
    game->commandLatch.usePressed[1] = 1;
    game->commandLatch.abilityPressed[1] = 1;
    game->commandLatch.jumpPressed[0] = 1;  // another slot's latch stays

    const game::InputCommand first = takeHeroInput(*game, 1);
    EXPECT_FLOAT_EQ(first.moveX, 0.5f);
    EXPECT_FLOAT_EQ(first.moveY, -1.0f);
    EXPECT_FLOAT_EQ(first.aimAngle, 1.25f);
    const bool pressed[5] = {true, true, true, true, true};
    for (int b = 0; b < 5; ++b) EXPECT_EQ(first.buttons[b], pressed[b]) << b;
    EXPECT_EQ(first.extra, game::InputCommand::kNoExtra);

    const game::InputCommand second = takeHeroInput(*game, 1);
    const bool held[5] = {false, true, true, false, false};
    for (int b = 0; b < 5; ++b) EXPECT_EQ(second.buttons[b], held[b]) << b;
    EXPECT_EQ(game->commandLatch.jumpPressed[0], 1);

    const game::InputCommand outside = takeHeroInput(*game, 7);
    EXPECT_FLOAT_EQ(outside.moveX, 0.0f);
    EXPECT_EQ(outside.extra, game::InputCommand::kNoExtra);
}

}  // namespace
