#pragma once
// World labels: names and prompts anchored at points of the world and drawn over the view with
// Dear ImGui, a black shadow one pixel down and right under the coloured text.
#include <cstddef>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/ui/world_label.h"

struct ImDrawList;

namespace game {

class Game;
struct Shrine;

// Projects a point: false when its clip w is at most 0.1 or above maxDistance, or a normalised
// coordinate lies outside [-1, 1]; otherwise the normalised x, y and the clip w.
bool projectLabelPoint(const glm::mat4& viewProjection, const glm::vec3& point, float maxDistance, glm::vec2& ndc,
                       float& w);

// Draws a text centred horizontally on a projected point, at a size of clamp(224 / w, 11, 20):
// first in black with the shadow's alpha at (+1, +1), then in the colour.
void drawShadowedLabel(ImDrawList* list, glm::vec2 viewOrigin, glm::vec2 viewSize, glm::vec2 ndc, float w,
                       const char* text, std::uint32_t colour, std::uint8_t shadowAlpha);

// A label at a world point (at most 127 characters), shown up to a clip w of maxDistance; the
// landmark names use it.
void drawWorldLabel(Game& game, const WorldLabelContext& context, const glm::vec3& point, const char* text,
                    std::uint32_t colour, float maxDistance);

// The text of a shrine's label (translated, at most size - 1 characters): its name, or the use
// prompt when a living hero stands near; a challenge shrine whose challenge runs shows the count.
void shrineLabelText(const Game& game, const Shrine& shrine, std::int32_t index, bool near, char* out,
                     std::size_t size);

}  // namespace game
