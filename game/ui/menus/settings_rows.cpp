// The settings screen's row widgets: a shared row frame with the hover rule, and a slider, a
// toggle and a choice drawn on it, each also driven by the menu keys while its row is selected.
#include <algorithm>
#include <cstdio>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/settings_rows.h"
#include "game/ui/menus/settings_rules.h"

namespace game {

// Draws the rows of the settings screen and turns clicks and menu keys into new values. Each
// widget notes its layout start, calls settingsRow for the frame and the selection, then
// settingsRowLabel, draws its control, and ends with endSettingsRow, which pads it to the common
// pitch. Sliders and toggles write the caller's value and raise the shared changed flag
// themselves. A choice only returns a step, so its caller must store the new value and raise the
// flag.
bool settingsRow(SettingsRows& rows, int row, const char* help) {
    Game& game = rows.game;
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const ImVec2 min(cursor.x - 8.0f, cursor.y - 4.0f);
    const ImVec2 max(cursor.x + 540.0f, cursor.y + ImGui::GetFrameHeightWithSpacing() + 8.0f);
    const bool selected = row == game.menus.menuIndex;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(min, max, selected ? IM_COL32(70, 45, 80, 200) : IM_COL32(30, 22, 40, 150), 8.0f);
    if (selected) list->AddRect(min, max, IM_COL32(255, 205, 115, 255), 8.0f, 0, 2.0f);

    // Only a moving mouse takes the cursor, and silently.
    const ImVec2 delta = ImGui::GetIO().MouseDelta;
    // selected was read before this line, so a row just hovered still returns false here and
    // receives the keys from the next frame on.
    if (ImGui::IsMouseHoveringRect(min, max) && (delta.x != 0.0f || delta.y != 0.0f)) game.menus.menuIndex = row;

    if (!selected) return false;
    if (help != nullptr) rows.help = help;
    if (rows.scrollRequest) ImGui::SetScrollHereY(0.5f);
    return true;
}

void endSettingsRow(const SettingsRows& rows, float top) {
    const float used = ImGui::GetCursorPosY() - top;
    // ImGui adds ItemSpacing.y after the Dummy, so it is subtracted first. With pitch 40, used 30
    // and spacing 4, the filler is 6 and the next row starts at 30 + 6 + 4 = 40. A row taller than
    // the pitch gets no filler and pushes the next one down.
    ImGui::Dummy(ImVec2(0.0f, std::max(rows.pitch - used - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
}

void settingsRowLabel(SettingsRows& rows, int row, const char* label, float rowStartX) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(row == rows.game.menus.menuIndex ? menuTitleColour : menuTextColour, "%s", engine::tr(label));
    ImGui::SameLine(rowStartX + 250.0f);
}

void sliderRow(SettingsRows& rows, int row, const char* label, float& value, float maximum, const char* help) {
    const float start = ImGui::GetCursorPosX();
    const float top = ImGui::GetCursorPosY();
    const bool selected = settingsRow(rows, row, help);
    settingsRowLabel(rows, row, label, start);
    int percent = sliderPercent(value);
    // Adding 0.5 rounds to the nearest percent before the cast cuts the fraction off.
    const int highest = static_cast<int>(maximum * 100.0f + 0.5f);
    char id[24];
    // The row number keeps the ImGui IDs of the rows apart; text after ## is not displayed.
    std::snprintf(id, sizeof id, "##row%d", row);
    ImGui::SetNextItemWidth(200.0f);
    // The empty format hides the slider's own number, as the percentage is drawn beside it.
    if (ImGui::SliderInt(id, &percent, 0, highest, "")) rows.changed = true;
    ImGui::SameLine();
    ImGui::TextColored(selected ? menuTitleColour : menuTextColour, "%d%%", percent);
    if (selected && (rows.nav.left || rows.nav.right)) {
        percent = sliderPercentAfterKeys(percent, maximum, rows.nav.left != 0, rows.nav.right != 0);
        rows.changed = true;
        rows.game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
    }
    endSettingsRow(rows, top);
    // Written back each frame, even without input, so a stored 0.333 becomes 0.33 once its row is
    // drawn.
    value = static_cast<float>(percent) / 100.0f;
}

bool toggleRow(SettingsRows& rows, int row, const char* label, bool& value, const char* help, const char* onText,
               const char* offText) {
    const bool before = value;
    const float start = ImGui::GetCursorPosX();
    const float top = ImGui::GetCursorPosY();
    const bool selected = settingsRow(rows, row, help);
    settingsRowLabel(rows, row, label, start);
    char id[24];
    std::snprintf(id, sizeof id, "##row%d", row);
    if (ImGui::Checkbox(id, &value)) rows.changed = true;
    ImGui::SameLine();
    ImGui::TextColored(menuHintColour, "%s", engine::tr(value ? onText : offText));
    if (selected && (rows.nav.left || rows.nav.right || rows.nav.confirm)) {
        value = !value;
        rows.changed = true;
        rows.game.playSfx(engine::SfxId::UiSelect, 0.6f, 1.0f);
    }
    endSettingsRow(rows, top);
    // Compares with the value on entry: a click and a key press in the same frame cancel out and
    // give false, although the changed flag is up.
    return value != before;
}

int choiceRow(SettingsRows& rows, int row, const char* label, int current, const char* const* names, int count,
              const char* help, bool translateNames) {
    const float start = ImGui::GetCursorPosX();
    const float top = ImGui::GetCursorPosY();
    const bool selected = settingsRow(rows, row, help);
    settingsRowLabel(rows, row, label, start);
    int step = 0;
    char id[24];
    std::snprintf(id, sizeof id, "<##l%d", row);
    if (ImGui::ArrowButton(id, ImGuiDir_Left)) step = -1;
    ImGui::SameLine();
    const float nameX = ImGui::GetCursorPosX();
    // An index out of range shows the nearest name. The count test comes first because clamp needs
    // an upper bound no lower than 0.
    const char* name = count > 0 ? names[std::clamp(current, 0, count - 1)] : "";
    ImGui::TextColored(selected ? menuTitleColour : menuTextColour, "%s", translateNames ? engine::tr(name) : name);
    // A fixed distance from the name's start keeps the right arrow in place whatever the name's
    // length.
    ImGui::SameLine(nameX + 170.0f);
    std::snprintf(id, sizeof id, ">##r%d", row);
    if (ImGui::ArrowButton(id, ImGuiDir_Right)) step = 1;
    // Keys override an arrow clicked in the same frame, and confirm steps forward like right.
    if (selected) {
        if (rows.nav.right || rows.nav.confirm)
            step = 1;
        else if (rows.nav.left)
            step = -1;
    }
    if (step != 0) rows.game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
    endSettingsRow(rows, top);
    return step;
}

}  // namespace game
