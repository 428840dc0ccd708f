// Online rooms and chat in a real window: the lobby of a friends-only room through the game server
// as its host sees it, with the room's name, the friends who can be invited and the friends list
// button; and the town's chat with lines that came from the server, one of them translated, over
// the town itself. The pictures go to the screenshots folder to be looked at; the checks catch a
// lobby or chat window that does not draw.
#include <gtest/gtest.h>

#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "game/core/game.h"
#include "game/core/game_version.h"
#include "game/online/online_helpers.h"
#include "support/game_scene_test.h"
#include "support/interface_screens.h"
#include "support/online_town.h"

namespace {

using game::Game;

game::FriendEntry friendOf(const char* id, const char* nick, std::uint8_t status, const char* version) {
    game::FriendEntry f;
    f.id = id;
    f.nick = nick;
    f.status = status;
    f.version = version;
    return f;
}

class RelayLobbyScreens : public testsupport::InterfaceScreenTest {};

TEST_F(RelayLobbyScreens, TheHostsLobbyWithItsInviteList) {
    Game& g = *game;
    testsupport::logInAsOla(g);
    g.online.relaySession = 1;
    g.online.roomName = "Wieczorna wyprawa Oli";
    g.online.sessionFriendsOnly = 1;
    const char* version = game::gameVersion();
    g.online.friends = {friendOf("1", "Kuba", 1, version), friendOf("2", "Zosia", 3, version),
                        friendOf("3", "Marek", 2, version), friendOf("4", "Stary", 1, "0.111.0"),
                        friendOf("5", "Ewa", 0, version)};
    game::hostOnlineRoom(g);
    ASSERT_EQ(g.screen, game::Screen::Lobby);
    g.netSession.netSlots[1].used = true;
    g.netSession.netSlots[1].name = "Tomek";
    g.netSession.netClasses[1] = 2;
    g.menus.menuHeroClass[0] = 1;
    g.menus.menuIndex = 2;  // on the first invite button
    const std::vector<unsigned char> lobby = drawInterface("pokoj_online.png", glm::vec3(0.16f, 0.2f, 0.24f));
    EXPECT_GT(brightIn(lobby, 60, 0, 640, kScreenHeight), 3000);
    EXPECT_EQ(g.screen, game::Screen::Lobby);
}

class TownChatScene : public testsupport::GameSceneTest {};

TEST_F(TownChatScene, LinesFromTheServerInTheTownsChat) {
    Game& g = *game;
    testsupport::startOnlineTownRun(g);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(g.isChatAvailable());

    // Lines as the server hands them to the client; the second one comes back translated.
    g.online.chatQueue.push_back({"Kuba", "Ktoś idzie na czwarty etap?", false});
    g.online.chatQueue.push_back({"Jean", "bonjour, je cherche une équipe", false});
    g.pumpChat(0.0f);
    ASSERT_EQ(g.netSession.chat.lines.size(), 2u);
    const std::uint32_t asked = g.netSession.chat.lines[1].translationId;
    ASSERT_NE(asked, 0u);
    g.online.translationQueue.push_back({asked, true, "cześć, szukam drużyny", "fr"});
    g.sendChatMessage("Ja idę, poczekaj przy fontannie!");
    g.online.chatQueue.push_back({"Zosia", "Też idę :)", false});
    g.pumpChat(0.0f);
    ASSERT_EQ(g.netSession.chat.lines.size(), 4u);
    EXPECT_TRUE(g.netSession.chat.lines[1].translated);

    drawGameFrames("miasto_czat.png", 30);
    // The closed window shows the four lines (and its hint) at the lower left.
    const ImGuiWindow* chat = ImGui::FindWindowByName("##chat");
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->WasActive);
    EXPECT_GT(chat->Size.y, 4.0f * ImGui::GetTextLineHeight());
    EXPECT_LT(chat->Pos.x, 20.0f);
}

}  // namespace
