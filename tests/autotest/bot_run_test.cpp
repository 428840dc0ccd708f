// A plain run played by the bot alone: from the start of stage 1, with nobody's hand on the
// controls, it finds the teleporter, fights the boss, goes through the town and reaches stage 2.
// What the harness does around the bot is done here by hand: the run clock, the stage clock,
// the town-entry clock and the level-up cards.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "game/core/game.h"
#include "support/card_picks.h"
#include "support/progress_save_switch.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(BotRun, ThePlainRunReachesStageTwo) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = std::make_unique<game::Game>();
    g->requestedSeed = 515151;
    g->startRun();
    g->autotest.active = 1;
    g->autotest.headless = 1;
    g->autotest.phase = game::AutotestPhase::Playing;
    g->autotest.playStyle = 0;
    std::int32_t lastStage = g->stage;
    bool wasInTown = g->inTown;
    bool visitedTown = false;
    int step = 0;
    const int cap = 60 * 60 * 5;
    for (; step < cap && g->stage < 2 && g->heroes[0].lives > 0; ++step) {
        g->fixedStep(kDt, g->frameInput);
        g->autotest.runClock += kDt;
        testsupport::takeFirstCards(*g);
        if (g->inTown && !wasInTown) {
            g->autotest.stats.townEntryClock = g->autotest.runClock;
            visitedTown = true;
        }
        wasInTown = g->inTown;
        if (g->stage != lastStage) {
            g->autotest.stageStartTime = g->runTime;
            lastStage = g->stage;
        }
    }
    std::printf("bot run: stage %d after %.1f s of game time, town visited %d, teleporter state %d, hero hp %.0f\n",
                g->stage, static_cast<double>(step) * kDt, visitedTown ? 1 : 0, g->teleporterState,
                static_cast<double>(g->heroes[0].hp));
    EXPECT_GE(g->stage, 2);
    EXPECT_TRUE(visitedTown);
}

}  // namespace
