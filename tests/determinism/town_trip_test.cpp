// A single-player run from the town, headless: the party arrives on the town square, the hero walks
// off its edge into the clouds, drops out of the sky onto stage 1, wakes and starts the teleporter,
// beats the boss, and steps through the opened exit back into the town. The trip keeps one state
// hash across two runs, and the hash is pinned in every build type.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "support/card_picks.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kDt = 1.0f / 60.0f;

struct Trip {
    std::unique_ptr<Game> g;
    int steps = 0;

    void step(bool use) {
        g->sim.heroes[0].invulnerable = std::max(g->sim.heroes[0].invulnerable, 1.0f);
        g->commandLatch.usePressed[0] = use ? 1 : 0;
        g->fixedStep(kDt, g->commandLatch.input);
        ++steps;
        testsupport::takeFirstCards(*g);
    }
    // Steps until the condition holds; false after the cap.
    bool until(const std::function<bool()>& done, int cap, bool use = false) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            step(use);
        }
        return done();
    }
};

struct TripResult {
    std::uint32_t hash = 0;
    int steps = 0;
};

TripResult runTrip() {
    Trip t;
    t.g = std::make_unique<Game>();
    t.g->sim.requestedSeed = 515151;
    t.g->startTownRun();
    Game& g = *t.g;
    TripResult r;

    // The town before the run: goods on sale, the run clock standing.
    EXPECT_TRUE(g.sim.world.inTown);
    EXPECT_FALSE(g.sim.world.shopItems.empty());
    const float runTimeInTown = g.sim.runTime;
    t.until([] { return false; }, 120);
    EXPECT_EQ(g.sim.runTime, runTimeInTown) << "the town stops the run clock";
    EXPECT_TRUE(g.sim.world.inTown);

    // Off the edge: past the square's rim the hero falls below the town, has jumped after 14 m,
    // and the party leaves 1.2 s later.
    game::HeroState& hero = g.sim.heroes[0];
    hero.position = hero.prevPosition = {0.0f, 40.0f};
    hero.grounded = false;
    EXPECT_TRUE(t.until([&] { return g.sim.heroes[0].cloudRise; }, 60 * 10));
    EXPECT_TRUE(t.until([&] { return !g.sim.world.inTown; }, 60 * 3));
    EXPECT_EQ(g.sim.world.stage, 1);
    EXPECT_TRUE(g.sim.heroes[0].cloudLanding) << "the hero drops from the sky";
    EXPECT_GT(g.sim.heroes[0].height, g.groundHeight(g.sim.heroes[0].position) + 30.0f);
    EXPECT_TRUE(t.until([&] { return !g.sim.heroes[0].cloudLanding; }, 60 * 10)) << "and lands";

    // Stage 1: the teleporter awakens, the boss comes and falls, the charge completes.
    EXPECT_TRUE(t.until([&] { return !g.sim.world.teleporterHidden; }, 60 * 60 * 5));
    g.sim.heroes[0].position = g.sim.world.teleporterPos;
    t.step(true);
    EXPECT_EQ(g.sim.world.teleporterState, static_cast<std::uint8_t>(game::TeleporterState::Charging));
    EXPECT_TRUE(t.until([&] { return g.sim.bossIntro.active != 0; }, 60));
    EXPECT_TRUE(t.until([&] { return g.sim.bossIntro.active == 0; }, 60 * 30));
    EXPECT_TRUE(t.until([&] { return g.sim.bossId == 0; }, 60 * 60 * 10));
    EXPECT_TRUE(t.until([&] { return g.sim.world.teleporterState == 2; }, 60 * 60 * 3));

    // Through the opened exit back into the town, which stops the clock again.
    EXPECT_TRUE(t.until(
        [&] {
            g.sim.heroes[0].position = g.sim.world.teleporterPos;
            return g.sim.world.inTown;
        },
        60 * 10, true));
    EXPECT_EQ(g.sim.world.stage, 1);
    EXPECT_FALSE(g.sim.world.shopItems.empty());
    EXPECT_TRUE(g.sim.enemies.empty()) << "no monster comes into the town";
    const float backInTown = g.sim.runTime;
    t.until([] { return false; }, 60);
    EXPECT_EQ(g.sim.runTime, backInTown);

    r.hash = g.stateHash();
    r.steps = t.steps;
    return r;
}

// The state hash when the party is back in the town after stage 1.
constexpr std::uint32_t kPinnedTownTripHash = 0x28B4921Fu;

TEST(TownTrip, FromTheTownThroughTheCloudsToStageOneAndBackKeepsOneHash) {
    testsupport::ProgressSaveSwitch saving{false};
    const TripResult first = runTrip();
    if (HasFailure()) return;
    const TripResult second = runTrip();
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.steps, second.steps);
    EXPECT_EQ(first.hash, kPinnedTownTripHash)
        << "0x" << std::hex << first.hash << std::dec << " after " << first.steps << " steps";
}

}  // namespace
