#pragma once
// The world pass of one view (Game::drawScene): its helpers outside the game object.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

class Game;
struct TerrainPatch;

// The near and far enemy model sets of a frame: near is the low set only when the enemy detail
// setting is off and the low set is loaded; far is the low set whenever it is loaded.
int nearEnemySet(const Game& game);
int farEnemySet(const Game& game);

// Fills the enemy instance lists of every model set and kind (Game::enemyInstances) and of every
// attached part (Game::enemyPartInstances) for the view: enemies outside the frustum are left
// out, distant ones use the far set and lose their parts; corpses always use the far set.
// Needs the view's frustum in place; draws nothing.
void collectEnemyInstances(Game& game, const glm::vec3& eye, glm::vec2 target);

// A hero's colour: slot 1 is tinted warm when heroes 0 and 1 are both joined and of one class
// (slots 2 and 3 never are), and frenzy reddens any hero.
glm::vec3 heroTint(const Game& game, int slot);

// The pass's ground steps, in its order (Game::drawScene draws the sky between the ground and
// the foliage); drawWorldGround (game/world/ground_draw.h) takes them for a view's ground alone.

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

// The second half of the pass: the enemies and corpses (zone 7), the heroes with their
// silhouettes, the dogs and then the effects (zone 8).
void drawSceneCharacters(Game& game, const glm::vec3& eye, glm::vec2 target);

}  // namespace game
