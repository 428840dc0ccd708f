#pragma once
// The house as plain coloured boxes: what one view of the scene shows of it, worked out without
// OpenGL so that the rules (merged runs, hidden storeys, cut-away walls) stand on their own.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/town/island/island.h"

namespace game {

class Game;

// One box of the unit cube, scaled per axis, not rotated.
struct HouseBox {
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
    glm::vec3 colour{1.0f};
    float emissive = 0.0f;
};

// What the drawing of one view needs to know beyond the grid.
struct HouseView {
    float ground = 0.0f;         // the island ground g
    glm::vec2 origin{0.0f};      // world x, z of the plot's corner
    int topStorey = 2;           // storeys above are not drawn
    bool inBuild = false;        // build mode, in the builder's view
    bool heroInside = false;     // the viewed hero stands within the built box
    glm::vec2 eye{0.0f};         // world x, z of the camera
    glm::vec2 hero{0.0f};        // world x, z of the viewed hero
};

struct HouseBoxes {
    std::vector<HouseBox> solid;
    std::vector<HouseBox> glass;  // drawn last, see-through
};

// The model matrix of a box.
glm::mat4 boxTransform(const glm::vec3& centre, const glm::vec3& size);
// Floors, stairs and walls of the storeys up to the view's top storey.
void collectHouseBoxes(const HouseGrid& house, const std::vector<HouseStair>& stairs, const HouseView& view,
                       HouseBoxes& out);
// The segments a-b and c-d cross properly: both crossing parameters strictly inside (0, 1).
bool segmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d);
// The view of the house for the view being drawn (the builder's view index).
HouseView houseViewFor(const Game& game);
// The build preview's grid and tool boxes.
void collectBuildPreview(const Game& game, std::vector<HouseBox>& out);

}  // namespace game
