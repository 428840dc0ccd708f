// The lobby of a room through the game server: its name and line under it for host and guest, the
// friends its host may invite (and the invitation each button sends to a stand-in server), the way
// to the friends list and back, and none of it in a LAN room or a full one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "game/core/game_version.h"
#include "game/online/online_helpers.h"
#include "game/ui/menus/lobby_rules.h"
#include "support/language_scope.h"
#include "support/menu_harness.h"
#include "support/online_harness.h"
#include "support/screen_text.h"

namespace {

using engine::wire::ClientMessage;
using game::FriendEntry;
using game::Screen;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::screenText;

// Builds a friend record from the four fields these tests vary; the others keep their defaults. As
// the tests use it, status 0 is offline, 1 in the menu, 2 with a friend and 3 on a run.
FriendEntry friendOf(const char* id, const char* nick, std::uint8_t status, const char* version) {
    FriendEntry f;
    f.id = id;
    f.nick = nick;
    f.status = status;
    f.version = version;
    return f;
}

bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

TEST(LobbyRules, OnlyFourFriendsInTheMenuOrOnARunWithExactlyThisVersionAreOffered) {
    testsupport::PolishScope pl;
    const std::string v = game::gameVersion();
    const std::vector<FriendEntry> friends = {
        friendOf("1", "Ala", 1, v.c_str()),     friendOf("2", "Bartek", 2, v.c_str()),  // with a friend
        friendOf("3", "Celina", 0, v.c_str()),  // offline
        friendOf("4", "Dorota", 3, v.c_str()),  friendOf("5", "Edek", 1, ""),           // version unknown
        friendOf("6", "Franek", 1, "0.111.0"),  friendOf("7", "Gosia", 1, v.c_str()),
        friendOf("8", "Heniek", 3, v.c_str()),  friendOf("9", "Iza", 1, v.c_str()),  // a fifth: not shown
    };
    // Comparing ids checks choice, order and limit at once. Status drops Bartek (2) and Celina
    // (0), version drops Edek (empty) and Franek (0.111.0). Ala, Dorota, Gosia, Heniek and Iza
    // remain in list order, and the limit of four cuts Iza.
    std::vector<std::string> ids;
    for (const FriendEntry& f : game::lobbyInvitableFriends(friends)) ids.push_back(f.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "4", "7", "8"}));
    EXPECT_TRUE(game::lobbyInvitableFriends({}).empty());

    EXPECT_EQ(game::lobbyInviteLabel(friendOf("1", "Ala", 1, "")), "Zaproś: Ala");
    // Only the control byte is removed from the nick. The percent signs stay as plain characters,
    // so the label has to be shown as text and not used as a format string.
    EXPECT_EQ(game::lobbyInviteLabel(friendOf("1", "%s\x1b%n", 1, "")), "Zaproś: %s%n");
    EXPECT_EQ(game::relayRoomSubtitle(true, true, ""), "Serwer przez internet (tylko znajomi)");
    // For the host, the first argument being true, the nick in the third is left out. A guest's
    // line ends with it, again without control bytes.
    EXPECT_EQ(game::relayRoomSubtitle(true, false, "ignored"), "Serwer przez internet (publiczny)");
    EXPECT_EQ(game::relayRoomSubtitle(false, false, "Ala\x07"), "Serwer przez internet (publiczny), host: Ala");
}

