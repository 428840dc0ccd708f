#pragma once
// The stage gates as they are seen: the rings on the ground, the stone frames and the live
// surfaces (stage_gates_drawing.cpp).
#include <glm/vec3.hpp>

namespace game {

class Game;

void drawGateFrames(Game& game);
void drawGateRings(Game& game);
void drawGateSurfaces(Game& game, const glm::vec3& eye, float fovY, float aspect);

}  // namespace game
