#pragma once
// The world that stands behind the menus, set up by hand the way the menu town places it: the
// town built, every joined hero in a row from (0, 6) facing +z with the camera on it, the dog at
// its hero's side, and the menu's camera turned toward the row. The town comes from a town run
// (it builds the same town), then the screen leaves the run for the menus. Nothing steps the
// world here, so nothing of the run's arrival may stay on the heroes.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/core/game.h"

namespace testsupport {

inline void placeMenuBackdrop(game::Game& g, std::uint32_t seed) {
    g.sim.requestedSeed = seed;
    g.startTownRun();
    for (int i = 0; i < game::kHeroSlots; ++i) {
        game::HeroState& hero = g.sim.heroes[i];
        if (!hero.joined) continue;
        const glm::vec2 at(-1.7f * float(i), 6.0f + 0.6f * float(i));
        hero.position = hero.prevPosition = at;
        hero.height = hero.prevHeight = g.groundHeight(at);
        hero.velocity = glm::vec2(0.0f);
        hero.facing = {0.0f, 1.0f};
        hero.invulnerable = 0.0f;  // the town arrival's shield, which would blink the hero white
        g.frameState.heroCameras[i].focus = glm::vec3(at.x, hero.height + 1.4f, at.y);
        g.frameState.heroDrawPos[i] = at;
    }
    g.setScreen(game::Screen::Title);
    g.loadDogFromProgress();
}

}  // namespace testsupport
