// The server program itself: it starts, says where it listens, keeps every profile and friendship
// when it is killed outright and started again, and stops cleanly on SIGTERM.
#include <signal.h>

#include <regex>

#include "engine/wire/message.h"
#include "server/store/sqlite_store.h"
#include "server/support/player.h"
#include "server/support/replay_fixture.h"
#include "server/support/server_process.h"

namespace servertest {
namespace {

// A Player for a server that is not in this process.
bool connectTo(Player& p, std::uint16_t port) { return p.client.connect(Transport::Plain, port); }

TEST(ServerProgram, AKilledAndRestartedServerKeepsProfilesFriendshipsAndStatistics) {
    ScratchFolder data;
    Player a, b;
    {
        ServerProcess first(data.path());
        ASSERT_NE(first.port(), 0) << first.output();
        ASSERT_TRUE(connectTo(a, first.port()));
        ASSERT_TRUE(connectTo(b, first.port()));
        ASSERT_TRUE(a.createProfile(uniqueNick("Trwaly")));
        ASSERT_TRUE(b.createProfile(uniqueNick("Trwaly")));
        befriend(a, b);
        b.client.send(wire::ProfileStats{7, 321, 3, 999, 1});
        ASSERT_TRUE(a.waitFriends([&](const FriendList& l) {
            const auto* f = findFriend(l, b.id);
            return f && f->runs == 7;
        }));
        // Killed outright, right after the last answer: nothing gets a chance to be flushed.
        EXPECT_EQ(first.signalAndWait(SIGKILL, 10), SIGKILL);
        EXPECT_TRUE(a.client.waitClosed(5));
    }
    ServerProcess second(data.path());
    ASSERT_NE(second.port(), 0) << second.output();
    Player a2, b2;
    ASSERT_TRUE(connectTo(a2, second.port()));
    ASSERT_TRUE(connectTo(b2, second.port()));
    ASSERT_TRUE(a2.login(a.id, a.token));
    EXPECT_EQ(a2.nick, a.nick);
    EXPECT_EQ(a2.code, a.code);
    const auto list = a2.waitFriends([&](const FriendList& l) { return findFriend(l, b.id) != nullptr; });
    ASSERT_TRUE(list);
    const auto* f = findFriend(*list, b.id);
    EXPECT_EQ(f->status, 0);
    EXPECT_EQ(f->runs, 7u);
    EXPECT_EQ(f->bestTimeSeconds, 321u);
    ASSERT_TRUE(b2.login(b.id, b.token));
    EXPECT_TRUE(a2.waitFriends([&](const FriendList& l) {
        const auto* g = findFriend(l, b.id);
        return g && g->status == 1;
    }));
    // The old tokens still work and a wrong one still does not.
    Player wrong;
    ASSERT_TRUE(connectTo(wrong, second.port()));
    EXPECT_FALSE(wrong.login(a.id, b.token));
}

TEST(ServerProgram, StopsCleanlyOnSigtermAndRefusesUnknownSwitches) {
    ScratchFolder data;
    ServerProcess server(data.path());
    ASSERT_NE(server.port(), 0) << server.output();
    Player p;
    ASSERT_TRUE(connectTo(p, server.port()));
    const int status = server.signalAndWait(SIGTERM, 10);
    ASSERT_TRUE(WIFEXITED(status)) << server.output();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(server.output().find("Serwer gry zatrzymany"), std::string::npos) << server.output();
    EXPECT_TRUE(p.client.waitClosed(5));

    const std::string command = std::string(QV_SERVER_PROGRAM) + " --bogus >/dev/null 2>&1";
    const int bad = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(bad));
    EXPECT_EQ(WEXITSTATUS(bad), 2);
}

TEST(ServerProgram, AKilledAndRestartedServerKeepsAStoredReplay) {
    ScratchFolder data;
    std::vector<std::uint8_t> replay = testsupport::replayBytes(testsupport::ReplayFixture{});
    for (int i = 0; i < 20000; ++i) replay.push_back(static_cast<std::uint8_t>(i * 3));
    const std::string name = "p0011223344556677";
    Player dev;
    {
        ServerProcess first(data.path());
        ASSERT_NE(first.port(), 0) << first.output();
        ASSERT_TRUE(connectTo(dev, first.port()));
        ASSERT_TRUE(dev.createProfile(uniqueNick("Dev")));
        dev.uploadReplay(name, replay);
        ASSERT_TRUE(dev.client.waitFor(SM::UploadStored, 10));
        EXPECT_EQ(first.signalAndWait(SIGKILL, 10), SIGKILL);
    }
    {
        std::string error;
        auto store = server::SqliteStore::open((data.path() / "serwer.db").string(), error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->setDeveloper(dev.nick, true));
    }
    ServerProcess second(data.path());
    ASSERT_NE(second.port(), 0) << second.output();
    Player again;
    ASSERT_TRUE(connectTo(again, second.port()));
    ASSERT_TRUE(again.login(dev.id, dev.token));
    const auto got = again.downloadReplay(name);
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == replay);
}

}  // namespace
}  // namespace servertest
