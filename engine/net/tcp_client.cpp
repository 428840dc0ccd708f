/*
 * Runs a TCP connection without making its owner wait: connect starts a detached thread that
 * resolves the host and tries its addresses, and the result comes back through a shared Pending
 * record guarded by its mutex. The owner collects the socket in state(), which send and receive
 * call first; until then the client stays Connecting. Outgoing bytes wait in sendQueue until the
 * socket takes them, so a later send or flush must push on the rest. A hard socket error or the
 * peer closing ends in failConnection, which drops the queue and leaves the state Closed.
 */
#include "engine/net/tcp_client.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace engine::net {

namespace {

// The wait of one connect as whole seconds plus microseconds, both truncated. NaN,
// negative and absurdly large timeouts are clamped instead of overflowing a conversion.
std::chrono::microseconds connectWait(float timeoutSeconds) {
    // The negated test also catches NaN; a zero wait still polls once.
    if (!(timeoutSeconds > 0.0f)) return std::chrono::microseconds(0);
    constexpr float kMaxSeconds = 86400.0f;
    if (timeoutSeconds > kMaxSeconds) timeoutSeconds = kMaxSeconds;
    const float whole = std::trunc(timeoutSeconds);
    const long long seconds = static_cast<long long>(whole);
    // For 2.5 this gives 500000, added to 2 whole seconds.
    const long long micros = static_cast<long long>((timeoutSeconds - whole) * 1000000.0f);
    return std::chrono::seconds(seconds) + std::chrono::microseconds(micros);
}

// Waits until a non-blocking connect has finished (or the wait is over), then reads its
// result. poll rather than select: select cannot watch descriptors past FD_SETSIZE.
bool waitConnected(SocketHandle s, std::chrono::microseconds wait) {
    using Clock = std::chrono::steady_clock;
    // One fixed deadline means an interrupted poll resumes with only the time left, not the full
    // wait.
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        // Round up to whole milliseconds so a short remainder still waits rather than spins.
        const long long ms = left.count() <= 0 ? 0 : (left.count() + 999) / 1000;
        pollfd entry{};
        entry.fd = s;
        entry.events = POLLOUT;
        const int ready = ::poll(&entry, 1, static_cast<int>(ms > INT_MAX ? INT_MAX : ms));
        if (ready > 0) break;
        if (ready == 0) return false;
        if (!isWouldBlockError(lastSocketError()) || Clock::now() >= deadline) return false;
    }
    // A refused connect also wakes poll, so only SO_ERROR tells success from failure.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0;
}

}  // namespace

TcpClient::TcpClient(TcpClient&& other) noexcept { takeOver(other); }

TcpClient& TcpClient::operator=(TcpClient&& other) noexcept {
    if (this != &other) {
        // Releases the socket or attempt held here before its members are overwritten.
        close();
        takeOver(other);
    }
    return *this;
}

void TcpClient::takeOver(TcpClient& other) noexcept {
    pending = std::move(other.pending);
    // The source is left without a handle, so closing it later cannot close the socket now owned
    // here.
    sock = std::exchange(other.sock, kInvalidSocket);
    currentState = std::exchange(other.currentState, TcpState::Idle);
    sendQueue = std::move(other.sendQueue);
    other.sendQueue.clear();
}

// Drops the connection or the attempt in progress. Under the lock, a socket delivered but not yet
// collected is closed here, while a worker still connecting sees cancelled and closes its own, so
// just one side closes it.
void TcpClient::close() {
    if (pending) {
        std::lock_guard<std::mutex> lock(pending->mutex);
        pending->cancelled = true;
        if (pending->done && isValidSocket(pending->sock)) closeSocket(pending->sock);
        pending->sock = kInvalidSocket;
        pending->done = false;
    }
    pending.reset();
    closeSocket(sock);
    sock = kInvalidSocket;
    sendQueue.clear();
    currentState = TcpState::Idle;
}

void TcpClient::connect(const std::string& host, std::uint16_t port, float timeoutSeconds) {
    close();
    if (!ensureWinsock()) {
        currentState = TcpState::Closed;
        return;
    }
    pending = std::make_shared<Pending>();
    currentState = TcpState::Connecting;
    try {
        // The thread gets its own copies of the arguments and a share of Pending, so it can
        // outlive this client.
        std::thread(tcpConnectThreadMain, pending, host, port, timeoutSeconds).detach();
    } catch (const std::system_error&) {
        // No thread, no attempt: report it as a failed connection.
        pending.reset();
        currentState = TcpState::Closed;
    }
}

