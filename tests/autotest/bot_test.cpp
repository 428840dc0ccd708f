// The bot's step: the gate, its targets in the town and on a stage, and its give-ups.
#include <gtest/gtest.h>

#include <cmath>

#include "bot_fixture.h"
#include "game/core/core_helpers.h"
#include "game/core/stage_flow.h"
#include "game/town/travel/portal_geometry.h"
#include "tools/autotest/bot_tables.h"

namespace {

using game::CommandButton;
using game::InputCommand;
using testsupport::BotTest;
using testsupport::squareGood;

// JumpHeld is left out on purpose: the gate keeps it as it came in, so the gate test checks it on
// its own.
bool anyBotButton(const InputCommand& c) {
    return c.pressed(CommandButton::JumpPressed) || c.pressed(CommandButton::SlideHeld) ||
           c.pressed(CommandButton::Use) || c.pressed(CommandButton::Ability);
}

// ---- Gate ----------------------------------------------------------------------------------

TEST_F(BotTest, ADownedOrAbsentHeroGetsNoMoveAndNoButtonsButTheLiveJumpHeld) {
    struct Case {
        const char* name;
        bool joined;
        bool down;
        game::SimMode mode;
    };
    // The cases share one fixture, so each row sets all three conditions, and in each row only the
    // named one blocks the hero. "Cards open", for instance, has a joined, standing hero and fails
    // on the mode alone.
    const Case cases[] = {
        {"not joined", false, false, game::SimMode::Running},
        {"down", true, true, game::SimMode::Running},
        {"cards open", true, false, game::SimMode::LevelUpChoice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->sim.heroes[1].joined = c.joined;
        game->sim.heroes[1].down = c.down;
        game->sim.simMode = c.mode;
        for (bool held : {false, true}) {
            InputCommand command;
            command.moveX = 0.7f;
            command.moveY = -0.4f;
            command.aimAngle = 1.25f;
            command.extra = 2;
            // Starting with every button down makes a button the gate forgets to clear show up.
            // JumpHeld is overwritten after this loop; set before it, the false half of the test
            // would be lost.
            for (bool& b : command.buttons) b = true;
            command.set(CommandButton::JumpHeld, held);
            tools->botInput(1, command);
            EXPECT_EQ(command.moveX, 0.0f);
            EXPECT_EQ(command.moveY, 0.0f);
            EXPECT_FALSE(anyBotButton(command));
            EXPECT_EQ(command.pressed(CommandButton::JumpHeld), held);
            // Aim and extra do not belong to the move or the buttons, so the gate has to hand both
            // back as they came in, here 1.25 and 2.
            EXPECT_EQ(command.aimAngle, 1.25f);
            EXPECT_EQ(command.extra, 2);
        }
    }
}

// Three set-ups in turn: the wrong phase, the right phase with a scenario that steers for itself,
// and the right phase with no scenario. The latch holds a zero move, so a nonzero stick in the
// last one can only come from the bot.
TEST_F(BotTest, TheHeroInputBuilderHandsEveryCommandToTheBotOnlyWhileTheAutotestPlays) {
    game->sim.world.teleporterHidden = false;
    game->sim.world.teleporterPos = {40.0f, 0.0f};
    tools->autotest.playStyle = 4;  // straight for the teleporter
    game->sim.runTime = 20.0f;
    game->commandLatch.input.move = {0.0f, 0.0f};
    game->frameState.heroCameras[0].yaw = 0.0f;

    tools->autotest.phase = game::AutotestPhase::MenuTour;
    InputCommand command = takeHeroInput(*game, 0);
    EXPECT_EQ(command.moveX, 0.0f);

    tools->autotest.phase = game::AutotestPhase::Playing;
    game->testSwitches.scenario = 1;
    // With the target on the hero's own spot the scenario has nowhere to walk. A nonzero moveX
    // would then mean that the bot had taken the command over after all.
    tools->autotest.gateTestTarget = game->sim.heroes[0].position;  // the test's own steering stands still
    command = takeHeroInput(*game, 0);
    EXPECT_EQ(command.moveX, 0.0f) << "the gate test steers by itself";

    game->testSwitches.scenario = 0;
    command = takeHeroInput(*game, 0);
    EXPECT_NEAR(command.moveX, 1.0f, 1e-5f) << "east with the camera looking along -z";
    EXPECT_NEAR(command.moveY, 0.0f, 1e-5f);
}

TEST_F(BotTest, TheStickTurnsIntoTheWorldMoveThroughTheHeroMovement) {
    // Whatever the camera's yaw, the hero runs toward the target.
    game->sim.world.teleporterHidden = false;
    // The offset is 50 m long (30, 40, 50), so the wanted direction below is exactly (-0.6, 0.8).
    // Both parts are nonzero and differ in size, so a swapped axis or a lost sign cannot pass.
    game->sim.world.teleporterPos = {-30.0f, 40.0f};
    tools->autotest.playStyle = 4;
    game->sim.runTime = 20.0f;
    for (float yaw : {0.0f, 0.9f, -2.4f, 3.1f}) {
        SCOPED_TRACE(yaw);
        // Position and velocity go back to zero for each yaw; speed left from the yaw before would
        // mix into the direction measured below.
        game->sim.heroes[0].position = {0.0f, 0.0f};
        game->sim.heroes[0].velocity = {0.0f, 0.0f};
        InputCommand command;
        command.aimAngle = yaw;
        tools->botInput(0, command);
        game->moveHero(0, command, 1.0f / 60.0f);
        const glm::vec2 v = game->sim.heroes[0].velocity;
        const glm::vec2 want = glm::vec2{-30.0f, 40.0f} / 50.0f;
        // This is the cosine between the velocity and the wanted direction, so the speed reached
        // after one step does not matter. A hero that stayed put would give 0 / 0, and NaN fails
        // the comparison too.
        EXPECT_NEAR((v.x * want.x + v.y * want.y) / std::sqrt(v.x * v.x + v.y * v.y), 1.0f, 1e-4f);
    }
}

// ---- The town ------------------------------------------------------------------------------

class BotTownTest : public BotTest {
protected:
    // The table test below also calls this by hand before each case, so that one case's change to
    // the gold or the world does not carry over into the next.
    void SetUp() override {
        BotTest::SetUp();
        game->sim.world.inTown = true;
        game->sim.world.teleporterPos = {0.0f, -20.0f};
        game->sim.heroes[0].gold = 100;
    }
};

// Each case changes one thing about the same four goods and looks at the index chosen. Most
// changes hit good 1, the default winner: if it is refused, the equally cheap good 2 takes over,
// and if it is still allowed, the answer stays 1. An answer of -1 means nothing may be bought.
TEST_F(BotTownTest, TheCheapestGoodItMayBuyWins) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers, and all they
        // need comes in through the two parameters.
        void (*change)(game::Game&, game::TestTools&);
        std::int32_t expected;
    };
    // Goods 0..3 cost 40, 20, 20, 30: the earlier of the two cheapest wins unless changed.
    const Case cases[] = {
        {"cheapest, ties keep the earlier", [](game::Game&, game::TestTools&) {}, 1},
        {"sold", [](game::Game& g, game::TestTools&) { g.sim.world.shopItems[1].sold = true; }, 2},
        {"too dear", [](game::Game& g, game::TestTools&) { g.sim.heroes[0].gold = 25; }, 1},
        {"too dear for everything", [](game::Game& g, game::TestTools&) { g.sim.heroes[0].gold = 10; }, -1},
        {"healing", [](game::Game& g, game::TestTools&) { g.sim.world.shopItems[1].kind = 1; }, 2},
        {"on an islet", [](game::Game& g, game::TestTools&) { g.sim.world.shopItems[1].place = 2; }, 2},
        {"cursed pact", [](game::Game& g, game::TestTools&) { g.sim.world.shopItems[1].item = 22; }, 2},
        {"last cursed pact", [](game::Game& g, game::TestTools&) { g.sim.world.shopItems[1].item = 27; }, 2},
        {"not a pact", [](game::Game& g, game::TestTools&) { g.sim.world.shopItems[1].item = 21; }, 1},
        {"pact, aggressive style",
         [](game::Game& g, game::TestTools& tools) {
             // Item 25 lies between 22 and 27, which the cases above show refused as pacts. Style
             // 2 takes it, so the answer goes back to good 1.
             g.sim.world.shopItems[1].item = 25;
             tools.autotest.playStyle = 2;
         },
         1},
        {"blacklisted near it",
         [](game::Game&, game::TestTools& tools) {
             // Good 1 stands at (10, 5), so this point is 1.5 m from it and rules it out, while
             // good 2 at (20, 5) is 8.5 m away and stays open.
             tools.autotest.blacklists[0].push_back({11.5f, 5.0f});
         },
         2},
        {"blacklisted 2 m off",
         [](game::Game&, game::TestTools& tools) {
             // Measured from good 1 at (10, 5) this is 2 m along each axis, about 2.83 m in a
             // straight line, which is too far to rule the good out.
             tools.autotest.blacklists[0].push_back({12.0f, 7.0f});
         },
         1},
        {"20 blacklisted points",
         [](game::Game&, game::TestTools& tools) {
             // The points lie far from every good, so only their number can matter: 20 still allow
             // shopping, and 21 in the next case end it altogether.
             tools.autotest.blacklists[0].assign(20, glm::vec2{500.0f, 500.0f});
         },
         1},
        {"21 blacklisted points",
         [](game::Game&, game::TestTools& tools) {
             tools.autotest.blacklists[0].assign(21, glm::vec2{500.0f, 500.0f});
         },
         -1},
        {"down", [](game::Game& g, game::TestTools&) { g.sim.heroes[0].down = true; }, -1},
        {"not joined", [](game::Game& g, game::TestTools&) { g.sim.heroes[0].joined = false; }, -1},
        {"prices rise with purchases",
         [](game::Game& g, game::TestTools&) {
             // 21 gold would cover the base price of 20. One earlier purchase lifts the price
             // above 21, and the other goods cost at least as much, so nothing is left to buy.
             g.sim.heroes[0].gold = 21;
             g.sim.heroes[0].shopPurchases = 1;
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The goods are laid out after SetUp and before the case's change, because several changes
        // edit entries of this list.
        game->sim.world.shopItems = {squareGood(0.0f, 40), squareGood(10.0f, 20), squareGood(20.0f, 20), squareGood(30.0f, 30)};
        c.change(*game, *tools);
        EXPECT_EQ(game::Bot::chooseShopPurchase(*tools, 0), c.expected);
    }
}

// Nothing here moves the hero, since the step's command is not passed to moveHero. It stays 1 m
// from the good at (1, 5) and presses use without a purchase, until the time spent on that good
// runs out.
TEST_F(BotTownTest, AGoodHeldSixSecondsUnboughtIsBlacklistedAndNeverChosenAgain) {
    game->sim.world.shopItems = {squareGood(1.0f, 20), squareGood(-8.0f, 30)};
    game->sim.heroes[0].position = {1.0f, 4.0f};  // at the first good, which it never manages to buy
    bool used = false;
    int steps = 0;
    // The cap of 600 steps, 10 s, ends the loop if the blacklisting fails. The expected 361 steps
    // are 6 s at 60 steps a second plus the one that passes the limit.
    while (tools->autotest.blacklists[0].empty() && steps < 600) {
        const InputCommand c = botStep();
        used = used || c.pressed(CommandButton::Use);
        tools->autotest.runClock += 1.0f / 60.0f;
        ++steps;
    }
    EXPECT_TRUE(used) << "it pressed use at the good";
    EXPECT_NEAR(steps, 361, 2) << "just past 6 s";
    ASSERT_EQ(tools->autotest.blacklists[0].size(), 1u);
    EXPECT_EQ(tools->autotest.blacklists[0][0], glm::vec2(1.0f, 5.0f));
    // The blacklist holds the good's position and not its index, and the choice moves on to good
    // 1, which costs 30 out of the hero's 100 gold.
    EXPECT_EQ(game::Bot::chooseShopPurchase(*tools, 0), 1);
    botStep();
    EXPECT_EQ(bot().target, glm::vec2(-8.0f, 5.0f));
}

TEST_F(BotTownTest, WithNothingToBuyTheHeroesWaitTwelveSecondsThenLeave) {
    game->sim.world.shopItems = {squareGood(1.0f, 20)};
    game->sim.world.shopItems[0].sold = true;
    tools->autotest.stats.townEntryClock = 100.0f;
    game->sim.heroes[0].position = {4.0f, 9.0f};

    // Eleven seconds after the entry at 100, so still within the twelve-second wait. The later 113
    // is past it, which leaves the other hero as the only reason to stay.
    tools->autotest.runClock = 111.0f;
    botStep();
    EXPECT_EQ(bot().target, glm::vec2(0.0f, 3.0f)) << "waits on the square";

    // Another hero still buying holds the party on the square.
    game->sim.heroes[1].joined = true;
    // Hero 1 can afford the new good at 30. Hero 0 could as well, so its own list is filled with
    // 21 far points, which stops it shopping while hero 1's list stays as it was.
    game->sim.heroes[1].gold = 50;
    game->sim.world.shopItems.push_back(squareGood(-6.0f, 30));
    tools->autotest.blacklists[0].assign(21, glm::vec2{500.0f, 500.0f});
    tools->autotest.runClock = 113.0f;
    botStep();
    EXPECT_EQ(bot().target, glm::vec2(0.0f, 3.0f));
    // With hero 1 gone again the clock still reads 113, so the change of target comes from the
    // party no longer being held and not from more waiting.
    game->sim.heroes[1].joined = false;

    botStep();
    EXPECT_EQ(bot().target, game->sim.world.teleporterPos) << "the camp's teleporter";
    game->sim.heroes[0].position = game->sim.world.teleporterPos + glm::vec2{0.5f, 0.0f};
    tools->autotest.runClock = 115.0f;  // an even pulse
    EXPECT_TRUE(botStep().pressed(CommandButton::Use));

    // An open transition portal: through it.
    game->sim.travel.portalTransition.phase = static_cast<std::uint8_t>(game::PortalPhase::Open);
    game->sim.travel.portalTransition.kind = static_cast<std::uint8_t>(game::TransitionKind::TownToNextStage);
    // The phase is Open although the opening stands at 0.7, so the bot does not wait for a full
    // 1.0.
    game->sim.travel.portalTransition.open = 0.7f;
    game->sim.travel.portalTransition.position = {0.0f, -10.0f};
    game->sim.travel.portalTransition.yaw = 0.0f;
    // Seen from the portal at (0, -10) the hero is 7 m in front and 5 m to the side. It has to
    // line up first, so the target is (0, -10 + 3) = (0, -7).
    game->sim.heroes[0].position = {5.0f, -3.0f};
    botStep();
    EXPECT_EQ(bot().target, glm::vec2(0.0f, -7.0f)) << "3 m in front of the portal on the hero's side";

    // The island: every odd visit walks off its edge instead.
    game->sim.world.terrain.islandMode = 1;
    // The portal stays open throughout, so visits 1 and 3 show the edge at (0, 43) winning over
    // it, and visit 2 shows the portal used on the island too.
    for (std::int32_t visits : {1, 2, 3}) {
        SCOPED_TRACE(visits);
        game->sim.travel.townVisits = visits;
        botStep();
        EXPECT_EQ(bot().target, visits % 2 == 1 ? glm::vec2(0.0f, 43.0f) : glm::vec2(0.0f, -7.0f));
    }
    // Visit 1 is odd and would lead to the edge, as the loop has just shown, so only the portal
    // test's flag can turn the hero back to the portal.
    game->sim.travel.townVisits = 1;
    tools->autotest.portalTest = 1;
    botStep();
    EXPECT_EQ(bot().target, glm::vec2(0.0f, -7.0f)) << "the portal test keeps to the portal";
}

TEST_F(BotTownTest, AHeroMakingNoProgressInTheTownEscapes) {
    game->sim.world.shopItems = {squareGood(0.0f, 20)};
    int steps = 0;
    // The good is 25 m away and the sideways shuffle of 0.05 m hardly changes that, so no progress
    // is counted. 182 steps are just over 3 s.
    while (bot().escapeTime <= 0.0f && steps < 600) {
        // Shuffling along a wall: moving, so never stuck, but never closer.
        game->sim.heroes[0].position = {static_cast<float>(steps % 2) * 0.05f, 30.0f};
        botStep();
        ++steps;
    }
    EXPECT_NEAR(steps, 182, 2) << "3 s without getting 0.5 m closer";
    // While escaping with no prop about, the move heads for the map centre.
    const InputCommand c = botStep();
    // The hero may stand 0.05 m off the centre line at z = 30, which tilts the move by about
    // 0.0017; the wider tolerance on x leaves room for that.
    EXPECT_NEAR(c.moveX, 0.0f, 1e-2f);
    EXPECT_NEAR(c.moveY, 1.0f, 1e-3f) << "toward -z, the centre, with the camera looking along -z";
}

// ---- A stage -------------------------------------------------------------------------------

class BotStageTest : public BotTest {
protected:
    // The shrine at (0, 8) and the teleporter at (40, 0) lie in different directions and at
    // different distances, so the bot's target tells which of the two it chose.
    void SetUp() override {
        BotTest::SetUp();
        game->sim.world.inTown = false;
        game->sim.world.teleporterHidden = false;
        game->sim.world.teleporterState = 0;
        game->sim.world.teleporterPos = {40.0f, 0.0f};
        game::Shrine shrine;
        shrine.position = {0.0f, 8.0f};
        game->sim.world.shrines = {shrine};
    }
};

TEST_F(BotStageTest, TheHastyStyleHeadsForTheTeleporterAfterFifteenSecondsAndIgnoresShrines) {
    struct Case {
        std::int32_t style;
        float stageTime;
        glm::vec2 expected;
    };
    const glm::vec2 shrine{0.0f, 8.0f};
    const glm::vec2 teleporter{40.0f, 0.0f};
    // The two rows for style 0 lie on either side of its own, later switch to the teleporter.
    // Styles 1 and 3 still prefer the shrine at the times given.
    const Case cases[] = {
        {4, 16.0f, teleporter}, {0, 16.0f, shrine}, {0, 61.0f, teleporter}, {1, 61.0f, shrine}, {3, 149.0f, shrine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " at " << c.stageTime);
        SetUp();
        tools->autotest.playStyle = c.style;
        tools->autotest.stageStartTime = 5.0f;
        // The stage starts at 5 s, so run time and stage time differ. In the last row the run
        // stands at 154 s while the stage is only 149 s old, and the stage's age is what should
        // count.
        game->sim.runTime = 5.0f + c.stageTime;
        botStep();
        EXPECT_EQ(bot().target, c.expected);
    }
    // Before its 15 s the hasty style roams: never to the shrine.
    SetUp();
    tools->autotest.playStyle = 4;
    game->sim.runTime = 14.0f;
    botStep();
    EXPECT_NE(bot().target, shrine);
    EXPECT_NE(bot().target, teleporter);
    // The final lair has no teleporter to head for.
    SetUp();
    game->sim.world.finalStage = true;
    tools->autotest.playStyle = 4;
    // 30 s is well past the hasty style's 15 s, so only the final-stage flag can keep the
    // teleporter from being the target.
    game->sim.runTime = 30.0f;
    botStep();
    EXPECT_NE(bot().target, teleporter);
}

// The scene is built up from weak targets to strong ones. Apart from the spent shrine, the earlier
// targets stay in place, so each check shows the new one winning over those still there. The order
// of the steps therefore matters: a block moved up or down would meet other rivals.
TEST_F(BotStageTest, StageTargetsComeInTheirOrder) {
    tools->autotest.playStyle = 2;  // aggressive: walks at enemies too
    game->sim.runTime = 10.0f;
    game::EnemyState enemy;
    enemy.id = 7;
    enemy.hp = 10.0f;
    enemy.position = {-20.0f, 0.0f};
    game->sim.enemies = {enemy};
    botStep();
    EXPECT_EQ(bot().target, glm::vec2(0.0f, 8.0f)) << "a shrine before an enemy";

    game->sim.world.shrines[0].depleted = 1;
    botStep();
    EXPECT_EQ(bot().target, glm::vec2(-20.0f, 0.0f)) << "the enemy once the shrine is spent";

    game::Pickup heart;
    heart.kind = 0;
    heart.position = {3.0f, -3.0f};
    game::Pickup magnet;
    magnet.kind = 1;
    magnet.position = {-12.0f, 12.0f};
    // The heart is about 4.2 m from the origin and the magnet about 17 m. Passing over the nearer
    // heart at full health is thus a rule about health and not about distance.
    game->sim.pickups = {heart, magnet};
    botStep();
    EXPECT_EQ(bot().target, magnet.position) << "hearts only when hurt";
    game->sim.heroes[0].hp = 50.0f;
    botStep();
    EXPECT_EQ(bot().target, heart.position);

    game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::Charging);
    // At run time 0 the point on the circle lies straight along +x, 7.7 m from the teleporter at x
    // = 40, which gives the 47.7 below.
    game->sim.runTime = 0.0f;
    botStep();
    EXPECT_NEAR(bot().target.x, 47.7f, 1e-4f) << "circling the charging teleporter";
    EXPECT_NEAR(bot().target.y, 0.0f, 1e-4f);

    // The only enemy still has id 7, so id 9 matches nobody and the bot must keep circling. Once
    // that enemy takes id 9, the same position becomes the target.
    game->sim.events.worldEvents.goldenSkeletonId = 9;
    botStep();
    EXPECT_NEAR(bot().target.x, 47.7f, 1e-4f) << "no enemy carries the golden skeleton's id";
    game->sim.enemies[0].id = 9;
    botStep();
    EXPECT_EQ(bot().target, glm::vec2(-20.0f, 0.0f)) << "the golden skeleton first";

    game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::PortalOpen);
    botStep();
    EXPECT_EQ(bot().target, game->sim.world.teleporterPos) << "the open exit before anything";
}

