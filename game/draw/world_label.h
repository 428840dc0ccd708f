#pragma once
// What the world-label pass hands every drawer of labels pinned to world points: the draw list,
// how world points project, and where the view lies on the screen.
#include <array>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "game/draw/view_records.h"

struct ImDrawList;

namespace game {

class Game;

// Where a label pinned to the world may stand: inside its view, a few pixels in from the edges,
// and clear of the HUD's panels as they stood in the frame before (the world's labels are drawn
// before the HUD, which draws over them) and of the town's online line drawn before them.
struct LabelRoom {
    glm::vec2 origin{0.0f, 0.0f};
    glm::vec2 size{0.0f, 0.0f};
    std::array<UiRect, 11> avoid{};
    int avoidCount = 0;

    // Moves a box with its top left corner at `at` and the given extent (a text's, whose shadow
    // it allows for) into the view and then out of every panel it meets, each time by the
    // shortest way that stays in the view; a box with nowhere to go stays where it got to.
    void place(glm::vec2& at, glm::vec2 extent) const;
};

// The room of a view of the given screen rectangle, avoiding the HUD panels of the last frame.
LabelRoom labelRoom(const Game& game, glm::vec2 origin, glm::vec2 size);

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
// first in black with the shadow's alpha at (+1, +1), then in the colour. With a room the label
// keeps to it (see LabelRoom).
void drawShadowedLabel(ImDrawList* list, glm::vec2 viewOrigin, glm::vec2 viewSize, glm::vec2 ndc, float w,
                       const char* text, std::uint32_t colour, std::uint8_t shadowAlpha,
                       const LabelRoom* room = nullptr);

// A label at a world point (at most 127 characters), shown up to a clip w of maxDistance; the
// landmark names use it.
void drawWorldLabel(Game& game, const WorldLabelContext& context, const glm::vec3& point, const char* text,
                    std::uint32_t colour, float maxDistance);

}  // namespace game
