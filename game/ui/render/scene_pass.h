#pragma once
// The world pass of one view (Game::drawScene): its helpers outside the game object.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

class Game;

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

// The second half of the pass: the enemies and corpses (zone 7), the heroes with their
// silhouettes, the dogs and then the effects (zone 8).
void drawSceneCharacters(Game& game, const glm::vec3& eye, glm::vec2 target);

}  // namespace game
