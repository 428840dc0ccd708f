#pragma once
// The world pass of a view whose camera eye may stand beyond the transition portal: the scene is
// then drawn with the world behind the portal put in place for the pass. Defined with the portal
// views (game/town/travel/portal_views.cpp), which own the world swap.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/runner/app.h"

namespace game {

class Game;

// Game::drawScene, inside the world behind the portal when otherWorld is set (and that world has
// its ground renderer); portalMatrix carries the live world's points to that world.
void drawSceneThroughPortal(Game& game, const engine::FrameInfo& frame, int viewHero, glm::vec2 target, glm::vec2 focus,
                            const glm::vec3& eye, bool otherWorld, const glm::mat4& portalMatrix);

}  // namespace game