TEST_F(BotStageTest, ANewRoamingPointComesAfterEighteenSecondsEvenFarFromTheOldOne) {
    // No shrine, and the teleporter hidden just below: with nothing to head for, the bot falls
    // back on roaming.
    game->sim.world.shrines.clear();
    game->sim.world.teleporterHidden = true;
    game->sim.heroes[0].position = {0.0f, 0.0f};
    botStep();
    const glm::vec2 first = bot().roamTarget;
    // The hero stands at the origin, so the length of the vector is its distance to the point. A
    // point within 3 m would be reached almost at once.
    EXPECT_GT(std::sqrt(first.x * first.x + first.y * first.y), 3.0f);
    EXPECT_LE(std::sqrt(first.x * first.x + first.y * first.y), 80.0f) << "within 0.8 of the map's half size";
    int steps = 0;
    while (bot().roamTarget == first && steps < 2000) {
        // Shuffling on the spot: never stuck, never anywhere near the point.
        game->sim.heroes[0].position = {static_cast<float>(steps % 2) * 0.05f, 0.0f};
        botStep();
        ++steps;
    }
    // 18 s at 60 steps a second are 1080 steps. The timer then reads exactly 18, because it is
    // refilled in the same step that draws the new point.
    EXPECT_NEAR(steps, 1080, 2);
    EXPECT_EQ(bot().roamTimer, 18.0f);
}

