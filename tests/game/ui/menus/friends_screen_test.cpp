// The friends screen and the invitation popup against a stand-in game server on loopback: which
// entries each friend gets, what each button sends, the two-press removal, the profile's nick
// rule, the popup's newest invitation, and the popup during a run. Also the status and
// label texts, with nicks from the server cleaned and never used as formats.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "engine/wire/message_types.h"
#include "game/core/game_version.h"
#include "game/ui/menus/friends_screen.h"
#include "support/menu_harness.h"
#include "support/online_harness.h"
#include "support/screen_text.h"
#include "support/language_scope.h"

namespace {

using engine::wire::ClientMessage;
using game::FriendEntry;
using game::Screen;
using testsupport::Bytes;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navDown;
using testsupport::Payload;

using testsupport::PolishScope;

FriendEntry friendOf(const char* id, const char* nick, std::uint8_t status, const char* version,
                     std::uint32_t minutes = 0) {
    FriendEntry f;
    f.id = id;
    f.nick = nick;
    f.status = status;
    f.version = version;
    f.minutesSinceSeen = minutes;
    return f;
}

TEST(FriendTexts, StatusLinesByStatusAndTimeSinceSeen) {
    PolishScope pl;
    struct Case {
        std::uint8_t status;
        std::uint32_t minutes;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, "w menu"},
        {2, 0, "gra ze znajomym"},
        {3, 9000, "w wyprawie"},
        {0, 0, "był(a) 1 min temu"},
        {0, 59, "był(a) 59 min temu"},
        {0, 60, "był(a) 1 godz. temu"},
        {0, 2879, "był(a) 47 godz. temu"},
        {0, 2880, "był(a) 2 dni temu"},
        {9, 4320, "był(a) 3 dni temu"},  // an unknown status reads as offline
    };
    for (const Case& c : cases) {
        char buffer[64];
        EXPECT_STREQ(friendOf("1", "A", c.status, "", c.minutes).statusText(buffer, sizeof buffer), c.text)
            << int(c.status) << " " << c.minutes;
    }
}

