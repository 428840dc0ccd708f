// The rows of the character look editor's body: option tiles, colour rows, slider rows and the
// bottom buttons.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/gfx/look_tables.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/records/look_sanitize.h"
#include "game/ui/menus/look_editor_rows.h"
#include "game/ui/menus/look_rules.h"
#include "game/ui/menus/look_widgets.h"
#include "game/ui/menus/menus_helpers.h"

namespace game {

// Builds the editor's rows of tiles, swatches, sliders and buttons, and records how many items
// each row holds so that the navigation can step over them in the next frame. A widget opens a row
// here, then calls addLookItem once for each item, in the order they stand on screen; the answer
// tells it whether to draw the cursor and take confirm. Edits go into lookDraft and set
// lookChanged, which drawLookEditor turns into a save.
int beginLookRow(Game& game) {
    game.menus.lookRowsBuilt.push_back(0);
    return static_cast<int>(game.menus.lookRowsBuilt.size()) - 1;
}

// The row's count before the increment is the new item's column: with rows {7, 3} the item gets
// row 1, column 3, and the row then holds 4. Call it exactly once per item, as a second call would
// shift the columns after it.
bool addLookItem(Game& game) {
    if (game.menus.lookRowsBuilt.empty()) beginLookRow(game);
    const int row = static_cast<int>(game.menus.lookRowsBuilt.size()) - 1;
    const int column = game.menus.lookRowsBuilt.back()++;
    return game.menus.lookNavRow == row && game.menus.lookNavColumn == column;
}

// Lays the options of one head part out in lines of perLine tiles that together fill 500 pixels:
// four to a line are (500 - 18) / 4 = 120.5 wide. An invalid row, or a perLine that would divide
// by zero, draws nothing.
void lookPartTiles(Game& game, int row, int perLine, float tileHeight) {
    if (row < 0 || row >= engine::kLookPartRowCount || perLine < 1) return;
    const engine::LookPartInfo& part = engine::kLookParts[row];
    const float width = (500.0f - 6.0f * float(perLine - 1)) / float(perLine);
    // Counts drawn tiles apart from the option index, so skipped head gear leaves no gap: options
    // 0, 1 and 3 stand in columns 0, 1 and 2, while the click still stores option 3.
    int shown = 0;
    for (int i = 0; i < part.optionCount; ++i) {
        if (row == engine::kLookRowHeadwear && !lookHeadwearOffered(i)) continue;
        if (shown % perLine == 0)
            beginLookRow(game);
        else
            ImGui::SameLine(0.0f, 6.0f);
        ++shown;
        const bool under = addLookItem(game);
        const char* label = row == engine::kLookRowBeard && i == 0 ? engine::tr("Brak") : engine::tr(part.options[i]);
        const bool selected = game.menus.lookDraft.parts[row] == i;
        if (lookTile(game, label, lookIcon(game, part.fileStem, i), selected, under, width, tileHeight,
                     game.menus.lookNav)) {
            chooseLookPart(game.menus.lookDraft, row, i);
            game.menus.lookChanged = true;
        }
    }
}

void lookColourRow(Game& game, int slot) {
    if (slot < 0 || slot >= engine::kLookChannelCount) return;
    const engine::LookChannelInfo& info = engine::kLookChannels[slot];
    const int heroClass = std::clamp(int(game.menus.menuHeroClass[0]), 0, engine::kLookClassCount - 1);
    const std::uint8_t choice = game.menus.lookDraft.colour[slot];
    const bool custom = choice == engine::kLookCustomColour;
    // A stored choice beyond the palette is named like entry 0, which also keeps the index inside
    // the options.
    const char* current = custom                      ? engine::tr("Własny")
                          : choice < info.optionCount ? engine::tr(info.options[choice].name)
                                                      : engine::tr(info.options[0].name);
    ImGui::TextColored(menuAccentColour, "%s:  %s", engine::tr(info.name), current);

    const int n = info.optionCount;
    // The n palette entries and the custom swatch make n + 1 squares with n gaps. Twelve entries
    // give (500 - 72) / 13, about 32.9 pixels; eight would give 50.2 and are held to 36.
    const float e = std::min(36.0f, (500.0f - 6.0f * float(n)) / float(n + 1));
    // The extra 6 stands for the gap that the last square of a line does not need: at 36 pixels,
    // 506 / 42 allows 12 squares.
    const int perLine = std::max(1, int((500.0f + 6.0f) / (6.0f + e)));
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (int i = 0; i <= n; ++i) {
        if (i % perLine == 0)
            beginLookRow(game);
        else
            ImGui::SameLine(0.0f, 6.0f);
        const bool under = addLookItem(game);
        char id[24];
        // The slot is part of the id because the colours tab draws several of these rows in one
        // window, and ImGui needs ids that differ.
        std::snprintf(id, sizeof id, "##sw%d_%d", slot, i);
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const bool clicked = ImGui::InvisibleButton(id, ImVec2(e, e));
        const bool hovered = ImGui::IsItemHovered();
        const ImVec2 max(min.x + e, min.y + e);
        const bool isCustom = i == n;
        bool selected;
        if (isCustom) {
            const glm::vec3 colour =
                engine::lookChoiceColour(slot, engine::kLookCustomColour, game.menus.lookDraft.custom[slot]);
            drawLookCustomSwatch(list, min, max, custom ? &colour : nullptr);
            selected = custom;
            // Refreshed each frame while this slot's wheel is open, because drawLookEditor sets
            // the anchor back to 0 before the rows are drawn.
            if (game.menus.lookPickerSlot == slot) game.menus.lookPickerAnchorY = min.y;
        } else {
            drawLookSwatch(min, max, info.options[i].colour, i == 0);
            selected = choice == i;
        }
        const ImVec2 outMin(min.x - 3.0f, min.y - 3.0f), outMax(max.x + 3.0f, max.y + 3.0f);
        if (selected)
            list->AddRect(outMin, outMax, lookcolour::kSelectedText, 5.0f, 0, 2.5f);
        else if (under || hovered)
            list->AddRect(outMin, outMax, IM_COL32(185, 152, 85, 200), 5.0f, 0, 1.5f);
        if (hovered) ImGui::SetTooltip("%s", isCustom ? engine::tr("Dowolny kolor") : engine::tr(info.options[i].name));

        if (!clicked && !(under && game.menus.lookNav.confirm)) continue;
        game.playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);
        if (!isCustom) {
            game.menus.lookDraft.colour[slot] = static_cast<std::uint8_t>(i);
            // Choosing a palette entry also closes an open wheel, which would otherwise turn the
            // slot back to custom at its next change.
            game.menus.lookPickerSlot = -1;
            game.menus.lookChanged = true;
        } else if (game.menus.lookPickerSlot == slot) {
            game.menus.lookPickerSlot = -1;
        } else {
            // The wheel starts at the colour the slot shows now, not at black. Kept in the
            // progress record (not yet in the file) so the wheel edits it from the next frame.
            seedLookCustomColour(game.menus.lookDraft, heroClass, slot);
            game.progress.looks[heroClass] = sanitizeHeroLook(game.menus.lookDraft);
            game.menus.lookPickerSlot = slot;
            game.menus.lookPickerAnchorY = min.y;
        }
    }
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
}