TEST_F(BotStageTest, AnInteractionTargetItNeverReachesIsGivenUpAfterTwentyFiveSeconds) {
    game->sim.runTime = 10.0f;
    game->sim.heroes[0].position = {0.0f, -30.0f};
    int steps = 0;
    while (tools->autotest.blacklists[0].empty() && steps < 3000) {
        // The hero is held 38 m from the shrine at (0, 8), so it never gets to interact. 25 s are
        // 1500 steps, and the next one passes the limit.
        game->sim.heroes[0].position = {0.0f, -30.0f};
        botStep();
        ++steps;
    }
    EXPECT_NEAR(steps, 1501, 2);
    ASSERT_EQ(tools->autotest.blacklists[0].size(), 1u);
    EXPECT_EQ(tools->autotest.blacklists[0][0], glm::vec2(0.0f, 8.0f));
    botStep();
    EXPECT_NE(bot().target, glm::vec2(0.0f, 8.0f)) << "the shrine is not sought again";
}

TEST_F(BotStageTest, AStuckHeroJumpsAndTurnsLeftThenDrawsANewRoamingPoint) {
    tools->autotest.playStyle = 4;
    game->sim.runTime = 20.0f;  // straight for the teleporter at +x
    InputCommand c;
    // 40 steps without movement, about 0.67 s, are enough to count as stuck. The way to the
    // teleporter is (1, 0), which the left turn makes (0, 1).
    for (int i = 0; i < 40; ++i) c = botStep();
    EXPECT_TRUE(c.pressed(CommandButton::JumpPressed));
    EXPECT_NEAR(bot().move.x, 0.0f, 1e-5f);
    EXPECT_NEAR(bot().move.y, 1.0f, 1e-5f) << "(x, z) turned to (-z, x)";
    // The timer is set by hand so that its reset can be seen: the 120 steps below last only 2 s,
    // so counting down from 5 could not bring it to 0.
    bot().roamTimer = 5.0f;
    for (int i = 0; i < 120; ++i) botStep();  // past 2.5 s stuck
    EXPECT_EQ(bot().roamTimer, 0.0f);
    // The two loops make 160 steps, about 2.67 s. With a restart at 2.5 s only a fraction of a
    // second has built up again.
    EXPECT_LT(bot().stuckTime, 1.0f);
}

