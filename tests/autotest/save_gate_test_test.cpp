// The save and gate tests' own pieces: hero 0's steering, the town exit target, the verdict and
// the gates test's placement checks of a crafted stage.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autotest_fixture.h"
#include "autotest_log_lines.h"
#include "engine/math/det_math.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "support/flat_world.h"
#include "tools/autotest/save_gate_test.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::InputCommand;

// Hero 0's steering is checked piece by piece, then the way a scripted test ends, then the check
// of a stage's gates. setGateTestTarget picks a point from the hero's place and the town portal,
// gateTestBotInput turns that point into a stick, an aim and a camera turn, and takeHeroInput
// delivers the result as the hero's command. They share the autotest state in TestTools and the
// game's test switches, so a target, scenario and phase have to be set before a command is asked
// for. The verdict and gate tests read their results from log lines, the error count, the phase
// and the quit request.
class GateTestBotTest : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        tools.reset();  // a test may set up again: the tools go before the game they hold
        FlatWorldTest::SetUp();
        tools = std::make_unique<game::TestTools>(*game);
        game->testSwitches.autotest = true;
        game->sim.heroes[0].joined = true;
        game->sim.heroes[0].position = {0.0f, 0.0f};
    }

    InputCommand input(bool disabled = false) {
        InputCommand command;
        command.moveX = 0.4f;  // live input that the test's steering must replace
        command.set(game::CommandButton::Use, true);
        // The extra byte starts out filled, so the checks for kNoExtra can tell a cleared byte
        // from one that was never touched.
        command.extra = 2;
        return tools->gateTestBotInput(disabled, command);
    }

    // As a member of the derived fixture it is destroyed before the members of FlatWorldTest.
    std::unique_ptr<game::TestTools> tools;
};

TEST_F(GateTestBotTest, DisabledGivesTheEmptyCommand) {
    game->testSwitches.scenario = 1;
    // A target five metres away would make the hero walk, so the zeros below show that the
    // disabled flag wins over it.
    tools->autotest.gateTestTarget = {0.0f, -5.0f};
    const InputCommand c = input(true);
    EXPECT_EQ(c.moveX, 0.0f);
    EXPECT_EQ(c.moveY, 0.0f);
    for (bool b : c.buttons) EXPECT_FALSE(b);
    EXPECT_EQ(c.extra, InputCommand::kNoExtra);
}

TEST_F(GateTestBotTest, SaveTestWithoutTargetCirclesAndJumpsEveryTwoAndAHalfSeconds) {
    game->testSwitches.scenario = 2;
    tools->autotest.gateTestTarget = game::kGateTestNoTarget;
    game->frameState.heroCameras[0].yaw = 1.25f;
    struct Case {
        float t;
        bool jump;
    };
    // The jump is held for the first half second of every 2.5 s: 2.9 is 0.4 into the second round
    // and jumps, 3.0 is 0.5 into it and does not, 5.2 is 0.2 into the third.
    for (const Case c : {Case{0.0f, true}, Case{0.4f, true}, Case{0.5f, false}, Case{2.4f, false}, Case{2.5f, true},
                         Case{2.9f, true}, Case{3.0f, false}, Case{5.2f, true}}) {
        tools->autotest.gateTestTimer = c.t;
        const InputCommand command = input();
        // The stick turns at 0.7 radians a second, a full circle in about 9 s, while the aim stays
        // on the camera's own yaw.
        EXPECT_FLOAT_EQ(command.moveX, engine::detCosf(0.7f * c.t)) << c.t;
        EXPECT_FLOAT_EQ(command.moveY, engine::detSinf(0.7f * c.t)) << c.t;
        EXPECT_EQ(command.pressed(game::CommandButton::JumpPressed), c.jump) << c.t;
        EXPECT_FALSE(command.pressed(game::CommandButton::Use));
        EXPECT_EQ(command.aimAngle, 1.25f);
        EXPECT_EQ(command.extra, InputCommand::kNoExtra);
    }
}

