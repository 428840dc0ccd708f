// The look editors' widgets: swatches, the colour wheel window, tiles, option buttons, the
// option icon cache and the class detail's theme row.
#include "game/ui/menus/look_widgets.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/files/assets.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/records/look_sanitize.h"
#include "game/ui/menus/look_rules.h"
#include "game/ui/menus/menus_helpers.h"

namespace game {

// Draws the look editors' controls and reads their input in the same call. The tile and the option
// button take their place from the ImGui cursor and return this frame's click or key press,
// leaving the caller to act on it; the colour wheel opens its own window and edits the caller's
// bytes in place. The theme row combines an option button with swatches, then stores and saves the
// changed look itself. Option buttons share the cursor in menuIndex, which mouse movement over a
// button also moves, and icons come from a cache in game.gpu that fills on first request.
ImU32 lookShownColour(const glm::vec3& colour) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::min(colour.r * kLookShowFactor, 1.0f),
                                                 std::min(colour.g * kLookShowFactor, 1.0f),
                                                 std::min(colour.b * kLookShowFactor, 1.0f), 1.0f));
}

// Both arrows are placed from the right edge: the left one spans 44 to 36 units from it, the right
// one 22 to 14. lookOptionButton has its own click zone around the left arrow, so the two must
// move together.
void drawOptionArrows(ImDrawList* list, ImVec2 min, ImVec2 max, bool selected) {
    const float midY = (min.y + max.y) / 2.0f;
    const ImU32 arrow = selected ? lookcolour::kSelectedText : lookcolour::kArrowIdle;
    list->AddTriangleFilled(ImVec2(max.x - 44.0f, midY), ImVec2(max.x - 36.0f, midY - 6.0f),
                            ImVec2(max.x - 36.0f, midY + 6.0f), arrow);
    list->AddTriangleFilled(ImVec2(max.x - 14.0f, midY), ImVec2(max.x - 22.0f, midY + 6.0f),
                            ImVec2(max.x - 22.0f, midY - 6.0f), arrow);
}

void drawLookSwatch(ImVec2 from, ImVec2 to, const glm::vec3& colour, bool own) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    // With own set, the colour argument is ignored.
    if (own) {
        list->AddRectFilledMultiColor(from, to, IM_COL32(120, 40, 40, 255), IM_COL32(60, 110, 60, 255),
                                      IM_COL32(50, 60, 130, 255), IM_COL32(130, 110, 60, 255));
    } else {
        list->AddRectFilled(from, to, lookShownColour(colour), 3.0f);
    }
    list->AddRect(from, to, lookcolour::kSwatchBorder, 3.0f, 0, 1.0f);
}

void drawLookCustomSwatch(ImDrawList* list, ImVec2 from, ImVec2 to, const glm::vec3* custom) {
    list->AddRectFilledMultiColor(from, to, IM_COL32(220, 60, 60, 255), IM_COL32(230, 210, 60, 255),
                                  IM_COL32(60, 90, 220, 255), IM_COL32(60, 200, 90, 255));
    // The inset leaves a 7-unit rim of the four colours, so the swatch still reads as "any colour"
    // while a custom one is set. The plus comes last to stay on top of it.
    if (custom != nullptr)
        list->AddRectFilled(ImVec2(from.x + 7.0f, from.y + 7.0f), ImVec2(to.x - 7.0f, to.y - 7.0f),
                            lookShownColour(*custom), 3.0f);
    const ImVec2 c((from.x + to.x) / 2.0f, (from.y + to.y) / 2.0f);
    const ImU32 white = IM_COL32(255, 255, 255, 230);
    list->AddLine(ImVec2(c.x - 6.0f, c.y), ImVec2(c.x + 6.0f, c.y), white, 2.5f);
    list->AddLine(ImVec2(c.x, c.y - 6.0f), ImVec2(c.x, c.y + 6.0f), white, 2.5f);
}