TEST_F(BotStageTest, TheAbilityGoesOffInACrowdAndEnemiesPushTheMove) {
    tools->autotest.playStyle = 4;
    game->sim.runTime = 20.0f;
    game::EnemyState e;
    e.hp = 10.0f;
    e.position = {1.0f, 1.0f};
    game->sim.enemies = {e};
    InputCommand c = botStep();
    EXPECT_FALSE(c.pressed(CommandButton::Ability));
    // The teleporter lies straight along +x, so without the push this part of the move would be 0.
    EXPECT_LT(bot().move.y, 0.0f) << "pushed away from the enemy at +z";
    // The list holds copies, so changing e and adding it again leaves the enemy at (1, 1) where it
    // is. After both additions three enemies stand around the hero.
    e.position = {0.0f, -2.0f};
    game->sim.enemies.push_back(e);
    e.position = {-2.0f, 0.0f};
    game->sim.enemies.push_back(e);
    c = botStep();
    EXPECT_TRUE(c.pressed(CommandButton::Ability));
    // The crowd is still there, so the cooldown alone explains the missing button.
    game->sim.heroes[0].abilityCooldown = 1.0f;
    c = botStep();
    EXPECT_FALSE(c.pressed(CommandButton::Ability)) << "not while cooling down";
}

TEST_F(BotStageTest, ABurstHoldsSlideAndJumpsForFourSecondsEveryTwentySeconds) {
    tools->autotest.playStyle = 4;
    game->sim.runTime = 20.0f;
    int slides = 0;
    int firstSlide = -1;
    // 26 s cover the 20 s before the burst, its 4 s and 2 s more, in which a burst that failed to
    // end would push the slide count past 240.
    for (int i = 0; i < 60 * 26; ++i) {
        // 0.1 m a step is 6 m/s. The position has to be moved by hand, because the command is not
        // passed to moveHero and a standing hero would set off the stuck jump and turn.
        game->sim.heroes[0].position = {static_cast<float>(i) * 0.1f, 0.0f};  // moving: never stuck
        const InputCommand c = botStep();
        if (c.pressed(CommandButton::SlideHeld)) {
            if (firstSlide < 0) firstSlide = i;
            ++slides;
            EXPECT_TRUE(c.pressed(CommandButton::JumpPressed));
            EXPECT_FALSE(c.pressed(CommandButton::Ability));
        }
    }
    EXPECT_NEAR(firstSlide, 1200, 2);
    EXPECT_NEAR(slides, 240, 2);
}

}  // namespace

