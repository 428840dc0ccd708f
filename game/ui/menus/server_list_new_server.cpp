// The new-server screen: the game's name, who may join, and the request that opens it.
#include <cstdio>
#include <cstring>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/multiplayer_hub.h"

namespace game {
namespace {}  // namespace

// Draws one frame of the form for opening a server and sends the request when its button is
// pressed. Two values carry over between frames: whether the name field held the keyboard, which
// blanks the navigation, and how many entries there were, which bounds the menu cursor before the
// rows are known. The middle part appears only when drawServerConnectionState returns true, while
// Back is drawn either way. The rows share one running index, so its order must match the drawing
// order.
void drawNewServerScreen(Game& game, const MenuNav& frameNav) {
    beginSidePanel("##newserver", 600.0f);
    // Keys typed into the name field were the field's: no move, no confirm, no Back.
    const MenuNav nav = game.menus.newServerNameActive ? MenuNav{} : frameNav;
    // Cleared here and set again only where the field is drawn; otherwise a dropped connection
    // would leave it true and keep swallowing the keys.
    game.menus.newServerNameActive = false;
    game.menuCursor(nav, game.menus.newServerEntries);
    int i = 0;

    const bool strong = pushInterfaceFont(game.gpu.fontStrong);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("ZAŁÓŻ SERWER"));
    if (strong) ImGui::PopFont();
    ImGui::TextColored(menuHintColour, "%s", engine::tr("Gra przez internet dla 2-4 graczy. Ty jesteś hostem."));
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    if (drawServerConnectionState(game, nav, i, 580.0f)) {
        // Until the player types, an empty name is the default one.
        if (game.menus.newServerName[0] == '\0' && !game.menus.newServerNameEdited) {
            const std::string name = defaultServerName(game.online.profile.nick);
            std::snprintf(game.menus.newServerName, sizeof game.menus.newServerName, "%s", name.c_str());
        }
        ImGui::TextColored(menuHintColour, "%s", engine::tr("Nazwa serwera:"));
        ImGui::SetNextItemWidth(560.0f);
        if (ImGui::InputText("##sname", game.menus.newServerName, sizeof game.menus.newServerName))
            game.menus.newServerNameEdited = true;
        // IsItemActive asks about the last item drawn, so this must directly follow the InputText.
        game.menus.newServerNameActive = ImGui::IsItemActive();
        ImGui::Dummy(ImVec2(0.0f, 6.0f));

        const bool friendsOnly = game.menus.newServerVisibility == 1;
        char label[128];
        std::snprintf(label, sizeof label, engine::tr("Kto może dołączyć:  < %s >"),
                      engine::tr(friendsOnly ? "Tylko znajomi" : "Wszyscy (publiczny)"));
        const bool selected = game.menus.menuIndex == i;
        if (game.menuButton(label, i, nav, 560.0f, true) || (selected && (nav.left || nav.right))) {
            // Swaps 0 and 1. friendsOnly was read earlier, so the label and the hint show the new
            // choice from the next frame.
            game.menus.newServerVisibility = 1 - game.menus.newServerVisibility;
            game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
        }
        wrappedText(menuHintColour,
                    engine::tr(friendsOnly ? "Serwer widzą na liście i mogą do niego dołączyć tylko twoi znajomi."
                                           : "Serwer widzi każdy na liście serwerów. Znajomych możesz też zaprosić."),
                    580.0f);
        ImGui::Dummy(ImVec2(0.0f, 8.0f));

        if (game.menuButton("Załóż serwer", i + 1, nav, 560.0f, game.menus.newServerName[0] != '\0'))
            game.online.createServer(game.menus.newServerName, game.menus.newServerVisibility == 1);
        // The name field takes no index. With i at 0 the two buttons are 0 and 1, Back is 2 and
        // three entries are stored.
        i += 2;
    }

    const bool back = game.menuButton("Wstecz", i, nav, 560.0f, true) || nav.back;
    drawOnlineNotice(game.online, 580.0f);
    game.menus.newServerEntries = i + 1;
    ImGui::End();
    // A screen change made earlier in this frame wins over Back.
    if (back && game.screen == Screen::NewServer) {
        game.screen = Screen::MultiplayerHub;
        game.menus.menuIndex = 3;  // the hub's "Załóż serwer"
    }
}

}  // namespace game
