#pragma once
// Records and helpers of drawing a hero's look (hero_look.cpp).
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace game {

class Game;

// What every part of one hero's look is drawn with.
struct LookPartDraw {
    glm::mat4 model{1.0f};  // the hero's model matrix
    glm::mat4 head{1.0f};   // the hero's head bone matrix of the frame
    glm::vec3 colour{1.0f};
    float flash = 0.0f;
    bool plain = false;  // silhouette passes: no recolouring
};

// Releases the look models and masks (and the enemy head parts drawn from them); needs the GL
// context. Loading them again starts from here.
void releaseLookAssets(Game& game);

}  // namespace game
