#pragma once
// What the world-label pass hands every drawer of labels pinned to world points: the draw list,
// how world points project, and where the view lies on the screen.
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

struct ImDrawList;

namespace game {

struct WorldLabelContext {
    ImDrawList* list = nullptr;
    glm::mat4 viewProj{1.0f};
    glm::vec2 origin{0.0f, 0.0f};  // top left corner of the view, pixels
    glm::vec2 size{0.0f, 0.0f};    // width and height of the view, pixels
    std::int32_t player = 0;       // the hero slot the view belongs to
};

}  // namespace game
