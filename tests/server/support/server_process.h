#pragma once
// The server program started from a test, on a port the system chooses, its output read through a
// pipe; killed at the end if still running.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace servertest {

// The program on a port the system chooses, its output read through a pipe.
class ServerProcess {
public:
    // `extra`: further switches after the port and the data folder (--store, --bus).
    explicit ServerProcess(const std::filesystem::path& data, const std::vector<std::string>& extra = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string dataArg = data.string();
        std::vector<const char*> argv{QV_SERVER_PROGRAM, "--port", "0", "--data", dataArg.c_str()};
        for (const std::string& e : extra) argv.push_back(e.c_str());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, QV_SERVER_PROGRAM, &actions, nullptr, const_cast<char**>(argv.data()), environ) != 0)
            pid_ = -1;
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
    pid_t pid() const { return pid_; }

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

    // True once the process logs that another process of its game joined the bus.
    bool joinedCluster(double seconds = 10) {
        std::smatch m;
        return waitForLine(std::regex(R"(Szyna: wezel \d+ dolaczyl)"), m, seconds);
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

}  // namespace servertest
