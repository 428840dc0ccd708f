// The dark panels behind menu columns and the font pushes.
#include "game/draw/widgets/menu_frame.h"

#include "game/core/game.h"

namespace game {

// Lays down the dark backdrops that menu columns sit on, opens the side window over one of them
// and pushes fonts; both colours of a fade share one RGB, so only the opacity changes across it.
void menuPanel(float width) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const float height = ImGui::GetIO().DisplaySize.y;
    const ImU32 dark = IM_COL32(8, 6, 14, 215);
    const ImU32 clear = IM_COL32(8, 6, 14, 0);
    list->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(width, height), dark);
    list->AddRectFilledMultiColor(ImVec2(width, 0.0f), ImVec2(width + 260.0f, height), dark, clear, clear, dark);
}

bool beginSidePanel(const char* id, float width) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImU32 dark = IM_COL32(8, 6, 14, 220);
    const ImU32 clear = IM_COL32(8, 6, 14, 0);
    list->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(width + 60.0f, display.y), dark);
    list->AddRectFilledMultiColor(ImVec2(width + 60.0f, 0.0f), ImVec2(width + 320.0f, display.y), dark, clear, clear,
                                  dark);
    // The window starts at 60, so its right edge, 60 + width, meets the point where the solid part
    // ends and the fade begins.
    ImGui::SetNextWindowPos(ImVec2(60.0f, display.y * 0.07f), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(width, display.y * 0.9f), ImGuiCond_Always);
    return ImGui::Begin(id, nullptr, kSidePanelFlags);
}

bool pushInterfaceFont(ImFont* font, float scale) {
    if (font == nullptr) return false;
    // LegacySize is the size the font was added at: a 21-pixel slot is added and pushed at 42,
    // then drawn at 21 under the half scale.
    ImGui::PushFont(font, font->LegacySize * scale);
    return true;
}

}  // namespace game
