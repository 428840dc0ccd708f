#pragma once
// The heroes' poses of a frame: their animation clips blended into one bone palette per hero.
#include <vector>

#include <glm/mat4x4.hpp>

#include "game/core/hero_state.h"
#include "game/draw/character_models.h"

namespace game {

// Poses one joined hero with its model record: the death clip while down, else idle blended to
// running, then the jump, slide and attack layers the model has (a missing clip skips its layer;
// a missing death clip leaves the bind pose). Advances the hero's pose clocks and blends; the
// run and jump clocks only while the simulation runs. palette gets the model's bones (never more
// than 48); a and b are scratch palettes. The body sliders are not applied here.
void poseHero(const HeroModelSet& set, HeroState& hero, float dt, bool simulationRunning,
              std::vector<glm::mat4>& palette, std::vector<glm::mat4>& a, std::vector<glm::mat4>& b);

}  // namespace game
