// The multiplayer hub, the server list and the new-server screen over a recording stand-in for
// the game server: what each connection state shows, which listed servers can be joined, the
// list's refresh every 3 s, the new server's name rules, and the name field keeping the keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/ui/menus/multiplayer_hub.h"
#include "game/ui/menus/title_screen.h"
#include "support/menu_harness.h"
#include "support/language_scope.h"

namespace {

using game::Screen;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navDown;
using testsupport::navLeft;
using testsupport::navRight;
namespace state = game::online_state;

using testsupport::PolishScope;

// Stands where the connection would be and only notes what reaches it. It changes nothing in the
// client, so a server list or state a test sets stays as set, and each count is exactly what the
// client let through.
struct RecordingSink : game::OnlineRequestSink {
    int lists = 0;
    std::vector<std::uint32_t> joins;
    std::vector<std::pair<std::string, bool>> creates;
    void serverList() override { ++lists; }
    void join(std::uint32_t serverId) override { joins.push_back(serverId); }
    void create(const std::string& name, bool friendsOnly) override { creates.emplace_back(name, friendsOnly); }
};

// Visibility, friendship and the running game keep the entry's defaults, which the cases below
// read as "publiczny" with nothing added. A test that needs another value sets it on the returned
// copy.
game::OnlineServerEntry server(std::uint32_t id, const char* version, int players, int most) {
    game::OnlineServerEntry e;
    e.id = id;
    e.name = "Serwer";
    e.hostNick = "Ola";
    e.version = version;
    e.players = std::uint8_t(players);
    e.maxPlayers = std::uint8_t(most);
    return e;
}

// Walks the text character by character: the lead byte's high bits give the length, and each byte
// after it must start with bits 10. For "ż", 0xC5 >> 5 is 6, so two bytes, and 0xBC >> 6 is 2. An
// empty text passes. This is enough to catch a cut through the middle of a character.
bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A continuation byte or other bad lead gives length 0, which must return here, or i would
        // never move on. A character cut at the end fails the second test: a last lone 0xC5 wants
        // two bytes and has one.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

TEST(ServerTexts, LabelsDetailLinesAndTheDefaultName) {
    PolishScope pl;
    // Taken from the game, so the entries meant to match go on matching when the version number
    // changes.
    const char* version = game::gameVersion();
    struct Case {
        game::OnlineServerEntry entry;
        bool joinable;
        const char* detail;
    };
    // Neither "friends only" from a friend nor a game already running stops the join; both only
    // add words to the detail line.
    game::OnlineServerEntry friendsRun = server(1, version, 2, 4);
    friendsRun.visibility = 1;
    friendsRun.hostIsFriend = true;
    friendsRun.inRun = true;
    // Both reasons to refuse hold at once here, 4 of 4 players and another version, which pins the
    // order in which the detail line picks between them.
    game::OnlineServerEntry oldFull = server(3, "0.111.0", 4, 4);
    oldFull.hostIsFriend = true;
    const Case cases[] = {
        {server(0, version, 1, 4), true, "publiczny"},
        {friendsRun, true, "tylko znajomi, znajomy, trwa gra"},
        {server(2, version, 4, 4), false, "publiczny, pełny"},
        {oldFull, false, "publiczny, znajomy, inna wersja (0.111.0)"},  // the version, not "full"
        {server(4, "", 0, 4), false, "publiczny, inna wersja ()"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::serverJoinable(c.entry), c.joinable) << c.entry.id;
        EXPECT_EQ(game::serverDetailLine(c.entry), c.detail) << c.entry.id;
    }
    EXPECT_EQ(game::serverButtonLabel(server(0, version, 1, 4)), "Serwer  (host: Ola)   1 / 4");

    // Other players' texts are arguments, never formats, and are cut between characters.
    game::OnlineServerEntry odd = server(5, version, 1, 4);
    // Were the name used as a format, these marks would be read as conversions. The label has to
    // carry them through letter for letter.
    odd.name = "%s%n%d";
    // The nick is 42 bytes, 40 of "x" and two of "ż", so a cut by bytes alone could leave half of
    // the last letter.
    odd.hostNick = std::string(40, 'x') + "\xC5\xBC";  // a long nick ending in "ż"
    const std::string label = game::serverButtonLabel(odd);
    // rfind from position 0 can match only at the start, so 0 means the label begins with this
    // text.
    EXPECT_EQ(label.rfind("%s%n%d  (host: ", 0), 0u);
    EXPECT_TRUE(validUtf8(label));

    EXPECT_EQ(game::defaultServerName("Żaneta"), "Gra Żaneta");
    std::string longNick;
    for (int i = 0; i < 20; ++i) longNick += "\xC5\xBC";  // 40 bytes of "ż"
    const std::string name = game::defaultServerName(longNick);
    EXPECT_EQ(name.size(), 38u);  // "Gra " and 17 whole characters: the 18th would pass 39 bytes
    EXPECT_TRUE(validUtf8(name));
}

class OnlineScreens : public ::testing::Test {
protected:
    void SetUp() override {
        g.online.requestSink = &sink;
        g.online.enabled = true;
    }
    // Puts the client straight into the logged-in state with no connection made. The nick matters
    // later: the default server name "Gra Ola" comes from it.
    void logIn() {
        g.online.state = state::LoggedIn;
        g.online.profile = {"17", "token", "Ola"};
    }
    // Reading the heard effects also uses them up, so a count covers only what sounded since the
    // last read. Tests call heard() once before the part they measure to drop earlier sounds, and
    // call count once per step.
    int count(engine::SfxId id) {
        int n = 0;
        for (const testsupport::HeardEffect& e : menu.heard()) n += e.id == id ? 1 : 0;
        return n;
    }

