#pragma once
// The ground of one view drawn alone, with the scene pass's own ground steps (scene_pass.h): the
// view's terrain patch follows its focus, the decoration is rebuilt when the world changed, the
// mask, heights and ground textures are bound, then the ground and, for views drawn in full, the
// foliage are drawn.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

class Game;

// A portal view is drawn while Game::activePortalView names it (the portal pass sets it); every
// other view is a local one.
struct GroundViewDraw {
    int view = 0;           // the local view index (its hero's slot), recorded in Game::viewedHero
    glm::vec2 focus{0.0f};  // the view's ground point (x, z)
    glm::vec3 cameraPos{0.0f};
    glm::vec2 fogCentre{0.0f};
    bool reduced = false;  // drawn in reduced form (portal views always are)
};

// The scene pass's three ground steps with the basic and instanced programs' frame uniforms set for the view,
// for a picture of the ground alone. Needs the programs, the ground textures and the view's
// matrices (Game::viewProj) in place; counts its draws in Game::drawCalls.
void drawWorldGround(Game& game, const GroundViewDraw& draw);

}  // namespace game
