// The bot's steering pieces: the way through a transition portal, the keep-off at a gate portal,
// the overspeed watch of a burst, the stick and the expected running speed.
#include <gtest/gtest.h>

#include <cmath>

#include "bot_fixture.h"
#include "engine/math/det_math.h"
#include "game/core/items.h"
#include "game/town/travel/portal_geometry.h"

namespace {

using game::BotState;
using testsupport::BotTest;

TEST(BotSteering, ThePortalApproachLinesUpInFrontThenWalksThrough) {
    struct Case {
        glm::vec2 hero;
        glm::vec2 expected;
    };
    // A portal at (10, 20) facing +z (yaw 0): forward (0, 1), side (1, 0).
    const Case cases[] = {
        {{10.0f, 30.0f}, {10.0f, 23.0f}},  // far in front: 3 m in front on its side
        {{10.0f, 10.0f}, {10.0f, 17.0f}},  // far behind: 3 m in front on that side
        {{13.0f, 22.0f}, {10.0f, 23.0f}},  // close but off to the side: line up first
        {{10.5f, 22.0f}, {10.0f, 16.0f}},  // in line and close: 4 m beyond
        {{9.2f, 17.0f}, {10.0f, 24.0f}},   // in line from behind: through the other way
        {{10.0f, 20.0f}, {10.0f, 16.0f}},  // in the plane: depth 0 counts as in front
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hero.x << ", " << c.hero.y);
        const glm::vec2 p = game::Bot::portalApproachPoint({10.0f, 20.0f}, 0.0f, c.hero);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    }
    // Turned a quarter: forward +x.
    const glm::vec2 p = game::Bot::portalApproachPoint({0.0f, 0.0f}, 1.5707963f, {8.0f, 0.0f});
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
}

