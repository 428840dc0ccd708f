#pragma once
// The text of one frame of a menu screen, as Dear ImGui's log records it (menu buttons draw their
// labels themselves and are not in it).
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "support/menu_harness.h"

namespace testsupport {

inline std::string screenText(MenuHarness& menu) {
    menu.press({});
    menu.frames.next();
    ImGui::LogToBuffer();
    menu.game->drawScreen();
    std::string text = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
    return text;
}

}  // namespace testsupport