TEST(FriendTexts, OnlyFriendsInTheMenuOrOnARunWithThisVersionCanBeInvited) {
    PolishScope pl;
    const std::string version = game::gameVersion();
    struct Case {
        FriendEntry entry;
        bool invitable;
        std::string label;
    };
    const Case cases[] = {
        {friendOf("1", "Ola", 1, version.c_str()), true, "Zaproś: Ola  (w menu)"},
        {friendOf("2", "Ola", 3, ""), true, "Zaproś: Ola  (w wyprawie)"},  // no version said
        {friendOf("3", "Ola", 2, version.c_str()), false, "Ola  (gra ze znajomym)"},
        {friendOf("4", "Ola", 1, "0.111.0"), false, "Ola  - inna wersja (0.111.0)"},
        {friendOf("5", "Ola", 0, "0.111.0", 5), false, "Ola  (był(a) 5 min temu)"},  // offline: shown normally
        // A nick from the server is cleaned and stays an argument.
        {friendOf("6", "%s%n\x1b[31m", 1, version.c_str()), true, "Zaproś: %s%n[31m  (w menu)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::friendInvitable(c.entry), c.invitable) << c.entry.id;
        EXPECT_EQ(game::friendButtonLabel(c.entry), c.label) << c.entry.id;
    }
    EXPECT_EQ(game::friendRecordLine(754, 4, 1200), "Rekord: 12:34, etap 4, 1200 zabitych");
    EXPECT_EQ(game::invitationExpiryText(0.0f), "Wygasa za 85 s");
    EXPECT_EQ(game::invitationExpiryText(84.5f), "Wygasa za 0 s");
    EXPECT_EQ(game::invitationExpiryText(90.0f), "Wygasa za 0 s");
}

class FriendsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        g.online.configure(server.address(), {}, "0.112.3");
        g.online.setEnabled(true);
        g.online.autoReconnect = true;
    }
    void logIn() { ASSERT_TRUE(testsupport::logInClient(server, g.online)); }

    // A frame of the screen; then what it sent reaches the server.
    void frame(const game::MenuNav& nav = {}) {
        menu.screenFrame(nav);
        server.poll();
    }
    // Presses the entry at index (one frame first, so the screen knows its entries).
    void press(int index) {
        frame();
        g.menus.menuIndex = index;
        frame(navConfirm());
    }
    std::vector<Bytes> sent(ClientMessage type) {
        server.poll();
        std::vector<Bytes> out;
        for (const auto& m : server.ofType(engine::wire::type(type))) out.push_back(m.payload);
        return out;
    }

    PolishScope pl;
    testsupport::FakeGameServer server{testsupport::ServerTransport::Plain};
    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(FriendsScreen, ANewProfileNeedsANickOfThreeBytes) {
    const std::uint8_t login = engine::wire::type(ClientMessage::Login);
    ASSERT_TRUE(server.pumpUntil([&] { g.online.tick(0.016f); }, [&] { return !server.ofType(login).empty(); }));
    server.sendMessage(engine::wire::type(engine::wire::ServerMessage::NoProfile), {});
    ASSERT_TRUE(server.pumpUntil([&] { g.online.tick(0.016f); },
                                 [&] { return g.online.state == game::online_state::NoProfile; }));
    g.screen = Screen::Friends;
    std::strcpy(g.menus.friendNickInput, "Ab");
    press(0);
    EXPECT_TRUE(sent(ClientMessage::CreateProfile).empty());
    EXPECT_EQ(g.menus.friendsEntries, 2);  // "Utwórz profil" and "Wstecz"

    std::strcpy(g.menus.friendNickInput, "Abc");
    press(0);
    EXPECT_EQ(sent(ClientMessage::CreateProfile), std::vector<Bytes>{Payload().str("Abc").bytes()});
}

TEST_F(FriendsScreen, EachEntrySendsItsRequest) {
    logIn();
    const std::string version = game::gameVersion();
    g.online.invitations = {{"i1", "Iza", 3.0f}};
    g.online.incomingRequests = {{"r1", "Rafal"}};
    g.online.friends = {friendOf("f1", "Ola", 1, version.c_str()), friendOf("f2", "Kuba", 2, version.c_str()),
                        friendOf("f3", "Stary", 1, "0.111.0"), friendOf("f4", "Ewa", 0, "", 90)};
    g.online.outgoingRequests = {{"o1", "Zosia"}};
    g.screen = Screen::Friends;
    frame();
    // Copy, add, two for the invitation, two for the request, two per friend, "Wstecz".
    EXPECT_EQ(g.menus.friendsEntries, 2 + 2 + 2 + 8 + 1);

    // Friends playing with someone else, or online with another version, cannot be invited.
    press(8);
    press(10);
    EXPECT_TRUE(sent(ClientMessage::InviteFriend).empty());
    press(6);
    EXPECT_EQ(sent(ClientMessage::InviteFriend), std::vector<Bytes>{Payload().str("f1").bytes()});

    std::strcpy(g.menus.friendAddInput, "K7Q2-9XMP");
    press(1);
    EXPECT_EQ(sent(ClientMessage::FriendRequest), std::vector<Bytes>{Payload().str("K7Q2-9XMP").bytes()});
    EXPECT_EQ(g.menus.friendAddInput[0], '\0');

    press(4);  // "Przyjmij"
    EXPECT_EQ(sent(ClientMessage::AnswerFriendRequest), std::vector<Bytes>{Payload().str("r1").u8(1).bytes()});
    g.online.incomingRequests = {{"r2", "Rysiek"}};
    press(5);  // its "Odrzuć"
    EXPECT_EQ(sent(ClientMessage::AnswerFriendRequest).back(), Payload().str("r2").u8(0).bytes());

    press(2);  // the invitation's "Dołącz"
    EXPECT_EQ(sent(ClientMessage::AnswerInvitation), std::vector<Bytes>{Payload().str("i1").u8(1).bytes()});
    EXPECT_TRUE(g.online.invitations.empty());
}