    // Must stay above g: members are initialised in the order they are declared, and g binds to
    // the game this harness owns.
    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
    RecordingSink sink;
};

TEST_F(OnlineScreens, HubLeadsToEachScreenAndTheListAsksAtOnce) {
    struct Case {
        int entry;
        Screen opens;
    };
    const Case cases[] = {{1, Screen::LanGame}, {2, Screen::ServerList}, {3, Screen::NewServer}, {4, Screen::Friends}};
    for (const Case& c : cases) {
        g.screen = Screen::MultiplayerHub;
        g.menus.menuIndex = c.entry;
        // A countdown left half run from an earlier visit. Unless the hub sets it to 0 on the way
        // in, the list would wait another 2.5 s before its first request.
        g.menus.serverListRefresh = 2.5f;
        menu.screenFrame(navConfirm());
        EXPECT_EQ(g.screen, c.opens) << c.entry;
        EXPECT_EQ(g.menus.menuIndex, 0) << c.entry;
        if (c.opens == Screen::ServerList) {
            EXPECT_EQ(g.menus.serverListRefresh, 0.0f);
        }
    }
    // Back returns to the title's entry 1 although the hub's cursor stood on 3, so the place in
    // the hub does not leak into the title's index.
    g.screen = Screen::MultiplayerHub;
    g.menus.menuIndex = 3;
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 1);
}

TEST_F(OnlineScreens, EachConnectionStateShowsItsEntriesBeforeBack) {
    struct Case {
        std::uint8_t state;
        bool profile;
        int entries;  // on the server list and on the new-server screen alike
        Screen firstLeadsTo;
    };
    // Screen::ServerList in the last column stands for "stays on the screen shown", since a retry
    // leaves neither screen. The check below swaps in the shown screen for it.
    const Case cases[] = {
        {state::Connecting, false, 1, Screen::MultiplayerHub},  // only the message and "Wstecz"
        {state::Idle, false, 1, Screen::MultiplayerHub},       {state::Refused, false, 1, Screen::MultiplayerHub},
        {state::RetryWait, false, 2, Screen::ServerList},  // "Spróbuj ponownie" first
        {state::NoProfile, false, 2, Screen::Friends},     // "Załóż profil" first
        {state::NoProfile, true, 1, Screen::MultiplayerHub},
    };
    for (const Case& c : cases) {
        for (Screen shown : {Screen::ServerList, Screen::NewServer}) {
            g.online.state = c.state;
            g.online.profile = c.profile ? game::OnlineProfile{"17", "token", "Ola"} : game::OnlineProfile{};
            g.online.servers = {server(9, game::gameVersion(), 1, 4)};  // a list from before is not shown
            g.screen = shown;
            // The cursor is held to the count stored by the frame before, so one frame has to draw
            // the new state first. The index is then set past the end again and the second frame
            // brings it down: with 2 entries, 5 becomes 1.
            g.menus.menuIndex = 5;
            menu.screenFrame();
            const int entries = shown == Screen::ServerList ? g.menus.serverListEntries : g.menus.newServerEntries;
            EXPECT_EQ(entries, c.entries) << int(c.state);
            g.menus.menuIndex = 5;
            menu.screenFrame();
            EXPECT_EQ(g.menus.menuIndex, c.entries - 1) << int(c.state);  // held to the last frame's count
            g.menus.menuIndex = 0;
            menu.screenFrame(navConfirm());
            const Screen expected = c.firstLeadsTo == Screen::ServerList ? shown : c.firstLeadsTo;
            EXPECT_EQ(g.screen, expected) << int(c.state) << " on " << int(shown);
        }
    }
    // Checked after all twelve runs, six states on two screens: none of them, confirm included,
    // may send a request without a login.
    EXPECT_EQ(sink.lists, 0);
    EXPECT_TRUE(sink.creates.empty());
}

