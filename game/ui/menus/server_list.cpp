// The server list: the games opened on the game server, refreshed every 3 s while shown, with
// the ones of this version that have room open to join.
#include <algorithm>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/multiplayer_hub.h"

namespace game {
namespace {

// Shows the games open on the server and lets the player join one, refresh the list or open a new
// server. Each frame first checks the connection, and the list with its two buttons appears only
// when that check allows it. One running index numbers the servers and buttons in drawing order,
// and its final value becomes the cursor's range for the next frame. Requests go out through
// `game.online`, which also holds the entries drawn here.
constexpr float kListRefreshSeconds = 3.0f;
constexpr ImVec4 kGoodNoticeColour{0.55f, 0.92f, 0.62f, 1.0f};

}  // namespace

// Shows the notice while its timer is above 0. The timer is only read here, so drawing does not
// shorten it.
void drawOnlineNotice(const OnlineClient& online, float width) {
    if (online.noticeTimer <= 0.0f) return;
    wrappedText(online.noticeIsError ? menuErrorColour : kGoodNoticeColour, online.notice.c_str(), width);
}

void drawServerList(Game& game, const MenuNav& nav) {
    beginSidePanel("##servers", 640.0f);
    // The entries are known only while drawing: the cursor runs over the last frame's count.
    game.menuCursor(nav, game.menus.serverListEntries);
    int i = 0;

    const bool strong = pushInterfaceFont(game.gpu.fontStrong);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("LISTA SERWERÓW"));
    if (strong) ImGui::PopFont();
    ImGui::TextColored(menuHintColour, "%s", engine::tr("Gry publiczne i gry twoich znajomych. Maksymalnie 4 graczy."));
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    if (drawServerConnectionState(game, nav, i, 620.0f)) {
        // The countdown runs just while the list is shown. At 0 or below it sends a request and
        // starts again, so the rate does not depend on the frame rate.
        game.menus.serverListRefresh -= ImGui::GetIO().DeltaTime;
        if (game.menus.serverListRefresh <= 0.0f) {
            game.menus.serverListRefresh = kListRefreshSeconds;
            game.online.requestServerList();
        }

        // Keeps 220 px under the list for the buttons and the notice: with 700 px left, the list
        // gets 480. It is never lower than 160 px.
        const float height = std::max(160.0f, ImGui::GetContentRegionAvail().y - 220.0f);
        ImGui::BeginChild("##slist", ImVec2(620.0f, height), ImGuiChildFlags_None,
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus);
        // An age above 30 s counts as no current list, so the loading text takes precedence over
        // the empty one. Entries still held are drawn below it all the same.
        if (game.online.serverListAge > 30.0f)
            ImGui::TextColored(menuHintColour, "%s", engine::tr("Pobieram listę serwerów..."));
        else if (game.online.servers.empty())
            wrappedText(menuHintColour, engine::tr("Nikt nie założył teraz serwera. Załóż własny i zaproś znajomych!"),
                        600.0f);
        for (const OnlineServerEntry& entry : game.online.servers) {
            // A server that can't be joined keeps its row and its index but is passed as disabled,
            // so the cursor's count stays the same.
            if (game.menuButton(serverButtonLabel(entry).c_str(), i, nav, 580.0f, serverJoinable(entry)))
                game.online.joinServer(entry.id);
            if ((nav.up || nav.down) && i == game.menus.menuIndex) ImGui::SetScrollHereY(0.5f);
            ImGui::TextColored(entry.visibility == 1 ? menuTitleColour : menuHintColour, "   %s",
                               serverDetailLine(entry).c_str());
            ++i;
        }
        ImGui::EndChild();

        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        if (game.menuButton("Odśwież", i, nav, 600.0f, true)) {
            game.online.requestServerList();
            // Restarts the countdown, so an automatic request does not follow right after the
            // manual one.
            game.menus.serverListRefresh = kListRefreshSeconds;
        }
        if (game.menuButton("Załóż serwer", i + 1, nav, 600.0f, true)) {
            game.screen = Screen::NewServer;
            game.menus.menuIndex = 0;
        }
        i += 2;
    }

    const bool back = game.menuButton("Wstecz", i, nav, 600.0f, true) || nav.back;
    drawOnlineNotice(game.online, 620.0f);
    // The index of "Wstecz" plus one. If the servers start at 0 and there are three, the buttons
    // are 3, 4 and 5, and the count is 6.
    game.menus.serverListEntries = i + 1;
    ImGui::End();
    // The screen is checked again because a button above may have changed it in this frame, as
    // "Załóż serwer" does; going back must not override that.
    if (back && game.screen == Screen::ServerList) {
        game.screen = Screen::MultiplayerHub;
        game.menus.menuIndex = 2;  // the hub's "Lista serwerów"
    }
}

}  // namespace game
