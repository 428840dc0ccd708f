#pragma once
// The islets as they are seen (islet_drawing.cpp): the live gate surfaces that show the partner
// gate's side.
#include <glm/vec3.hpp>

namespace game {

class Game;

void drawIsletPortalSurfaces(Game& game, const glm::vec3& eye, float fovY, float aspect);

}  // namespace game
