// The replay download test's frame, reached through the game's online hook, against a hand-set
// game-server client: the connection states it logs, the list it asks for, the entry of this
// version it fetches, and each way it gives up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "game/core/game.h"
#include "game/ui/menus/title_screen.h"
#include "support/log_capture.h"
#include "support/replay_request_sink.h"
#include "tools/autotest/test_tools.h"

namespace {

namespace state = game::online_state;
namespace list_state = game::replay_list_state;

using RecordingSink = testsupport::ReplayRequestSink;

game::OnlineReplayEntry entry(const char* name, const char* version) {
    game::OnlineReplayEntry e;
    e.name = name;
    e.version = version;
    return e;
}

class ReplayDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g->online.requestSink = &sink;
        g->online.enabled = true;
        tools->replayDownloadTest.active = true;
    }
    // One online frame: the test's turn comes through the hook the tools fill.
    void run() { g->testHooks.onlineFrame(1.0f / 60.0f); }
    std::unique_ptr<game::Game> g = std::make_unique<game::Game>();
    std::unique_ptr<game::TestTools> tools = std::make_unique<game::TestTools>(*g);
    RecordingSink sink;
    testsupport::LogCapture log;
};

TEST_F(ReplayDownloadTest, LogsEachStateThenFetchesTheFirstEntryOfThisVersion) {
    run();  // idle: reconnecting allowed
    EXPECT_TRUE(g->online.autoReconnect);
    run();
    g->online.state = state::NoProfile;
    g->online.pendingNick = "stary";
    run();
    EXPECT_TRUE(g->online.pendingNick.empty()) << "a profile is asked for at once";
    g->online.state = state::LoggedIn;
    run();
    EXPECT_EQ(log.count("Powtorka: test pobierania, stan polaczenia 0"), 1);
    EXPECT_EQ(log.count("Powtorka: test pobierania, stan polaczenia 4"), 1);
    EXPECT_EQ(log.count("Powtorka: test pobierania, stan polaczenia 5"), 1);
    EXPECT_EQ(sink.lists, 1);
    run();
    EXPECT_EQ(sink.lists, 1);  // still loading

    // Only this version's entries, and only names that can be kept in the download folder.
    g->online.replayListState = list_state::Loaded;
    g->online.replays = {entry("old", "0.0.1"), entry("../x", game::gameVersion()),
                         entry("this_one", game::gameVersion()), entry("later", game::gameVersion())};
    run();
    run();
    EXPECT_EQ(sink.replays, std::vector<std::string>{"this_one"});
    EXPECT_EQ(log.count("Powtorka: lista z serwera, 4 pozycji"), 1);
    EXPECT_FALSE(g->quitRequest);
}

TEST_F(ReplayDownloadTest, AListWithoutThisVersionIsAskedAgainEveryThreeSeconds) {
    g->online.state = state::LoggedIn;
    g->online.replayListState = list_state::Loaded;
    g->online.replays = {entry("old", "0.0.1")};
    run();
    EXPECT_EQ(sink.lists, 1);
    g->online.replayListState = list_state::Loaded;
    run();
    EXPECT_EQ(sink.lists, 1);  // within 3 s
    tools->replayDownloadTest.listRequestSeconds -= 3.5;
    run();
    EXPECT_EQ(sink.lists, 2);
    EXPECT_TRUE(sink.replays.empty());
}

TEST_F(ReplayDownloadTest, GivesUpOnARefusalAnEmptyDownloadOrAfterThreeMinutes) {
    g->online.state = state::LoggedIn;
    g->online.replayListState = list_state::NoAccess;
    run();
    EXPECT_EQ(log.count("Powtorka: serwer odmowil listy (nie deweloper)"), 1);
    EXPECT_TRUE(g->quitRequest);

    g->quitRequest = false;
    g->online.finishedReplayName = "gone";
    g->online.replayDone = true;
    run();
    EXPECT_EQ(log.count("Powtorka: pobrana gone (0 B)"), 1);
    EXPECT_EQ(log.count("Powtorka: nie da sie odtworzyc pobranej gone"), 1);
    EXPECT_TRUE(g->quitRequest);

    g->quitRequest = false;
    g->online.state = state::Connecting;
    tools->replayDownloadTest.startSeconds -= 181.0;
    run();
    EXPECT_EQ(log.count("Powtorka: test pobierania bez wyniku (stan 1)"), 1);
    EXPECT_TRUE(g->quitRequest);
}

}  // namespace