TEST_F(FriendsScreen, RemovingAFriendTakesTwoPressesWithTheCursorStayingOnHim) {
    logIn();
    const std::string version = game::gameVersion();
    g.online.friends = {friendOf("f1", "Ola", 1, version.c_str()), friendOf("f2", "Kuba", 0, "")};
    g.screen = Screen::Friends;
    press(3);  // Ola's "Usuń"
    EXPECT_EQ(g.menus.friendRemovePending, "f1");
    frame(navDown());  // on to Kuba: the confirmation is gone
    EXPECT_EQ(g.menus.menuIndex, 4);
    EXPECT_TRUE(g.menus.friendRemovePending.empty());
    press(3);
    press(3);  // "Na pewno?"
    EXPECT_EQ(sent(ClientMessage::RemoveFriend), std::vector<Bytes>{Payload().str("f1").bytes()});
    EXPECT_TRUE(g.menus.friendRemovePending.empty());
}

TEST_F(FriendsScreen, BackLeadsToTheLobbyInARelaySessionElseToTheTitle) {
    logIn();
    g.screen = Screen::Friends;
    frame();
    frame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 2);

    g.netSession.netMode = game::NetMode::Client;
    g.netSession.relayMode = true;
    g.screen = Screen::Friends;
    frame();
    frame(navBack());
    EXPECT_EQ(g.screen, Screen::Lobby);
    EXPECT_EQ(g.menus.menuIndex, 0);
    g.netSession.netMode = game::NetMode::None;
}

TEST_F(FriendsScreen, ThePopupAnswersTheNewestInvitationAndDuringARunSaysWhenToAnswerIt) {
    logIn();
    g.online.invitations = {{"i1", "Iza", 10.0f}, {"i2", "Jan", 2.0f}};
    g.screen = Screen::Title;
    frame();
    frame();  // the window has taken its size
    ImGuiWindow* popup = ImGui::FindWindowByName("##invite");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->Active);
    const ImGuiStyle& style = ImGui::GetStyle();
    // "Dołącz" is the bottom row's left button.
    const ImVec2 join(popup->Pos.x + style.WindowPadding.x + 90.0f,
                      popup->Pos.y + popup->Size.y - style.WindowPadding.y - 20.0f);
    menu.screenFrame({}, join, false);
    menu.screenFrame({}, join, true);
    menu.screenFrame({}, join, false);
    EXPECT_EQ(sent(ClientMessage::AnswerInvitation), std::vector<Bytes>{Payload().str("i2").u8(1).bytes()});
    ASSERT_EQ(g.online.invitations.size(), 1u);
    EXPECT_EQ(g.online.invitations[0].inviterId, "i1");

    // Not over the friends screen, which lists them itself.
    g.screen = Screen::Friends;
    frame();
    frame();
    EXPECT_FALSE(ImGui::FindWindowByName("##invite")->Active);

    // During a run the invitation stays, and its popup only says that it is answered after the run.
    g.screen = Screen::InRun;
    frame();
    frame();
    EXPECT_TRUE(ImGui::FindWindowByName("##invite")->Active);
    const std::string text = testsupport::screenText(menu);
    EXPECT_NE(text.find("Dołączysz z menu po tej wyprawie (Znajomi)."), std::string::npos) << text;
    EXPECT_EQ(text.find("Wygasa"), std::string::npos) << text;
    ASSERT_EQ(g.online.invitations.size(), 1u);
    EXPECT_EQ(sent(ClientMessage::AnswerInvitation), (std::vector<Bytes>{Payload().str("i2").u8(1).bytes()}));
}

}  // namespace