TEST(BotSteering, AtAGatePortalTheMoveTowardItsPlaneIsRemoved) {
    struct Case {
        const char* name;
        glm::vec2 hero;
        glm::vec2 move;
        bool changed;
        glm::vec2 expected;
    };
    // A gate portal at the origin facing +z: its plane is z = 0, posts 4.5 m to each side.
    const Case cases[] = {
        {"straight at it from the front", {1.0f, 2.0f}, {0.0f, -1.0f}, true, {1.0f, 0.5f}},
        {"straight at it from behind, left", {-1.0f, -2.0f}, {0.0f, 1.0f}, true, {-1.0f, -0.5f}},
        {"slanting at it", {1.0f, 2.0f}, {0.6f, -0.8f}, true, {0.6f, 0.5f}},
        {"walking away", {1.0f, 2.0f}, {0.0f, 1.0f}, false, {0.0f, 1.0f}},
        {"along the plane", {1.0f, 2.0f}, {1.0f, 0.0f}, false, {1.0f, 0.0f}},
        {"beyond the posts", {4.5f, 2.0f}, {0.0f, -1.0f}, false, {0.0f, -1.0f}},
        {"too far in front", {1.0f, 3.5f}, {0.0f, -1.0f}, false, {0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec2 move = c.move;
        EXPECT_EQ(game::Bot::keepOffGatePortal(move, c.hero, {0.0f, 0.0f}, 0.0f), c.changed);
        EXPECT_NEAR(move.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(move.y, c.expected.y, 1e-5f);
    }
}

// An open gate portal at the origin facing +z, and the teleporter straight through it.
void openGatePortalOnTheWay(game::Game& g, game::TestTools& tools) {
    g.sim.world.teleporterHidden = false;
    g.sim.world.teleporterPos = {0.0f, -40.0f};  // straight through the gate
    tools.autotest.playStyle = 4;
    g.sim.runTime = 20.0f;
    g.sim.travel.portalTransition.phase = static_cast<std::uint8_t>(game::PortalPhase::Open);
    g.sim.travel.portalTransition.kind = static_cast<std::uint8_t>(game::TransitionKind::GateToTown);
    g.sim.travel.portalTransition.open = 1.0f;
    g.sim.travel.portalTransition.position = {0.0f, 0.0f};
}

TEST_F(BotTest, TheBotNeverWalksThroughAGatePortalOnAStage) {
    openGatePortalOnTheWay(*game, *tools);
    game->sim.heroes[0].position = {0.0f, 2.0f};
    bool passed = false;
    for (int i = 0; i < 600; ++i) {
        game->moveHero(0, botStep(), 1.0f / 60.0f);
        const glm::vec2 p = game->sim.heroes[0].position;
        // It gets past the gate's plane, but only around the posts, never between them.
        if (p.y <= 0.0f && !passed) {
            passed = true;
            EXPECT_GT(std::fabs(p.x), 4.0f) << "step " << i;
        }
    }
    EXPECT_TRUE(passed) << "it went round";
    // A gate portal is no way out: the hero did not head for it as an open exit either.
    EXPECT_EQ(bot().target, game->sim.world.teleporterPos);
}

// A slide-and-jump burst begins as the hero runs at the gate: the slide and the jump would carry
// it through whatever the stick says, so the burst holds them back while the hero heads into the
// opening, and it still goes round the posts.
TEST_F(BotTest, ABurstNeverCarriesTheHeroThroughAGatePortal) {
    openGatePortalOnTheWay(*game, *tools);
    game->sim.heroes[0].position = {0.0f, 9.0f};
    bot().sinceBurst = 21.0f;  // the burst starts with the first step
    bool passed = false;
    bool slid = false;
    for (int i = 0; i < 600; ++i) {
        const game::InputCommand command = botStep();
        slid = slid || command.pressed(game::CommandButton::SlideHeld);
        game->moveHero(0, command, 1.0f / 60.0f);
        const glm::vec2 p = game->sim.heroes[0].position;
        if (p.y <= 0.0f && !passed) {
            passed = true;
            EXPECT_GT(std::fabs(p.x), 4.0f) << "step " << i;
        }
    }
    EXPECT_TRUE(passed) << "it went round";
    EXPECT_TRUE(slid) << "the burst slid where it led nowhere near the opening";
}

TEST(BotSteering, TheOverspeedErrorComesOncePerBurst) {
    BotState bot;
    const float limit = 2.2f;
    int reports = 0;
    // 0.3 s above 2.42 x the run speed is needed; a dip resets the watch.
    for (int i = 0; i < 15; ++i) reports += game::Bot::overspeedStep(bot, 2.5f, limit) ? 1 : 0;
    EXPECT_FALSE(game::Bot::overspeedStep(bot, 2.4f, limit));
    EXPECT_EQ(bot.overspeedTime, 0.0f);
    for (int i = 0; i < 120; ++i) reports += game::Bot::overspeedStep(bot, 3.0f, limit) ? 1 : 0;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(bot.overspeedReported, 1);
    EXPECT_FALSE(game::Bot::overspeedStep(bot, 2.4f, limit));
    for (int i = 0; i < 120; ++i) reports += game::Bot::overspeedStep(bot, 3.0f, limit) ? 1 : 0;
    EXPECT_EQ(reports, 1) << "a second spell within the same burst stays silent";
    // A new burst may report again.
    bot.overspeedReported = 0;
    for (int i = 0; i < 20; ++i) reports += game::Bot::overspeedStep(bot, 3.0f, limit) ? 1 : 0;
    EXPECT_EQ(reports, 2);
}

TEST_F(BotTest, TheOverspeedWatchRunsOnlyInTheBurstAndItsReportLatchClearsAfter) {
    tools->autotest.runClock = 50.0f;
    game->sim.world.teleporterHidden = false;
    game->sim.world.teleporterPos = {0.0f, -400.0f};
    tools->autotest.playStyle = 4;
    game->sim.runTime = 20.0f;
    bot().sinceBurst = 19.9f;
    bot().overspeedReported = 1;  // left over from a burst that has ended
    for (int i = 0; i < 60; ++i) {
        game->sim.heroes[0].position.y -= 0.1f;
        game->sim.heroes[0].velocity = {0.0f, -30.0f};  // far above any limit
        botStep();
    }
    EXPECT_EQ(bot().overspeedReported, 0) << "cleared before the burst began, and the first second is free";
    EXPECT_EQ(tools->autotest.momentum, 0.0f);
    for (int i = 0; i < 30; ++i) {
        game->sim.heroes[0].position.y -= 0.1f;
        botStep();
    }
    EXPECT_NEAR(tools->autotest.momentum, 30.0f / tools->botRunSpeed(game->sim.heroes[0]), 1e-4f);
    EXPECT_EQ(bot().overspeedReported, 1);
}

TEST(BotSteering, TheStickIsTheWorldMoveSeenFromTheCamera) {
    for (float aim : {0.0f, 0.7f, -1.9f, 3.0f}) {
        for (glm::vec2 world : {glm::vec2{1.0f, 0.0f}, glm::vec2{0.0f, -1.0f}, glm::vec2{0.6f, 0.8f}}) {
            const glm::vec2 stick = game::Bot::commandMove(world, aim);
            const float c = engine::detCosf(aim);
            const float s = engine::detSinf(aim);
            // The hero movement turns the stick back: (x c + y s, x s - y c).
            EXPECT_NEAR(stick.x * c + stick.y * s, world.x, 1e-5f);
            EXPECT_NEAR(stick.x * s - stick.y * c, world.y, 1e-5f);
        }
    }
}

TEST_F(BotTest, TheExpectedRunSpeedFollowsStatsItemsClassAndTimers) {
    game::HeroState h;
    h.heroClass = 0;
    const float base = 6.0f * game::heroClassInfo(0).speedFactor;
    EXPECT_FLOAT_EQ(tools->botRunSpeed(h), base);
    h.stats[4] = 2;
    h.items[1] = 1;
    h.items[26] = 1;
    h.items[25] = 2;
    h.furyTime = 1.0f;
    h.speedMult = 1.1f;
    h.slowTime = 0.5f;
    const float expected = (1.0f + 0.2f + 0.08f + 0.3f) * base / 1.5f * 1.3f * 1.1f * 0.6f;
    EXPECT_NEAR(tools->botRunSpeed(h), expected, 1e-4f);
}

}  // namespace
