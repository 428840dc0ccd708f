#pragma once
// A Redis of one test's own on loopback, which the test may kill and start again on the same port
// as a host that restarts would (with nothing kept: the tests' Redis keeps no data either). It
// takes the password of the tests' shared Redis (QV_REDIS_PASSWORD), so that a server process
// started by the test finds it as it finds that one. It needs what the shared services need: the
// tests that use it are skipped without them.
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "server/bus/redis_bus.h"
#include "server/support/running_server.h"

extern char** environ;

namespace servertest {

inline const char* kNoRedis =
    "QV_TEST_REDIS_URL is not set: the Redis tests need the tests' services (scripts/test.sh starts them)";

class RedisProcess {
public:
    static bool available() {
        const char* url = std::getenv("QV_TEST_REDIS_URL");
        return url && *url;
    }

    RedisProcess() {
        port_ = freePort();
        const char* password = std::getenv("QV_REDIS_PASSWORD");
        password_ = password ? password : "";
        config_ = folder_.path() / "redis.conf";
        std::ofstream conf(config_);
        conf << "port " << port_ << "\nbind 127.0.0.1\nsave \"\"\nappendonly no\ndatabases 1024\n"
             << "dir " << folder_.path().string() << "\nlogfile " << (folder_.path() / "redis.log").string() << "\n";
        if (!password_.empty()) conf << "requirepass " << password_ << "\n";
        conf.close();
        chmod(config_.c_str(), 0600);
        EXPECT_TRUE(start()) << "redis-server did not start";
    }
    ~RedisProcess() { stop(SIGKILL); }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // Starts it (again) and waits until it answers.
    bool start() {
        if (pid_ > 0) return true;
        const std::string conf = config_.string();
        const char* argv[] = {"redis-server", conf.c_str(), nullptr};
        if (posix_spawnp(&pid_, "redis-server", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            pid_ = -1;
            return false;
        }
        for (int i = 0; i < 200; ++i) {
            if (answers()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Ends it: SIGKILL as a crash, SIGTERM as an operator's stop.
    // Halts it as a hung host would (SIGSTOP), or lets it go on (SIGCONT).
    void signal(int which) {
        if (pid_ > 0) kill(pid_, which);
    }
    void stop(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    std::uint16_t port() const { return port_; }
    // The URL a server process is given (the password comes from QV_REDIS_PASSWORD), with a
    // database number of the test's own.
    std::string url(int database) const {
        return "redis://127.0.0.1:" + std::to_string(port_) + "/" + std::to_string(database);
    }
    server::RedisAddress address(int database) const {
        server::RedisAddress a;
        a.port = port_;
        a.password = password_;
        a.database = database;
        return a;
    }

private:
    static std::uint16_t freePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t size = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
        close(s);
        return ntohs(a.sin_port);
    }

    bool answers() const {
        redisContext* c = redisConnectWithTimeout("127.0.0.1", port_, timeval{0, 200000});
        bool ok = false;
        if (c && !c->err) {
            redisReply* r = password_.empty() ? static_cast<redisReply*>(redisCommand(c, "PING"))
                                              : static_cast<redisReply*>(redisCommand(c, "AUTH %s", password_.c_str()));
            ok = r && r->type != REDIS_REPLY_ERROR;
            if (r) freeReplyObject(r);
        }
        if (c) redisFree(c);
        return ok;
    }

    ScratchFolder folder_;
    std::filesystem::path config_;
    std::string password_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace servertest