TEST_F(OnlineScreens, FirstFrameOfTheListKeepsTheCursorOnTheFirstEntry) {
    logIn();
    g.online.serverListAge = 0.0f;
    for (int i = 0; i < 3; ++i) g.online.servers.push_back(server(std::uint32_t(10 + i), game::gameVersion(), 1, 4));
    g.screen = Screen::ServerList;
    g.menus.menuIndex = 0;
    menu.screenFrame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 0);  // one entry known before the list was drawn
    // Three servers, then "Odśwież", "Załóż serwer" and "Wstecz" make 6. The cursor can move only
    // once this count has been stored, which is why the second Down works and the first does not.
    EXPECT_EQ(g.menus.serverListEntries, 6);
    menu.screenFrame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 1);
}

TEST_F(OnlineScreens, ServersOfAnotherVersionOrFullRefuseAndTheOthersJoin) {
    logIn();
    g.online.serverListAge = 1.0f;
    g.online.servers = {server(21, game::gameVersion(), 1, 4), server(22, "0.111.0", 1, 4),
                        server(23, game::gameVersion(), 4, 4)};
    g.screen = Screen::ServerList;
    menu.screenFrame();
    // Drops what the first frame sounded, so each refusal below counts exactly one Trap.
    menu.heard();
    // Entry 1 is refused for its version and entry 2 for being full. Both stay in the list and can
    // be selected, so a list index still matches the index in servers.
    for (int entry : {1, 2}) {
        g.menus.menuIndex = entry;
        menu.screenFrame(navConfirm());
        EXPECT_EQ(count(engine::SfxId::Trap), 1) << entry;
    }
    EXPECT_TRUE(sink.joins.empty());
    g.menus.menuIndex = 0;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(sink.joins, std::vector<std::uint32_t>{21});

    // "Odśwież" asks at once and starts the 3 s over; "Załóż serwer" and "Wstecz" follow it.
    const int before = sink.lists;
    g.menus.menuIndex = 3;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(sink.lists, before + 1);
    EXPECT_FLOAT_EQ(g.menus.serverListRefresh, 3.0f);
    g.menus.menuIndex = 5;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::MultiplayerHub);
    // Back lands on hub entry 2, the one that opens the server list.
    EXPECT_EQ(g.menus.menuIndex, 2);
}

// At 60 frames a second 3 s is 180 frames. The steps stop on either side of that, at 170 and 190,
// so a frame of rounding does not matter. The requests after the first fall near frames 180, 360
// and 540, which makes 4 in all by frame 550.
TEST_F(OnlineScreens, ListIsAskedForOncePerThreeSecondsWhileLoggedIn) {
    g.screen = Screen::ServerList;
    g.menus.serverListRefresh = 0.0f;
    g.online.state = state::Connecting;
    for (int i = 0; i < 10; ++i) menu.screenFrame();
    // The countdown stands at 0 through these ten frames, so only the missing login holds the
    // request back. It then goes out on the first frame after logging in.
    EXPECT_EQ(sink.lists, 0);

    logIn();
    menu.screenFrame();
    EXPECT_EQ(sink.lists, 1);  // at once on arrival
    for (int i = 0; i < 170; ++i) menu.screenFrame();
    EXPECT_EQ(sink.lists, 1);
    for (int i = 0; i < 20; ++i) menu.screenFrame();
    EXPECT_EQ(sink.lists, 2);
    for (int i = 0; i < 360; ++i) menu.screenFrame();
    EXPECT_EQ(sink.lists, 4);  // about 9.5 s of frames
}

TEST_F(OnlineScreens, ScreensAskToReconnectEveryFrameButForceOneRetryAtATime) {
    g.online.state = state::RetryWait;
    g.online.retryTimer = 6.0f;
    g.screen = Screen::ServerList;
    menu.screenFrame();
    EXPECT_TRUE(g.online.autoReconnect);
    EXPECT_EQ(g.online.retryTimer, 0.0f);  // the next tick connects
    g.online.retryTimer = 6.0f;            // that attempt failed and waits again
    // The screen asks again on each of these frames and the confirm asks once more, yet all fall
    // inside the interval begun by the first frame, so the timer keeps its 6 s.
    for (int i = 0; i < 30; ++i) menu.screenFrame();
    g.menus.menuIndex = 0;
    menu.screenFrame(navConfirm());  // "Spróbuj ponownie" as well
    EXPECT_EQ(g.online.retryTimer, 6.0f);
}

