// The new-server screen: the game's name, who may join, and the request that opens it.
#include <cstdio>
#include <cstring>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/multiplayer_hub.h"
#include "game/ui/widgets/menu_frame.h"

namespace game {
namespace {}  // namespace

void Game::drawNewServerScreen(const MenuNav& frameNav) {
    beginSidePanel("##newserver", 600.0f);
    // Keys typed into the name field were the field's: no move, no confirm, no Back.
    const MenuNav nav = menus.newServerNameActive ? MenuNav{} : frameNav;
    menus.newServerNameActive = false;
    menuCursor(nav, menus.newServerEntries);
    int i = 0;

    const bool strong = pushInterfaceFont(gpu.fontStrong);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("ZAŁÓŻ SERWER"));
    if (strong) ImGui::PopFont();
    ImGui::TextColored(menuHintColour, "%s", engine::tr("Gra przez internet dla 2-4 graczy. Ty jesteś hostem."));
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    if (drawServerConnectionState(*this, nav, i, 580.0f)) {
        // Until the player types, an empty name is the default one.
        if (menus.newServerName[0] == '\0' && !menus.newServerNameEdited) {
            const std::string name = defaultServerName(online.profile.nick);
            std::snprintf(menus.newServerName, sizeof menus.newServerName, "%s", name.c_str());
        }
        ImGui::TextColored(menuHintColour, "%s", engine::tr("Nazwa serwera:"));
        ImGui::SetNextItemWidth(560.0f);
        if (ImGui::InputText("##sname", menus.newServerName, sizeof menus.newServerName))
            menus.newServerNameEdited = true;
        menus.newServerNameActive = ImGui::IsItemActive();
        ImGui::Dummy(ImVec2(0.0f, 6.0f));

        const bool friendsOnly = menus.newServerVisibility == 1;
        char label[128];
        std::snprintf(label, sizeof label, engine::tr("Kto może dołączyć:  < %s >"),
                      engine::tr(friendsOnly ? "Tylko znajomi" : "Wszyscy (publiczny)"));
        const bool selected = menus.menuIndex == i;
        if (menuButton(label, i, nav, 560.0f, true) || (selected && (nav.left || nav.right))) {
            menus.newServerVisibility = 1 - menus.newServerVisibility;
            playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
        }
        wrappedText(menuHintColour,
                    engine::tr(friendsOnly ? "Serwer widzą na liście i mogą do niego dołączyć tylko twoi znajomi."
                                           : "Serwer widzi każdy na liście serwerów. Znajomych możesz też zaprosić."),
                    580.0f);
        ImGui::Dummy(ImVec2(0.0f, 8.0f));

        if (menuButton("Załóż serwer", i + 1, nav, 560.0f, menus.newServerName[0] != '\0'))
            online.createServer(menus.newServerName, menus.newServerVisibility == 1);
        i += 2;
    }

    const bool back = menuButton("Wstecz", i, nav, 560.0f, true) || nav.back;
    drawOnlineNotice(online, 580.0f);
    menus.newServerEntries = i + 1;
    ImGui::End();
    if (back && screen == Screen::NewServer) {
        screen = Screen::MultiplayerHub;
        menus.menuIndex = 3;  // the hub's "Załóż serwer"
    }
}

}  // namespace game