TEST_F(GateTestBotTest, TurnsTheCameraToTheTargetAndWalksStraightAhead) {
    struct Case {
        int mode;
        glm::vec2 target;
        float yaw;
        float forward;
    };
    const float halfPi = 1.5707964f;
    // Yaw 0 looks towards negative y and grows towards positive x. The stick follows distance /
    // 1.5 with a ceiling of 1: 0.75 m gives 0.5 and 0.6 m gives 0.4.
    const Case cases[] = {
        {1, {0.0f, -6.0f}, 0.0f, 1.0f},           // north, far: full speed
        {2, {3.0f, 0.0f}, halfPi, 1.0f},          // east
        {1, {0.0f, 0.75f}, 2.0f * halfPi, 0.5f},  // south, close: slowing down
        {2, {-0.6f, 0.0f}, -halfPi, 0.4f},        // west, closer still
    };
    for (const Case& c : cases) {
        game->testSwitches.scenario = c.mode;
        tools->autotest.gateTestTarget = c.target;
        // Each case starts from a yaw that none of them expects, so a camera left alone cannot
        // pass.
        game->frameState.heroCameras[0].yaw = 0.3f;
        const InputCommand command = input();
        // The remainder brings the difference into the range from -pi to pi, so due south passes
        // whether it comes out as pi or as -pi.
        EXPECT_NEAR(std::remainder(command.aimAngle - c.yaw, 6.2831853f), 0.0f, 1e-5f);
        // The walk has no sideways part, so it leads to the target only if the camera has turned
        // to the very angle in the command.
        EXPECT_EQ(game->frameState.heroCameras[0].yaw, command.aimAngle);
        EXPECT_EQ(command.moveX, 0.0f);
        EXPECT_NEAR(command.moveY, c.forward, 1e-6f);
        EXPECT_FALSE(command.pressed(game::CommandButton::JumpPressed));
    }
}

TEST_F(GateTestBotTest, StandsStillWithinThirtyCentimetresOfTheTarget) {
    game->testSwitches.scenario = 2;
    // The distance is sqrt(0.04 + 0.04), about 0.28 m, just inside the 0.3 m limit.
    tools->autotest.gateTestTarget = {0.2f, -0.2f};
    game->frameState.heroCameras[0].yaw = 0.3f;
    const InputCommand command = input();
    EXPECT_EQ(command.moveY, 0.0f);
    // The command keeps its default aim of 0 here; it takes neither the direction to the target
    // nor the camera's 0.3, and the camera is not turned.
    EXPECT_EQ(command.aimAngle, 0.0f);
    EXPECT_EQ(game->frameState.heroCameras[0].yaw, 0.3f);
}

TEST_F(GateTestBotTest, TownExitTargetTable) {
    struct Case {
        glm::vec2 hero;
        bool portal;  // the town portal stands at (0, -11.5)
        glm::vec2 target;
    };
    // The way out of town leads towards negative y. A hero 0.6 m off the portal's line counts as
    // in line and one 1 m off does not, but at y = -8.6 even 2 m off no longer sends him back to
    // the line-up point. Behind the portal the points change sides: (0, -14.5) to line up, then
    // (0, -8) to come back through.
    const Case cases[] = {
        {{4.5f, 3.0f}, true, {3.0f, -6.5f}},  // on the square: round the fountain first
        {{1.0f, -5.4f}, false, {3.0f, -6.5f}},   {{1.0f, -7.0f}, true, {0.0f, -9.0f}},  // not in line yet
        {{0.6f, -7.0f}, true, {0.0f, -16.0f}},                                          // in line: straight through
        {{-2.0f, -8.6f}, true, {0.0f, -16.0f}},                                         // past the line-up point
        {{2.0f, -14.0f}, true, {0.0f, -14.5f}},  // beyond the portal, out of line: line up behind it
        {{0.3f, -14.0f}, true, {0.0f, -8.0f}},   // beyond it and in line: back through it
        {{2.0f, -14.0f}, false, {0.0f, -16.0f}},
    };
    for (const Case& c : cases) {
        game->sim.heroes[0].position = c.hero;
        // The transition is cleared for every row, or the portal opened for one row would still
        // stand in the next row without one.
        game->sim.travel.portalTransition = {};
        if (c.portal) {
            game->sim.travel.portalTransition.phase = static_cast<std::uint8_t>(game::PortalPhase::Open);
            game->sim.travel.portalTransition.position = {0.0f, -11.5f};
        }
        tools->setGateTestTarget();
        EXPECT_EQ(tools->autotest.gateTestTarget, c.target) << c.hero.x << ", " << c.hero.y;
    }
}