bool lookColourPicker(Game& game, const char* title, std::uint8_t rgb[3], bool& open, float x, float anchorY) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // A fifth of the display width within limits: 1280 wide gives 256, 1920 gives 384 and so 320.
    const float b = std::clamp(0.2f * display.x, 240.0f, 320.0f);
    const float height = b + 66.0f;
    // Keeps the window 10 units inside the display. With a height of 386 on a 1080-high display
    // the lowest y is 684, so an anchor of 900 gives 860 and then 684. The inner max holds the
    // upper bound at 10 or more on a short display, because std::clamp needs its bounds in order.
    const float y = std::clamp(anchorY - 40.0f, 10.0f, std::max(display.y - height - 10.0f, 10.0f));
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(b, height));
    // Begin reads the padding, so it is pushed before the window opens. The 14 on each side is
    // where the b - 28 widths below come from.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14.0f, 12.0f));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
    bool changed = false;
    if (ImGui::Begin("##colorpick", nullptr, kFlags)) {
        game.gpu.uiAtlases.drawWindowFrame(34.0f);
        // The frame's corner ornaments reach into the margins; a title at the margin would sit
        // under the top-left one.
        ImGui::SetCursorPosX(lookPickerTitleX(b, ImGui::CalcTextSize(title).x, 14.0f));
        ImGui::TextColored(menuTitleColour, "%s", title);
        // The wheel works on the colour as shown, so what it picks is what the swatches show.
        float shown[3] = {lookWheelValue(rgb[0]), lookWheelValue(rgb[1]), lookWheelValue(rgb[2])};
        ImGui::SetNextItemWidth(b - 28.0f);
        constexpr ImGuiColorEditFlags kPick = ImGuiColorEditFlags_PickerHueWheel | ImGuiColorEditFlags_NoInputs |
                                              ImGuiColorEditFlags_NoLabel | ImGuiColorEditFlags_NoSidePreview;
        // The bytes are written back only when the wheel reports an edit, so merely showing the
        // picker never alters the stored colour through the conversion there and back.
        if (ImGui::ColorPicker3("##pick", shown, kPick)) {
            for (int i = 0; i < 3; ++i) rgb[i] = lookStoredFromWheel(shown[i]);
            changed = true;
        }
        if (ImGui::Button(engine::tr("Gotowe"), ImVec2(b - 28.0f, 30.0f))) {
            open = false;
            game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
        }
    }
    // ImGui wants End after every Begin, even one that returned false, so this stays outside the
    // if.
    ImGui::End();
    ImGui::PopStyleVar();
    return changed;
}

bool lookTile(Game& game, const char* label, const engine::Texture* icon, bool selected, bool underCursor, float width,
              float height, const MenuNav& nav) {
    char id[160];
    // The icon's address is part of the id, so tiles with the same label but different icons
    // remain separate items to ImGui.
    std::snprintf(id, sizeof id, "##tile%s%p", label, static_cast<const void*>(icon));
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, height));
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 max(min.x + width, min.y + height);
    ImDrawList* list = ImGui::GetWindowDrawList();

    // Selection outranks the highlight. Mouse hover and the menu cursor share one fill, but only
    // the cursor gets its own outline below.
    const ImU32 fill = selected                   ? lookcolour::kTileSelected
                       : (hovered || underCursor) ? lookcolour::kItemHot
                                                  : lookcolour::kItem;
    list->AddRectFilled(min, max, fill, 6.0f);
    const ImU32 textColour = selected ? lookcolour::kSelectedText : lookcolour::kText;
    const float wrap = width - 8.0f;
    const ImVec2 textSize = ImGui::CalcTextSize(label, nullptr, false, wrap);
    ImFont* font = ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    // An icon without a GL texture counts as no icon: the label is then centred in the tile
    // instead of sitting at the bottom.
    if (icon != nullptr && icon->id != 0) {
        const float side = lookTileIconSide(width, height, std::max(ImGui::GetTextLineHeight(), textSize.y));
        const ImVec2 at(min.x + (width - side) / 2.0f, min.y + 4.0f);
        list->AddImage(static_cast<ImTextureID>(icon->id), at, ImVec2(at.x + side, at.y + side));
        list->AddText(font, fontSize, ImVec2(min.x + (width - textSize.x) / 2.0f, max.y - 4.0f - textSize.y),
                      textColour, label, nullptr, wrap);
    } else {
        list->AddText(font, fontSize, ImVec2(min.x + (width - textSize.x) / 2.0f, min.y + (height - textSize.y) / 2.0f),
                      textColour, label, nullptr, wrap);
    }
    if (selected)
        list->AddRect(min, max, lookcolour::kSelectedOutline, 6.0f, 0, 2.0f);
    else if (underCursor)
        list->AddRect(min, max, lookcolour::kCursor, 6.0f, 0, 2.0f);
    else
        list->AddRect(min, max, lookcolour::kBorder, 6.0f, 0, 1.0f);

    // A click works on any tile, while confirm needs the menu cursor on it; hovering alone is not
    // enough.
    if (!clicked && !(underCursor && nav.confirm)) return false;
    game.playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);
    return true;
}

