// The character look editor: a full-screen page that dresses the hero class chosen in the menu
// while the hero stands on the right, with tabs of presets, head parts, colours and sliders.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/gfx/look_tables.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/hero_state.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/records/look_sanitize.h"
#include "game/ui/menus/look_editor_rows.h"
#include "game/ui/menus/look_rules.h"
#include "game/ui/menus/look_widgets.h"
#include "game/ui/menus/menus_helpers.h"

namespace game {
namespace {

// Turning and zooming the hero with the mouse right of the editor's column and with the
// look stick; the camera springs the turn back each frame, so a drag holds it only while on.
void lookPreviewControl(Game& game) {
    const ImGuiIO& io = ImGui::GetIO();
    // The colour wheel opens at x 592, so while a slot is being picked the hero's mouse area
    // starts at 960 instead of 600; otherwise scrolling or dragging over the picker would also
    // move the hero.
    const float edge = game.menus.lookPickerSlot >= 0 ? 960.0f : 600.0f;
    if (io.MousePos.x > edge && io.MouseWheel != 0.0f)
        game.frameState.lookFaceZoom = std::clamp(game.frameState.lookFaceZoom + 0.15f * io.MouseWheel, 0.0f, 1.0f);
    // What counts is where the button went down, not where the mouse is now: a drag begun on a
    // slider does not turn the hero when it strays right, and one begun on the hero goes on over
    // the column.
    if (ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2.0f) && io.MouseClickedPos[0].x > edge)
        game.frameState.lookOrbitYaw -= 0.01f * io.MouseDelta.x;
    game.frameState.lookOrbitYaw += 1.5f * game.commandLatch.input.lookYaw;
    game.frameState.lookFaceZoom = std::clamp(game.frameState.lookFaceZoom - 0.03f * game.commandLatch.input.lookPitch, 0.0f, 1.0f);
    // Tabs 1 to 4 edit the head, hair, beard and face. drawLookEditor calls this before it steps
    // the navigation, so the flag follows a tab change one frame later.
    game.frameState.lookHeadPart = game.menus.lookTab >= 1 && game.menus.lookTab <= 4 ? 1 : 0;

    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const char* hint = engine::tr("Kółko myszy: zbliżenie, przeciągnij: obrót");
    const ImVec2 size = ImGui::CalcTextSize(hint);
    // Centres the hint between x 600 and the right screen edge: on a 1920 wide display a 300 wide
    // text starts at (600 + 1920 - 300) / 2 = 1110.
    const float x = (600.0f + io.DisplaySize.x - size.x) / 2.0f;
    list->AddRectFilled(ImVec2(x - 12.0f, 22.0f - 6.0f), ImVec2(x + size.x + 12.0f, 22.0f + size.y + 6.0f),
                        IM_COL32(20, 16, 28, 170), 6.0f);
    list->AddText(ImVec2(x, 22.0f), IM_COL32(222, 214, 228, 230), hint);
}

// Previous / next tab keys (Q / E, the shoulders) while nothing takes text and no picker is open.
int lookTabKeys(const Game& game) {
    if (ImGui::GetIO().WantTextInput || game.menus.lookPickerSlot >= 0) return 0;
    int step = 0;
    // The false turns key repeat off, so a held key moves one tab. Both directions pressed in the
    // same frame cancel to 0.
    if (ImGui::IsKeyPressed(ImGuiKey_Q, false) || ImGui::IsKeyPressed(ImGuiKey_GamepadL1, false)) --step;
    if (ImGui::IsKeyPressed(ImGuiKey_E, false) || ImGui::IsKeyPressed(ImGuiKey_GamepadR1, false)) ++step;
    return step;
}

// Pushes its row first, so the tab bar is row 0 of the navigation and the body's rows count from
// 1; it has to run before lookBody. A click is only noted during the loop and applied after it, so
// that every tab of this frame is drawn against the same current tab.
void lookTabBar(Game& game) {
    game.menus.lookRowsBuilt.push_back(kLookTabCount);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    int chosen = game.menus.lookTab;
    for (int j = 0; j < kLookTabCount; ++j) {
        const ImVec2 min(origin.x + 500.0f / 7.0f * float(j), origin.y);
        const ImVec2 max(min.x + 68.42857f, min.y + 34.0f);
        ImGui::SetCursorScreenPos(min);
        char id[16];
        std::snprintf(id, sizeof id, "##tab%d", j);
        if (ImGui::InvisibleButton(id, ImVec2(68.42857f, 34.0f))) chosen = j;
        const bool hovered = ImGui::IsItemHovered();
        const bool current = j == game.menus.lookTab;
        const bool under = game.menus.lookNavRow == 0 && game.menus.lookNavColumn == j;
        if (current) {
            list->AddRectFilled(min, max, lookcolour::kTabSelected, 5.0f, ImDrawFlags_RoundCornersTop);
            list->AddRectFilled(ImVec2(min.x + 4.0f, max.y - 4.0f), ImVec2(max.x - 4.0f, max.y - 1.0f),
                                lookcolour::kSelectedOutline);
        } else {
            list->AddRectFilled(min, max, (hovered || under) ? lookcolour::kItemHot : lookcolour::kItem, 5.0f,
                                ImDrawFlags_RoundCornersTop);
        }
        if (under) list->AddRect(min, max, lookcolour::kCursor, 5.0f, ImDrawFlags_RoundCornersTop, 2.0f);
        // A name wider than its tab (some translations are) is drawn smaller to stay inside it.
        const char* name = engine::tr(kLookTabNames[j]);
        const ImVec2 natural = ImGui::CalcTextSize(name);
        const float fontSize = lookTabLabelSize(ImGui::GetFontSize(), natural.x, 68.42857f);
        const float scale = fontSize / ImGui::GetFontSize();
        const ImVec2 size(natural.x * scale, natural.y * scale);
        list->AddText(ImGui::GetFont(), fontSize,
                      ImVec2(min.x + (68.42857f - size.x) / 2.0f, min.y + (34.0f - size.y) / 2.0f),
                      current ? lookcolour::kSelectedText : lookcolour::kTabText, name);
    }
    // lookBody runs after this and already draws the clicked tab. The cursor goes through
    // lookNavForTab because its old row and column may not exist there.
    if (chosen != game.menus.lookTab) {
        const LookNavState s = lookNavForTab({game.menus.lookTab, game.menus.lookNavRow, game.menus.lookNavColumn}, chosen);
        game.menus.lookTab = s.tab;
        game.menus.lookNavRow = s.row;
        game.menus.lookNavColumn = s.column;
        game.menus.lookPickerSlot = -1;
        game.playSfx(engine::SfxId::UiMove, 0.7f, 1.0f);
    }
    // Coming up from the body the cursor still has the column it had below, for example 1 while
    // tab 3 is shown. On the tab bar the column has to equal the tab, so it is set here.
    if (game.menus.lookNavRow == 0) game.menus.lookNavColumn = game.menus.lookTab;
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + 34.0f + 10.0f));
}

