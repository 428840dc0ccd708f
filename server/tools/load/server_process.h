#pragma once
// A game server the load tool starts for itself: on a port it chooses itself (and logs), with a
// scratch data folder and its log there, stopped with SIGTERM at the end.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace server::load {

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the binary and waits until its port takes connections. False with a message when it
    // cannot be started or does not listen within `seconds`.
    bool start(const std::string& binary, const std::vector<std::string>& extraArgs, double seconds,
               std::string& error);
    // SIGTERM, then SIGKILL when it has not ended within 10 s. True when it ended by itself with
    // exit code 0.
    bool stop();

    int pid() const { return pid_; }
    std::uint16_t port() const { return port_; }
    std::filesystem::path logFile() const { return folder_ / "serwer.log"; }

private:
    int pid_ = 0;
    std::uint16_t port_ = 0;
    std::filesystem::path folder_;
};

}  // namespace server::load
