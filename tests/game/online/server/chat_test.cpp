// The chat's lines: who may chat when, the newest 40 lines kept, and a line said by one player of
// a LAN session reaching every other player once (through the host, under the sender's own name)
// and the sender as its own line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "game/online/online_helpers.h"
#include "support/net_peers.h"
#include "support/progress_save_switch.h"

namespace {

using game::ChatLine;
using game::Game;
using game::NetMode;
using game::Screen;
namespace state = game::online_state;

TEST(Chat, IsAvailableInPlayOnTheLanAlwaysAndOverTheServerOnlyWhileLoggedIn) {
    struct Case {
        const char* what;
        Screen screen;
        NetMode mode;
        bool relay;
        bool enabled;
        std::uint8_t online;
        bool inTown;
        bool available;
    };
    const Case cases[] = {
        {"a LAN session in play", Screen::InRun, NetMode::Client, false, false, state::Idle, false, true},
        {"a LAN session in the lobby", Screen::Lobby, NetMode::Host, false, false, state::Idle, false, false},
        {"a relay session, logged in", Screen::InRun, NetMode::Host, true, true, state::LoggedIn, false, true},
        {"a relay session, connection lost", Screen::InRun, NetMode::Client, true, true, state::RetryWait, false,
         false},
        {"the town alone, logged in", Screen::InRun, NetMode::None, false, true, state::LoggedIn, true, true},
        {"the town alone, client disabled", Screen::InRun, NetMode::None, false, false, state::LoggedIn, true, false},
        {"the town alone, no profile", Screen::InRun, NetMode::None, false, true, state::NoProfile, true, false},
        {"a stage alone, logged in", Screen::InRun, NetMode::None, false, true, state::LoggedIn, false, false},
        {"the title, logged in", Screen::Title, NetMode::None, false, true, state::LoggedIn, true, false},
    };
    for (const Case& c : cases) {
        Game g;
        g.screen = c.screen;
        g.netSession.netMode = c.mode;
        g.netSession.relayMode = c.relay;
        g.online.enabled = c.enabled;
        g.online.state = c.online;
        g.sim.world.inTown = c.inTown;
        EXPECT_EQ(g.isChatAvailable(), c.available) << c.what;
    }
}

TEST(Chat, KeepsTheNewestFortyLinesAndAgesThem) {
    Game g;
    for (int i = 1; i <= 41; ++i) g.addChatLine(game::kChatTeamLine, "Ola", "linia " + std::to_string(i));
    const std::vector<ChatLine>& lines = g.netSession.chat.lines;
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines.front().text, "linia 2");
    EXPECT_EQ(lines.back().text, "linia 41");
    g.pumpChat(0.5f);
    g.pumpChat(0.25f);
    EXPECT_FLOAT_EQ(lines.front().age, 0.75f);
}

TEST(Chat, AWindowLeftOpenClosesOnceChatIsNoLongerAvailable) {
    Game g;
    g.screen = Screen::InRun;
    g.netSession.netMode = NetMode::Client;
    g.menus.chatOpen = true;
    std::snprintf(g.netSession.chat.input, sizeof g.netSession.chat.input, "%s", "pół zdania");
    g.pumpChat(0.1f);
    EXPECT_TRUE(g.menus.chatOpen);
    g.leaveRoom(nullptr);
    g.pumpChat(0.1f);
    EXPECT_FALSE(g.menus.chatOpen);
    EXPECT_STREQ(g.netSession.chat.input, "");
}

TEST(Chat, ALanLineReachesEveryOtherPlayerOnceThroughTheHost) {
    testsupport::NetPeers peers(3, testsupport::Carrier::Udp, testsupport::NetFaults{}, false);
    peers.games[0]->online.profile = {"1", "token", "Ala"};
    peers.games[1]->online.profile = {"2", "token", "Bartek"};
    peers.games[2]->online.profile = {"3", "token", "Celina"};
    ASSERT_TRUE(peers.waitForRoom());
    peers.host().startNetRun();
    for (int f = 0; f < 120 && peers.minStep() < 5; ++f) peers.runFrame();
    for (const auto& g : peers.games) ASSERT_TRUE(g->isChatAvailable());

    // A line from a client; the host passes it on to the third player, never back to its sender.
    peers.games[1]->sendChatMessage("idę do portalu");
    for (int f = 0; f < 5; ++f) peers.runFrame();
    const auto linesOf = [&](int peer) { return peers.games[static_cast<std::size_t>(peer)]->netSession.chat.lines; };
    ASSERT_EQ(linesOf(1).size(), 1u);
    EXPECT_EQ(linesOf(1)[0].kind, game::kChatOwnLine);
    EXPECT_EQ(linesOf(1)[0].name, "Bartek");
    for (int peer : {0, 2}) {
        ASSERT_EQ(linesOf(peer).size(), 1u) << peer;
        EXPECT_EQ(linesOf(peer)[0].kind, game::kChatTeamLine) << peer;
        EXPECT_EQ(linesOf(peer)[0].name, "Bartek") << peer;
        EXPECT_EQ(linesOf(peer)[0].text, "idę do portalu") << peer;
    }

    // The host's own line goes to both clients.
    peers.host().sendChatMessage("czekam");
    for (int f = 0; f < 5; ++f) peers.runFrame();
    EXPECT_EQ(linesOf(0).back().kind, game::kChatOwnLine);
    for (int peer : {1, 2}) {
        ASSERT_EQ(linesOf(peer).size(), 2u) << peer;
        EXPECT_EQ(linesOf(peer).back().name, "Ala") << peer;
        EXPECT_EQ(linesOf(peer).back().text, "czekam") << peer;
    }

    // A client that writes another player's name on its line is heard under its own: the host
    // takes the name from the sender's slot and passes the line on under it.
    game::sendLanChat(*peers.games[2], "Ala", "to nie ja", -1);
    for (int f = 0; f < 5; ++f) peers.runFrame();
    for (int peer : {0, 1}) {
        ASSERT_EQ(linesOf(peer).size(), 3u) << peer;
        EXPECT_EQ(linesOf(peer).back().name, "Celina") << peer;
        EXPECT_EQ(linesOf(peer).back().text, "to nie ja") << peer;
    }
}

}  // namespace
