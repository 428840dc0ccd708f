// The LAN screen: host a room, join one of the rooms heard on the local network, or type the
// host's address. The discovery socket stays open while the screen shows; every way off the
// screen through its buttons closes it.
#include <cstdio>
#include <vector>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/title_screen.h"

namespace game {
namespace {

constexpr float kPanelWidth = 560.0f;
constexpr float kButtonWidth = 520.0f;
constexpr float kAddressFieldWidth = 300.0f;
constexpr float kJoinByAddressWidth = 210.0f;

void leaveToHub(Game& game) {
    closeLanDiscovery(game);
    game.screen = Screen::MultiplayerHub;  // written directly, as every way off this screen
    game.menus.menuIndex = 1;              // the hub's "Gra lokalna (Wi-Fi)"
}

}  // namespace

void lanScreen(Game& game, const MenuNav& nav) {
    LanDiscovery& lan = game.netSession.lan;
    openLanDiscovery(game);
    // The list may change while it is drawn: the buttons go by this frame's copy.
    const std::vector<LanRoomEntry> rooms = lan.rooms;
    const int roomCount = static_cast<int>(rooms.size());
    const int joinByAddress = roomCount + 1;
    const int back = roomCount + 2;

    beginSidePanel("##mp", kPanelWidth);
    game.menuCursor(nav, back + 1);
    const bool strong = pushInterfaceFont(game.gpu.fontStrong);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("GRA LOKALNA (WI-FI)"));
    if (strong) ImGui::PopFont();
    ImGui::TextColored(menuHintColour, "%s",
                       engine::tr("Wszystkie komputery muszą być w tej samej sieci (do 4 graczy)."));
    ImGui::Dummy(ImVec2(0.0f, 8.0f));

    if (game.menuButton("Załóż pokój", 0, nav, kButtonWidth, true)) {
        hostLanRoomOnFreePort(game);
        ImGui::End();
        return;
    }
    // A room that could not be opened says why here, where the button was pressed.
    if (game.netSession.netStatusTimer > 0.0f && !game.netSession.netStatus.empty())
        wrappedText(menuErrorColour, game.netSession.netStatus.c_str(), kPanelWidth - 20.0f);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    ImGui::TextColored(menuAccentColour, "%s",
                       engine::tr(rooms.empty() ? "Szukam pokoi w sieci..." : "Pokoje w sieci:"));
    for (int i = 0; i < roomCount; ++i) {
        const LanRoomEntry& room = rooms[static_cast<std::size_t>(i)];
        if (game.menuButton(lanRoomLabel(room).c_str(), 1 + i, nav, kButtonWidth, lanRoomJoinable(room))) {
            joinLanRoomFromScreen(game, room.address);
            ImGui::End();
            return;
        }
    }
    ImGui::Dummy(ImVec2(0.0f, 8.0f));

    // Keys typed into the field were the field's: they neither join nor go back.
    const MenuNav fieldNav = lan.addressFieldActive ? MenuNav{} : nav;
    ImGui::TextColored(menuHintColour, "%s", engine::tr("Albo wpisz adres IP hosta:"));
    ImGui::SetNextItemWidth(kAddressFieldWidth);
    ImGui::InputTextWithHint("##ip", engine::tr("np. 192.168.1.15"), lan.addressInput, sizeof lan.addressInput);
    lan.addressFieldActive = ImGui::IsItemActive();
    ImGui::SameLine();
    engine::net::Address typed;
    const bool typedOk = lanTypedAddress(lan.addressInput, typed);
    if (game.menuButton("Dołącz po IP", joinByAddress, fieldNav, kJoinByAddressWidth, typedOk)) {
        joinLanRoomFromScreen(game, typed);
        ImGui::End();
        return;
    }
    ImGui::Dummy(ImVec2(0.0f, 8.0f));

    if (game.menuButton("Wstecz", back, fieldNav, kButtonWidth, true) || fieldNav.back) {
        leaveToHub(game);
        ImGui::End();
        return;
    }

    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    ImGui::TextColored(menuHintColour, engine::tr("Twój adres w sieci: %s"), lanLocalAddress(game).c_str());
    char version[160];
    std::snprintf(version, sizeof version, engine::tr("%s (obie gry muszą mieć tę samą wersję)"),
                  versionLabel().c_str());
    wrappedText(menuAccentColour, version, kPanelWidth - 20.0f);
#ifdef _WIN32
    // Only Windows asks for network access the first time a program listens.
    wrappedText(
        menuHintColour,
        engine::tr("Przy pierwszym założeniu pokoju Windows zapyta o dostęp do sieci: zaznacz sieci prywatne i kliknij "
                   "Zezwól."),
        kPanelWidth - 20.0f);
#endif
    ImGui::End();
}

}  // namespace game
