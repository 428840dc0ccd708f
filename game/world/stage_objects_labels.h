#pragma once
// World labels: names and prompts anchored at points of the world and drawn over the view with
// Dear ImGui, a black shadow one pixel down and right under the coloured text.
#include <cstddef>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/draw/world_label.h"

struct ImDrawList;

namespace game {

class Game;
struct Shrine;

// The text of a shrine's label (translated, at most size - 1 characters): its name, or the use
// prompt when a living hero stands near; a challenge shrine whose challenge runs shows the count.
void shrineLabelText(const Game& game, const Shrine& shrine, std::int32_t index, bool near, char* out,
                     std::size_t size);

}  // namespace game
