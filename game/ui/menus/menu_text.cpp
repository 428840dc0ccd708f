// Text drawing shared by the menu screens.
#include <imgui.h>

#include "game/ui/menus/menus_helpers.h"

namespace game {

void wrappedText(const ImVec4& colour, const char* text, float width) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::TextColored(colour, "%s", text);
    ImGui::PopTextWrapPos();
}

}  // namespace game
