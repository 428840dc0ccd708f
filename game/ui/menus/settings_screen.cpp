// The settings screen: the list of four sections and, in a section, its rows in a scrolling area
// sized to the display, the help of the selected row and the way back. Every change applies at
// once; leaving a section or the screen writes the progress file.
#include <algorithm>
#include <cstring>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/settings_rows.h"
#include "game/ui/menus/settings_rules.h"

namespace game {
namespace {

// Draws the settings screen once per frame, as an overlay or as the title's panel, and carries out
// its navigation. settingsSection decides what is shown: -1 is the section list, 0 to 3 index
// these tables and pick the rows. drawSettingsScreen clamps that value, opens the window and hands
// over to drawSectionList or drawSection. drawSection builds a fresh SettingsRows, lets the
// section's rows fill in the help text and the changed flag, and then applies the settings once.
// Both ways back go through leaveSettingsPage.
constexpr const char* kSectionTitles[kSettingsSectionCount] = {"DŹWIĘK", "GRAFIKA", "STEROWANIE", "OGÓLNE"};
constexpr const char* kSectionNames[kSettingsSectionCount] = {"Dźwięk", "Grafika", "Sterowanie", "Ogólne"};
constexpr const char* kSectionDescriptions[kSettingsSectionCount] = {
    "Głośność ogólna, muzyka i efekty dźwiękowe.",
    "Jakość obrazu, pełny ekran i wydajność.",
    "Czułość myszy i przyciski: klawiatura, pad, dotyk.",
    "Język, drżenie ekranu, liczby obrażeń.",
};

// Leaving a section or the screen: the settings are written and the developer fields cleared.
void leaveSettingsPage(Game& game) {
    game.progress.save();
    std::memset(game.menus.devCodeInput, 0, sizeof game.menus.devCodeInput);
    game.menus.devMessage.clear();
    // The section is forgotten here, so a caller that still needs its number must copy it first,
    // as drawSection does.
    game.menus.settingsSection = -1;
}

// Over a run the overlay stands below the HUD's top bar (the clock and the teleporter stay in
// sight) and reaches down to the screen's foot; elsewhere it is centred in 92 % of the height.
float overlayTop(const Game& game) {
    const float H = ImGui::GetIO().DisplaySize.y;
    const UiRect& topBar = game.frameState.hudRects.topBar;
    return topBar.empty() ? 0.04f * H : topBar.y1 + 8.0f;
}
float overlayHeight(const Game& game) {
    const float H = ImGui::GetIO().DisplaySize.y;
    // On a display 1000 high without a top bar, the top is 40 and the height min(920, 952) = 920.
    // With a bar ending at 90, the top is 98 and the height min(920, 894) = 894, which leaves 8 px
    // at the foot.
    return std::min(0.92f * H, H - 8.0f - overlayTop(game));
}

void openSection(Game& game, int section) {
    game.menus.settingsSection = section;
    game.menus.menuIndex = 0;
    game.menus.settingsScrollToCursor = true;
    if (section == 2) game.menus.controlsPage = game.gameplayActive() ? 2 : 0;
}

void drawSectionList(Game& game, const MenuNav& nav) {
    // One more than the sections, for Back, whose index is kSettingsSectionCount.
    game.menuCursor(nav, kSettingsSectionCount + 1);
    ImGui::TextColored(menuHintColour, "%s", engine::tr("Wybierz sekcję"));
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    for (int k = 0; k < kSettingsSectionCount; ++k) {
        // Read before the button, because openSection resets menuIndex to 0. That reset also means
        // the entries after an opened one are not selected, so one press of right opens one
        // section.
        const bool onIt = game.menus.menuIndex == k;
        if (game.menuButton(kSectionNames[k], k, nav, 540.0f, true)) {
            openSection(game, k);
        } else if (onIt && nav.right) {
            openSection(game, k);
            game.playSfx(engine::SfxId::UiSelect, 0.6f, 1.0f);
        }
        ImGui::TextColored(onIt ? menuTextColour : menuHintColour, "  %s", engine::tr(kSectionDescriptions[k]));
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
    }
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    if (game.menuButton("Wstecz", kSettingsSectionCount, nav, 540.0f, true) || nav.back) {
        leaveSettingsPage(game);
        if (game.menus.settingsOverlay) {
            game.menus.settingsOverlay = false;
            game.menus.menuIndex = 1;  // the pause menu's settings entry
        } else {
            game.screen = Screen::Title;
            game.menus.menuIndex = 5;  // the title's "Ustawienia"
        }
    }
}

void drawSection(Game& game, const MenuNav& frameNav) {
    const int section = game.menus.settingsSection;
    // n counts Back as well: the rows are 0 to n - 2 and Back is n - 1.
    const int n = settingsEntryCount(section, game.menus.devUnlocked);

    // Typing into a text field never moves the cursor or leaves the screen.
    SettingsRows rows{game, frameNav};
    // The cursor, the rows and Back below must all use this copy, not frameNav, or keys meant for
    // the text would act on the menu.
    if (ImGui::GetIO().WantTextInput) rows.nav = MenuNav{};
    game.menuCursor(rows.nav, n);

    ImGui::TextColored(menuHintColour, "%s", engine::tr("Strzałki w lewo / prawo zmieniają wartość"));
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    const float available =
        game.menus.settingsOverlay ? overlayHeight(game) - 280.0f : ImGui::GetContentRegionAvail().y - 125.0f;
    const float extraLines = section == 2 ? 16.5f : 0.0f;
    float pitch = ImGui::GetFrameHeightWithSpacing() + 14.0f;
    // Back stands below the scrolling area, so only n - 1 rows count. Section 2 also needs room
    // for its list of bindings.
    float needed = static_cast<float>(n - 1) * pitch + extraLines * ImGui::GetTextLineHeightWithSpacing() + 8.0f;
    const bool compact = available < needed;
    if (compact) {
        // The tighter style must be pushed before the pitch is measured again, since the frame
        // height is computed from it. It stays in force until the rows are drawn.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 3.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 3.0f));
        pitch = ImGui::GetFrameHeightWithSpacing() + 11.0f;
        needed = static_cast<float>(n - 1) * pitch + extraLines * ImGui::GetTextLineHeightWithSpacing() + 8.0f;
    }
    // No taller than the rows need, but at least three rows high. With pitch 40 and 648 needed,
    // 400 available gives 400, while 60 available gives 120.
    const float height = std::max(std::min(available, needed), 3.0f * pitch);
    // NoNav keeps ImGui's own keyboard navigation out of the rows, so menuIndex stays the one
    // cursor. EndChild has to follow whatever BeginChild returns.
    ImGui::BeginChild("##rows", ImVec2(560.0f, height), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoNav);
    // The row frames reach 8 px left of and 4 px above their rows.
    ImGui::Indent(8.0f);
    // An empty item still adds one item spacing, which moves the first row's frame down from the
    // clipped top edge.
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
    rows.pitch = pitch;
    // Selecting by mouse does not scroll, as that would pull the rows away under the pointer.
    rows.scrollRequest = rows.nav.up || rows.nav.down || game.menus.settingsScrollToCursor;
    // Cleared before the rows run: submitDevCode may set it during them, and that request has to
    // last until the next frame.
    game.menus.settingsScrollToCursor = false;
    switch (section) {
        case 0: soundSettingsRows(rows); break;
        case 1: graphicsSettingsRows(rows); break;
        case 2: controlsSettingsRows(rows); break;
        default: generalSettingsRows(rows); break;
    }
    ImGui::Unindent(8.0f);
    ImGui::EndChild();
    if (compact) ImGui::PopStyleVar(2);

    bool testSound = false;
    if (rows.changed) {
        game.applySettings();
        // Row 2 is the effects volume. The sample plays after applySettings, so it is played with
        // the new setting.
        if (section == 0 && game.menus.menuIndex == 2) {
            game.playSfx(engine::SfxId::Gem, 0.8f, 1.0f);
            testSound = true;
        }
    }
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // The developer rows start at 6. Back is row 7 while the code is locked and 8 afterwards, so
    // it is excluded by n - 1 and not by a fixed number.
    const bool onDevRows = section == 3 && game.menus.menuIndex >= 6 && game.menus.menuIndex != n - 1;
    if (!testSound && onDevRows && !game.menus.devMessage.empty()) {
        // devMessage holds text already translated, so it is compared with the translated form.
        const bool refused = game.menus.devMessage == engine::tr("Zły kod");
        ImGui::TextColored(refused ? menuErrorColour : menuInfoColour, "%s", game.menus.devMessage.c_str());
    } else {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 540.0f);
        ImGui::TextColored(menuHintColour, "%s", rows.help != nullptr ? engine::tr(rows.help) : "");
        ImGui::PopTextWrapPos();
    }

    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    if (game.menuButton("Wstecz", n - 1, rows.nav, 540.0f, true) || rows.nav.back) {
        leaveSettingsPage(game);
        game.menus.menuIndex = section;  // the list opens on the section just left
    }
}

}  // namespace

