#pragma once
// What the world-label pass hands every drawer of labels pinned to world points: the draw list,
// how world points project, and where the view lies on the screen.
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct ImDrawList;

namespace game {

class Game;

struct WorldLabelContext {
    ImDrawList* list = nullptr;
    glm::mat4 viewProj{1.0f};
    glm::vec2 origin{0.0f, 0.0f};  // top left corner of the view, pixels
    glm::vec2 size{0.0f, 0.0f};    // width and height of the view, pixels
    std::int32_t player = 0;       // the hero slot the view belongs to
};

// Projects a point: false when its clip w is at most 0.1 or above maxDistance, or a normalised
// coordinate lies outside [-1, 1]; otherwise the normalised x, y and the clip w.
bool projectLabelPoint(const glm::mat4& viewProjection, const glm::vec3& point, float maxDistance, glm::vec2& ndc,
                       float& w);

// Draws a text centred horizontally on a projected point, at a size of clamp(224 / w, 11, 20):
// first in black with the shadow's alpha at (+1, +1), then in the colour. A label that would meet
// the avoided rectangle (x0, y0, x1, y1; none when empty) moves left of it, or below it when there
// is no room on the left.
void drawShadowedLabel(ImDrawList* list, glm::vec2 viewOrigin, glm::vec2 viewSize, glm::vec2 ndc, float w,
                       const char* text, std::uint32_t colour, std::uint8_t shadowAlpha,
                       const glm::vec4& avoid = glm::vec4(0.0f));

// A label at a world point (at most 127 characters), shown up to a clip w of maxDistance; the
// landmark names use it.
void drawWorldLabel(Game& game, const WorldLabelContext& context, const glm::vec3& point, const char* text,
                    std::uint32_t colour, float maxDistance);

}  // namespace game
