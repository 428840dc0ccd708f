// Cave doors in the fixed step: entering at a mouth, the door cooldown, leaving in front of the
// mouth, the first visit's notice and guards, heroes put back onto the floor, and the direction
// a chamber's door faces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/det_math.h"
#include "engine/text/translate.h"
#include "game/world/caves.h"
#include "game/world/world_helpers.h"
#include "support/cave_world.h"
#include "support/flat_world.h"

namespace {

using game::CaveGuard;
using game::CommandButton;
using game::EnemyKind;
using testsupport::testChamberCentre;

constexpr float kStep = 1.0f / 60.0f;
const char* const kFirstVisitNotice = "Jaskinia: w największej komnacie czeka skarb pod strażą. Wyjść jest kilka";

glm::vec2 facingOf(const game::CaveEntrance& e) { return {engine::detSinf(e.angle), engine::detCosf(e.angle)}; }

class CaveDoors : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        testsupport::addTestCave(*game);
        for (int slot = 0; slot < 2; ++slot) {
            game->sim.heroes[slot].joined = true;
            game->sim.heroes[slot].position = {0.0f, 0.0f};
        }
    }

    const game::CaveEntrance& entrance(int e) const { return game->sim.world.caves[0].entrances[static_cast<std::size_t>(e)]; }
    glm::vec2 doorstep(int e) const { return entrance(e).position + 1.2f * facingOf(entrance(e)); }

    // One cave step with the given hero holding use.
    void step(int slot, bool use = true) {
        for (game::InputCommand& command : game->sim.stepInputs) command = {};
        game->sim.stepInputs[slot].set(CommandButton::Use, use);
        game::updateCaves(*game, kStep);
    }
};

TEST_F(CaveDoors, EnterAtTheMouthThenLeaveFromTheChamberOnceTheCooldownHasRun) {
    game->testSwitches.autotest = true;  // the doors feed its counters
    game::HeroState& hero = game->sim.heroes[0];
    hero.position = doorstep(1) + glm::vec2(2.0f, 1.5f);  // 2.5 from the doorstep: within reach
    hero.velocity = {3.0f, -2.0f};
    game->sim.heroes[0].dog.active = true;

    step(0);
    const glm::vec2 dir = caveExitDirection(game->sim.world.terrain.caveAreas[0], 1);
    const glm::vec2 inside = testChamberCentre(*game, 1) + 4.5f * dir;
    EXPECT_EQ(hero.position, inside);
    EXPECT_EQ(hero.prevPosition, inside);
    EXPECT_EQ(game->caveIndexAt(hero.position), 0);
    EXPECT_EQ(hero.velocity, glm::vec2(0.0f));
    EXPECT_EQ(hero.height, game->groundHeight(inside));
    EXPECT_EQ(hero.prevHeight, hero.height);
    EXPECT_GE(hero.invulnerable, 1.0f);
    EXPECT_EQ(hero.facing, dir);
    EXPECT_EQ(game->frameState.heroCameras[0].yaw, engine::detAtan2(dir.x, -dir.y));
    EXPECT_FLOAT_EQ(game->frameState.heroCameras[0].focus.y, hero.height + 1.4f);
    EXPECT_EQ(game->sim.caveDoorCooldown[0], game::kCaveDoorCooldown);
    EXPECT_EQ(game->frameState.caveFade[0], 1.0f);
    EXPECT_EQ(game->runStats.caveEntries, 1);
    // The dog comes along, 1.5 behind, kept on the cave floor.
    EXPECT_LT(game->sim.world.terrain.nearestCaveFeature(hero.dog.position).signedDistance, 0.0f);
    EXPECT_LT(engine::distance2d(hero.dog.position, inside - 1.5f * dir), 0.6f);

    // At the chamber's centre, use does nothing while the cooldown runs, and leads out 4.5 in
    // front of the mouth in the step in which it runs out.
    const glm::vec2 centre = testChamberCentre(*game, 1);
    int steps = 0;
    while (hero.position == centre || steps == 0) {
        ASSERT_LT(steps, 100);
        hero.position = centre;
        step(0);
        ++steps;
    }
    EXPECT_NEAR(static_cast<float>(steps) * kStep, 0.8f, 1.5f * kStep);
    const glm::vec2 front = entrance(1).position + 4.5f * facingOf(entrance(1));
    EXPECT_EQ(hero.position, front);
    EXPECT_EQ(hero.facing, facingOf(entrance(1)));
    EXPECT_EQ(game->caveIndexAt(hero.position), -1);
    EXPECT_EQ(game->runStats.caveExits, 1);
    EXPECT_EQ(game->sim.caveDoorCooldown[0], game::kCaveDoorCooldown);
}