void drawSettingsScreen(Game& game, const MenuNav& nav) {
    // The value indexes kSectionTitles below, so it must stay within -1 to 3.
    game.menus.settingsSection = std::clamp(game.menus.settingsSection, -1, kSettingsSectionCount - 1);
    const ImVec2 display = ImGui::GetIO().DisplaySize;

    bool open;
    if (game.menus.settingsOverlay) {
        ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), display, IM_COL32(5, 4, 10, 170));
        // The pivot (0.5, 0) centres the window across the display and pins its top edge.
        ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, overlayTop(game)), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
        // A height of 0 leaves that axis to the auto-resize flag, while the width stays 600.
        ImGui::SetNextWindowSize(ImVec2(600.0f, 0.0f), ImGuiCond_Always);
        // Room inside the frame for its corner pieces.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24.0f, 22.0f));
        open = ImGui::Begin("##settings", nullptr, kOverlayWindowFlags | ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::PopStyleVar();
        if (open) game.gpu.uiAtlases.drawWindowFrame(34.0f);
    } else {
        menuPanel(620.0f);
        ImGui::SetNextWindowPos(ImVec2(60.0f, display.y * 0.06f), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(600.0f, display.y * 0.9f), ImGuiCond_Always);
        open = ImGui::Begin("##settings", nullptr, kMenuWindowFlags);
    }
    if (open) {
        if (game.menus.settingsSection >= 0) ImGui::TextColored(menuHintColour, "%s", engine::tr("Ustawienia"));
        const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading);
        ImGui::TextColored(
            menuTitleColour, "%s",
            engine::tr(game.menus.settingsSection < 0 ? "USTAWIENIA" : kSectionTitles[game.menus.settingsSection]));
        // Popped only if the push succeeded; otherwise the font stack would be out of balance.
        if (headingPushed) ImGui::PopFont();
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        drawTitleDivider(ImGui::GetWindowDrawList(), ImVec2(cursor.x + 200.0f, cursor.y + 2.0f), 400.0f, 0.8f);
        ImGui::Dummy(ImVec2(0.0f, 6.0f));

        // A section chosen in the list is drawn from the next frame, as this branch is already
        // taken.
        if (game.menus.settingsSection < 0)
            drawSectionList(game, nav);
        else
            drawSection(game, nav);
    }
    // ImGui needs End after each Begin, even when Begin returned false.
    ImGui::End();
}

}  // namespace game
