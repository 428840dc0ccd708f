// Online play in a real window: two other players in the shared town, fed to the game's client as
// the server's lists would come (one walking, one standing), drawn with their heroes, looks and
// name tags under the town's online line; the friends screen with friends in every state, a
// request each way and the profile panel of the friend under the cursor; and a game invitation
// over the title screen. The pictures go to the screenshots folder to be looked at; the checks
// catch players, tags or windows that do not draw.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/game_version.h"
#include "support/game_scene_test.h"
#include "support/interface_screens.h"
#include "support/online_town.h"

namespace {

using game::Game;
using testsupport::Picture;

game::OnlineTownPlayer townEntry(std::uint32_t id, const char* name, std::uint8_t hero, glm::vec2 at, float heading,
                                 std::uint8_t flags, std::vector<std::uint8_t> look) {
    game::OnlineTownPlayer p;
    p.id = id;
    p.name = name;
    p.hero = hero;
    p.x = at.x;
    p.y = at.y;
    p.heading = heading;
    p.flags = flags;
    p.look = std::move(look);
    return p;
}

class OnlineTownScene : public testsupport::GameSceneTest {};

TEST_F(OnlineTownScene, TwoOtherPlayersWithTheirNameTags) {
    Game& g = *game;
    testsupport::startOnlineTownRun(g);
    if (HasFatalFailure()) return;

    const glm::vec2 hero = g.sim.heroes[0].position;
    const glm::vec2 facing = g.sim.heroes[0].facing;
    const glm::vec2 side(-facing.y, facing.x);
    int frame = 0;
    const auto feed = [&](const engine::FrameInfo& info) {
        // A list every 0.1 s, as the server sends them: Kuba walks across, Zosia waits.
        if (frame % 6 == 0) {
            const float walked = 0.05f * float(frame);
            const glm::vec2 kuba = hero + facing * 6.0f + side * (-3.0f + walked);
            const glm::vec2 zosia = hero + facing * 4.5f + side * 2.2f;
            g.online.townPlayers = {
                townEntry(31, "Kuba", 1, kuba, std::atan2(side.x, side.y), game::kTownFlagMoving, {2, 1, 3, 0, 0, 0, 4, 0}),
                townEntry(32, "Zosia", 2, zosia, std::atan2(-facing.x, -facing.y), 0, {4, 2, 1, 2, 1, 0, 253, 2})};
            ++g.online.townListCounter;
            g.online.townListAge = 0.0f;
        }
        ++frame;
        g.syncTownPlayers(info.dt);
        g.online.townListAge += info.dt;
        g.drawUi(info);
    };
    const Picture town = testsupport::drawWorldFrames(g, kSceneWidth, kSceneHeight, "miasto_gracze_online.png", feed, 90);
    ASSERT_EQ(g.townPresence.players.size(), 2u);
    for (const game::TownPlayer& p : g.townPresence.players) EXPECT_FLOAT_EQ(p.fade, 1.0f);
    EXPECT_EQ(g.townPlayerNames(), " Kuba Zosia");
    EXPECT_GT(g.townPresence.players[0].walkBlend, 0.9f);
    EXPECT_LT(g.townPresence.players[1].walkBlend, 0.1f);
    (void)town;
}

class FriendsScreens : public testsupport::InterfaceScreenTest {};

game::FriendEntry friendOf(const char* id, const char* nick, const char* code, std::uint8_t status, const char* version,
                           std::uint32_t minutes, std::uint32_t runs, std::uint8_t hero) {
    game::FriendEntry f;
    f.id = id;
    f.nick = nick;
    f.code = code;
    f.status = status;
    f.version = version;
    f.minutesSinceSeen = minutes;
    f.runs = runs;
    f.bestTimeSeconds = 1234;
    f.bestStage = 4;
    f.bestKills = 2210;
    f.hero = hero;
    return f;
}

TEST_F(FriendsScreens, TheFriendsScreenAndAnInvitation) {
    Game& g = *game;
    testsupport::logInAsOla(g);
    const char* version = game::gameVersion();
    g.online.friends = {friendOf("1", "Kuba", "B2C3D4E5", 1, version, 0, 42, 1),
                        friendOf("2", "Zosia", "C3D4E5F6", 3, version, 0, 7, 2),
                        friendOf("3", "Marek", "D4E5F6G7", 2, version, 0, 0, 0),
                        friendOf("4", "Stary", "E5F6G7H8", 1, "0.111.0", 0, 3, 3),
                        friendOf("5", "Ewa", "F6G7H8J9", 0, "", 200, 15, 2)};
    g.online.incomingRequests = {{"9", "Rafal"}};
    g.online.outgoingRequests = {{"8", "Tomek"}};
    g.screen = game::Screen::Friends;
    g.menus.friendsEntries = 20;
    g.menus.menuIndex = 4;  // on Kuba's invite button: his profile shows at the right
    const std::vector<unsigned char> friends = drawInterface("znajomi.png", glm::vec3(0.16f, 0.2f, 0.24f));
    EXPECT_GT(brightIn(friends, 60, 0, 660, kScreenHeight), 3000);
    EXPECT_GT(brightIn(friends, kScreenWidth - 420, 200, kScreenWidth - 40, 520), 300);  // the profile panel

    g.online.invitations = {{"1", "Kuba", 12.4f}};
    g.screen = game::Screen::Title;
    g.menus.menuIndex = 0;
    const std::vector<unsigned char> invite = drawInterface("zaproszenie.png", glm::vec3(0.16f, 0.2f, 0.24f));
    EXPECT_GT(brightIn(invite, kScreenWidth - 444, 24, kScreenWidth - 24, 200), 500);
}

}  // namespace
