// The big menu button every screen builds its entries from.
#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"

namespace game {

bool Game::menuButton(const char* label, int index, const MenuNav& nav, float width, bool enabled) {
    const char* text = engine::tr(label);
    if (width <= 0.0f) width = ImGui::GetContentRegionAvail().x;
    // Selected is what the cursor was when the button was reached: a mouse that takes the
    // cursor here shows and confirms from the next frame.
    const std::int32_t selectedIndex = menus.menuIndex;

    char id[24];
    std::snprintf(id, sizeof id, "##mb%d", index);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, kMenuButtonHeight));
    const bool held = ImGui::IsItemActive();
    const ImVec2 max(min.x + width, min.y + kMenuButtonHeight);

    // Only a moving mouse takes the cursor; one resting over a button leaves it to the keys.
    const ImVec2 delta = ImGui::GetIO().MouseDelta;
    if (ImGui::IsItemHovered() && (delta.x != 0.0f || delta.y != 0.0f) && menus.menuIndex != index) {
        menus.menuIndex = index;
        playSfx(engine::SfxId::UiMove, 0.4f, 1.0f);
    }

    const bool selected = index == selectedIndex;
    const int state = !enabled ? 3 : held ? 2 : selected ? 1 : 0;
    ImDrawList* list = ImGui::GetWindowDrawList();

    if (gpu.uiAtlases.buttonSkinUsable()) {
        gpu.uiAtlases.drawButton(list, min, max, state, 1.0f);
    } else if (selected) {
        list->AddRectFilled(min, max, IM_COL32(64, 49, 76, 240), 6.0f);
        list->AddRect(min, max, IM_COL32(185, 152, 85, 255), 6.0f, 0, 2.0f);
    } else {
        list->AddRectFilled(min, max, IM_COL32(41, 32, 53, 225), 6.0f);
        list->AddRect(min, max, IM_COL32(102, 84, 119, 230), 6.0f, 0, 1.0f);
    }

    // A disabled entry under the cursor keeps its grey skin, but the cursor must still show: the
    // selected outline goes round it and its marker is drawn dimmed below.
    if (selected && !enabled) list->AddRect(min, max, IM_COL32(185, 152, 85, 255), 6.0f, 0, 2.0f);

    const float textHeight = ImGui::CalcTextSize(text).y;
    const ImVec2 at(min.x + 26.0f, min.y + (kMenuButtonHeight - textHeight) / 2.0f + (held ? 1.0f : 0.0f));
    list->AddText(ImVec2(at.x + 1.0f, at.y + 1.5f), IM_COL32(0, 0, 0, 160), text);
    const ImU32 labelColour = !enabled   ? IM_COL32(128, 120, 132, 255)
                              : selected ? IM_COL32(240, 208, 140, 255)
                                         : IM_COL32(222, 214, 228, 255);
    list->AddText(at, labelColour, text);

    if (selected) {
        const ImVec2 c(min.x + 14.0f, min.y + 25.0f);
        const float r = 4.5f;
        list->AddQuadFilled(ImVec2(c.x, c.y - r), ImVec2(c.x + r, c.y), ImVec2(c.x, c.y + r), ImVec2(c.x - r, c.y),
                            enabled ? IM_COL32(228, 203, 145, 255) : IM_COL32(150, 140, 160, 255));
    }

    const bool activated = clicked || (nav.confirm && selected);
    if (!activated) return false;
    // The press is the button's: what the frame draws after it (the chat, the run behind a
    // screen that closes) does not act on it as well.
    commandLatch.takePresses();
    if (enabled) {
        playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
        return true;
    }
    playSfx(engine::SfxId::Trap, 0.4f, 1.0f);  // the refusal
    return false;
}

}  // namespace game
