// The server list: the games opened on the game server, refreshed every 3 s while shown, with
// the ones of this version that have room open to join.
#include <algorithm>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/multiplayer_hub.h"
#include "game/ui/widgets/menu_frame.h"

namespace game {
namespace {

constexpr float kListRefreshSeconds = 3.0f;
constexpr ImVec4 kGoodNoticeColour{0.55f, 0.92f, 0.62f, 1.0f};

}  // namespace

void drawOnlineNotice(const OnlineClient& online, float width) {
    if (online.noticeTimer <= 0.0f) return;
    wrappedText(online.noticeIsError ? menuErrorColour : kGoodNoticeColour, online.notice.c_str(), width);
}

void Game::drawServerList(const MenuNav& nav) {
    beginSidePanel("##servers", 640.0f);
    // The entries are known only while drawing: the cursor runs over the last frame's count.
    menuCursor(nav, menus.serverListEntries);
    int i = 0;

    const bool strong = pushInterfaceFont(gpu.fontStrong);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("LISTA SERWERÓW"));
    if (strong) ImGui::PopFont();
    ImGui::TextColored(menuHintColour, "%s", engine::tr("Gry publiczne i gry twoich znajomych. Maksymalnie 4 graczy."));
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    if (drawServerConnectionState(*this, nav, i, 620.0f)) {
        menus.serverListRefresh -= ImGui::GetIO().DeltaTime;
        if (menus.serverListRefresh <= 0.0f) {
            menus.serverListRefresh = kListRefreshSeconds;
            online.requestServerList();
        }

        const float height = std::max(160.0f, ImGui::GetContentRegionAvail().y - 220.0f);
        ImGui::BeginChild("##slist", ImVec2(620.0f, height), ImGuiChildFlags_None,
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus);
        if (online.serverListAge > 30.0f)
            ImGui::TextColored(menuHintColour, "%s", engine::tr("Pobieram listę serwerów..."));
        else if (online.servers.empty())
            wrappedText(menuHintColour, engine::tr("Nikt nie założył teraz serwera. Załóż własny i zaproś znajomych!"),
                        600.0f);
        for (const OnlineServerEntry& entry : online.servers) {
            if (menuButton(serverButtonLabel(entry).c_str(), i, nav, 580.0f, serverJoinable(entry)))
                online.joinServer(entry.id);
            if ((nav.up || nav.down) && i == menus.menuIndex) ImGui::SetScrollHereY(0.5f);
            ImGui::TextColored(entry.visibility == 1 ? menuTitleColour : menuHintColour, "   %s",
                               serverDetailLine(entry).c_str());
            ++i;
        }
        ImGui::EndChild();

        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        if (menuButton("Odśwież", i, nav, 600.0f, true)) {
            online.requestServerList();
            menus.serverListRefresh = kListRefreshSeconds;
        }
        if (menuButton("Załóż serwer", i + 1, nav, 600.0f, true)) {
            screen = Screen::NewServer;
            menus.menuIndex = 0;
        }
        i += 2;
    }

    const bool back = menuButton("Wstecz", i, nav, 600.0f, true) || nav.back;
    drawOnlineNotice(online, 620.0f);
    menus.serverListEntries = i + 1;
    ImGui::End();
    if (back && screen == Screen::ServerList) {
        screen = Screen::MultiplayerHub;
        menus.menuIndex = 2;  // the hub's "Lista serwerów"
    }
}

}  // namespace game