TcpState TcpClient::state() {
    if (currentState == TcpState::Connecting && pending) {
        std::lock_guard<std::mutex> lock(pending->mutex);
        if (pending->done) {
            sock = pending->sock;
            // Ownership moves to sock; clearing the record keeps close() from closing the same
            // handle twice.
            pending->sock = kInvalidSocket;
            pending->done = false;
            pending->cancelled = true;  // nothing further will be handed over
            currentState = isValidSocket(sock) ? TcpState::Connected : TcpState::Closed;
        }
    }
    return currentState;
}

void TcpClient::failConnection() {
    closeSocket(sock);
    sock = kInvalidSocket;
    currentState = TcpState::Closed;
    sendQueue.clear();
}

// Sends from the front until the queue is empty or the socket would block, then removes what went
// out: with 1000 bytes queued and 600 taken, 400 remain in order. Returns false only after the
// connection has failed.
bool TcpClient::drainQueue() {
    std::size_t sent = 0;
    while (sent < sendQueue.size()) {
        const ssize_t n = ::send(sock, sendQueue.data() + sent, sendQueue.size() - sent, kSendFlags);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && isWouldBlockError(lastSocketError())) break;
        failConnection();
        return false;
    }
    sendQueue.erase(sendQueue.begin(), sendQueue.begin() + static_cast<std::ptrdiff_t>(sent));
    return true;
}

bool TcpClient::send(const char* data, int length) {
    if (state() != TcpState::Connected || length <= 0 || data == nullptr) return false;
    // The limit is tested against what already waits, so one message may carry the queue past it.
    // This refusal leaves the connection open.
    if (sendQueue.size() > kSendQueueLimit) return false;
    sendQueue.insert(sendQueue.end(), data, data + length);
    // True means the bytes were sent or queued, not that the peer has them.
    return drainQueue();
}

void TcpClient::flush() {
    if (currentState == TcpState::Connected && !sendQueue.empty()) drainQueue();
}

// Returns the byte count, 0 when nothing has arrived or the connect is still running, and -1 once
// the connection is gone.
int TcpClient::receive(char* buffer, int size) {
    const TcpState s = state();
    if (s != TcpState::Connected) return s == TcpState::Connecting ? 0 : -1;
    // A zero-length read would look exactly like the peer closing; there is nothing to read into.
    if (size <= 0 || buffer == nullptr) return 0;
    const ssize_t n = ::recv(sock, buffer, static_cast<std::size_t>(size), 0);
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && isWouldBlockError(lastSocketError())) return 0;
    // Reached on a hard error and on a zero result, which means the peer closed its side.
    failConnection();
    return -1;
}

void tcpConnectThreadMain(std::shared_ptr<TcpClient::Pending> pending, std::string host, std::uint16_t port,
                          float timeoutSeconds) {
    // The slow work runs outside the lock, so state() and close() never wait for a name lookup.
    const SocketHandle s = tcpConnectBlocking(host, port, timeoutSeconds);
    {
        std::lock_guard<std::mutex> lock(pending->mutex);
        if (!pending->cancelled) {
            pending->sock = s;
            pending->done = true;
        } else {
            closeSocket(s);
        }
    }
    pending.reset();
}

// Tries the host's IPv4 addresses in order and returns the first that connects, still in
// non-blocking mode. The timeout applies to each address separately: three silent addresses at 5
// seconds can take 15, plus the lookup.
SocketHandle tcpConnectBlocking(const std::string& host, std::uint16_t port, float timeoutSeconds) {
    char service[8];
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), service, &hints, &list) != 0 || list == nullptr) return kInvalidSocket;

    const std::chrono::microseconds wait = connectWait(timeoutSeconds);
    SocketHandle connected = kInvalidSocket;
    for (addrinfo* entry = list; entry != nullptr && !isValidSocket(connected); entry = entry->ai_next) {
        const SocketHandle s = createSocket(entry->ai_family, entry->ai_socktype, entry->ai_protocol);
        if (!isValidSocket(s)) continue;
        bool ok = false;
        if (setNonBlocking(s)) {
            if (::connect(s, entry->ai_addr, entry->ai_addrlen) == 0)
                ok = true;
            else if (isWouldBlockError(lastSocketError()))
                ok = waitConnected(s, wait);
        }
        if (ok)
            connected = s;
        else
            closeSocket(s);
    }
    ::freeaddrinfo(list);
    if (!isValidSocket(connected)) return kInvalidSocket;

    // Small writes go out without being held back to be merged, and keep-alive probes can reveal a
    // vanished peer. The results are ignored because the connection works without either option.
    const int one = 1;
    ::setsockopt(connected, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::setsockopt(connected, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    return connected;
}

}  // namespace engine::net