// Draws a slider as a row with a single item, so left and right are free to change the value in
// stepLookNav; here only the mouse does. The button covers the whole row and stays active during a
// drag, even when the mouse leaves it.
void lookSliderRow(Game& game, int slider) {
    beginLookRow(game);
    const bool under = addLookItem(game);
    char id[16];
    std::snprintf(id, sizeof id, "##sl%d", slider);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton(id, ImVec2(500.0f, 40.0f));
    const bool held = ImGui::IsItemActive();
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 max(min.x + 500.0f, min.y + 40.0f);
    list->AddRectFilled(min, max, (under || hovered) ? lookcolour::kItemHot : lookcolour::kItem, 5.0f);
    if (under) list->AddRect(min, max, lookcolour::kCursor, 5.0f, 0, 2.0f);
    const char* name = engine::tr(engine::kLookSliders[slider].name);
    const float textHeight = ImGui::CalcTextSize(name).y;
    list->AddText(ImVec2(min.x + 14.0f, min.y + (40.0f - textHeight) / 2.0f), lookcolour::kText, name);

    const float trackStart = min.x + 200.0f;
    const float trackEnd = min.x + 480.0f;
    const float mid = (trackStart + trackEnd) / 2.0f;
    const float half = (trackEnd - trackStart) / 2.0f;
    // Holding the name does not move the value. The 10 pixels left of the track let the mouse
    // overshoot and still reach -10.
    if (held && ImGui::GetIO().MousePos.x >= trackStart - 10.0f) {
        // The track runs from 200 to 480 with its middle at 340: a mouse at 410 gives t = 70 / 140
        // = 0.5 and the value 5, so one step is 14 pixels.
        const float t = std::clamp((ImGui::GetIO().MousePos.x - mid) / half, -1.0f, 1.0f);
        const auto v = static_cast<std::int8_t>(std::lround(t * 10.0f));
        // Holding the mouse still must not set lookChanged, or the file would be saved every
        // frame.
        if (v != game.menus.lookDraft.slider[slider]) {
            game.menus.lookDraft.slider[slider] = v;
            game.menus.lookChanged = true;
        }
    }
    const float value = static_cast<float>(game.menus.lookDraft.slider[slider]);
    list->AddRectFilled(ImVec2(trackStart, min.y + 17.0f), ImVec2(trackEnd, min.y + 23.0f), IM_COL32(20, 16, 28, 255),
                        3.0f);
    const float knob = mid + value / 10.0f * half;
    // The bar grows from the middle to the knob; min and max put its corners in order for negative
    // values, where the knob is on the left.
    list->AddRectFilled(ImVec2(std::min(mid, knob), min.y + 17.0f), ImVec2(std::max(mid, knob), min.y + 23.0f),
                        lookcolour::kCursor, 3.0f);
    list->AddLine(ImVec2(mid, min.y + 13.0f), ImVec2(mid, min.y + 27.0f), IM_COL32(150, 140, 160, 200), 1.0f);
    list->AddCircleFilled(ImVec2(knob, min.y + 20.0f), 8.0f, lookcolour::kSelectedText);
}

// Fits the shared option button, which works with menuIndex, to the editor's own cursor. Button n
// has index 1000 + n; menuIndex is set to that when the cursor is on it, else to -1 with an empty
// nav, so the keys reach only the button under the cursor. The old menuIndex is put back because
// the rest of the menu uses it.
bool lookBottomButton(Game& game, const char* label) {
    const int n = game.menus.lookBottomCalls++;
    if (n == 0) beginLookRow(game);
    const bool under = addLookItem(game);
    const std::int32_t saved = game.menus.menuIndex;
    MenuNav nav = game.menus.lookNav;
    if (under) {
        game.menus.menuIndex = 1000 + n;
    } else {
        game.menus.menuIndex = -1;
        nav = MenuNav{};
    }
    const int pressed = lookOptionButton(game, label, 1000 + n, nav, 161.33333f, 44.0f, false);
    game.menus.menuIndex = saved;
    return pressed == 1;
}

}  // namespace game
