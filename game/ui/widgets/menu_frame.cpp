// The screen dispatcher, the dark panels behind menu columns and the font pushes.
#include "game/ui/widgets/menu_frame.h"
#include "game/ui/menus/menu_screens.h"

#include "game/core/game.h"

namespace game {

// Reads the menu input once and hands the same nav to whichever screen is current. A new screen
// needs its own case here, or it falls to the default and draws nothing itself.
void Game::drawScreen() {
    MenuNav nav;
    menuInputBits(nav);
    // The body font stays pushed for the screen and the invitation popup.
    const bool bodyPushed = pushInterfaceFont(gpu.fontBody);

    // Screens whose pages are not in the game yet show their heading and a way back, to the
    // entry that leads to them.
    switch (screen) {
        case Screen::Title: drawTitleScreen(*this, nav); break;
        case Screen::HeroSelect: drawHeroScreen(*this, nav); break;
        case Screen::Talents: drawTalentsScreen(*this, nav); break;
        case Screen::Pets: drawPetsScreen(*this, nav); break;
        case Screen::Settings: drawSettingsScreen(*this, nav); break;
        case Screen::LanGame: lanScreen(*this, nav); break;
        case Screen::Lobby: lobbyScreen(*this, nav); break;
        case Screen::Changelog: drawChangelog(*this, nav); break;
        case Screen::Friends: friendsScreen(*this, nav); break;
        case Screen::MultiplayerHub: drawMultiplayerHub(*this, nav); break;
        case Screen::ServerList: drawServerList(*this, nav); break;
        case Screen::NewServer: drawNewServerScreen(*this, nav); break;
        case Screen::Replays: drawReplaysScreen(*this, nav); break;
        default: break;
    }
    // Comes after the switch, so it runs on every screen, including those that fall to the
    // default.
    invitationPopup(*this);

    // Popping without a matching push would unbalance ImGui's font stack.
    if (bodyPushed) ImGui::PopFont();
}

// Draws on the background list, which ImGui renders behind all windows, so it can be called before
// or after the menu's own window.
void menuPanel(float width) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const float height = ImGui::GetIO().DisplaySize.y;
    const ImU32 dark = IM_COL32(8, 6, 14, 215);
    // The same colour at zero opacity, so the blend changes only the opacity and not the tint.
    const ImU32 clear = IM_COL32(8, 6, 14, 0);
    list->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(width, height), dark);
    // The corners run clockwise from the top left, so the left edge is dark and the right one
    // clear. With width 520 the fade ends at 780.
    list->AddRectFilledMultiColor(ImVec2(width, 0.0f), ImVec2(width + 260.0f, height), dark, clear, clear, dark);
}

// Returns what ImGui::Begin returns; the caller must call ImGui::End even when it is false.
bool beginSidePanel(const char* id, float width) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImU32 dark = IM_COL32(8, 6, 14, 220);
    const ImU32 clear = IM_COL32(8, 6, 14, 0);
    list->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(width + 60.0f, display.y), dark);
    list->AddRectFilledMultiColor(ImVec2(width + 60.0f, 0.0f), ImVec2(width + 320.0f, display.y), dark, clear, clear,
                                  dark);
    // The window spans 60 to width + 60, where the solid backdrop ends, and 7% to 97% of the
    // display's height.
    ImGui::SetNextWindowPos(ImVec2(60.0f, display.y * 0.07f), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(width, display.y * 0.9f), ImGuiCond_Always);
    return ImGui::Begin(id, nullptr, kSidePanelFlags);
}

// The caller pops the font only when this returns true; a null font leaves the current one in use.
bool pushInterfaceFont(ImFont* font, float scale) {
    if (font == nullptr) return false;
    ImGui::PushFont(font, font->LegacySize * scale);
    return true;
}

}  // namespace game