// The bot at (1, -7) walks to (0, -9) and, once in line, straight through the portal.
TEST_F(GateTestBotTest, TownExitSteersIntoLineThenThroughThePortal) {
    game->testSwitches.scenario = 1;
    game->sim.heroes[0].position = {1.0f, -7.0f};
    tools->setGateTestTarget();
    ASSERT_EQ(tools->autotest.gateTestTarget, glm::vec2(0.0f, -9.0f));
    const InputCommand first = input();
    EXPECT_GT(first.moveY, 0.0f);
    // The hero at (1, -7) has the target 1 m to negative x and 2 m to negative y. The angle is
    // taken from x and the negated y, hence (-1, 2).
    EXPECT_NEAR(first.aimAngle, engine::detAtan2(-1.0f, 2.0f), 1e-6f);
    // Half a metre off the line is close enough, so the target moves on before the hero has
    // reached (0, -9).
    game->sim.heroes[0].position = {0.5f, -8.0f};
    tools->setGateTestTarget();
    EXPECT_EQ(tools->autotest.gateTestTarget, glm::vec2(0.0f, -16.0f));
}

// The hero-input builder takes hero 0's command from the test's steering in the gates, save and
// fountain tests; the other heroes keep their own input.
TEST_F(GateTestBotTest, HeroInputBuilderUsesTheSteeringForHeroZeroInTheScriptedTests) {
    tools->autotest.phase = game::AutotestPhase::Playing;
    tools->autotest.gateTestTarget = {3.0f, 0.0f};
    // The live stick is at rest, so a forward value of 1 can only come from the steering, and 0
    // means the hero's own input was used.
    game->commandLatch.input.move = {0.0f, 0.0f};
    game->frameState.heroCameras[0].yaw = 0.0f;
    for (int mode : {1, 2, 3}) {
        game->testSwitches.scenario = mode;
        const InputCommand command = takeHeroInput(*game, 0);
        EXPECT_NEAR(command.aimAngle, 1.5707964f, 1e-5f) << mode;
        EXPECT_EQ(command.moveY, 1.0f) << mode;
        // The steering has turned the camera east; it is set back so that the next scenario has to
        // turn it again.
        game->frameState.heroCameras[0].yaw = 0.0f;
    }
    game->testSwitches.scenario = 0;
    game->testSwitches.autotest = false;  // a plain game: the hero's own input
    EXPECT_EQ(takeHeroInput(*game, 0).moveY, 0.0f);
    game->testSwitches.autotest = true;
    game->testSwitches.scenario = 1;
    game->sim.heroes[1].joined = true;
    EXPECT_EQ(takeHeroInput(*game, 1).moveY, 0.0f);
    // Once the phase is Finished the steering lets go of hero 0, although the switch and the
    // scenario are still set.
    tools->autotest.phase = game::AutotestPhase::Finished;
    EXPECT_EQ(takeHeroInput(*game, 0).moveY, 0.0f);

    // A class change asked for at the fountain rides in the extra byte past the steering, once.
    tools->autotest.phase = game::AutotestPhase::Playing;
    game->testSwitches.scenario = 3;
    game->requestHeroChange(0, 2);
    // The first call uses up the request. The second, with nothing else changed, has to come back
    // without it, or the class change would be asked for again with each command.
    EXPECT_EQ(takeHeroInput(*game, 0).extra, 66);
    EXPECT_EQ(takeHeroInput(*game, 0).extra, InputCommand::kNoExtra);
}

class SaveGateVerdictTest : public testsupport::AutotestFixture {};

TEST_F(SaveGateVerdictTest, PassWritesTheResultAndQuits) {
    start(true, 89);
    game->testSwitches.scenario = 1;
    tools->finishSaveGateTest(true, "wszystko sprawdzone");
    EXPECT_TRUE(hasLineContaining("] WYNIK OK: wszystko sprawdzone"));
    EXPECT_TRUE(hasLineContaining("] Bledy: 0  (wszystko OK)"));
    EXPECT_EQ(tools->autotest.phase, game::AutotestPhase::Finished);
    EXPECT_TRUE(game->quitRequest);
    // The verdict also lets go of the log, so its result and error count have to be written before
    // that.
    EXPECT_EQ(tools->autotest.log, nullptr);
}

TEST_F(SaveGateVerdictTest, FailureCountsItsOwnLineAmongTheErrors) {
    start(true, 90);
    game->testSwitches.scenario = 1;
    // This line is the first error and the verdict's own line the second. The total reads 2 only
    // because it is written after the verdict has been counted.
    tools->autotestLog("BLAD: cos wczesniej");
    tools->finishSaveGateTest(false, "koniec czasu testu");
    EXPECT_TRUE(hasLineContaining("] BLAD: koniec czasu testu"));
    EXPECT_TRUE(hasLineContaining("] Bledy: 2  (szczegoly wyzej)"));
    EXPECT_TRUE(game->quitRequest);
}

