// The LAN screen and the lobby driven through their menus without a window: the discovery socket
// open exactly while the LAN screen shows, a listed room and a typed address joined (a stand-in
// host on loopback hears the greeting), rooms that cannot be joined and keys typed into the
// address field doing nothing, hosting, the lobby's hero choice, its start button and the ways
// out. Every socket stays on loopback.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/net/udp_socket.h"
#include "engine/text/translate.h"
#include "game/core/hero_state.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/online/online_helpers.h"
#include "game/ui/menus/lobby_rules.h"
#include "support/menu_harness.h"
#include "support/screen_text.h"

namespace {

using testsupport::screenText;

using game::Screen;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navLeft;
using testsupport::navRight;

// Sets a screen and a cursor position, runs single frames with a chosen key, and reads the result
// from the session state, the sockets and the drawn text. The game and its sockets are real; the
// fixture adds one more UDP socket that plays the host and receives what a joining client sends.
// Discovery starts and stops as frames are run, so the LAN screen tests usually run an idle frame
// before they press a key or fill the room list. The last suite checks the class stepping rule on
// its own, without a game.
constexpr std::uint32_t kLoopback = 0x7F000001u;

// Judges by the handle alone, so closing a socket has to reset its handle, or it would still count
// as open here.
bool isOpen(const engine::net::UdpSocket& socket) { return engine::net::isValidSocket(socket.sock); }

class LanScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, so tests running side by side do not compete
        // for a fixed one. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(fakeHost.open(0, false, false));
        engine::net::UdpSocket probe;
        ASSERT_TRUE(probe.open(0, false, false));
        // The discovery port of this test alone; nothing announces to it.
        g.netSession.lan.announceAddress = {kLoopback, probe.boundPort};
        // Makes the game find the loopback address as its own, which the tests then expect in the
        // discovery state and in the lobby text.
        g.netSession.lan.localAddressProbe = kLoopback;
    }

    // The kind of the first packet the stand-in host received, or 0.
    int greetingKind() {
        char buffer[1500];
        // Delivery takes a moment even on loopback, so the socket is polled up to 200 times with a
        // pause of 1 ms, roughly a fifth of a second before giving up with 0. The packet is taken
        // off the socket, so a second call would wait for another one.
        for (int tries = 0; tries < 200; ++tries) {
            engine::net::Address from;
            int length = 0;
            // The kind is the fourth byte, so a datagram shorter than 4 bytes is passed over and
            // polling goes on.
            if (fakeHost.receiveDatagram(from, buffer, sizeof buffer, length) == engine::net::ReceiveStatus::Datagram &&
                length >= 4)
                return static_cast<unsigned char>(buffer[3]);
            SDL_DelayNS(1'000'000);
        }
        return 0;
    }

    game::LanRoomEntry room(std::uint16_t port, const char* version, bool inRun) {
        game::LanRoomEntry r;
        r.address = {kLoopback, port};
        r.hostName = "pc-ali";
        r.version = version;
        r.inRun = inRun;
        // Stamped with the session's present clock, so the entry has an age of zero when the next
        // frame looks at it.
        r.lastSeen = g.netSession.netClock;
        return r;
    }

    testsupport::MenuHarness menu;
    // Bound to the harness above, so it must stay declared after it: members are initialised in
    // the order of their declaration.
    game::Game& g = *menu.game;
    engine::net::UdpSocket fakeHost;
};

TEST_F(LanScreens, TheDiscoverySocketIsOpenWhileTheScreenShowsAndBackLeadsToTheHub) {
    g.screen = Screen::LanGame;
    g.menus.menuIndex = 0;
    // The socket is opened by running a frame, not by setting the screen.
    menu.screenFrame();
    EXPECT_TRUE(isOpen(g.netSession.lan.socket));
    EXPECT_EQ(g.netSession.lan.socket.boundPort, g.netSession.lan.announceAddress.port);
    EXPECT_EQ(g.netSession.lan.localAddress, "127.0.0.1");
    // Host, join by address and back: the cursor stops on the last of the three.
    g.menus.menuIndex = 7;
    // An index beyond the list is pulled back to the last entry during the frame, here from 7 to
    // 2.
    menu.screenFrame();
    EXPECT_EQ(g.menus.menuIndex, 2);
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::MultiplayerHub);
    EXPECT_EQ(g.menus.menuIndex, 1);
    EXPECT_FALSE(isOpen(g.netSession.lan.socket));

    g.screen = Screen::LanGame;
    // Opens the socket again first; without this frame the last check would pass on a socket that
    // had never been reopened.
    menu.screenFrame();
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::MultiplayerHub);
    EXPECT_FALSE(isOpen(g.netSession.lan.socket));
}