TEST_F(CaveDoors, NothingHappensWithoutUseOutOfReachOrForADownedHero) {
    game::HeroState& hero = game->sim.heroes[0];
    struct Case {
        const char* what;
        glm::vec2 at;
        bool use;
        bool down;
    };
    const Case cases[] = {
        {"use not pressed", doorstep(0), false, false},
        {"3 from the doorstep", doorstep(0) + glm::vec2(0.0f, 3.0f), true, false},
        {"downed", doorstep(0), true, true},
        {"in the cave, 3 from the exit chamber's centre", testChamberCentre(*game, 0) + glm::vec2(3.0f, 0.0f), true,
         false},
        {"in the treasure chamber", testChamberCentre(*game, testsupport::kTestTreasureChamber), true, false},
    };
    for (const Case& c : cases) {
        hero.position = c.at;
        hero.down = c.down;
        step(0, c.use);
        EXPECT_EQ(hero.position, c.at) << c.what;
        EXPECT_EQ(game->sim.caveDoorCooldown[0], 0.0f) << c.what;
    }
    EXPECT_EQ(game->sim.world.caves[0].visited, 0);
    EXPECT_EQ(game->sim.world.caves[0].populated, 0);
}

TEST_F(CaveDoors, LeavingThroughAChamberTwoMouthsShareUsesTheFirstOfThem) {
    game::CaveEntrance second = entrance(2);
    second.position += glm::vec2(0.0f, 30.0f);
    game->sim.world.caves[0].entrances.push_back(second);
    game::HeroState& hero = game->sim.heroes[0];
    hero.position = testChamberCentre(*game, 2) + glm::vec2(1.0f, 1.0f);
    step(0);
    EXPECT_EQ(hero.position, entrance(2).position + 4.5f * facingOf(entrance(2)));
}

TEST_F(CaveDoors, TheFirstVisitShowsItsNoticeAndWakesTheGuardsOnce) {
    game->testSwitches.autotest = true;  // the doors feed its counters
    game->sim.heroes[0].position = doorstep(0);
    step(0);
    EXPECT_EQ(game->frameState.noticeText, engine::tr(kFirstVisitNotice));
    EXPECT_EQ(game->sim.world.caves[0].visited, 1);
    EXPECT_EQ(game->sim.world.caves[0].populated, 1);

    // Another hero entering later, through another mouth, finds the cave awake and quiet.
    game->frameState.noticeText.clear();
    game->sim.heroes[1].position = doorstep(2);
    step(1);
    EXPECT_EQ(game->caveIndexAt(game->sim.heroes[1].position), 0);
    EXPECT_TRUE(game->frameState.noticeText.empty());
    EXPECT_EQ(game->sim.world.caves[0].populated, 1);
    EXPECT_EQ(game->runStats.caveEntries, 2);
}

