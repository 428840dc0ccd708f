#pragma once
// Where one view's camera stands once the gates have had their say: the hero camera placed,
// kept out of the gates' posts, and possibly looking from the far side of a gate (through the
// transition portal, or carried through an islet gate). Nothing here draws, so the frame's
// camera can be followed without a GL context.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/draw/camera.h"

namespace game {

class Game;

struct ViewCamera {
    CameraShot shot;              // the hero camera before the gates
    glm::mat4 projection{1.0f};
    glm::vec3 eye{0.0f};          // where the pass draws from, in the world it draws
    glm::vec3 lookAt{0.0f};
    bool beyondPortal = false;    // the pass draws the world behind the transition portal
    glm::mat4 farSide{1.0f};      // carries the live world's points to that world (identity otherwise)
    glm::vec2 focus{0.0f};        // the camera focus and the target (x, z) in the world drawn
    glm::vec2 sceneTarget{0.0f};
};

// The frame's heroes between the last two steps: the interpolation factor and each hero's
// drawn ground position.
void interpolateHeroes(Game& game, float alpha);

// Places hero h's view for this frame (its camera, the posts, the eye passing through the
// transition portal with its log line and ripple, the islet gates) and keeps the frame state
// that the portal drawing reads; target is the ground point the top view centres on.
ViewCamera placeViewCamera(Game& game, int hero, glm::vec2 target, float aspect, float dt);

}  // namespace game