// Times are passed in as nanoseconds, so the interval is tested without waiting. The order
// matters: each request is judged against the last one that forced a retry, here the one at 10 s.
TEST(OnlineClientRequests, ReconnectIsRateLimitedAndRequestsNeedALogin) {
    game::OnlineClient client;
    RecordingSink sink;
    client.requestSink = &sink;
    client.state = state::RetryWait;
    client.retryTimer = 5.0f;
    client.requestReconnectAt(1'000);
    EXPECT_FALSE(client.autoReconnect);  // a disabled client stays as it is
    EXPECT_EQ(client.retryTimer, 5.0f);

    client.enabled = true;
    const std::uint64_t second = 1'000'000'000ull;
    client.requestReconnectAt(10 * second);
    EXPECT_TRUE(client.autoReconnect);
    EXPECT_EQ(client.retryTimer, 0.0f);
    client.retryTimer = 5.0f;
    client.requestReconnectAt(10 * second + 1);
    client.requestReconnectAt(12 * second);
    EXPECT_EQ(client.retryTimer, 5.0f);  // within the interval: one attempt only
    // Exactly 3 s after the forced retry is late enough. The requests turned down at 10 s and 12 s
    // did not start the interval over, or this one would come only 1 s after the last.
    client.requestReconnectAt(13 * second);
    EXPECT_EQ(client.retryTimer, 0.0f);

    // Outside the wait the request only keeps the client reconnecting.
    client.retryTimer = 5.0f;
    client.autoReconnect = false;
    client.state = state::Refused;
    // The interval is long past at 30 s, so it is the state alone that leaves the timer at 5.
    client.requestReconnectAt(30 * second);
    EXPECT_TRUE(client.autoReconnect);
    EXPECT_EQ(client.retryTimer, 5.0f);

    // Requests made in these states are dropped and not kept for later: after the login below the
    // sink holds only the three new ones, and the join list has 7 but no 1.
    for (std::uint8_t s : {state::Idle, state::Connecting, state::RetryWait, state::Refused, state::NoProfile}) {
        client.state = s;
        client.requestServerList();
        client.joinServer(1);
        client.createServer("Gra", false);
    }
    EXPECT_EQ(sink.lists, 0);
    EXPECT_TRUE(sink.joins.empty());
    EXPECT_TRUE(sink.creates.empty());
    client.state = state::LoggedIn;
    client.requestServerList();
    client.joinServer(7);
    client.createServer("Gra", true);
    EXPECT_EQ(sink.lists, 1);
    EXPECT_EQ(sink.joins, std::vector<std::uint32_t>{7});
    ASSERT_EQ(sink.creates.size(), 1u);
    EXPECT_EQ(sink.creates[0], std::make_pair(std::string("Gra"), true));
}

TEST_F(OnlineScreens, NewServerNameVisibilityAndCreate) {
    PolishScope pl;
    logIn();
    g.screen = Screen::NewServer;
    menu.screenFrame();
    EXPECT_STREQ(g.menus.newServerName, "Gra Ola");

    // Left, right and confirm on the first entry flip who may join.
    g.menus.menuIndex = 0;
    // Right takes 0 to 1, left takes 1 back to 0, and confirm flips to 1 again. The create below
    // relies on that last value, as visibility 1 reaches the sink as friendsOnly true.
    menu.screenFrame(navRight());
    EXPECT_EQ(g.menus.newServerVisibility, 1);
    menu.screenFrame(navLeft());
    EXPECT_EQ(g.menus.newServerVisibility, 0);
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.menus.newServerVisibility, 1);
    g.menus.menuIndex = 1;
    menu.screenFrame(navConfirm());
    ASSERT_EQ(sink.creates.size(), 1u);
    EXPECT_EQ(sink.creates[0], std::make_pair(std::string("Gra Ola"), true));

    // Emptied after an edit: it stays empty and the create entry refuses.
    g.menus.newServerName[0] = '\0';
    g.menus.newServerNameEdited = true;
    menu.heard();
    menu.screenFrame(navConfirm());
    EXPECT_STREQ(g.menus.newServerName, "");
    EXPECT_EQ(sink.creates.size(), 1u);
    EXPECT_EQ(count(engine::SfxId::Trap), 1);
    // Before the first edit an empty name is the default again.
    g.menus.newServerNameEdited = false;
    menu.screenFrame();
    EXPECT_STREQ(g.menus.newServerName, "Gra Ola");

    // Keys typed while the field is edited move nothing and leave nothing; the frame after it
    // loses focus they work again.
    g.menus.menuIndex = 1;
    // The flag is what the frame before reported. No field really has focus here, so each frame
    // clears it, and it has to be set again before every key that should be swallowed.
    g.menus.newServerNameActive = true;
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::NewServer);
    g.menus.newServerNameActive = true;
    menu.screenFrame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 1);
    g.menus.newServerNameActive = true;
    menu.screenFrame(navConfirm());
    // Still the one create from the start of the test, though the cursor stood on the create
    // entry.
    EXPECT_EQ(sink.creates.size(), 1u);
    // The flag is not set this time: the frame before cleared it, so Back works again and returns
    // to hub entry 3, which opens this screen.
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::MultiplayerHub);
    EXPECT_EQ(g.menus.menuIndex, 3);
}

}  // namespace
