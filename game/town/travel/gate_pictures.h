#pragma once
// The pictures in the gates' openings as a view of the live world sees them: an opening whose
// surface shows another place this frame hides what stands beyond it, so a label names nothing
// there, and what is drawn over the world keeps off the picture as off the posts.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/gfx/portal.h"
#include "game/draw/view_records.h"

namespace game {

class Game;

// The openings with a picture of every gate standing in the live world that the view draws, and
// the box of each on the screen of the view (origin and size in display units) seen with
// viewProjection, at the clip w of its middle (a gate's own label, at the gate, is not beyond its
// picture); an opening wholly off the screen has no box.
void gatePictures(const Game& game, const glm::mat4& viewProjection, glm::vec2 origin, glm::vec2 size,
                  std::vector<engine::PortalFrame>& openings, std::vector<DepthRect>& boxes);

}  // namespace game
