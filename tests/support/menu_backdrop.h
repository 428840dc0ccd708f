#pragma once
// The world that stands behind the menus, as the game puts it there: a town run left for the
// title screen, which builds the menu town with every joined hero in a row from (0, 6) facing +z
// and the camera on it. Nothing steps the world here, so nothing of the run's start may stay on
// the heroes, and the drawn positions are the heroes' own.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/core/game.h"

namespace testsupport {

inline void placeMenuBackdrop(game::Game& g, std::uint32_t seed) {
    g.sim.requestedSeed = seed;
    g.startTownRun();
    g.setScreen(game::Screen::Title);
    for (int i = 0; i < game::kHeroSlots; ++i) {
        game::HeroState& hero = g.sim.heroes[i];
        if (!hero.joined) continue;
        hero.invulnerable = 0.0f;  // the start's shield, which would blink the hero white
        g.frameState.heroDrawPos[i] = hero.position;
    }
    g.loadDogFromProgress();
}

}  // namespace testsupport