TEST_F(LanScreens, OnlyARoomOfThisVersionOutOfPlayIsJoinedFromTheList) {
    g.screen = Screen::LanGame;
    menu.screenFrame();
    // All three rooms point at the same listening port, so only the version or the running game
    // can be the reason for a refusal. The version of the last two must remain one that the game
    // accepts as its own.
    g.netSession.lan.rooms = {room(fakeHost.boundPort, "0.111.0", false), room(fakeHost.boundPort, "0.112.3", true),
                              room(fakeHost.boundPort, "0.112.3", false)};
    // Entry 0 is hosting, so the rooms start at entry 1 and the joinable third one is entry 3.
    for (int entry : {1, 2}) {
        g.menus.menuIndex = entry;
        menu.screenFrame(navConfirm());
        EXPECT_EQ(g.screen, Screen::LanGame) << entry;
        EXPECT_EQ(g.netSession.netMode, game::NetMode::None) << entry;
    }
    g.menus.menuIndex = 3;
    menu.screenFrame(navConfirm());
    ASSERT_EQ(g.screen, Screen::Lobby);
    EXPECT_EQ(g.netSession.netMode, game::NetMode::Client);
    // On a client, slot 0 holds the host's address.
    EXPECT_EQ(g.netSession.netSlots[0].address.port, fakeHost.boundPort);
    EXPECT_FALSE(isOpen(g.netSession.lan.socket));
    EXPECT_EQ(greetingKind(), 2) << "the host is greeted at once";
}

TEST_F(LanScreens, ATypedAddressJoinsButNotWhileTheFieldHasTheKeys) {
    g.screen = Screen::LanGame;
    menu.screenFrame();
    game::LanDiscovery& lan = g.netSession.lan;
    const int joinByAddress = 1;  // no rooms listed
    // The last number is above 255, so the text cannot be read as an address.
    std::snprintf(lan.addressInput, sizeof lan.addressInput, "127.0.0.300");
    g.menus.menuIndex = joinByAddress;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::LanGame) << "a wrong address keeps the button disabled";

    std::snprintf(lan.addressInput, sizeof lan.addressInput, "127.0.0.1:%u", fakeHost.boundPort);
    // Set by hand because no real field has the focus. The frame works the flag out anew, so it is
    // raised again before the Back press, and the final confirm gets through without the test
    // lowering it.
    lan.addressFieldActive = true;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::LanGame) << "Enter in the field is the field's";
    lan.addressFieldActive = true;
    g.menus.menuIndex = 2;
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::LanGame) << "so is Back";

    g.menus.menuIndex = joinByAddress;
    menu.screenFrame(navConfirm());
    ASSERT_EQ(g.screen, Screen::Lobby);
    EXPECT_EQ(g.netSession.netSlots[0].address.ip, kLoopback);
    EXPECT_EQ(g.netSession.netSlots[0].address.port, fakeHost.boundPort);
    EXPECT_EQ(greetingKind(), 2);
}

