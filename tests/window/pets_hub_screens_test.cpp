// The pets screen with the information window of the selected upgrade, the multiplayer hub, the
// server list over a made-up list and the new-server screen, drawn by Game::drawUi in a real
// window with the interface fonts and UI images. The pictures go to the screenshots folder; the
// checks catch a screen that draws nothing where its column or window should be.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game.h"
#include "game/ui/menus/title_screen.h"
#include "support/interface_screens.h"

namespace {

constexpr int kHeight = 720;

game::OnlineServerEntry server(std::uint32_t id, const char* name, const char* host, const char* version, int players,
                               int visibility, bool friendHost, bool inRun) {
    game::OnlineServerEntry e;
    e.id = id;
    e.name = name;
    e.hostNick = host;
    e.version = version;
    e.players = std::uint8_t(players);
    e.maxPlayers = 4;
    e.visibility = std::uint8_t(visibility);
    e.hostIsFriend = friendHost;
    e.inRun = inRun;
    return e;
}

class PetsHubScreens : public testsupport::InterfaceScreenTest {
protected:
    std::vector<unsigned char> draw(const char* name) { return drawInterface(name, glm::vec3(0.16f, 0.2f, 0.24f)); }
};

// One test for all four: Dear ImGui's OpenGL backend loads its entry points once per process.
TEST_F(PetsHubScreens, PetsHubServerListAndNewServer) {
    game->progress.petEnabled = true;
    game->progress.petLevel = 14;
    game->progress.petXp = 420;
    game->progress.petName = "Burek";
    game->progress.petSkills = {2, 1, 0, 5, 3, 1, 0, 1, 0, 0};  // four points left
    game->screen = game::Screen::Pets;
    game->menus.menuIndex = 5;  // "Wycie": the information window on the right
    const std::vector<unsigned char> pets = draw("zwierzaki.png");
    EXPECT_GT(brightIn(pets, 60, 0, 680, kHeight), 3000);
    EXPECT_GT(brightIn(pets, 820, 0, 1240, kHeight), 400);
    EXPECT_EQ(game->screen, game::Screen::Pets);

    game->screen = game::Screen::MultiplayerHub;
    game->menus.menuIndex = 2;
    // A waiting invitation and two friend requests are counted on "Znajomi".
    game->online.invitations = {{"5", "Ala", 1.0f}};
    game->online.incomingRequests = {{"7", "Ewa"}, {"8", "Jan"}};
    const std::vector<unsigned char> hub = draw("multiplayer.png");
    EXPECT_GT(brightIn(hub, 60, 0, 620, kHeight), 1500);
    EXPECT_LT(brightIn(hub, 900, 0, 1280, kHeight), 200);
    EXPECT_EQ(game->screen, game::Screen::MultiplayerHub);

    game->online.enabled = true;
    game->online.state = game::online_state::LoggedIn;
    game->online.profile = {"17", "token", "Ola"};
    game->online.serverListAge = 2.0f;
    const char* version = game::gameVersion();
    game->online.servers = {
        server(1, "Nocna wyprawa", "Kasia", version, 2, 1, true, true),
        server(2, "Cmentarz", "Tomek", version, 1, 0, false, false),
        server(3, "Stara gra", "Piotr", "0.111.0", 1, 0, false, false),
        server(4, "Pełna drużyna", "Ania", version, 4, 0, false, true),
    };
    game->online.notice = "Serwer założony.";
    game->online.noticeTimer = 3.0f;
    game->screen = game::Screen::ServerList;
    game->menus.menuIndex = 1;
    const std::vector<unsigned char> list = draw("lista_serwerow.png");
    EXPECT_GT(brightIn(list, 60, 0, 700, kHeight), 2000);
    EXPECT_EQ(game->menus.serverListEntries, 7);

    game->screen = game::Screen::NewServer;
    game->menus.menuIndex = 0;
    game->menus.newServerVisibility = 1;
    const std::vector<unsigned char> created = draw("nowy_serwer.png");
    EXPECT_GT(brightIn(created, 60, 0, 660, kHeight), 2500);
    EXPECT_STREQ(game->menus.newServerName, "Ola's game");
}

}  // namespace