// Draws the nine presets as three rows of three tiles; three widths of 162.67 and two gaps of 6
// fill the 500 pixel column. A picked preset goes into the draft and sets lookChanged, which makes
// drawLookEditor store and save it in the same frame.
void lookPresetTiles(Game& game) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 500.0f);
    ImGui::TextColored(menuHintColour, "%s",
                       engine::tr("Gotowe zestawy kolorów. Każdą część możesz potem zmienić w zakładce Kolory."));
    ImGui::PopTextWrapPos();
    const int matching = matchingLookPreset(game.menus.lookDraft);
    constexpr float kWidth = 162.66667f;
    constexpr float kHeight = 74.0f;
    for (int i = 0; i < kLookPresetCount; ++i) {
        if (i % 3 == 0)
            beginLookRow(game);
        else
            ImGui::SameLine(0.0f, 6.0f);
        const bool under = addLookItem(game);
        // Read before lookTile, which lays out an item and so moves the layout cursor; the
        // swatches below are placed from this corner.
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const bool picked = lookTile(game, engine::tr(kLookPresets[i].name), nullptr, matching == i, under, kWidth,
                                     kHeight, game.menus.lookNav);
        // The preset is applied to a copy, so showing its colours leaves the draft alone until the
        // tile is picked.
        Look preview = game.menus.lookDraft;
        applyLookPreset(preview, i);
        // Shows outfit, armour and leather in that order; the weapon colour has no swatch although
        // the preset sets it. The three start 40 and 12 pixels left and 16 right of the tile's
        // middle.
        constexpr int kShownSlots[3] = {0, 2, 1};
        for (int k = 0; k < 3; ++k) {
            const int slot = kShownSlots[k];
            const float x = min.x + kWidth / 2.0f - 40.0f + 28.0f * float(k);
            drawLookSwatch(ImVec2(x, min.y + 8.0f), ImVec2(x + 22.0f, min.y + 28.0f),
                           engine::lookChoiceColour(slot, preview.colour[slot], preview.custom[slot]),
                           preview.colour[slot] == 0);
        }
        if (picked) {
            applyLookPreset(game.menus.lookDraft, i);
            game.menus.lookChanged = true;
        }
    }
}