namespace {

TEST(BotStates, FreshRecordsMoveInAndTakeTheVisitedListsWithThem) {
    // Plain bytes hold no records yet, and alignas makes the storage fit for them. Reading fresh
    // before constructBotStates has run would be undefined behaviour.
    alignas(game::BotState) unsigned char raw[sizeof(game::BotState) * game::kAutotestBotSlots];
    auto* fresh = reinterpret_cast<game::BotState*>(raw);
    game::constructBotStates(fresh);
    EXPECT_EQ(fresh[3].bestDistance, 1e9f);
    EXPECT_EQ(fresh[3].entryEntrance, -1);
    fresh[1].visitedCaves = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    fresh[1].roamTimer = 7.0f;

    game::BotState live[game::kAutotestBotSlots];
    // Old values that the copy has to replace: the tunnel number with the fresh -1, and the
    // visited list of slot 2 with an empty one.
    live[1].tunnel = 5;
    live[2].visitedCaves = {{9.0f, 9.0f}};
    game::copyBotStates(live, fresh);
    EXPECT_EQ(live[1].tunnel, -1);
    EXPECT_EQ(live[1].roamTimer, 7.0f);
    EXPECT_EQ(live[1].visitedCaves.size(), 2u);
    EXPECT_TRUE(live[2].visitedCaves.empty());
    // The lists are moved and not duplicated, so the source records end up empty but still alive,
    // and they still have to be destroyed.
    for (int i = 0; i < game::kAutotestBotSlots; ++i) EXPECT_TRUE(fresh[i].visitedCaves.empty());
    // The byte array runs no destructors, so the records built in it must be ended by hand, once
    // and after the last look at them. The checks above are EXPECTs, which do not leave the test
    // early, so this call is reached even when one fails.
    game::destroyBotStates(fresh);
}

}  // namespace
