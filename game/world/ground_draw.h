#pragma once
// The ground of one view drawn alone, with the world pass's own ground steps (below): the
// view's terrain patch follows its focus, the decoration is rebuilt when the world changed, the
// mask, heights and ground textures are bound, then the ground and, for views drawn in full, the
// foliage are drawn.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

class Game;
struct TerrainPatch;

// A portal view is drawn while PortalViewState::activePortalView names it (the portal pass sets it); every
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

// The terrain patch of the view being drawn: the portal-view slot's while one is drawn, else
// the patch of the view's hero (Game::viewedHero, recorded by the world pass).
TerrainPatch& viewTerrainPatch(Game& game);

// The world pass's ground steps, in its order (Game::drawScene draws the sky between the ground
// and the foliage); drawWorldGround takes them for a view's ground alone.

// Rebuilds the decoration when the world changed, binds the mask (unit 4) and the world style's
// ground textures (units 5 to 8), records a local view's hero in Game::viewedHero (a portal view
// keeps the slot the portal pass set) and moves the view's patch to focus, its heights on unit 3;
// the world's own coarse heights for the low fog (rebuilt when its terrain changed) go on unit 10.
TerrainPatch& bindViewGround(Game& game, int view, glm::vec2 focus);

// The view's ground from the bound patch: island mode's floating ground (its own program), or
// the stage ground with the basic program, whose frame uniforms must be in place. The far ground
// is left out of reduced views and at the lowest view distance. Leaves the basic program bound.
void drawViewGround(Game& game, const TerrainPatch& patch, const glm::vec3& eye, glm::vec2 fogCentre, bool reduced);

// The foliage around focus with the instanced program, whose frame uniforms must be in place;
// nothing in a reduced view. Leaves the basic program bound.
void drawViewFoliage(Game& game, glm::vec2 focus, bool reduced);

}  // namespace game
