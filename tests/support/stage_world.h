#pragma once
// A stage laid out as the stage flow leaves it for the generator: the terrain reset with the
// stage's seed and given the stage's radius, the four teleporter candidate sites on their ring
// (fixed here, by the deterministic sine, rather than drawn from the spawn stream) and the teleporter still hidden. The
// generator and the scatter tests build their stages from it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/world/props.h"

namespace testsupport {

inline void layOutStage(game::Game& g, std::int32_t stage, std::uint32_t runSeed) {
    g.sim.world.stage = stage;
    g.sim.runSeed = runSeed;
    g.sim.world.inTown = false;
    g.sim.world.finalStage = false;
    g.sim.world.terrain.flat = 0;
    g.sim.world.terrain.islandMode = 0;
    g.sim.world.terrain.reset(static_cast<std::int32_t>(static_cast<std::uint32_t>(stage) * 7919u + runSeed));
    g.sim.world.terrain.mainRadius = game::stageWorldRadius(stage);
    g.sim.world.terrain.version += 1;
    // One site per quarter turn, 120 to 165 from the centre.
    for (int i = 0; i < game::kTeleporterSiteCount; ++i) {
        const float angle = 1.5707964f * static_cast<float>(i) + 0.4f + 0.13f * static_cast<float>(i * i);
        const float r = 125.0f + 11.0f * static_cast<float>(i);
        g.sim.world.teleporterSites[static_cast<std::size_t>(i)] = {r * engine::detCosf(angle), r * engine::detSinf(angle)};
    }
    g.sim.world.siteCount = game::kTeleporterSiteCount;
    g.sim.world.teleporterHidden = true;
    g.sim.world.teleporterPos = g.sim.world.exitPortalPos = {10000.0f, 10000.0f};
    g.sim.world.shrines.clear();
    g.sim.world.stageGates.clear();
}

inline std::unique_ptr<game::Game> makeStageGame(std::int32_t stage, std::uint32_t runSeed) {
    auto g = std::make_unique<game::Game>();
    layOutStage(*g, stage, runSeed);
    return g;
}

}  // namespace testsupport