TEST_F(SaveGateVerdictTest, TimeLimitEndsTheTest) {
    start(true, 91, 1, 30.0f);
    game->testSwitches.scenario = 1;
    tools->autotest.gateTestStep = 3;  // any step: the limit comes first
    // The clock stands at 30.5 s against a limit of 30 s.
    tools->autotest.testClock = 30.5f;
    tools->saveGateTestFrame(0.1f);
    EXPECT_TRUE(hasLineContaining("] BLAD: koniec czasu testu"));
    EXPECT_EQ(tools->autotest.phase, game::AutotestPhase::Finished);
    // The step timer still moves by the frame's 0.1 s in the frame that ends the test.
    EXPECT_FLOAT_EQ(tools->autotest.gateTestTimer, 0.1f);
}

// The crafted stage has three gates, the first at the arrival place, and two teleporter sites far
// more than 20 m from each of them. A test then moves or removes single pieces, so the error lines
// it expects come from its own changes.
class GatePlacementCheckTest : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        game->sim.world.teleporterHidden = true;
        game->sim.world.stageGates = {{{0.0f, 5.0f}, 3.1415927f, 1.0f},
                            {{60.0f, -40.0f}, 3.1415927f, 1.0f},
                            {{-70.0f, -30.0f}, 3.1415927f, 1.0f}};
        game->sim.world.siteCount = 2;
        game->sim.world.teleporterSites[0] = {120.0f, 80.0f};
        game->sim.world.teleporterSites[1] = {-150.0f, 60.0f};
        // The tools hold a reference to the game, so they are made only after the base fixture has
        // set it up.
        tools = std::make_unique<game::TestTools>(*game);
    }

    std::unique_ptr<game::TestTools> tools;
};

TEST_F(GatePlacementCheckTest, GateNineteenMetresFromASiteGivesOneErrorAndTheTestGoesOn) {
    // The collector has to exist before the check runs, because the lines are read back from it
    // afterwards.
    autotestsupport::LogLines log(*tools);
    game->sim.world.teleporterSites[1] = {60.0f + 19.0f, -40.0f};  // 19 m east of gate 1
    EXPECT_TRUE(game::checkStageGates(*tools));
    EXPECT_EQ(log.starting("BLAD"), std::vector<std::string>{"BLAD: brama 1 za blisko miejsca teleportera"});
    EXPECT_EQ(tools->autotest.errors, 1);
    // Gates are numbered from 0, so this is the second one. Its distance from the start is sqrt(60
    // * 60 + 40 * 40), about 72.1 m.
    EXPECT_TRUE(log.has("Brama 1: (60.0, -40.0), 72.1 m od startu"));
    EXPECT_EQ(log.starting("Brama ").size(), 3u);
    EXPECT_NE(tools->autotest.phase, game::AutotestPhase::Finished);
}

TEST_F(GatePlacementCheckTest, WellPlacedGatesGiveNoErrors) {
    autotestsupport::LogLines log(*tools);
    game->sim.world.teleporterSites[1] = {60.0f + 20.0f, -40.0f};  // exactly 20 m is allowed
    EXPECT_TRUE(game::checkStageGates(*tools));
    EXPECT_TRUE(log.starting("BLAD").empty());
}

TEST_F(GatePlacementCheckTest, CountShrineAndArrivalGateFaults) {
    autotestsupport::LogLines log(*tools);
    game->sim.world.stageGates.pop_back();
    game->sim.world.stageGates[0].position = {0.0f, 6.0f};
    game::Shrine shrine;
    shrine.position = {63.0f, -36.0f};  // 5 m from gate 1
    game->sim.world.shrines.push_back(shrine);
    // A single call reports all three faults, in the order of count, shrine and arrival gate, and
    // still returns true: a badly placed gate is logged without stopping the test.
    EXPECT_TRUE(game::checkStageGates(*tools));
    EXPECT_EQ(log.starting("BLAD"),
              (std::vector<std::string>{"BLAD: na etapie 2 bram zamiast 3", "BLAD: brama 1 za blisko kapliczki",
                                        "BLAD: pierwsza brama to nie portal przyjazdu"}));
}

TEST_F(GatePlacementCheckTest, NoGatesStopsTheTest) {
    autotestsupport::LogLines log(*tools);
    game->sim.world.stageGates.clear();
    // With no gates only the count is reported, since there is no first gate to compare with the
    // arrival place, and false tells the caller not to go on.
    EXPECT_FALSE(game::checkStageGates(*tools));
    EXPECT_EQ(log.starting("BLAD"), std::vector<std::string>{"BLAD: na etapie 0 bram zamiast 3"});
}

}  // namespace
