#pragma once
// The ground steps of the scene pass for one view: the view's terrain patch follows its focus,
// the decoration is rebuilt when the world changed, the mask, heights and the world style's four
// ground textures are bound, then the ground is drawn (the floating ground of island mode, or the
// stage ground with its far mesh) and, for views drawn in full, the foliage.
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

// Needs the programs, the ground textures and the view's uniforms' matrices (Game::viewProj)
// in place; counts its draws in Game::drawCalls.
void drawWorldGround(Game& game, const GroundViewDraw& draw);

}  // namespace game
