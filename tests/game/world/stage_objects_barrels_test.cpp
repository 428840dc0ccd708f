// Fire barrels in the fixed step: lit by a hero (1.6 s) or an area attack (0.5 s), a chain of
// 0.35 s fuses from each explosion so that a row goes off in a ripple, the owners the chain hands
// on, and what a blast leaves behind.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game.h"
#include "game/world/world_helpers.h"
#include "support/flat_world.h"

namespace {

using game::Barrel;

constexpr float kDt = 1.0f / 60.0f;

class Barrels : public testsupport::FlatWorldTest {
protected:
    void addBarrel(glm::vec2 at, float fuse = -1.0f, std::int32_t owner = -1) {
        Barrel barrel;
        barrel.position = at;
        barrel.fuse = fuse;
        barrel.owner = owner;
        game->sim.world.barrels.push_back(barrel);
    }
    game::HeroState& join(int slot, glm::vec2 at) {
        game::HeroState& hero = game->sim.heroes[slot];
        hero.joined = true;
        hero.position = at;
        return hero;
    }
    // Runs steps of the world objects; for each barrel, the step (counted from 1) in which it
    // exploded, 0 for none.
    std::vector<int> explosionSteps(int steps) {
        std::vector<int> when(game->sim.world.barrels.size(), 0);
        for (int step = 1; step <= steps; ++step) {
            game->updateWorldObjects(kDt);
            for (std::size_t i = 0; i < when.size(); ++i)
                if (when[i] == 0 && game->sim.world.barrels[i].exploded) when[i] = step;
        }
        return when;
    }
};

TEST_F(Barrels, AHeroLightsARowThatGoesOffInARipple) {
    // 6 apart: each explosion reaches only the next barrel (7.95), never the one after (12).
    for (int i = 0; i < 4; ++i) addBarrel({6.0f * static_cast<float>(i), 0.0f});
    join(2, {0.0f, 1.1f});

    game->updateWorldObjects(kDt);
    EXPECT_EQ(game->sim.world.barrels[0].fuse, 1.6f);
    EXPECT_EQ(game->sim.world.barrels[0].owner, 2);
    EXPECT_EQ(game->sim.world.barrels[1].fuse, -1.0f);
    game->sim.heroes[2].position = {0.0f, 60.0f};

    const std::vector<int> when = explosionSteps(300);
    // Lit in step 0 of this count: 1.6 s is 96 steps; each follower 0.35 s (21 steps) later.
    EXPECT_NEAR(when[0], 96, 1);
    for (int i = 1; i < 4; ++i) {
        ASSERT_GT(when[i], 0) << i;
        EXPECT_NEAR(when[i] - when[i - 1], 21, 1) << i;
        EXPECT_EQ(game->sim.world.barrels[i].owner, 2) << "the chain hands on the hero who lit the row";
    }
    // Every barrel stays in the list; each left one burning zone and one ring.
    EXPECT_EQ(game->sim.world.barrels.size(), 4u);
    ASSERT_EQ(game->sim.fireZones.size(), 4u);
    for (const game::FireZone& zone : game->sim.fireZones) EXPECT_EQ(zone.owner, 2);
    EXPECT_EQ(game->sim.combatEffects.size(), 4u);
}

TEST_F(Barrels, TheFirstStandingHeroInSlotOrderWithinReachLightsIt) {
    struct Case {
        const char* what;
        float distance;
        bool down;
        bool lit;
    };
    const Case cases[] = {
        {"at the reach of 1.15", 1.15f, false, true},
        {"beyond it", 1.2f, false, false},
        {"down", 0.5f, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        addBarrel({0.0f, 0.0f});
        join(1, {c.distance, 0.0f}).down = c.down;
        game->updateWorldObjects(kDt);
        EXPECT_EQ(game->sim.world.barrels[0].fuse, c.lit ? 1.6f : -1.0f) << c.what;
        EXPECT_EQ(game->sim.world.barrels[0].owner, c.lit ? 1 : -1) << c.what;
    }

    SetUp();
    addBarrel({0.0f, 0.0f});
    join(3, {0.5f, 0.0f});
    join(1, {-0.5f, 0.0f});
    game->updateWorldObjects(kDt);
    EXPECT_EQ(game->sim.world.barrels[0].owner, 1);
}

TEST_F(Barrels, AnAreaAttackLightsBarrelsInReachWithTheShorterFuse) {
    addBarrel({2.4f, 0.0f});            // within 2 + 0.45: lit
    addBarrel({0.0f, 2.5f});            // beyond: stays unlit
    addBarrel({1.0f, 0.0f}, 0.3f, 1);   // already burning faster: kept
    addBarrel({-1.0f, 0.0f}, 1.2f, 2);  // shortened, keeps its owner
    addBarrel({0.0f, -1.0f}, -1.0f, -1);
    game->sim.world.barrels.back().exploded = 1;  // gone: untouched
    game->igniteBarrels({0.0f, 0.0f}, 2.0f, 3, 0.5f);

    const float fuse[] = {0.5f, -1.0f, 0.3f, 0.5f, -1.0f};
    const std::int32_t owner[] = {3, -1, 1, 2, -1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(game->sim.world.barrels[i].fuse, fuse[i]) << i;
        EXPECT_EQ(game->sim.world.barrels[i].owner, owner[i]) << i;
    }

    // Alone, a barrel caught by an attack goes off half a second later.
    SetUp();
    addBarrel({0.0f, 0.0f});
    game->igniteBarrels({1.0f, 0.0f}, 1.0f, 0, 0.5f);
    EXPECT_NEAR(explosionSteps(60)[0], 30, 1);
}

TEST_F(Barrels, AnExplosionChainsItsNeighboursAndHandsOnItsOwner) {
    addBarrel({0.0f, 0.0f}, 0.01f, 1);   // explodes
    addBarrel({5.0f, 0.0f});             // unowned: takes owner 1
    addBarrel({0.0f, 5.0f}, 1.6f, 2);    // lit by hero 2: keeps its owner
    addBarrel({0.0f, 7.9f});             // just within 7.95
    addBarrel({8.0f, 0.0f});             // beyond: untouched
    addBarrel({-3.0f, 0.0f}, 0.2f, -1);  // already due sooner: left as it is
    game->sim.currentWeapon = 5;
    game->sim.attackingHero = 3;

    explodeBarrel(*game, game->sim.world.barrels[0]);

    const float fuse[] = {0.01f, 0.35f, 0.35f, 0.35f, -1.0f, 0.2f};
    const std::int32_t owner[] = {1, 1, 2, 1, -1, -1};
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(game->sim.world.barrels[i].fuse, fuse[i]) << i;
        EXPECT_EQ(game->sim.world.barrels[i].owner, owner[i]) << i;
        EXPECT_EQ(game->sim.world.barrels[i].exploded, 0) << i;
    }
    EXPECT_EQ(game->sim.world.barrels[0].exploded, 1);
    EXPECT_EQ(game->sim.world.barrels.size(), 6u);

    // The attack context of the blast is gone again, and the weapon phase's own is back.
    EXPECT_EQ(game->sim.currentWeapon, 5);
    EXPECT_EQ(game->sim.attackingHero, 3);
    EXPECT_EQ(game->sim.hitContext.burnTime, 0.0f);
    EXPECT_EQ(game->sim.hitContext.burnDps, 0.0f);

    ASSERT_EQ(game->sim.fireZones.size(), 1u);
    const game::FireZone& zone = game->sim.fireZones[0];
    EXPECT_EQ(zone.position, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(zone.life, 5.0f);
    EXPECT_EQ(zone.maxLife, 5.0f);
    EXPECT_EQ(zone.radius, 4.2f);
    EXPECT_EQ(zone.damage, 6.0f);
    EXPECT_EQ(zone.tickTimer, 0.2f);
    EXPECT_EQ(zone.owner, 1);
    ASSERT_EQ(game->sim.combatEffects.size(), 1u);
    EXPECT_EQ(game->sim.combatEffects[0].kind, 3);
    EXPECT_EQ(game->sim.combatEffects[0].size, 6.5f);
    EXPECT_EQ(game->sim.combatEffects[0].life, 0.55f);
    EXPECT_EQ(game->sim.combatEffects[0].to, glm::vec2(0.0f, 0.0f));
}

TEST_F(Barrels, NoBurningGroundWhileSixtyFourZonesBurn) {
    game->sim.fireZones.resize(64);
    addBarrel({0.0f, 0.0f}, 0.2f, 0);
    explodeBarrel(*game, game->sim.world.barrels[0]);
    EXPECT_EQ(game->sim.fireZones.size(), 64u);
    EXPECT_EQ(game->sim.combatEffects.size(), 1u);  // the rest of the blast happens
}

}  // namespace
