#pragma once
// The small drawing pieces the look editors share besides the Game widgets: the colour swatch
// and the custom-colour swatch.
#include <imgui.h>

#include <glm/vec3.hpp>

namespace game {

// One colour swatch on the current window's draw list: own (the model's own colour) is a
// four-colour rectangle, anything else the colour shown brighter; then the swatch border.
void drawLookSwatch(ImVec2 from, ImVec2 to, const glm::vec3& colour, bool own);

// The "any colour" swatch: a four-colour square, the custom colour inset when the slot holds
// one, and a white plus over it.
void drawLookCustomSwatch(ImDrawList* list, ImVec2 from, ImVec2 to, const glm::vec3* custom);

// A colour as the editors show it: each channel times the show factor, clamped to 1.
ImU32 lookShownColour(const glm::vec3& colour);

// The left and right arrows at the right end of an option button, brighter on the selected one.
void drawOptionArrows(ImDrawList* list, ImVec2 min, ImVec2 max, bool selected);

}  // namespace game
