// The dogs' names over their heads, drawn into a Dear ImGui draw list inside the frame with the
// current font. They fade out toward the farthest distance they are shown at.
#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "game/core/game.h"
#include "game/draw/world_label.h"

namespace game {
namespace {

constexpr float kLabelHeight = 1.05f;  // above the dog's feet
constexpr float kFadeDistance = 6.0f;

}  // namespace

void Game::drawPetNameLabels(ImDrawList* list, const glm::mat4& viewProj, glm::vec2 origin, glm::vec2 size,
                             float maxDist) {
    if (list == nullptr) return;
    ImFont* font = ImGui::GetFont();
    const LabelRoom room = labelRoom(*this, origin, size);
    for (const HeroState& hero : sim.heroes) {
        const HeroDog& dog = hero.dog;
        if (!hero.joined || !dog.active || dog.name.empty()) continue;
        glm::vec2 ndc;
        float w = 0.0f;
        const glm::vec3 point(dog.position.x, dog.height + kLabelHeight, dog.position.y);
        if (!projectLabelPoint(viewProj, point, maxDist, ndc, w) || !room.sees(point)) continue;
        const float alpha = std::clamp((maxDist - w) / kFadeDistance, 0.0f, 1.0f);
        const float fontSize = std::clamp(153.0f / w, 12.0f, 30.0f);
        const char* text = dog.name.c_str();
        const ImVec2 extent = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, text);
        // Centred over the point, the text standing on it.
        glm::vec2 at((ndc.x * 0.5f + 0.5f) * size.x + origin.x - extent.x * 0.5f,
                     (0.5f - ndc.y * 0.5f) * size.y + origin.y - fontSize);
        if (!room.place(at, {extent.x, extent.y}, w)) continue;
        const auto byte = [alpha](float share) { return static_cast<int>(share * alpha * 255.0f + 0.5f); };
        drawOutlinedText(list, font, fontSize, at, IM_COL32(235, 215, 160, byte(1.0f)), text);
    }
}

}  // namespace game
