// A single-player run on stage 1, headless: the gate nearest to the hero opens its portal to the
// town, the hero walks through it (the run waits, its clock stopped), comes back through the
// same portal from the town to the gate it left by, and the portal becomes that gate's portal
// again. The trip keeps one state hash across two runs, and the hash is pinned in every build
// type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/travel/portal_geometry.h"
#include "support/card_picks.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;
using game::TransitionKind;

constexpr float kDt = 1.0f / 60.0f;

struct Trip {
    std::unique_ptr<Game> g;
    int steps = 0;

    void step() {
        g->sim.heroes[0].invulnerable = std::max(g->sim.heroes[0].invulnerable, 1.0f);
        g->fixedStep(kDt, g->commandLatch.input);
        ++steps;
        testsupport::takeFirstCards(*g);
    }
    bool until(const std::function<bool()>& done, int cap) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Puts the hero just in front of the portal's plane, running through it.
    void runThrough() {
        const game::PortalTransition& portal = g->sim.portalTransition;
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

struct TripResult {
    std::uint32_t hash = 0;
    int steps = 0;
};

TripResult runTrip() {
    Trip t;
    t.g = std::make_unique<Game>();
    t.g->sim.requestedSeed = 626262;
    t.g->startRun();
    Game& g = *t.g;
    TripResult r;

    // Stage 1 has its gates; the one nearest to the hero holds the open gate portal.
    EXPECT_FALSE(g.sim.world.inTown);
    EXPECT_GE(g.sim.world.stageGates.size(), 1u);
    EXPECT_TRUE(t.until(
        [&] {
            return g.sim.portalTransition.kind == static_cast<std::uint8_t>(TransitionKind::GateToTown) &&
                   g.sim.portalTransition.phase == static_cast<std::uint8_t>(game::PortalPhase::Open);
        },
        60 * 3));
    const int gate = g.sim.openGateIndex;
    EXPECT_GE(gate, 0);
    if (gate < 0) return r;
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
    EXPECT_EQ(g.sim.runWaiting, 1);
    EXPECT_EQ(g.sim.waitGateIndex, gate);
    const float runTime = g.sim.runTime;
    const std::uint32_t stashed = g.sim.stashChecksum;

    // The way back opens once the hero has left the arrival portal's box (6 s at most).
    EXPECT_TRUE(
        t.until([&] { return g.sim.portalTransition.kind == static_cast<std::uint8_t>(TransitionKind::TownToWaitingRun); },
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
    EXPECT_EQ(g.sim.runWaiting, 0);
    EXPECT_EQ(g.sim.returnChecksum, stashed);
    EXPECT_EQ(g.sim.portalTransition.position, gatePosition);
    EXPECT_TRUE(t.until(
        [&] { return g.sim.portalTransition.kind == static_cast<std::uint8_t>(TransitionKind::GateToTown); }, 60 * 7))
        << "the arrival portal turns back into the gate portal";
    EXPECT_EQ(g.sim.openGateIndex, gate);
    t.until([] { return false; }, 60);

    r.hash = g.stateHash();
    r.steps = t.steps;
    return r;
}

// The state hash one second after the gate portal stands again at the gate the party left by.
constexpr std::uint32_t kPinnedGateTripHash = 0x58868A3Cu;

TEST(GateTrip, ThroughAStageGateToTheTownAndBackKeepsOneHash) {
    testsupport::ProgressSaveSwitch saving{false};
    const TripResult first = runTrip();
    if (HasFailure()) return;
    const TripResult second = runTrip();
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.steps, second.steps);
    EXPECT_EQ(first.hash, kPinnedGateTripHash)
        << "0x" << std::hex << first.hash << std::dec << " after " << first.steps << " steps";
}

}  // namespace
