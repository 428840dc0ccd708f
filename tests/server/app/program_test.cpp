// The server program itself: it starts, says where it listens, keeps every profile and friendship
// when it is killed outright and started again, and stops cleanly on SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "engine/wire/message.h"
#include "server/store/sqlite_store.h"
#include "server/support/player.h"
#include "server/support/replay_fixture.h"

extern char** environ;

namespace servertest {
namespace {

// The program on a port the system chooses, its output read through a pipe.
class ServerProcess {
public:
    explicit ServerProcess(const std::filesystem::path& data) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string dataArg = data.string();
        const char* argv[] = {QV_SERVER_PROGRAM, "--port", "0", "--data", dataArg.c_str(), nullptr};
        if (posix_spawn(&pid_, QV_SERVER_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        const std::regex started(R"(Serwer gry uruchomiony: port (\d+))");
        std::smatch m;
        if (waitForLine(started, m, 20)) port_ = static_cast<std::uint16_t>(std::stoi(m[1]));
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t port() const { return port_; }

    // The exit status after the signal (-1 when it did not end within the time).
    int signalAndWait(int signal, double seconds) {
        kill(pid_, signal);
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
             std::chrono::steady_clock::now() < end;) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            readOutput(0.01);
        }
        return -1;
    }

    bool waitForLine(const std::regex& pattern, std::smatch& match, double seconds) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
             std::chrono::steady_clock::now() < end;) {
            for (; searched_ < lines_.size(); ++searched_)
                if (std::regex_search(lines_[searched_], match, pattern)) {
                    ++searched_;
                    return true;
                }
            readOutput(0.05);
        }
        return false;
    }

    std::string output() const {
        std::string all;
        for (const auto& l : lines_) all += l + "\n";
        return all + partial_;
    }

private:
    void readOutput(double seconds) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return;
        char buffer[4096];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return;
        partial_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, nl));
            partial_.erase(0, nl + 1);
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::uint16_t port_ = 0;
    std::vector<std::string> lines_;
    std::size_t searched_ = 0;
    std::string partial_;
};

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
        b.client.send(CM::ProfileStats, Payload().u32(7).u32(321).u8(3).u32(999).u8(1));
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
    EXPECT_EQ(f->bestTime, 321u);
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
