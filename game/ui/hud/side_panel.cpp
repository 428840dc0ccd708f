/*
 * Looks up two ImGui windows by name and returns the rectangle of the first one found in use, or a
 * default UiRect.
 */
#include "game/ui/hud/side_panel.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace game {

UiRect shownSidePanel() {
    if (ImGui::GetCurrentContext() == nullptr) return {};
    for (const char* name : {kFountainWindow, kHouseBuildWindow}) {
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        // WasActive still holds last frame's state before the window is begun again in this one.
        if (window == nullptr || !(window->Active || window->WasActive)) continue;
        return {window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
    }
    return {};
}

}  // namespace game
