/*
 * One accept thread pairs each client with a new connection to the target, and two pipe threads
 * per pair copy the bytes, one for each direction. Their polls last at most 50 ms, so they soon
 * notice running_ turning false. The mutex guards the lists of sockets and threads. Both cut and
 * the destructor go through stopAll, which shuts sockets down first and closes them only after the
 * threads are joined.
 */
#include "server/testing/tcp_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace server::testing {

namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

TcpProxy::TcpProxy(std::uint16_t targetPort, std::chrono::microseconds delay)
    : targetPort_(targetPort), delay_(delay) {
    listen(0);
}

TcpProxy::~TcpProxy() { stopAll(); }

bool TcpProxy::listen(std::uint16_t port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    const int on = 1;
    // Lets open bind the same port again while connections of the earlier listener still linger in
    // TIME_WAIT.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = loopback(port);
    socklen_t size = sizeof a;
    // With port 0 the system chooses at bind; getsockname then overwrites `a` with the real port,
    // which port_ keeps for a later open.
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 64) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        ::close(s);
        return false;
    }
    port_ = ntohs(a.sin_port);
    listener_ = s;
    running_ = true;
    std::lock_guard lock(mutex_);
    threads_.emplace_back([this, s] { acceptLoop(s); });
    return true;
}

void TcpProxy::acceptLoop(int listener) {
    while (running_) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in target = loopback(targetPort_);
        if (upstream < 0 || ::connect(upstream, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            ::close(client);
            if (upstream >= 0) ::close(upstream);
            continue;
        }
        const int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        setsockopt(upstream, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard lock(mutex_);
        // stopAll clears running_ before it takes the mutex, so a pair is either listed here in
        // time to be shut down or closed at once; no pipe thread can start after the list was
        // swapped out.
        if (!running_) {
            ::close(client);
            ::close(upstream);
            return;
        }
        sockets_.push_back(client);
        sockets_.push_back(upstream);
        threads_.emplace_back([this, client, upstream] { pipe(client, upstream); });
        threads_.emplace_back([this, client, upstream] { pipe(upstream, client); });
    }
}

void TcpProxy::pipe(int from, int to) {
    char buffer[16384];
    while (running_) {
        pollfd p{from, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready == 0) continue;
        if (ready < 0) break;
        const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        // The delay applies to each chunk, not to the connection: 40000 bytes need at least three
        // reads of 16384, so a 1 ms delay holds them 3 ms or more.
        if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
        ssize_t sent = 0;
        while (sent < got) {
            const ssize_t n = ::send(to, buffer + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += n;
        }
        if (sent < got) break;
    }
    // One side ended: both ends learn it, as with a database that closed the connection.
    ::shutdown(from, SHUT_RDWR);
    ::shutdown(to, SHUT_RDWR);
}

void TcpProxy::stopAll() {
    running_ = false;
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        // Shutdown wakes a pipe blocked in recv or send, yet keeps the descriptor number taken, so
        // no thread can touch a reused one.
        for (int s : sockets_) ::shutdown(s, SHUT_RDWR);
        threads.swap(threads_);
    }
    // Joined without the lock, because the accept thread may be waiting for it.
    for (std::thread& t : threads) t.join();
    std::lock_guard lock(mutex_);
    for (int s : sockets_) ::close(s);
    sockets_.clear();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

void TcpProxy::cut() { stopAll(); }

bool TcpProxy::open() {
    if (running_) return true;
    return listen(port_);
}

std::string withPort(const std::string& url, std::uint16_t port) {
    const auto host = url.find('@') != std::string::npos ? url.find('@') + 1 : url.find("://") + 3;
    const auto colon = url.find(':', host);
    const auto slash = url.find('/', host);
    if (colon == std::string::npos || colon > slash) return url.substr(0, slash) + ":" + std::to_string(port) + url.substr(slash);
    return url.substr(0, colon + 1) + std::to_string(port) + url.substr(slash);
}

std::uint16_t portOf(const std::string& url) {
    const auto host = url.find('@') != std::string::npos ? url.find('@') + 1 : url.find("://") + 3;
    const auto colon = url.find(':', host);
    const auto slash = url.find('/', host);
    if (colon == std::string::npos || colon > slash) return 5432;
    return static_cast<std::uint16_t>(std::atoi(url.substr(colon + 1, slash - colon - 1).c_str()));
}

}  // namespace server::testing
