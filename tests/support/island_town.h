#pragma once
// A market town with its four islets and the player's island set into the terrain, and hero 0
// standing on the island: the stage on which the house is built, walked in and drawn.
#include <glm/vec2.hpp>

#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"

namespace testsupport {

inline void addIslandIsles(game::Game& g) {
    std::vector<game::Isle>& isles = g.sim.world.terrain.isles;
    isles.clear();
    for (std::int32_t i = 0; i < game::kIsletCount; ++i) {
        const glm::vec2 c = game::isletCentre(i);
        isles.push_back({c.x, c.y, 15.0f, game::kIslets[static_cast<std::size_t>(i)].height});
    }
    game::addPlayerIslandIsle(isles);
    g.sim.world.terrain.version += 1;
}

// Puts hero 0 at a point of the island at rest on the ground (or at the given height).
inline void placeHero(game::Game& g, glm::vec2 at, float height) {
    game::HeroState& h = g.sim.heroes[0];
    h.position = h.prevPosition = at;
    h.height = h.prevHeight = h.floorHeight = height;
    h.velocity = glm::vec2(0.0f);
    h.verticalSpeed = 0.0f;
    h.grounded = true;
    g.frameState.heroDrawPos[0] = at;
}

inline void startIslandTown(game::Game& g, std::int32_t seed) {
    g.sim.requestedSeed = seed;
    g.startTownRun();
    // An empty plot, whatever island file the run found.
    g.sim.islandRun.liveHouse.clear();
    g.rebuildHouse();
    addIslandIsles(g);
    const glm::vec2 c = game::islandCentre();
    placeHero(g, c + glm::vec2(0.0f, 20.0f), g.groundHeight(c + glm::vec2(0.0f, 20.0f)));
}

}  // namespace testsupport