class RelayLobby : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so each test starts with a
    // logged-in client.
    void SetUp() override { ASSERT_TRUE(testsupport::logInClient(server, g.online, "Ola")); }

    // Opens a room through the server with this client as host, as the server's session message does.
    void host(const char* roomName, int friendsOnly) {
        g.online.relaySession = 1;
        g.online.roomName = roomName;
        g.online.sessionFriendsOnly = friendsOnly;
        game::hostOnlineRoom(g);
        // ASSERT_EQ returns from the function it stands in, which is why this helper has to return
        // void.
        ASSERT_EQ(g.screen, Screen::Lobby);
    }
    // The server is polled after the screen is drawn, so it gets a chance to read what that
    // frame's button press sent.
    void frame(const game::MenuNav& nav = {}) {
        menu.screenFrame(nav);
        server.poll();
    }
    // Returns the friend id of each invitation the server has received, in order. The id is the
    // first string in the payload. Reading doesn't use the messages up: a test can wait on this
    // and then call it again for the same list.
    std::vector<std::string> invited() {
        server.poll();
        std::vector<std::string> out;
        for (const auto& m : server.ofType(engine::wire::type(ClientMessage::InviteFriend))) {
            engine::wire::MessageReader r(m.payload.data(), static_cast<int>(m.payload.size()));
            out.push_back(r.readString());
        }
        return out;
    }

    // Members are built in this order and destroyed in reverse: Polish is set before anything else
    // exists, the server outlives the menu, and g can only be bound once menu is there.
    testsupport::PolishScope pl;
    testsupport::FakeGameServer server{testsupport::ServerTransport::Plain};
    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(RelayLobby, TheHostSeesTheRoomsNameAndInvitesAFriendWhoIsInTheGame) {
    const std::string v = game::gameVersion();
    g.online.friends = {friendOf("11", "Kuba", 0, v.c_str()), friendOf("12", "Zosia", 1, v.c_str()),
                        friendOf("13", "Marek", 3, v.c_str())};
    host("Wieczorna wyprawa", 1);
    const std::string text = screenText(menu);
    for (const char* line : {"Wieczorna wyprawa", "Serwer przez internet (tylko znajomi)", "Zaproś znajomego:"})
        EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    EXPECT_FALSE(has(text, "TWÓJ POKÓJ")) << text;

    // Start, leave, Zosia, Marek, the friends list: the cursor stops on the last.
    g.menus.menuIndex = 9;
    frame();
    EXPECT_EQ(g.menus.menuIndex, 4);
    // Offered friends begin at entry 2, after start and leave. Kuba is offline and takes no entry,
    // so 2 is Zosia and 3 is Marek, id 13, who can be invited although he is on a run.
    g.menus.menuIndex = 3;
    frame(navConfirm());
    EXPECT_EQ(g.screen, Screen::Lobby);
    // The invitation travels over a connection and may arrive after the frame that sent it, so the
    // test waits for it instead of looking once.
    ASSERT_TRUE(server.pumpUntil([] {}, [&] { return !invited().empty(); }));
    EXPECT_EQ(invited(), (std::vector<std::string>{"13"}));

    // The friends list and, from it, back into the room.
    g.menus.menuIndex = 4;
    frame(navConfirm());
    EXPECT_EQ(g.screen, Screen::Friends);
    EXPECT_EQ(g.menus.menuIndex, 0);
    EXPECT_EQ(g.netSession.netMode, game::NetMode::Host) << "the room stays open";
    frame();
    frame(navBack());
    EXPECT_EQ(g.screen, Screen::Lobby);
}

TEST_F(RelayLobby, WithNobodyToInviteTheHostIsToldSoAndAFullRoomOffersNothing) {
    g.online.friends = {friendOf("11", "Kuba", 0, game::gameVersion())};
    // With an empty room name the title falls back to "TWÓJ POKÓJ".
    host("", 0);
    std::string text = screenText(menu);
    for (const char* line : {"TWÓJ POKÓJ", "Serwer przez internet (publiczny)", "Żaden znajomy nie jest teraz w grze."})
        EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    g.menus.menuIndex = 9;
    frame();
    EXPECT_EQ(g.menus.menuIndex, 2) << "start, leave and the friends list";

    // Taking slots 1 to 3 beside the host's own fills the room. The friends list entry then goes
    // as well, so a cursor put at 9 stops on 1, the leave entry.
    for (int slot = 1; slot < 4; ++slot) g.netSession.netSlots[slot].used = true;
    text = screenText(menu);
    EXPECT_FALSE(has(text, "Żaden znajomy")) << text;
    g.menus.menuIndex = 9;
    frame();
    EXPECT_EQ(g.menus.menuIndex, 1);
}

TEST_F(RelayLobby, AGuestSeesTheHostsNickAndALanRoomKeepsItsAddressLine) {
    // Zosia is in the menu with this version, so a host would be offered her. The missing
    // invitation heading below therefore comes from being a guest, not from an empty list.
    g.online.friends = {friendOf("12", "Zosia", 1, game::gameVersion())};
    g.online.relaySession = 2;
    g.online.roomName = "Pokój Ali";
    g.online.hostNick = "Ala";
    g.online.sessionFriendsOnly = 0;
    game::joinOnlineRoom(g, 2);
    ASSERT_EQ(g.screen, Screen::Lobby);
    std::string text = screenText(menu);
    for (const char* line : {"Pokój Ali", "Serwer przez internet (publiczny), host: Ala"})
        EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    EXPECT_FALSE(has(text, "Zaproś znajomego:")) << "only the host invites";

    // A LAN room ignores the server's room.
    g.leaveRoom(nullptr);
    // The address is held with its first number in the highest byte: 0x7F, 0, 0, 1 reads as
    // 127.0.0.1. Setting it here keeps the expected line the same on every machine.
    g.netSession.lan.localAddressProbe = 0x7F000001u;
    g.netSession.netMode = game::NetMode::Host;
    g.screen = Screen::Lobby;
    text = screenText(menu);
    for (const char* line : {"TWÓJ POKÓJ", "Adres do wpisania: 127.0.0.1"})
        EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    // "Pokój Ali" was the name of the room just left, and it must not turn up as the title of the
    // LAN room.
    EXPECT_FALSE(has(text, "Pokój Ali")) << text;
    EXPECT_FALSE(has(text, "Zaproś znajomego:")) << text;
}

}  // namespace
