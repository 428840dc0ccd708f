// Single-player trips between the stages and the town, headless, each from its own run seed. Each
// trip keeps one state hash across two runs, and the hash is pinned in every build type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/town/travel/portal_geometry.h"
#include "support/card_picks.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;
using game::TransitionKind;

constexpr float kDt = 1.0f / 60.0f;

// Steps one game with hero 0 kept alive and the first card taken at every choice.
struct Stepper {
    std::unique_ptr<Game> g;
    int steps = 0;

    void step(bool use = false) {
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
    // Puts the hero just in front of the open portal's plane, running through it.
    void runThrough() {
        const game::PortalTransition& portal = g->sim.travel.portalTransition;
        const game::PortalFrameGeometry frame = game::portalFrameAt(portal.position, portal.yaw);
        game::HeroState& hero = g->sim.heroes[0];
        hero.position = hero.prevPosition = portal.position + 0.05f * frame.normal;
        hero.height = hero.prevHeight = hero.floorHeight = g->groundHeight(hero.position);
        hero.grounded = true;
        hero.velocity = -8.0f * frame.normal;
        // ...and keeps running that way: the camera looks along -n, the stick points forward.
        g->frameState.heroCameras[0].yaw = engine::detAtan2(-frame.normal.x, frame.normal.y);
        g->commandLatch.input.move = {0.0f, 1.0f};
    }
    void stopRunning() { g->commandLatch.input.move = {0.0f, 0.0f}; }
};

// A single-player run on stage 1: the gate nearest to the hero opens its portal to the town, the
// hero walks through it (the run waits, its clock stopped), comes back through the same portal
// from the town to the gate it left by, and the portal becomes that gate's portal again.
void throughAStageGateAndBack(Stepper& t) {
    Game& g = *t.g;

    // Stage 1 has its gates; the one nearest to the hero holds the open gate portal.
    EXPECT_FALSE(g.sim.world.inTown);
    EXPECT_GE(g.sim.world.stageGates.size(), 1u);
    EXPECT_TRUE(t.until(
        [&] {
            return g.sim.travel.portalTransition.kind == static_cast<std::uint8_t>(TransitionKind::GateToTown) &&
                   g.sim.travel.portalTransition.phase == static_cast<std::uint8_t>(game::PortalPhase::Open);
        },
        60 * 3));
    const int gate = g.sim.travel.openGateIndex;
    EXPECT_GE(gate, 0);
    if (gate < 0) return;
    const glm::vec2 gatePosition = g.sim.world.stageGates[static_cast<std::size_t>(gate)].position;

    // Through the gate: the town, with the run set aside and its clock standing.
    EXPECT_TRUE(t.until(
        [&] {
            if (g.sim.world.inTown) return true;
            t.runThrough();
            return false;
        },
        30));
    t.stopRunning();
    EXPECT_EQ(g.sim.travel.runWaiting, 1);
    EXPECT_EQ(g.sim.travel.waitGateIndex, gate);
    const float runTime = g.sim.runTime;
    const std::uint32_t stashed = g.sim.travel.stashChecksum;

    // The way back opens once the hero has left the arrival portal's box (6 s at most).
    EXPECT_TRUE(t.until(
        [&] {
            return g.sim.travel.portalTransition.kind == static_cast<std::uint8_t>(TransitionKind::TownToWaitingRun);
        },
        60 * 7));
    EXPECT_EQ(g.sim.runTime, runTime) << "the town stops the run clock";
    EXPECT_TRUE(t.until(
        [&] {
            if (!g.sim.world.inTown) return true;
            t.runThrough();
            return false;
        },
        30));
    t.stopRunning();

    // Back on stage 1 at the same gate, the run as it was left.
    EXPECT_EQ(g.sim.world.stage, 1);
    EXPECT_EQ(g.sim.travel.runWaiting, 0);
    EXPECT_EQ(g.sim.travel.returnChecksum, stashed);
    EXPECT_EQ(g.sim.travel.portalTransition.position, gatePosition);
    EXPECT_TRUE(t.until(
        [&] { return g.sim.travel.portalTransition.kind == static_cast<std::uint8_t>(TransitionKind::GateToTown); },
        60 * 7))
        << "the arrival portal turns back into the gate portal";
    EXPECT_EQ(g.sim.travel.openGateIndex, gate);
    t.until([] { return false; }, 60);
}

// A single-player run from the town: the party arrives on the town square, the hero walks off its
// edge into the clouds, drops out of the sky onto stage 1, wakes and starts the teleporter, beats
// the boss, and steps through the opened exit back into the town.
void fromTheTownThroughTheCloudsAndBack(Stepper& t) {
    Game& g = *t.g;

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
    EXPECT_TRUE(t.until([&] { return g.sim.boss.bossIntro.active != 0; }, 60));
    EXPECT_TRUE(t.until([&] { return g.sim.boss.bossIntro.active == 0; }, 60 * 30));
    EXPECT_TRUE(t.until([&] { return g.sim.boss.bossId == 0; }, 60 * 60 * 10));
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
}

// A trip: its run's seed, where the run starts, the route and the state hash at its end.
struct Trip {
    const char* name;
    std::uint32_t seed;
    bool fromTheTown;
    void (*route)(Stepper&);
    std::uint32_t pinnedHash;
};

const Trip kTrips[] = {
    // One second after the gate portal stands again at the gate the party left by.
    {"through a stage gate to the town and back", 626262, false, throughAStageGateAndBack, 0x58868A3Cu},
    // The party back in the town after stage 1.
    {"from the town through the clouds to stage 1 and back", 515151, true, fromTheTownThroughTheCloudsAndBack,
     0x28B4921Fu},
};

struct TripResult {
    std::uint32_t hash = 0;
    int steps = 0;
};

TripResult walk(const Trip& trip) {
    Stepper t;
    t.g = std::make_unique<Game>();
    t.g->sim.requestedSeed = trip.seed;
    if (trip.fromTheTown) {
        t.g->startTownRun();
    } else {
        t.g->startRun();
    }
    trip.route(t);
    return {t.g->stateHash(), t.steps};
}

TEST(Trips, EachTripKeepsOneHashAcrossTwoRuns) {
    testsupport::ProgressSaveSwitch saving{false};
    for (const Trip& trip : kTrips) {
        SCOPED_TRACE(trip.name);
        const TripResult first = walk(trip);
        if (HasFailure()) return;
        const TripResult second = walk(trip);
        EXPECT_EQ(first.hash, second.hash);
        EXPECT_EQ(first.steps, second.steps);
        EXPECT_EQ(first.hash, trip.pinnedHash)
            << "0x" << std::hex << first.hash << std::dec << " after " << first.steps << " steps";
    }
}

}  // namespace