// Draws the rows of the current tab. The order of the calls is also the order of the navigation
// rows, since each helper adds its rows to lookRowsBuilt as it draws. The window flags keep
// ImGui's own navigation out, as the editor moves its cursor itself.
void lookBody(Game& game, float displayHeight) {
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNavInputs |
                                        ImGuiWindowFlags_NoNavFocus;
    if (ImGui::BeginChild("##lookbody", ImVec2(504.0f, 0.95f * displayHeight - 170.0f), ImGuiChildFlags_None, kFlags)) {
        switch (game.menus.lookTab) {
            case 0: lookPresetTiles(game); break;
            case 1: lookPartTiles(game, engine::kLookRowHeadwear, 4, 96.0f); break;
            case 2:
                lookPartTiles(game, engine::kLookRowHair, 4, 96.0f);
                ImGui::Dummy(ImVec2(0.0f, 4.0f));
                // The hair and beard tabs both show colour slot 3, so a change on one is seen on
                // the other.
                lookColourRow(game, 3);
                break;
            case 3:
                lookPartTiles(game, engine::kLookRowBeard, 3, 96.0f);
                ImGui::Dummy(ImVec2(0.0f, 4.0f));
                lookColourRow(game, 3);
                break;
            case 4:
                lookColourRow(game, 4);
                ImGui::TextColored(menuHintColour, "%s", engine::tr("Więcej twarzy już wkrótce."));
                break;
            case 5:
                // The sliders must be the first rows below the tab bar, one row each: stepLookNav
                // takes row - 1 as the slider's index. Anything put in a row above them would
                // shift left and right onto the wrong slider.
                for (int j = 0; j < engine::kLookSliderCount; ++j) lookSliderRow(game, j);
                break;
            default:
                // Hair (3) and skin (4) are left out here because the head part tabs hold them.
                for (int slot : {0, 1, 2, 5}) lookColourRow(game, slot);
                break;
        }
    }
    ImGui::EndChild();
}

}  // namespace