TEST_F(LanScreens, HostingOpensTheFirstFreeRoomPortAndTheLobbyWaitsForPlayers) {
    g.screen = Screen::LanGame;
    menu.screenFrame();
    g.menus.menuIndex = 0;
    menu.screenFrame(navConfirm());
    // Hosting needs one of a few fixed ports, and other programs may hold them all. That says
    // nothing about the game, so the test is skipped instead of failed.
    if (g.screen != Screen::Lobby) GTEST_SKIP() << "every room port is taken on this computer";
    EXPECT_EQ(g.netSession.netMode, game::NetMode::Host);
    const std::uint16_t port = g.netSession.roomSocket.boundPort;
    // Only the even ports of the range count: 47820, 47822, 47824, 47826 and 47828, five in all.
    EXPECT_TRUE(port >= 47820 && port <= 47828 && port % 2 == 0) << port;
    EXPECT_FALSE(isOpen(g.netSession.lan.socket));

    // Alone: the start button is disabled, and the way out is entry 1.
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::Lobby);
    // Without an audio device no sounds can be counted, but the other checks still hold.
    if (menu.audioOpen()) {
        EXPECT_EQ(menu.heardCount(engine::SfxId::Trap), 1) << "the refusal";
    }
    g.menus.menuIndex = 1;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::MultiplayerHub);
    EXPECT_EQ(g.menus.menuIndex, 0) << "a LAN room leads back to the hub's first entry";
    EXPECT_EQ(g.netSession.netMode, game::NetMode::None);
    EXPECT_FALSE(isOpen(g.netSession.roomSocket));
}

TEST_F(LanScreens, TheLobbyHeroChoiceSkipsLockedClassesAndIsTheOwnSlots) {
    ASSERT_TRUE(game::joinLanRoom(g, {kLoopback, fakeHost.boundPort}));
    // Class 2 is locked, so a step right from 1 lands on 3. The next step wraps round to 0, and a
    // step left from there returns to 3.
    g.progress.unlocked = {1, 1, 0, 1};
    g.menus.menuHeroClass[0] = 1;
    menu.screenFrame(navRight());
    EXPECT_EQ(g.menus.menuHeroClass[0], 3) << "the locked class is skipped";
    // A client does not sit in slot 0, so the slot is read from the session. The choice must reach
    // the menu, the player's slot, the hero behind the menu and the look sent for that slot;
    // changing one alone would let them drift apart.
    const int own = g.netSession.localSlot;
    EXPECT_EQ(g.netSession.netClasses[own], 3);
    EXPECT_EQ(g.sim.heroes[0].heroClass, 3);
    EXPECT_EQ(g.netSession.netLooks[own].colour[0], g.heroLook(3).colour[0]);
    menu.screenFrame(navRight());
    EXPECT_EQ(g.menus.menuHeroClass[0], 0);
    menu.screenFrame(navLeft());
    EXPECT_EQ(g.menus.menuHeroClass[0], 3);

    // A client's only entry is the way out; Back works as well.
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::MultiplayerHub);
    EXPECT_EQ(g.netSession.netMode, game::NetMode::None);
}

TEST_F(LanScreens, ARelayHostLeavesToTheHubsSecondEntry) {
    g.online.state = game::online_state::LoggedIn;
    // A session number other than 0 marks the room as relayed. Leaving must set it back to 0, and
    // it also decides that the cursor lands on the hub's entry 1 and not on 0 as for a LAN room.
    g.online.relaySession = 5;
    game::hostOnlineRoom(g);
    ASSERT_EQ(g.screen, Screen::Lobby);
    g.menus.menuIndex = 1;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::MultiplayerHub);
    EXPECT_EQ(g.menus.menuIndex, 1);
    EXPECT_EQ(g.online.relaySession, 0u);
}

