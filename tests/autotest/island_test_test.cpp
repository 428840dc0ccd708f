// The island test's autopilot reaches the ship through the game's ship hooks: it flies in hero 0's
// place only while it is on, its use press lasts one step, and the script's clocks move with the
// steps only while the test runs.
#include <memory>

#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/town/town_helpers.h"
#include "support/island_town.h"
#include "support/progress_save_switch.h"
#include "support/temp_folders.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::CommandButton;
using game::InputCommand;

constexpr float kDt = 1.0f / 60.0f;

class IslandTestShip : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::startIslandTown(*g, 77);
        g->island.loaded = true;
        g->sim.islandRun.upgradesInEffect[0] = 1;
        const glm::vec2 pier = game::shipHomePosition();
        testsupport::placeHero(*g, pier + glm::vec2(2.0f, 0.0f), g->groundHeight(pier));
    }
    bool step() { return g->updateShip(0, InputCommand{}, kDt); }

    testsupport::TempPreferenceFolder prefs;
    testsupport::ProgressSaveSwitch saving{false};
    std::unique_ptr<game::Game> g = std::make_unique<game::Game>();
    std::unique_ptr<game::TestTools> tools = std::make_unique<game::TestTools>(*g);
};

TEST_F(IslandTestShip, TheAutopilotBoardsWithOnePressAndFliesOnlyWhileOn) {
    game::IslandTestState& t = tools->islandTest;
    t.shipAutopilot.set(CommandButton::Use, true);
    EXPECT_FALSE(step()) << "the hero's own command while the autopilot is off";
    EXPECT_LT(g->sim.islandRun.ship.pilot, 0);

    t.shipAutopilotOn = true;
    EXPECT_TRUE(step());
    EXPECT_EQ(g->sim.islandRun.ship.pilot, 0);
    EXPECT_FALSE(t.shipAutopilot.pressed(CommandButton::Use)) << "the step took the press";
    EXPECT_TRUE(step()) << "one press boards, it does not board and leave";

    t.shipAutopilot.moveY = 1.0f;
    const glm::vec2 before = g->sim.islandRun.ship.position;
    for (int i = 0; i < 30; ++i) step();
    const glm::vec2 moved = g->sim.islandRun.ship.position - before;
    EXPECT_GT(moved.x * moved.x + moved.y * moved.y, 0.01f) << "the autopilot's stick flies the ship";
}

TEST_F(IslandTestShip, TheScriptsClocksMoveWithTheStepsOnlyWhileTheTestRuns) {
    game::IslandTestState& t = tools->islandTest;
    step();
    EXPECT_EQ(t.timer, 0.0f);
    g->testSwitches.islandTest = true;
    for (int i = 0; i < 3; ++i) step();
    EXPECT_FLOAT_EQ(t.timer, 3.0f * kDt);
    EXPECT_FLOAT_EQ(t.ship.timer, 3.0f * kDt);
    g->sim.islandRun.upgradesInEffect[0] = 0;  // no ship: the clocks still follow the steps
    step();
    EXPECT_FLOAT_EQ(t.timer, 4.0f * kDt);
}

}  // namespace
