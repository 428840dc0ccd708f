#pragma once
// A TCP proxy on 127.0.0.1 in front of one loopback service (the tests' PostgreSQL), for tests and
// the load tool: it can hold every chunk it passes for a set delay (a database further away), and
// it can be cut (every connection closed, new ones refused, as a database that went down) and
// opened again on the same port (the database back).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server::testing {

class TcpProxy {
public:
    // Listens on a port the system chooses; forwards to `targetPort` on 127.0.0.1.
    TcpProxy(std::uint16_t targetPort, std::chrono::microseconds delay = {});
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    bool listening() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    // Closes every connection and the listener: a connect is refused until open().
    void cut();
    // Listens again on the same port.
    bool open();

private:
    void acceptLoop(int listener);
    void pipe(int from, int to);
    bool listen(std::uint16_t port);
    void stopAll();

    std::uint16_t targetPort_;
    std::chrono::microseconds delay_;
    std::uint16_t port_ = 0;
    int listener_ = -1;
    std::atomic<bool> running_{false};
    std::mutex mutex_;
    std::vector<int> sockets_;
    std::vector<std::thread> threads_;
};

// "postgresql://user@127.0.0.1:5432/db" with its port replaced; the port of such a URL.
std::string withPort(const std::string& url, std::uint16_t port);
std::uint16_t portOf(const std::string& url);

}  // namespace server::testing
