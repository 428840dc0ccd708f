// The bot in caves: its place on a tunnel, the walk along one, the way out over the graph, and a
// hero led out of a one-entrance cave by the step itself.
#include <gtest/gtest.h>

#include <cmath>

#include "bot_fixture.h"
#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "support/cave_world.h"

namespace {

using game::BotState;
using game::CaveArea;
using game::CaveTunnel;
using game::Bot::CavePlace;
using game::Bot::CaveRoute;
using testsupport::BotTest;

// An L-shaped tunnel: (0, 0) -> (10, 0) -> (10, 10), half widths 1, 2 and 1.
CaveTunnel elbowTunnel() {
    CaveTunnel t;
    t.from = 0;
    t.to = 1;
    t.points = {{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}};
    t.widths = {1.0f, 2.0f, 1.0f};
    t.length = 20.0f;
    return t;
}

// Two chambers, 0 at the elbow tunnel's start (the only entrance) and 1 at its end.
CaveArea elbowArea() {
    CaveArea area;
    area.chambers = {{0.0f, 0.0f, 3.0f, 1}, {10.0f, 10.0f, 4.0f, 0}};
    area.tunnels = {elbowTunnel()};
    return area;
}

TEST(BotCaves, DistanceAlongPathMeasuresBeyondTheWallAndTheArcLength) {
    const CaveTunnel t = elbowTunnel();
    struct Case {
        glm::vec2 p;
        float distance;
        float arc;
    };
    const Case cases[] = {
        {{5.0f, 0.0f}, -1.5f, 5.0f},          // on the centre line, half width 1.5 there
        {{5.0f, 4.0f}, 2.5f, 5.0f},           // beyond the wall
        {{-3.0f, 0.0f}, 2.0f, 0.0f},          // before the start
        {{10.0f, 5.0f}, -1.5f, 15.0f},        // the second segment
        {{10.0f, 14.0f}, 3.0f, 20.0f},        // past the end
        {{12.0f, -2.0f}, 0.8284271f, 10.0f},  // the elbow: the first segment wins the tie
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        float arc = -1.0f;
        EXPECT_NEAR(game::Bot::distanceAlongPath(c.p, t, arc), c.distance, 1e-5f);
        EXPECT_NEAR(arc, c.arc, 1e-5f);
    }
    CaveTunnel stub;
    stub.points = {{1.0f, 1.0f}};
    float arc = -1.0f;
    EXPECT_EQ(game::Bot::distanceAlongPath({0.0f, 0.0f}, stub, arc), 1e9f);
    EXPECT_EQ(arc, 0.0f);
}

TEST(BotCaves, FollowPathStepsAheadAndReachesTheGoalEnd) {
    const CaveArea area = elbowArea();
    BotState bot;
    glm::vec2 target{0.0f, 0.0f};

    // Toward chamber 1 from the start: 3 m ahead along the tunnel.
    EXPECT_FALSE(game::Bot::followPath(bot, area, 0, 1, {1.0f, 0.0f}, target));
    EXPECT_EQ(bot.tunnel, 0);
    EXPECT_EQ(bot.tunnelGoal, 1);
    EXPECT_NEAR(bot.tunnelProgress, 1.0f, 1e-5f);
    EXPECT_NEAR(target.x, 4.0f, 1e-5f);

    // Standing on the point ahead pushes the progress on metre by metre until it is out of reach.
    EXPECT_FALSE(game::Bot::followPath(bot, area, 0, 1, {4.0f, 0.0f}, target));
    EXPECT_NEAR(bot.tunnelProgress, 4.0f, 1e-5f);
    EXPECT_NEAR(target.x, 7.0f, 1e-5f);

    // Walking back does not lose the progress.
    EXPECT_FALSE(game::Bot::followPath(bot, area, 0, 1, {2.0f, 0.0f}, target));
    EXPECT_NEAR(bot.tunnelProgress, 4.0f, 1e-5f);

    // Within 3 m of the end: the goal chamber's centre, reached.
    EXPECT_TRUE(game::Bot::followPath(bot, area, 0, 1, {10.0f, 8.0f}, target));
    EXPECT_EQ(target, glm::vec2(10.0f, 10.0f));

    // The other way, toward chamber 0: arc lengths count from the far end, and the change of
    // goal starts over from the hero's place.
    EXPECT_FALSE(game::Bot::followPath(bot, area, 0, 0, {10.0f, 8.0f}, target));
    EXPECT_EQ(bot.tunnelGoal, 0);
    EXPECT_NEAR(bot.tunnelProgress, 2.0f, 1e-5f);
    EXPECT_NEAR(target.x, 10.0f, 1e-5f);
    EXPECT_NEAR(target.y, 5.0f, 1e-5f);
}

// A hero who cut the elbow through rock-free ground stands outside the tunnel's wall with the
// point ahead beyond the bend: after six seconds there without gaining ground it walks back to the
// centre line where that is nearest, keeps to that until it is inside the walls, and goes on from
// there. A moment outside the walls changes nothing.
TEST(BotCaves, FollowPathWalksBackOntoTheCentreLineAfterStandingOutsideTheWalls) {
    const CaveArea area = elbowArea();
    BotState bot;
    glm::vec2 target{0.0f, 0.0f};
    EXPECT_FALSE(game::Bot::followPath(bot, area, 0, 1, {10.0f, 2.0f}, target));
    ASSERT_NEAR(bot.tunnelProgress, 12.0f, 1e-5f);

    const glm::vec2 stuck{6.0f, 3.5f};  // 1.9 m beyond the wall, nearest the centre line at (6, 0)
    int steps = 0;
    for (; steps < 1000; ++steps) {
        EXPECT_FALSE(game::Bot::followPath(bot, area, 0, 1, stuck, target));
        if (target != glm::vec2(10.0f, 5.0f)) break;  // the point ahead until then
    }
    EXPECT_NEAR(steps, 6 * 60, 1) << "six seconds of steps (the clock sums sixtieths)";
    EXPECT_EQ(target, glm::vec2(6.0f, 0.0f)) << "back to the centre line";
    EXPECT_NEAR(bot.tunnelProgress, 6.0f, 1e-5f);
    EXPECT_FALSE(game::Bot::followPath(bot, area, 0, 1, {6.0f, 3.0f}, target));
    EXPECT_EQ(target, glm::vec2(6.0f, 0.0f)) << "until it is inside the walls";

    EXPECT_FALSE(game::Bot::followPath(bot, area, 0, 1, {6.0f, 0.5f}, target));
    EXPECT_EQ(target, glm::vec2(9.0f, 0.0f)) << "then on along the tunnel from there";
    EXPECT_EQ(bot.tunnelStall, 0.0f);
    EXPECT_FALSE(game::Bot::followPath(bot, area, 0, 1, stuck, target));
    EXPECT_EQ(target, glm::vec2(9.0f, 0.0f)) << "a moment outside the walls keeps the way";
}

TEST(BotCaves, TheRouteLeadsToTheNearestOtherEntranceOrTheOnlyOne) {
    game::Game g;
    testsupport::addTestCave(g);
    const CaveArea& area = g.sim.world.terrain.caveAreas[0];
    const game::Cave& cave = g.sim.world.caves[0];

    // From entrance chamber 0 (the way in): entrance 1 shares the side chamber, entrance 2 lies
    // beyond the treasure chamber.
    CavePlace atEntry;
    atEntry.chamber = 0;
    CaveRoute r = game::Bot::planCaveRoute(area, cave, 0, atEntry);
    EXPECT_EQ(r.goal, 1);
    EXPECT_TRUE(r.reachable);
    EXPECT_EQ(r.firstTunnel, 0);
    EXPECT_EQ(r.firstChamber, testsupport::kTestSideChamber);
    EXPECT_EQ(r.startChamber, 0);

    // In the treasure chamber, having come in by entrance 2: entrance 2 is not the way out.
    CavePlace atTreasure;
    atTreasure.chamber = testsupport::kTestTreasureChamber;
    r = game::Bot::planCaveRoute(area, cave, 2, atTreasure);
    EXPECT_NE(r.goal, 2);
    EXPECT_EQ(r.firstTunnel, 3);
    EXPECT_EQ(r.firstChamber, testsupport::kTestSideChamber);

    // Halfway along the tunnel from the side chamber to the treasure: the start is either end.
    CavePlace onTunnel;
    onTunnel.tunnel = 3;
    onTunnel.arc = area.tunnels[3].length * 0.5f;
    r = game::Bot::planCaveRoute(area, cave, 2, onTunnel);
    EXPECT_TRUE(r.reachable);
    EXPECT_EQ(r.startChamber, testsupport::kTestSideChamber);

    // A one-entrance cave is left through that entrance.
    const CaveArea elbow = elbowArea();
    game::Cave one;
    one.entrances.push_back({{0.0f, 0.0f}, 0.0f, 0});
    CavePlace inner;
    inner.chamber = 1;
    r = game::Bot::planCaveRoute(elbow, one, 0, inner);
    EXPECT_EQ(r.goal, 0);
    EXPECT_EQ(r.firstTunnel, 0);
    EXPECT_EQ(r.firstChamber, 0);

    // A chamber no tunnel reaches: the goal stands, unreachable.
    game::CaveArea cut = elbow;
    cut.tunnels.clear();
    r = game::Bot::planCaveRoute(cut, one, 0, inner);
    EXPECT_EQ(r.goal, 0);
    EXPECT_FALSE(r.reachable);
}

class BotCaveWalk : public BotTest {};

TEST_F(BotCaveWalk, AHeroInAOneEntranceCaveWalksOutThroughItAndPressesUseThere) {
    // The elbow cave 5000 m east: the entrance chamber at the tunnel's start.
    game::CaveArea area = elbowArea();
    for (game::CaveChamber& c : area.chambers) c.x += testsupport::kCaveShift;
    for (glm::vec2& p : area.tunnels[0].points) p.x += testsupport::kCaveShift;
    std::vector<game::CaveArea> areas{area};
    game->sim.world.terrain.setCaveAreas(std::move(areas));
    game::Cave cave;
    cave.entrances.push_back({{20.0f, 0.0f}, 0.0f, 0});
    game->sim.world.caves = {cave};
    const glm::vec2 entrance{testsupport::kCaveShift, 0.0f};
    const glm::vec2 inner{testsupport::kCaveShift + 10.0f, 10.0f};
    ASSERT_EQ(game->caveIndexAt(inner), 0);

    // The hero came in by the entrance, then walked into the inner chamber. It walks by its
    // own stick: the command goes through the movement code.
    game->sim.heroes[0].position = inner;
    bot().entryEntrance = 0;
    bool used = false;
    for (int i = 0; i < 60 * 12 && !used; ++i) {
        game::InputCommand c = botStep();
        if (i == 0) {
            EXPECT_EQ(bot().tunnel, 0) << "it follows the tunnel toward the entrance";
        }
        used = c.pressed(game::CommandButton::Use);
        game->moveHero(0, c, 1.0f / 60.0f);
    }
    EXPECT_TRUE(used);
    EXPECT_LT(engine::distance2d(game->sim.heroes[0].position, entrance), 2.5f);
    EXPECT_LT(engine::distance2d(bot().target, entrance), 1.0f) << "the target moved less than 1 m at the end";
    ASSERT_EQ(bot().visitedCaves.size(), 1u);
    EXPECT_EQ(bot().visitedCaves[0], glm::vec2(20.0f, 0.0f));
}

TEST_F(BotCaveWalk, OutsideAnUnvisitedCaveDrawsTheHeroToAPointBeforeItsMouth) {
    testsupport::addTestCave(*game);
    game->sim.world.teleporterHidden = false;
    game->sim.world.teleporterPos = {-200.0f, 0.0f};
    game->sim.heroes[0].position = {40.0f, 5.0f};
    botStep();
    const game::CaveEntrance& e = game->sim.world.caves[0].entrances[0];
    const glm::vec2 front =
        e.position + 2.0f * glm::vec2{engine::detSinf(e.angle), engine::detSinf(e.angle + 1.5707963267948966f)};
    EXPECT_NEAR(bot().target.x, front.x, 1e-4f);
    EXPECT_NEAR(bot().target.y, front.y, 1e-4f);

    // Once the hero has been in it, the cave no longer draws it.
    bot().visitedCaves.push_back(e.position);
    botStep();
    EXPECT_GT(engine::distance2d(bot().target, front), 1.0f);
}

}  // namespace
