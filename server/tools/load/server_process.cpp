#include "server/tools/load/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

namespace server::load {

namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The port a server that was given port 0 logs when it starts listening ("... port N, ..."); 0
// while its log does not say yet. A port the tool picked and freed itself could be taken by
// another program before the server binds it, on a machine busy with connections.
std::uint16_t loggedPort(const std::filesystem::path& log) {
    static const std::string kStarted = "Serwer gry uruchomiony: port ";
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(kStarted);
        if (at != std::string::npos) return static_cast<std::uint16_t>(std::atoi(line.c_str() + at + kStarted.size()));
    }
    return 0;
}

bool accepts(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_in address = loopback(port);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The last lines of a file: the folder of a started server goes when the tool ends, so a failure
// shows what its log said rather than where it was.
std::string lastLines(const std::filesystem::path& file, int count) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string out;
    for (std::size_t i = lines.size() > static_cast<std::size_t>(count) ? lines.size() - count : 0; i < lines.size(); ++i)
        out += "\n  " + lines[i];
    return out;
}

}  // namespace

ServerProcess::~ServerProcess() {
    stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool ServerProcess::start(const std::string& binary, const std::vector<std::string>& extraArgs, double seconds,
                          std::string& error) {
    std::string pattern = "/tmp/qv_server_load_XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = "nie moge zalozyc folderu roboczego";
        return false;
    }
    folder_ = pattern;
    const std::string portText = "0";
    const std::string dataFolder = (folder_ / "dane").string();
    const std::string log = logFile().string();
    std::vector<char*> argv{const_cast<char*>(binary.c_str()), const_cast<char*>("--port"),
                            const_cast<char*>(portText.c_str()), const_cast<char*>("--data"),
                            const_cast<char*>(dataFolder.c_str())};
    for (const std::string& a : extraArgs) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        error = "fork nie powiodl sie";
        return false;
    }
    if (child == 0) {
        // The server goes with the tool, even when the tool is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    pid_ = child;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            error = "serwer zakonczyl sie przy starcie; jego log:" + lastLines(log, 5);
            return false;
        }
        if (port_ == 0) port_ = loggedPort(log);
        if (port_ != 0 && accepts(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = "serwer nie slucha; jego log:" + lastLines(log, 5);
    return false;
}

bool ServerProcess::stop() {
    if (pid_ == 0) return false;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = 0;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace server::load
