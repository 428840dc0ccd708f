// The shared world-label drawing: a point projected into a view and a text with its shadow.
// Drawn in the frame, inside the Dear ImGui frame, with the current font.
#include "game/draw/world_label.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include "game/core/game.h"
#include "game/draw/side_panel.h"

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

namespace {

constexpr float kEdgeMargin = 4.0f;  // kept between a label and the view's edge
constexpr float kPanelGap = 4.0f;    // and between a label and a panel
constexpr float kShadowRoom = 2.0f;  // what a label's shadow adds to its text

bool meets(glm::vec2 at, glm::vec2 extent, const UiRect& r) {
    return at.x < r.x1 && r.x0 < at.x + extent.x && at.y < r.y1 && r.y0 < at.y + extent.y;
}

}  // namespace

void LabelRoom::place(glm::vec2& at, glm::vec2 extent) const {
    extent += glm::vec2(kShadowRoom);
    const glm::vec2 low = origin + glm::vec2(kEdgeMargin);
    const glm::vec2 high = glm::max(low, origin + size - glm::vec2(kEdgeMargin) - extent);
    at = glm::clamp(at, low, high);
    for (int round = 0; round < 4; ++round) {
        const UiRect* hit = nullptr;
        for (int i = 0; i < avoidCount && hit == nullptr; ++i)
            if (meets(at, extent, avoid[static_cast<std::size_t>(i)])) hit = &avoid[static_cast<std::size_t>(i)];
        if (hit == nullptr) return;
        const glm::vec2 ways[] = {{hit->x0 - kPanelGap - extent.x, at.y},
                                  {hit->x1 + kPanelGap, at.y},
                                  {at.x, hit->y0 - kPanelGap - extent.y},
                                  {at.x, hit->y1 + kPanelGap}};
        const glm::vec2* best = nullptr;
        float bestMove = 0.0f;
        for (const glm::vec2& way : ways) {
            if (way.x < low.x || way.y < low.y || way.x > high.x || way.y > high.y) continue;
            const float move = std::fabs(way.x - at.x) + std::fabs(way.y - at.y);
            if (best == nullptr || move < bestMove) {
                best = &way;
                bestMove = move;
            }
        }
        if (best == nullptr) return;
        at = *best;
    }
}

LabelRoom labelRoom(const Game& game, glm::vec2 origin, glm::vec2 size) {
    LabelRoom room;
    room.origin = origin;
    room.size = size;
    const HudRects& hud = game.frameState.hudRects;
    for (const UiRect& r : {hud.topBar, hud.fury, hud.gold, hud.minimap, hud.localPanel, shownSidePanel(),
                            hud.weaponStrip, hud.banner, hud.replayBar, hud.onlineLine, hud.invitation})
        if (!r.empty() && room.avoidCount < static_cast<int>(room.avoid.size()))
            room.avoid[static_cast<std::size_t>(room.avoidCount++)] = r;
    return room;
}

void drawShadowedLabel(ImDrawList* list, glm::vec2 viewOrigin, glm::vec2 viewSize, glm::vec2 ndc, float w,
                       const char* text, std::uint32_t colour, std::uint8_t shadowAlpha, const LabelRoom* room) {
    if (list == nullptr || text == nullptr) return;
    ImFont* font = ImGui::GetFont();
    const float size = std::clamp(224.0f / w, 11.0f, 20.0f);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    glm::vec2 at((ndc.x * 0.5f + 0.5f) * viewSize.x + viewOrigin.x - extent.x * 0.5f,
                 (0.5f - ndc.y * 0.5f) * viewSize.y + viewOrigin.y);
    if (room != nullptr) room->place(at, {extent.x, extent.y});
    list->AddText(font, size, ImVec2(at.x + 1.0f, at.y + 1.0f), IM_COL32(0, 0, 0, shadowAlpha), text);
    list->AddText(font, size, ImVec2(at.x, at.y), colour, text);
}

void drawWorldLabel(Game& game, const WorldLabelContext& context, const glm::vec3& point, const char* text,
                    std::uint32_t colour, float maxDistance) {
    glm::vec2 ndc;
    float w = 0.0f;
    if (text == nullptr || !projectLabelPoint(context.viewProj, point, maxDistance, ndc, w)) return;
    // Marks a prompt's interaction as available and drops the key hint while touch input is in use.
    const char* shown = game.stripPromptPrefix(text);
    const LabelRoom room = labelRoom(game, context.origin, context.size);
    drawShadowedLabel(context.list, context.origin, context.size, ndc, w, shown, colour, 210, &room);
}

}  // namespace game
