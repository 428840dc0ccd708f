// The stage objects inside the whole fixed step: a hero's use press reaches the shrines and a
// hero brushing a barrel lights it on a stage, but not in the town, during a boss intro or once
// the run is over.
#include <gtest/gtest.h>

#include <memory>

#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(StageObjectsInTheStep, ShrinesAndBarrelsRunOnAStageOnly) {
    testsupport::ProgressSaveSwitch saving{false};
    struct Case {
        const char* what;
        bool inTown;
        bool intro;
        game::SimMode mode;
        bool runs;
    };
    const Case cases[] = {
        {"on a stage", false, false, game::SimMode::Running, true},
        {"in the town", true, false, game::SimMode::Running, false},
        {"during a boss intro", false, true, game::SimMode::Running, false},
        {"after the run", false, false, game::SimMode::RunOver, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = testsupport::makeFlatWorldGame();
        g->screen = game::Screen::InRun;
        g->resetRun(true);
        // The run laid out stage 1 with shrines of its own; the case brings its one shrine.
        g->sim.world.shrines.clear();
        g->sim.world.barrels.clear();
        g->sim.heroes[0].joined = true;
        g->sim.heroes[0].position = {0.0f, 0.0f};
        game::Shrine shrine;
        shrine.position = {2.0f, 0.0f};
        g->sim.world.shrines.push_back(shrine);
        game::Barrel barrel;
        barrel.position = {0.0f, 0.8f};
        g->sim.world.barrels.push_back(barrel);
        g->sim.world.inTown = c.inTown;
        g->sim.boss.bossIntro.active = c.intro;
        g->sim.simMode = c.mode;

        g->commandLatch.usePressed[0] = 1;
        g->tick(kDt);
        EXPECT_EQ(g->sim.world.shrines[0].uses, c.runs ? 1 : 0);
        EXPECT_EQ(g->sim.world.barrels[0].fuse, c.runs ? 1.6f : -1.0f);
    }
}

}  // namespace
