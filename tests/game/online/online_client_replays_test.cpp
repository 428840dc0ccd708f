// The game-server client's stored replays: when the list and a download are asked for, the
// finished download taken once, reconnecting allowed before a transfer, and the names that may
// become file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/server/online_client.h"
#include "support/replay_request_sink.h"

namespace {

namespace state = game::online_state;
namespace list_state = game::replay_list_state;

using RecordingSink = testsupport::ReplayRequestSink;

TEST(OnlineReplays, ListAndDownloadAreAskedOnlyWhileLoggedIn) {
    RecordingSink sink;
    game::OnlineClient client;
    client.requestSink = &sink;
    client.enabled = true;

    // Set by hand to stand for a list fetched earlier. The refused request must clear it to None,
    // because a leftover Loaded would let a list from a former login pass as current.
    client.replayListState = list_state::Loaded;
    client.state = state::NoProfile;
    client.requestReplayList();
    client.requestReplay("a");
    EXPECT_EQ(client.replayListState, list_state::None);  // may be asked again once logged in
    EXPECT_EQ(sink.lists, 0);
    EXPECT_TRUE(client.pendingReplay.empty());

    client.state = state::LoggedIn;
    client.requestReplayList();
    EXPECT_EQ(client.replayListState, list_state::Loading);
    EXPECT_EQ(sink.lists, 1);

    // Remains of an earlier transfer, planted so that the checks below prove that accepting "a"
    // clears them. Otherwise the new download would begin with old data and an old total.
    client.replayChunks = {1, 2};
    client.replayChunkTotal = 4;
    client.replayNextChunk = 2;
    client.requestReplay("a");
    // Dropped, not queued: the sink has heard only of "a", and pendingReplay still names it.
    client.requestReplay("b");  // one download at a time
    EXPECT_EQ(sink.replays, std::vector<std::string>{"a"});
    EXPECT_EQ(client.pendingReplay, "a");
    EXPECT_TRUE(client.replayChunks.empty());
    EXPECT_EQ(client.replayChunkTotal, 0);
    EXPECT_EQ(client.replayDownloadPercent(), 0);  // total not known yet
    client.replayChunkTotal = 3;
    client.replayNextChunk = 2;
    // 2 of 3 chunks is 66.67 percent, cut down to 66 and not rounded up to 67.
    EXPECT_EQ(client.replayDownloadPercent(), 66);
}

TEST(OnlineReplays, AFinishedDownloadIsTakenOnce) {
    game::OnlineClient client;
    std::string name = "x";
    std::vector<std::uint8_t> bytes = {9};
    EXPECT_FALSE(client.takeReplayDownload(name, bytes));
    // A call with nothing to take must leave the caller's name as it was.
    EXPECT_EQ(name, "x");

    client.finishedReplayName = "r1";
    client.finishedReplayBytes = {1, 2, 3};
    client.replayDone = true;
    ASSERT_TRUE(client.takeReplayDownload(name, bytes));
    EXPECT_EQ(name, "r1");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    // Nothing is reset by hand in between, so the successful take itself must end the finished
    // state.
    EXPECT_FALSE(client.takeReplayDownload(name, bytes));
}

TEST(OnlineReplays, AllowReconnectNeverOverridesARefusalOrCutsAWaitShort) {
    struct Case {
        bool enabled;
        std::uint8_t state;
        bool after;
    };
    const Case cases[] = {
        {false, state::Idle, false},
        {true, state::Idle, true},
        {true, state::Refused, false},
        {true, state::RetryWait, true},
    };
    for (const Case& c : cases) {
        game::OnlineClient client;
        client.enabled = c.enabled;
        client.state = c.state;
        client.retryTimer = 5.0f;
        client.allowReconnect();
        EXPECT_EQ(client.autoReconnect, c.after) << int(c.state);
        // In the RetryWait case reconnecting becomes allowed, yet the 5 s still have to run out:
        // permission must not start the attempt early.
        EXPECT_EQ(client.retryTimer, 5.0f) << int(c.state);
    }
}

}  // namespace