TEST_F(LanScreens, TheLobbyListsThePlayersAsTextAndWarnsOfAnotherBuildCode) {
    // This fixture does not restore the language, so the test does it at its end. The checks in
    // between are EXPECTs for that reason: an ASSERT would return early and leave Polish set.
    const int before = engine::currentLanguage();
    engine::setLanguage(engine::kLanguagePolish);
    g.online.profile = {"1", "token", "Ala"};
    g.netSession.netMode = game::NetMode::Host;
    g.screen = Screen::Lobby;
    g.menus.menuHeroClass[0] = 1;
    game::NetSlot& second = g.netSession.netSlots[1];
    second.used = true;
    second.name = "Bartek";
    second.buildCode = "f314f1a";
    game::NetSlot& third = g.netSession.netSlots[2];
    third.used = true;
    // The percent signs must show up unchanged, which holds only if names are printed as data and
    // not used as a format string.
    third.name = "Zly%s%n";
    third.buildCode = "abc1234";
    g.netSession.netClasses[1] = 2;
    g.netSession.netClasses[2] = 3;
    const auto className = [](int c) { return std::string(game::heroClassInfo(static_cast<std::uint8_t>(c)).name); };

    // The host fills no slot entry here but is still listed first and counted: with the two used
    // slots that makes 3 of 4.
    const std::string text = screenText(menu);
    for (const std::string& line :
         {std::string("TWÓJ POKÓJ"), std::string("Adres do wpisania: 127.0.0.1"), std::string("Gracze: 3 / 4"),
          "1. Ala (ty): " + className(1) + "   < >", "2. Bartek: " + className(2), "3. Zly%s%n: " + className(3),
          std::string("4. wolne miejsce"),
          std::string("Uwaga: ta sama wersja, ale inny kod gry (abc1234). Najlepiej zaktualizuj obie gry.")})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    // A client still waiting for the host's first word.
    g.netSession = game::NetSession{};
    // Replacing the whole session also dropped the loopback setting from SetUp, so it has to be
    // set again before the next frame.
    g.netSession.lan.localAddressProbe = kLoopback;
    g.netSession.netMode = game::NetMode::Client;
    g.netSession.localSlot = 1;
    // The first number of the address is the highest byte: 0xC0 is 192 and 0xA8 is 168, as the
    // expected host line shows.
    g.netSession.netSlots[0].address = {0xC0A8010Fu, 47822};
    const std::string waiting = screenText(menu);
    for (const char* line : {"POKÓJ", "Host: 192.168.1.15", "Łączę z hostem...", "Czekam, aż host rozpocznie..."})
        EXPECT_NE(waiting.find(line), std::string::npos) << line << "\n" << waiting;
    engine::setLanguage(static_cast<std::uint8_t>(before));
}

TEST_F(LanScreens, ARoomThatCannotBeOpenedSaysSoOnTheScreen) {
    const int before = engine::currentLanguage();
    engine::setLanguage(engine::kLanguagePolish);
    g.screen = Screen::LanGame;
    // The port is taken: the room does not open, the player stays on the screen and reads why.
    const std::uint16_t taken[] = {fakeHost.boundPort};
    EXPECT_FALSE(game::hostLanRoomOnFreePort(g, taken));
    EXPECT_EQ(g.netSession.netMode, game::NetMode::None);
    const std::string text = screenText(menu);
    EXPECT_EQ(g.screen, Screen::LanGame);
    EXPECT_NE(text.find("Nie udało się otworzyć portu sieciowego"), std::string::npos) << text;
    // The message lasts as long as the timer runs; setting it to 0 hides the text without leaving
    // the screen.
    g.netSession.netStatusTimer = 0.0f;
    EXPECT_EQ(screenText(menu).find("Nie udało się otworzyć portu sieciowego"), std::string::npos);
    engine::setLanguage(static_cast<std::uint8_t>(before));
}

TEST(LobbyRules, ClassStepsSkipLockedClassesAndALockedChoiceFallsBackToTheFirst) {
    struct Case {
        std::array<std::uint8_t, 4> unlocked;
        int current;
        int step;
        int chosen;
    };
    // A step of 0 only validates the current choice: class 2 stays when unlocked and falls back to
    // 0 when locked. Steps wrap both ways and pass over several locked classes, so with 1 and 2
    // locked a step right from 0 gives 3. With every class locked the search must still end, and
    // gives 0.
    const Case cases[] = {
        {{1, 1, 1, 1}, 0, 1, 1},  {{1, 1, 1, 1}, 0, -1, 3}, {{1, 1, 1, 1}, 3, 1, 0}, {{1, 0, 0, 1}, 0, 1, 3},
        {{1, 0, 0, 1}, 3, -1, 0}, {{1, 1, 0, 0}, 2, 0, 0},  {{0, 0, 0, 0}, 1, 1, 0}, {{1, 1, 1, 1}, 2, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::lobbyClassAfterStep(c.unlocked, c.current, c.step), c.chosen) << c.current << " " << c.step;
}

}  // namespace
