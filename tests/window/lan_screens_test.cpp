// The LAN screen, the lobby and the chat in a real window, drawn by Game::drawUi with the
// interface fonts and UI images: the LAN screen listing the rooms of two hosts on this computer
// (real rooms, announced over loopback at a port of the test's own), the host's lobby with three
// players who joined over loopback, and the chat open in a network run over a grey stand-in for
// the world. The pictures go to the screenshots folder; the checks catch a screen that draws
// nothing where its column or window should be.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/net/udp_socket.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/online/online_helpers.h"
#include "support/interface_screens.h"

namespace {

constexpr int kHeight = 720;
constexpr std::uint32_t kLoopback = 0x7F000001u;

class LanScreens : public testsupport::InterfaceScreenTest {
protected:
    std::vector<unsigned char> draw(const char* name) { return drawInterface(name, glm::vec3(0.16f, 0.2f, 0.24f)); }

    // Another game on this computer, announcing to the test's own discovery port.
    std::unique_ptr<game::Game> peer(const char* nick, std::uint8_t heroClass) {
        auto g = std::make_unique<game::Game>();
        g->online.profile = {"1", "token", nick};
        g->menus.menuHeroClass[0] = heroClass;
        g->netSession.lan.announceAddress = {kLoopback, discoveryPort};
        g->netSession.lan.localAddressProbe = kLoopback;
        return g;
    }

    void frames(const std::vector<game::Game*>& games, int count) {
        for (int i = 0; i < count; ++i)
            for (game::Game* g : games) g->updateNet(1.0f / 60.0f);
    }

    std::uint16_t discoveryPort = 0;
};

// One test for all pictures: Dear ImGui's OpenGL backend loads its entry points once per process.
TEST_F(LanScreens, RoomsLobbyAndChat) {
    engine::net::UdpSocket probe;
    ASSERT_TRUE(probe.open(0, false, false));
    discoveryPort = probe.boundPort;
    probe.close();
    game->online.profile = {"1", "token", "Ala"};
    game->netSession.lan.announceAddress = {kLoopback, discoveryPort};
    game->netSession.lan.localAddressProbe = kLoopback;

    // Two hosts on this computer: both rooms are listed with one address, each at its own port.
    auto bartek = peer("Bartek", 2);
    auto celina = peer("Celina", 3);
    if (!game::hostLanRoomOnFreePort(*bartek) || !game::hostLanRoomOnFreePort(*celina))
        GTEST_SKIP() << "the room ports are taken on this computer";
    game->screen = game::Screen::LanGame;
    game->menus.menuIndex = 1;
    draw("lan_pokoje.png");  // opens the discovery socket
    frames({bartek.get(), celina.get(), game.get()}, 3);
    ASSERT_EQ(game->netSession.lan.rooms.size(), 2u);
    const std::vector<unsigned char> rooms = draw("lan_pokoje.png");
    // (No Windows network note on this platform: the column holds a few lines less text.)
    EXPECT_GT(brightIn(rooms, 60, 0, 620, kHeight), 2000);
    EXPECT_EQ(game->screen, game::Screen::LanGame);

    // The host's lobby once the two others have joined it.
    bartek->leaveRoom(nullptr);
    celina->leaveRoom(nullptr);
    const std::uint16_t anyPort[] = {0};
    ASSERT_TRUE(game::hostLanRoomOnFreePort(*game, anyPort));
    game->menus.menuHeroClass[0] = 1;
    const engine::net::Address room{kLoopback, game->netSession.roomSocket.boundPort};
    ASSERT_TRUE(game::joinLanRoom(*bartek, room));
    ASSERT_TRUE(game::joinLanRoom(*celina, room));
    frames({bartek.get(), celina.get(), game.get()}, 20);
    ASSERT_EQ(game->netPlayerCount(), 3);
    const std::vector<unsigned char> lobby = draw("lan_lobby.png");
    EXPECT_GT(brightIn(lobby, 60, 0, 640, kHeight), 2500);
    EXPECT_EQ(game->screen, game::Screen::Lobby);

    // The chat open in the run: lines of the team, the own line, a line of the game, and a line
    // being typed.
    game->screen = game::Screen::InRun;
    game->sim.simMode = game::SimMode::Running;
    game->netSession.playerMask = 0x07;
    game->sim.world.stage = 1;
    game->sim.runTime = 95.0f;
    for (int p = 0; p < 3; ++p) testsupport::equipHero(game->sim.heroes[p], p + 1, 6 + p);
    game->addChatLine(game::kChatTeamLine, "Bartek", "Widzę bossa przy krypcie, chodźcie!");
    game->addChatLine(game::kChatOwnLine, "Ala", "Już idę, mam pełne życie.");
    game->addChatLine(game::kChatTeamLine, "Celina", "Czekajcie na mnie przy portalu.");
    game->addChatLine(game::kChatSystemLine, "",
                      engine::tr("Brak połączenia z serwerem gry. Wiadomość nie została wysłana."));
    game->menus.chatOpen = true;
    std::snprintf(game->netSession.chat.input, sizeof game->netSession.chat.input, "%s", "Biorę lewą stronę");
    const std::vector<unsigned char> chat = drawInterface("lan_czat.png", glm::vec3(0.3f, 0.32f, 0.36f));
    EXPECT_GT(brightIn(chat, 14, 300, 480, 520), 1500);  // the window at the lower left
    EXPECT_TRUE(game->menus.chatOpen);
}

}  // namespace
