#pragma once
// Scenes the world labels are seen in: hero 0 standing with the camera behind him looking toward a
// point, stage 1 with its gate portal to the town open, and the town visited while the run waits
// (the party goes back through that gate portal, and the portal it came by turns into the way back
// to the run).
#include <cmath>
#include <cstdint>

#include <glm/vec2.hpp>

#include "game/core/game.h"
#include "game/town/travel/portal_geometry.h"
#include "support/island_town.h"

namespace testsupport {

// Hero 0 at `from`, the camera behind him looking toward `to`, no notice over the view.
inline void standLooking(game::Game& g, glm::vec2 from, glm::vec2 to) {
    const float ground = g.groundHeight(from);
    placeHero(g, from, ground);
    g.frameState.heroCameras[0].yaw = std::atan2(to.x - from.x, from.y - to.y);
    g.frameState.heroCameras[0].focus = {from.x, ground + 1.4f, from.y};
    g.frameState.noticeTimer = 0.0f;
}

namespace waiting_town_detail {

// Steps of the run with hero 0 moved by the stick and kept alive, until `until` holds.
inline void steps(game::Game& g, int count, glm::vec2 move, bool (*until)(const game::Game&)) {
    for (int i = 0; i < count && !until(g); ++i) {
        g.commandLatch.input.move = move;
        g.sim.heroes[0].invulnerable = 5.0f;
        g.fixedStep(1.0f / 60.0f, g.commandLatch.input);
    }
    g.commandLatch.input.move = {0.0f, 0.0f};
}

}  // namespace waiting_town_detail

// Stage 1 of the seed two seconds in: the gate portal to the town stands open in gate 0.
inline bool openStageGatePortal(game::Game& g, std::int32_t seed) {
    g.sim.requestedSeed = seed;
    g.screen = game::Screen::InRun;
    g.startRun();
    waiting_town_detail::steps(g, 120, {0.0f, 0.0f}, [](const game::Game&) { return false; });
    return !g.sim.world.stageGates.empty() &&
           g.sim.travel.portalTransition.kind == static_cast<std::uint8_t>(game::TransitionKind::GateToTown);
}

// From there back through gate 0 into the town; true once the town's portal has become the way
// back to the waiting run.
inline bool enterTownWhileTheRunWaits(game::Game& g) {
    const game::StageGate& gate = g.sim.world.stageGates[0];
    const game::PortalFrameGeometry plane = game::portalFrameAt(gate.position, gate.yaw);
    game::HeroState& hero = g.sim.heroes[0];
    hero.position = hero.prevPosition = gate.position + 1.5f * plane.normal;
    g.frameState.heroCameras[0].yaw = game::cameraYawAlong(plane.normal);
    waiting_town_detail::steps(g, 300, {0.0f, -1.0f}, [](const game::Game& gm) { return gm.sim.world.inTown != 0; });
    waiting_town_detail::steps(g, 600, {0.0f, 0.0f}, [](const game::Game& gm) {
        return gm.sim.travel.portalTransition.kind == static_cast<std::uint8_t>(game::TransitionKind::TownToWaitingRun);
    });
    return g.sim.world.inTown != 0 && g.sim.travel.runWaiting != 0 &&
           g.sim.travel.portalTransition.kind == static_cast<std::uint8_t>(game::TransitionKind::TownToWaitingRun);
}

}  // namespace testsupport
