// The shared world-label drawing: a point projected into a view and a text with its shadow.
// Drawn in the frame, inside the Dear ImGui frame, with the current font.
#include "game/ui/hud/world_label.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include <glm/vec4.hpp>

#include "game/core/game.h"

namespace game {

bool projectLabelPoint(const glm::mat4& viewProjection, const glm::vec3& point, float maxDistance, glm::vec2& ndc,
                       float& w) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    if (clip.w <= 0.1f || clip.w > maxDistance) return false;
    const glm::vec2 projected(clip.x / clip.w, clip.y / clip.w);
    if (projected.x < -1.0f || projected.x > 1.0f || projected.y < -1.0f || projected.y > 1.0f) return false;
    ndc = projected;
    w = clip.w;
    return true;
}

void drawShadowedLabel(ImDrawList* list, glm::vec2 viewOrigin, glm::vec2 viewSize, glm::vec2 ndc, float w,
                       const char* text, std::uint32_t colour, std::uint8_t shadowAlpha, const glm::vec4& avoid) {
    if (list == nullptr || text == nullptr) return;
    ImFont* font = ImGui::GetFont();
    const float size = std::clamp(224.0f / w, 11.0f, 20.0f);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    ImVec2 at((ndc.x * 0.5f + 0.5f) * viewSize.x + viewOrigin.x - extent.x * 0.5f,
              (0.5f - ndc.y * 0.5f) * viewSize.y + viewOrigin.y);
    const bool meets = avoid.z > avoid.x && avoid.w > avoid.y && at.x < avoid.z && avoid.x < at.x + extent.x + 1.0f &&
                       at.y < avoid.w && avoid.y < at.y + extent.y + 1.0f;
    if (meets) {
        if (avoid.x - 4.0f - extent.x - 1.0f >= viewOrigin.x)
            at.x = avoid.x - 4.0f - extent.x - 1.0f;
        else
            at.y = avoid.w + 4.0f;
    }
    list->AddText(font, size, ImVec2(at.x + 1.0f, at.y + 1.0f), IM_COL32(0, 0, 0, shadowAlpha), text);
    list->AddText(font, size, at, colour, text);
}

void drawWorldLabel(Game& game, const WorldLabelContext& context, const glm::vec3& point, const char* text,
                    std::uint32_t colour, float maxDistance) {
    glm::vec2 ndc;
    float w = 0.0f;
    if (text == nullptr || !projectLabelPoint(context.viewProj, point, maxDistance, ndc, w)) return;
    // Marks a prompt's interaction as available and drops the key hint while touch input is in use.
    const char* shown = game.stripPromptPrefix(text);
    drawShadowedLabel(context.list, context.origin, context.size, ndc, w, shown, colour, 210);
}

}  // namespace game
