/*
 * Finds the first shown service window by name through Dear ImGui's internals and turns its
 * position and size into corner coordinates.
 */
#include "game/draw/side_panel.h"

#include <initializer_list>

#include <imgui.h>
#include <imgui_internal.h>

namespace game {

UiRect shownSidePanel() {
    if (ImGui::GetCurrentContext() == nullptr) return {};
    for (const char* name : {kFountainWindow, kHouseBuildWindow}) {
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        // ImGui keeps closed windows findable, so the activity flags decide.
        if (window == nullptr || !(window->Active || window->WasActive)) continue;
        return {window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
    }
    return {};
}

}  // namespace game