TEST(CaveGuards, TreasureChamberHoldsStagePlusFiveLedByAnEliteWarriorOthersThree) {
    auto game = testsupport::makeFlatWorldGame();
    testsupport::addTestCave(*game);
    const game::CaveArea& area = game->sim.world.terrain.caveAreas[0];
    const std::vector<CaveGuard> guards = game::caveGuardPlan(area, testsupport::kTestTreasureChamber, 2);

    // Chambers in order; the three entrance chambers get none.
    ASSERT_EQ(guards.size(), 7u + 3u);
    const glm::vec2 treasure = testChamberCentre(*game, testsupport::kTestTreasureChamber);
    const glm::vec2 side = testChamberCentre(*game, testsupport::kTestSideChamber);
    EXPECT_EQ(guards[0].kind, EnemyKind::SkeletonWarrior);
    EXPECT_TRUE(guards[0].elite);
    EXPECT_NEAR(engine::distance2d(guards[0].position, treasure), 0.5f, 1e-3f);
    for (std::size_t g = 1; g < guards.size(); ++g) {
        const bool inTreasure = g < 7;
        const int index = inTreasure ? static_cast<int>(g) : static_cast<int>(g) - 7;
        const int count = inTreasure ? 7 : 3;
        EXPECT_FALSE(guards[g].elite) << g;
        EXPECT_EQ(guards[g].kind, index % 3 == 0 ? EnemyKind::SkeletonArcher : EnemyKind::Skeleton) << g;
        EXPECT_FLOAT_EQ(guards[g].riseTimer, 1.0f + 0.15f * static_cast<float>(index)) << g;
        // Both chambers are wide enough for the full 3.6 (radius - 1.2 would be 7.8 and 4.3).
        const glm::vec2 centre = inTreasure ? treasure : side;
        EXPECT_NEAR(engine::distance2d(guards[g].position, centre), 3.6f, 1e-3f) << g;  // positions near x = 5000
        const float phi = static_cast<float>(index) * 6.2831855f / static_cast<float>(count);
        EXPECT_EQ(guards[g].position, centre + 3.6f * glm::vec2(engine::detCosf(phi), engine::detSinf(phi))) << g;
    }
    // A small chamber keeps its guards 1.2 inside its wall.
    game::CaveArea small;
    small.chambers.push_back({5000.0f, 0.0f, 4.0f, 0});
    const std::vector<CaveGuard> few = game::caveGuardPlan(small, -1, 1);
    ASSERT_EQ(few.size(), 3u);
    for (const CaveGuard& g : few) EXPECT_NEAR(engine::length2d(g.position - glm::vec2(5000.0f, 0.0f)), 2.8f, 1e-3f);
}

TEST_F(CaveDoors, HeroesBelowTheFloorArePutBackOntoIt) {
    game::HeroState& hero = game->sim.heroes[0];
    const glm::vec2 centre = testChamberCentre(*game, testsupport::kTestTreasureChamber);
    // Fallen beside the treasure chamber (radius 9), far below the floor.
    hero.position = centre + glm::vec2(10.5f, 0.0f);
    hero.height = -20.0f;
    // Just below the floor, but within the 0.3 allowed.
    game::HeroState& other = game->sim.heroes[1];
    other.position = centre;
    other.height = game->groundHeight(centre) - 0.25f;
    step(2, false);

    EXPECT_LE(game->sim.world.terrain.nearestCaveFeature(hero.position).signedDistance, -0.4f);
    EXPECT_EQ(hero.height, game->groundHeight(hero.position));
    EXPECT_EQ(hero.prevHeight, hero.height);
    EXPECT_EQ(other.position, centre);
    EXPECT_FLOAT_EQ(other.height, -0.25f);
}

TEST_F(CaveDoors, ExitDirectionPointsIntoTheChambersFirstTunnel) {
    const game::CaveArea& area = game->sim.world.terrain.caveAreas[0];
    // An entrance chamber: toward the point 4 into its tunnel, which leaves behind the mouth.
    for (int e = 0; e < 3; ++e) {
        const glm::vec2 dir = caveExitDirection(area, e);
        EXPECT_NEAR(engine::length2d(dir), 1.0f, 1e-5f);
        const glm::vec2 expected =
            area.tunnels[static_cast<std::size_t>(e)].pointAt(4.0f) - testChamberCentre(*game, e);
        EXPECT_NEAR(dir.x, expected.x / engine::length2d(expected), 1e-6f) << e;
        EXPECT_LT(engine::dot2d(dir, facingOf(entrance(e))), -0.9f) << e;
    }
    // The treasure chamber: its first tunnel ends there, so 4 before that tunnel's end.
    const game::CaveTunnel& last = area.tunnels[2];
    const glm::vec2 towards = last.pointAt(last.length - 4.0f) - testChamberCentre(*game, 3);
    const glm::vec2 dir = caveExitDirection(area, 3);
    EXPECT_NEAR(dir.x, towards.x / engine::length2d(towards), 1e-6f);
    EXPECT_NEAR(dir.y, towards.y / engine::length2d(towards), 1e-6f);
    // A chamber without a tunnel.
    game::CaveArea lone;
    lone.chambers.push_back({5000.0f, 0.0f, 3.0f, 1});
    EXPECT_EQ(caveExitDirection(lone, 0), glm::vec2(0.0f, 1.0f));
}

}  // namespace
