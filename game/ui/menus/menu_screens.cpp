// The screen dispatcher: the menu screen on show is drawn with this frame's navigation.
#include "game/ui/menus/menu_screens.h"

#include <imgui.h>

#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"

namespace game {

void Game::drawScreen() {
    // The body font stays pushed for the screen.
    const bool bodyPushed = pushInterfaceFont(gpu.fontBody);
    // The invitation popup first, at the top right: the screens' own panels there (the title's
    // right column) keep clear of where it stands. Its navigation is read after it: a press its
    // buttons took is not the screen's.
    invitationPopup(*this, ImGui::GetIO().DisplaySize.x - 24.0f, 24.0f);
    MenuNav nav;
    menuInputBits(nav);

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

    if (bodyPushed) ImGui::PopFont();
}

}  // namespace game