bool drawLookEditor(Game& game, const MenuNav& nav) {
    const int heroClass = std::clamp(int(game.menus.menuHeroClass[0]), 0, engine::kLookClassCount - 1);
    game.menus.lookDraft = game.heroLook(heroClass);
    game.menus.lookChanged = false;
    // lookBottomButton counts its calls here and opens its navigation row on call 0; without the
    // reset the buttons would join the last row of the body.
    game.menus.lookBottomCalls = 0;
    game.menus.lookPickerAnchorY = 0.0f;
    game.menus.lookRowsBuilt.clear();
    const ImVec2 display = ImGui::GetIO().DisplaySize;

    // 1. The backdrop behind the column.
    ImDrawList* background = ImGui::GetBackgroundDrawList();
    background->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(580.0f, display.y), lookcolour::kPanel);
    // The panel colour with its alpha removed, so the strip from 580 to 840 fades out without
    // shifting towards another colour.
    const ImU32 clear = lookcolour::kPanel & ~IM_COL32_A_MASK;
    background->AddRectFilledMultiColor(ImVec2(580.0f, 0.0f), ImVec2(840.0f, display.y), lookcolour::kPanel, clear,
                                        clear, lookcolour::kPanel);

    // 2. The hero view.
    lookPreviewControl(game);

    // 3. Navigation; nothing but back reaches the editor while a picker is open.
    game.menus.lookNav = game.menus.lookPickerSlot >= 0 ? MenuNav{} : nav;
    // This frame's rows are not built yet, so the cursor steps over the ones recorded at the end
    // of the last frame.
    const LookNavStep step =
        stepLookNav({game.menus.lookTab, game.menus.lookNavRow, game.menus.lookNavColumn}, game.menus.lookNav,
                    lookTabKeys(game), std::vector<int>(game.menus.lookNavRows.begin(), game.menus.lookNavRows.end()));
    if (step.rowMoved) game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
    if (step.columnMoved) game.playSfx(engine::SfxId::UiMove, 0.5f, 1.0f);
    if (step.tabChanged) {
        game.menus.lookPickerSlot = -1;
        game.playSfx(engine::SfxId::UiMove, 0.7f, 1.0f);
    }
    if (step.slider >= 0) {
        // At the end of the range the clamp gives back the old value, so pressing right at 10
        // changes nothing and causes no save.
        const int v = std::clamp(game.menus.lookDraft.slider[step.slider] + step.sliderDelta, -10, 10);
        if (v != game.menus.lookDraft.slider[step.slider]) {
            game.menus.lookDraft.slider[step.slider] = static_cast<std::int8_t>(v);
            game.menus.lookChanged = true;
        }
    }
    // Stored before anything is drawn, so the tab bar and the body already show the new tab and
    // cursor.
    game.menus.lookTab = step.state.tab;
    game.menus.lookNavRow = step.state.row;
    game.menus.lookNavColumn = step.state.column;

    // 4. The column window.
    ImGui::SetNextWindowPos(ImVec2(60.0f, 0.04f * display.y));
    ImGui::SetNextWindowSize(ImVec2(520.0f, 0.95f * display.y));
    // The buttons only set these flags; the actions wait until the window has ended and its rows
    // are recorded.
    bool closing = false;
    bool random = false;
    bool original = false;
    if (ImGui::Begin("##looked", nullptr, kMenuWindowFlags)) {
        const bool pushed = pushInterfaceFont(game.gpu.fontHeading);
        ImGui::TextColored(menuTitleColour, "%s", engine::tr("WYGLĄD POSTACI"));
        if (pushed) ImGui::PopFont();
        ImGui::SameLine();
        ImGui::TextColored(menuHintColour, "  %s", engine::tr(heroClassInfo(std::uint8_t(heroClass)).name));

        // 5. and 6. The tab bar and the tab's body.
        lookTabBar(game);
        lookBody(game, display.y);

        // 7. The bottom row.
        ImGui::SetCursorPosY(std::max(0.95f * display.y - 64.0f, ImGui::GetCursorPosY()));
        random = lookBottomButton(game, engine::tr("Losuj"));
        ImGui::SameLine(0.0f, 8.0f);
        original = lookBottomButton(game, engine::tr("Oryginał"));
        ImGui::SameLine(0.0f, 8.0f);
        closing = lookBottomButton(game, engine::tr("Gotowe"));
    }
    ImGui::End();
    // 8. The rows of this frame steer the navigation of the next.
    game.menus.lookNavRows = game.menus.lookRowsBuilt;

    if (random) {
        game.menus.lookDraft = randomLook(game.menus.lookDraft, static_cast<std::uint32_t>(SDL_GetTicks()));
        game.menus.lookPickerSlot = -1;
        game.menus.lookChanged = true;
    }
    if (original) {
        game.menus.lookDraft = sanitizeHeroLook(Look{});
        game.menus.lookPickerSlot = -1;
        game.menus.lookChanged = true;
    }
    // Reads nav itself, since lookNav is empty while a picker is open. The first press of back
    // therefore closes the picker and the next one the editor.
    if (nav.back && !closing) {
        if (game.menus.lookPickerSlot >= 0) {
            // Closing the picker keeps the colour picked on it: it is saved now, not left for a
            // later save that may never come.
            game.menus.lookPickerSlot = -1;
            game.menus.lookChanged = true;
        } else {
            closing = true;
        }
    }

    // 9. The colour wheel of the open slot.
    const bool pickerWasOpen = game.menus.lookPickerSlot >= 0;
    if (game.menus.lookPickerSlot >= 0 && !closing) {
        const int slot = game.menus.lookPickerSlot;
        bool open = true;
        // Opening the wheel does not yet choose the custom colour; the slot switches to it when
        // the wheel reports a change. The record is updated at once because the next frame reloads
        // the draft, and the file is not written for each step of a drag.
        if (lookColourPicker(game, engine::tr(engine::kLookChannels[slot].name), game.menus.lookDraft.custom[slot],
                             open, 592.0f, game.menus.lookPickerAnchorY)) {
            game.menus.lookDraft.colour[slot] = engine::kLookCustomColour;
            game.progress.looks[heroClass] = sanitizeHeroLook(game.menus.lookDraft);
        }
        if (!open) {
            game.menus.lookPickerSlot = -1;
            game.menus.lookChanged = true;
        }
    }

    // 10. and 11. Every change reaches the file; closing with a picker open counts as one.
    if (game.menus.lookChanged || (closing && pickerWasOpen)) {
        game.progress.looks[heroClass] = sanitizeHeroLook(game.menus.lookDraft);
        game.progress.save();
    }
    if (!closing) return false;
    // A slot left open here would bring the picker up again, and block the navigation, at the next
    // opening.
    game.menus.lookPickerSlot = -1;
    game.menus.lookEditorOpen = false;
    game.menus.menuIndex = 1;
    return true;
}

}  // namespace game
