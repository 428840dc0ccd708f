// The replays screen and the playback bar in a real window, drawn by Game::drawUi with the
// interface fonts: the local list with a replay of another version, the empty list, the server
// view in developer mode while it waits for the game server and with a list and a download, and
// the bar over a run being played. The pictures go to the screenshots folder so that they can be
// looked at; the checks catch a screen that draws nothing where its rows go.
#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/ui/menus/title_screen.h"
#include "support/interface_screens.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

game::RunSetup setupOf(const char* version, std::int64_t start, int stage, int kills, float seconds) {
    game::RunSetup s;
    s.version = version;
    s.playerMask = 0b0011;
    s.heroClasses[0] = 1;
    s.heroClasses[1] = 2;
    s.startTime = start;
    s.stage = static_cast<std::uint16_t>(stage);
    s.kills = static_cast<std::uint32_t>(kills);
    s.runTime = seconds;
    return s;
}

// A list entry as the replay list builds it: playable when recorded by this version.
game::ReplayListEntry listEntry(const char* path, const game::RunSetup& setup) {
    return {path, path, setup, setup.version == game::gameVersion()};
}

class ReplayScreens : public testsupport::InterfaceScreenTest {
protected:
    std::vector<unsigned char> draw(const std::string& name) {
        return drawInterface(name, glm::vec3(0.16f, 0.2f, 0.24f));
    }
};

// One test for all pictures: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(ReplayScreens, ListsServerViewAndPlaybackBar) {
    game::Game& g = *game;
    g.screen = game::Screen::Replays;

    // Three replays of this version (one a network game) and one of an older one; the cursor on
    // the second row.
    game::RunSetup net = setupOf(game::gameVersion(), 1772906700, 3, 1804, 1311.0f);
    net.networkGame = 1;
    net.playerMask = 0b0111;
    g.replays.replayList.push_back(listEntry("a.qvr", net));
    g.replays.replayList.push_back(listEntry("b.qvr", setupOf(game::gameVersion(), 1772820000, 2, 733, 644.0f)));
    g.replays.replayList.push_back(listEntry("c.qvr", setupOf("0.111.0", 1772700000, 1, 120, 201.0f)));
    g.replays.replayList.push_back(listEntry("d.qvr", setupOf(game::gameVersion(), 1772600000, 1, 95, 187.0f)));
    g.menus.menuIndex = 1;
    g.replays.replayListError = engine::tr("Nie udało się otworzyć powtórki");
    const std::vector<unsigned char> list = draw("powtorki_lista.png");
    EXPECT_GT(brightIn(list, 60, 30, 900, 260), 3000);  // title, hint and rows
    EXPECT_LT(brightIn(list, 1000, 0, kWidth, kHeight), 50);
    EXPECT_EQ(g.screen, game::Screen::Replays);

    g.replays.replayList.clear();
    g.replays.replayListError.clear();
    g.menus.menuIndex = 0;
    const std::vector<unsigned char> empty = draw("powtorki_pusto.png");
    EXPECT_GT(brightIn(empty, 60, 30, 900, 200), 300);
    EXPECT_LT(brightIn(empty, 60, 30, 900, 200), brightIn(list, 60, 30, 900, 260));

    // The server view in developer mode: first waiting to retry the connection, then logged in
    // with a list and a download under way.
    g.menus.devUnlocked = true;
    g.menus.replayServerView = true;
    g.online.enabled = true;
    g.online.state = game::online_state::RetryWait;
    const std::vector<unsigned char> waiting = draw("powtorki_serwer_brak_polaczenia.png");
    EXPECT_GT(brightIn(waiting, 60, 30, 900, 200), 400);
    EXPECT_TRUE(g.menus.replayServerView);

    g.online.state = game::online_state::LoggedIn;
    g.online.replayListState = game::replay_list_state::Loaded;
    game::OnlineReplayEntry first;
    first.name = "r1";
    first.nick = "Żaneta";
    first.version = game::gameVersion();
    first.heroClass = game::kHeroClassTable[0].name;
    first.result = "zwyciestwo";
    first.stage = 3;
    first.durationSeconds = 1420;
    first.recordedAt = 1772906700;
    game::OnlineReplayEntry anonymous = first;
    anonymous.name = "r2";
    anonymous.nick.clear();
    anonymous.version.clear();
    anonymous.heroClass.clear();
    game::OnlineReplayEntry old = first;
    old.name = "r3";
    old.nick = "Ola";
    old.version = "0.110.2";
    g.online.replays = {first, anonymous, old};
    g.online.pendingReplay = "r1";
    g.online.replayChunkTotal = 8;
    g.online.replayNextChunk = 3;
    const std::vector<unsigned char> server = draw("powtorki_serwer_lista.png");
    EXPECT_GT(brightIn(server, 60, 30, 900, 300), 1500);

    // The bar over a run being played: paused at double speed, 40 % through.
    g.menus.replayServerView = false;
    g.screen = game::Screen::InRun;
    g.sim.heroes[0].joined = true;
    g.sim.heroes[0].heroClass = 1;
    g.sim.heroes[0].level = 7;
    g.sim.heroes[0].maxHp = 120.0f;
    g.sim.heroes[0].hp = 90.0f;
    g.sim.world.stage = 2;
    g.sim.runTime = 437.6f;
    g.sim.kills = 512;
    g.replays.replayPlayer.playing = true;
    g.replays.replayPlayer.setup.nick = "Żaneta";
    g.replays.replayPlayer.setup.steps = 50000;
    g.replays.replayPlayer.stepCounter = 20000;
    g.replays.replayPlayer.speed = 2;
    g.replays.replayPlayer.paused = true;
    const std::vector<unsigned char> bar = draw("powtorki_pasek.png");
    EXPECT_GT(brightIn(bar, 400, 0, 880, 90), 800);  // the bar at the top centre
    EXPECT_TRUE(g.replays.replayPlayer.paused);
}

}  // namespace