int lookOptionButton(Game& game, const char* label, int optionId, const MenuNav& nav, float width, float height,
                     bool arrows) {
    // Read before the hover check, so a button the mouse has just reached is highlighted from the
    // next frame, and a confirm in this frame still belongs to the old selection.
    const bool selected = game.menus.menuIndex == optionId;
    char id[24];
    // The id comes from optionId and not the label, so the button stays the same item when its
    // text changes, as the theme row's does.
    std::snprintf(id, sizeof id, "##opt%d", optionId);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, height));
    const ImVec2 max(min.x + width, min.y + height);
    const ImGuiIO& io = ImGui::GetIO();
    // Only a moving mouse takes the cursor. Otherwise a pointer resting on a button would pull the
    // selection back each time the keys or pad moved it away.
    if (ImGui::IsItemHovered() && (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f) &&
        game.menus.menuIndex != optionId) {
        game.menus.menuIndex = optionId;
        game.playSfx(engine::SfxId::UiMove, 0.4f, 1.0f);
    }

    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(min, max, selected ? IM_COL32(64, 49, 76, 235) : IM_COL32(32, 25, 42, 210), 5.0f);
    if (selected)
        list->AddRect(min, max, lookcolour::kCursor, 5.0f, 0, 2.0f);
    else
        list->AddRect(min, max, lookcolour::kBorder, 5.0f, 0, 1.0f);
    const ImU32 textColour = selected ? lookcolour::kSelectedText : lookcolour::kText;
    const float textHeight = ImGui::CalcTextSize(label).y;
    list->AddText(ImVec2(min.x + 14.0f, min.y + (height - textHeight) / 2.0f), textColour, label);

    if (!arrows) {
        if (!clicked && !(nav.confirm && selected)) return 0;
        game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
        return 1;
    }

    drawOptionArrows(list, min, max, selected);
    int step = 0;
    if (selected) {
        if (nav.right || nav.confirm)
            step = 1;
        else if (nav.left)
            step = -1;
    }
    if (clicked) {
        // The press position decides, as the button reports its click on release. With max.x at
        // 400, a press from 350 to 370 steps back; anywhere else on the button, label included,
        // steps forward. A click also overrides a key step from the same frame.
        const float x = io.MouseClickedPos[0].x;
        step = (x >= max.x - 50.0f && x <= max.x - 30.0f) ? -1 : 1;
    }
    if (step != 0) game.playSfx(engine::SfxId::UiMove, 0.7f, 1.0f);
    return step;
}

const engine::Texture* lookIcon(Game& game, const char* stem, int index) {
    char path[64];
    std::snprintf(path, sizeof path, "ui/look/%s_%d.png", stem, index);
    // A remembered miss returns null here, without touching the files again.
    for (const auto& [name, texture] : game.gpu.lookIcons)
        if (name == path) return texture.id != 0 ? &texture : nullptr;
    // Pointers handed out stay valid for the frame: the icons of every row fit the reserve.
    if (game.gpu.lookIcons.capacity() == 0) game.gpu.lookIcons.reserve(32);
    game.gpu.lookIcons.emplace_back(path, engine::Texture{});
    engine::Texture& texture = game.gpu.lookIcons.back().second;
    // A missing file stays remembered as an empty texture and is not looked up again; without a
    // GL context (headless) nothing is drawn, so nothing is uploaded either.
    if (SDL_GL_GetCurrentContext() != nullptr && engine::assetExists(path)) texture.load(path);
    return texture.id != 0 ? &texture : nullptr;
}

void drawLookThemeRow(Game& game, const MenuNav& nav, int optionId, int heroClass, float width) {
    // The clamped class indexes the saved looks below, so an out-of-range heroClass ends up on the
    // nearest valid class.
    const int c = std::clamp(heroClass, 0, engine::kLookClassCount - 1);
    Look look = game.heroLook(c);
    const int preset = matchingLookPreset(look);
    char label[160];
    std::snprintf(label, sizeof label, "%s:  %s", engine::tr("Motyw"),
                  preset >= 0 ? engine::tr(kLookPresets[preset].name) : engine::tr("Własny"));
    // Taken before the button, which advances the ImGui cursor; the swatches are placed from this
    // corner.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const int step = lookOptionButton(game, label, optionId, nav, width, 46.0f, true);

    const float right = min.x + width;
    constexpr int kShownSlots[3] = {0, 2, 1};
    for (int j = 0; j < 3; ++j) {
        const int slot = kShownSlots[j];
        // The swatches start 126, 100 and 74 units from the right edge. The last ends at 52, just
        // short of the back arrow's click zone at 50, so a click on a swatch steps forward.
        const float x = right - 74.0f - float(2 - j) * 26.0f;
        drawLookSwatch(ImVec2(x, min.y + 12.0f), ImVec2(x + 22.0f, min.y + 46.0f - 12.0f),
                       engine::lookChoiceColour(slot, look.colour[slot], look.custom[slot]), look.colour[slot] == 0);
    }
    // The look is written and saved only on a step. The label and swatches above were drawn from
    // the old look, so the new theme shows on the next frame.
    if (step == 0) return;
    applyLookPreset(look, cycleLookPreset(preset, step));
    game.progress.looks[c] = sanitizeHeroLook(look);
    game.progress.save();
}

}  // namespace game
