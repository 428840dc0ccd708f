#pragma once
// The ground steps of the scene pass for one view, in the order the pass takes them: the view's
// terrain patch follows its focus, the decoration is rebuilt when the world changed, the mask,
// heights and the world style's four ground textures are bound; then the ground is drawn (the
// floating ground of island mode, or the stage ground with its far mesh) and, for views drawn in
// full, the foliage. Game::drawScene draws the sky between the ground and the foliage.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

class Game;
struct TerrainPatch;

// Rebuilds the decoration when the world changed, binds the mask (unit 4) and the world style's
// ground textures (units 5 to 8), records a local view's hero in Game::viewedHero (a portal view
// keeps the slot the portal pass set) and moves the view's patch to focus, its heights on unit 3.
TerrainPatch& bindViewGround(Game& game, int view, glm::vec2 focus);

// The view's ground from the bound patch: island mode's floating ground (its own program), or
// the stage ground with the basic program, whose frame uniforms must be in place. The far ground
// is left out of reduced views and at the lowest view distance. Leaves the basic program bound.
void drawViewGround(Game& game, const TerrainPatch& patch, const glm::vec3& eye, glm::vec2 fogCentre, bool reduced);

// The foliage around focus with the instanced program, whose frame uniforms must be in place;
// nothing in a reduced view. Leaves the basic program bound.
void drawViewFoliage(Game& game, glm::vec2 focus, bool reduced);

// A portal view is drawn while Game::activePortalView names it (the portal pass sets it); every
// other view is a local one.
struct GroundViewDraw {
    int view = 0;           // the local view index (its hero's slot), recorded in Game::viewedHero
    glm::vec2 focus{0.0f};  // the view's ground point (x, z)
    glm::vec3 cameraPos{0.0f};
    glm::vec2 fogCentre{0.0f};
    bool reduced = false;  // drawn in reduced form (portal views always are)
};

// The three steps above with the basic and instanced programs' frame uniforms set for the view,
// for a picture of the ground alone. Needs the programs, the ground textures and the view's
// matrices (Game::viewProj) in place; counts its draws in Game::drawCalls.
void drawWorldGround(Game& game, const GroundViewDraw& draw);

}  // namespace game
