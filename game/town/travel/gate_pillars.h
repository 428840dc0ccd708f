#pragma once
// The pillars of the gates that stand in the live world, where what is drawn over the world must
// not cover them: the islet and island gates of the town, a stage's stone gates while they stand,
// and the transition portal's near side while it is open. Each pillar is a box about its post.
#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/draw/view_records.h"

namespace game {

class Game;

struct GatePillar {
    std::array<glm::vec3, 8> corners;
};

// Every gate pillar of the live world.
std::vector<GatePillar> gatePillars(const Game& game);

// Their boxes on the screen of a view (origin and size in display units) seen with viewProjection,
// each with the least clip w of its corners; pillars reaching behind the camera are left out.
void gatePillarRects(const Game& game, const glm::mat4& viewProjection, glm::vec2 origin, glm::vec2 size,
                     std::vector<DepthRect>& out);

}  // namespace game
