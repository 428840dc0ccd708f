// A plain run played by the bot alone: from the start of stage 1, with nobody's hand on the
// controls, it roams, finds and starts the teleporter, survives the boss, goes through the town
// and reaches stage 2 (in a little over four minutes of game time).
// What the harness does around the bot is done here by hand: the run clock, the stage clock,
// the town-entry clock and the level-up cards.
#include <gtest/gtest.h>

#include <memory>

#include "game/core/game.h"
#include "support/card_picks.h"
#include "support/progress_save_switch.h"
#include "tools/autotest/test_tools.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(BotRun, ThePlainRunReachesStageTwo) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = std::make_unique<game::Game>();
    auto tools = std::make_unique<game::TestTools>(*g);
    g->sim.requestedSeed = 22;
    g->startRun();
    g->testSwitches.autotest = true;
    g->testSwitches.autotestHeadless = true;
    tools->autotest.phase = game::AutotestPhase::Playing;
    // The aggressive style: the balanced ones often fall to the stage boss at level 5 with
    // nothing but the first card of every level-up.
    tools->autotest.playStyle = 2;
    std::int32_t lastStage = g->sim.world.stage;
    bool wasInTown = g->sim.world.inTown;
    bool visitedTown = false;
    int step = 0;
    const int cap = 60 * 60 * 5;
    for (; step < cap && g->sim.world.stage < 2 && g->sim.simMode != game::SimMode::RunOver; ++step) {
        g->fixedStep(kDt, g->commandLatch.input);
        tools->autotest.runClock += kDt;
        testsupport::takeFirstCards(*g);
        if (g->sim.world.inTown && !wasInTown) {
            tools->autotest.stats.townEntryClock = tools->autotest.runClock;
            visitedTown = true;
        }
        wasInTown = g->sim.world.inTown;
        if (g->sim.world.stage != lastStage) {
            tools->autotest.stageStartTime = g->sim.runTime;
            lastStage = g->sim.world.stage;
        }
    }
    EXPECT_GE(g->sim.world.stage, 2) << "after " << static_cast<float>(step) * kDt << " s, teleporter state "
                           << static_cast<int>(g->sim.world.teleporterState);
    EXPECT_TRUE(visitedTown);
}

}  // namespace
