// The test tools reach the game only through its hooks: they fill every hook while they exist and
// empty them again when they go, so that the game never calls into tools that are gone.
#include <gtest/gtest.h>

#include <memory>

#include "autotest/autotest_log_lines.h"
#include "game/core/game.h"
#include "tools/autotest/test_tools.h"

namespace {

bool anyHook(const game::TestHooks& h) {
    return h.frame || h.botCommand || h.logLine || h.addPresses || h.levelUpPick || h.levelUpClosed || h.onlineFrame ||
           h.lockstepStep || h.shipStep || h.shipCommand;
}

bool everyHook(const game::TestHooks& h) {
    return h.frame && h.botCommand && h.logLine && h.addPresses && h.levelUpPick && h.levelUpClosed && h.onlineFrame &&
           h.lockstepStep && h.shipStep && h.shipCommand;
}

TEST(TestToolsHooks, TheToolsFillTheGamesHooksAndEmptyThemWhenTheyGo) {
    game::Game g;
    EXPECT_FALSE(anyHook(g.testHooks));
    {
        game::TestTools tools(g);
        EXPECT_TRUE(everyHook(g.testHooks));
        autotestsupport::LogLines log(tools);
        g.autotestLog("BLAD: linia gry %d", 1);
        EXPECT_TRUE(log.has("BLAD: linia gry 1"));
        EXPECT_EQ(tools.autotest.errors, 1) << "the game's own lines count as the tools' errors";
    }
    EXPECT_FALSE(anyHook(g.testHooks));
    g.autotestLog("BLAD: nikt nie slucha");  // without tools the line goes nowhere
}

TEST(TestToolsHooks, WithoutTheAutotestTheBotLeavesTheLiveCommand) {
    game::Game g;
    game::TestTools tools(g);
    g.sim.heroes[0].joined = true;
    tools.autotest.phase = game::AutotestPhase::Playing;
    game::InputCommand command;
    command.moveX = 0.5f;
    EXPECT_FALSE(g.testHooks.botCommand(0, command));
    EXPECT_EQ(command.moveX, 0.5f);
    g.testSwitches.autotest = true;
    g.testSwitches.scenario = 2;
    EXPECT_FALSE(g.testHooks.botCommand(1, command)) << "the scripted tests steer hero 0 alone";
    EXPECT_EQ(command.moveX, 0.5f);
    EXPECT_TRUE(g.testHooks.botCommand(0, command));
}

}  // namespace
