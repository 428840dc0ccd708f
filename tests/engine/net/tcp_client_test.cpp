#include "engine/net/tcp_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using engine::net::TcpClient;
using engine::net::TcpState;

const char* const kHost = "127.0.0.1";

// Bounded polling: every wait in these tests ends on a condition, never on a fixed delay.
template <class Pred>
bool waitUntil(Pred pred, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An owned descriptor of the test's own loopback peer.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        reset();
        fd = std::exchange(o.fd, -1);
        return *this;
    }
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    bool valid() const { return fd >= 0; }
};

std::uint16_t localPort(int fd) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

std::uint16_t peerPort(int fd) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A listening socket on 127.0.0.1 with an ephemeral port.
struct Listener {
    Fd fd;
    std::uint16_t port = 0;

    explicit Listener(int backlog = 8, int receiveBuffer = 0) {
        fd = Fd(::socket(AF_INET, SOCK_STREAM, 0));
        if (!fd.valid()) return;
        if (receiveBuffer > 0)  // accepted sockets inherit it
            ::setsockopt(fd.fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        const sockaddr_in a = loopback(0);
        if (::bind(fd.fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd.fd, backlog) != 0) {
            fd.reset();
            return;
        }
        port = localPort(fd.fd);
    }

    // The next queued connection, waiting at most `seconds`; invalid when none came.
    Fd accept(double seconds = 5.0) {
        pollfd p{fd.fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return Fd();
        return Fd(::accept(fd.fd, nullptr, nullptr));
    }
};

// A port on which nothing listens: bound once, then released.
std::uint16_t closedPort() {
    Listener l;
    return l.port;
}

// Reads until `count` bytes arrived or the peer closed, for at most 5 s.
std::string readExactly(int fd, std::size_t count) {
    std::string out;
    char buffer[4096];
    waitUntil([&] {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, count - out.size()), 0);
            if (n <= 0) return true;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out.size() >= count;
    });
    return out;
}

// True once the peer of fd has closed its end (a read gives end of stream).
bool seesEndOfStream(int fd, double seconds) {
    return waitUntil(
        [&] {
            char c;
            const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        },
        seconds);
}

// Receives through the client until `count` bytes arrived or it reports -1.
std::string clientReadExactly(TcpClient& client, std::size_t count) {
    std::string out;
    char buffer[4096];
    waitUntil([&] {
        const int n = client.receive(buffer, sizeof buffer);
        if (n < 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
        return out.size() >= count;
    });
    return out;
}

TcpState settledState(TcpClient& client) {
    waitUntil([&] { return client.state() != TcpState::Connecting; });
    return client.state();
}

// A listener whose accept queue is full, so that a further connection attempt stays in
// progress until the test drains the queue. The fillers are the test's own sockets.
struct FullListener {
    Listener listener{0};
    std::vector<Fd> fillers;
    std::vector<std::uint16_t> fillerPorts;
    bool full = false;

    FullListener() {
        for (int i = 0; i < 16 && !full && listener.fd.valid(); ++i) {
            Fd s(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            const sockaddr_in a = loopback(listener.port);
            ::connect(s.fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
            pollfd p{s.fd, POLLOUT, 0};
            // A filler that is still connecting after a while means the queue has no room left.
            full = ::poll(&p, 1, 300) == 0;
            fillerPorts.push_back(localPort(s.fd));
            fillers.push_back(std::move(s));
        }
    }

    bool isFiller(std::uint16_t port) const {
        return std::find(fillerPorts.begin(), fillerPorts.end(), port) != fillerPorts.end();
    }

    // Drops the fillers and accepts connections until `count` that are not fillers have
    // closed their end again. Their handshakes complete on the next retransmission, which
    // can take some seconds.
    int countClosedStrangers(int count, double seconds) {
        fillers.clear();
        int closed = 0;
        std::vector<Fd> strangers;
        waitUntil(
            [&] {
                Fd c = listener.accept(0.0);
                if (c.valid() && !isFiller(peerPort(c.fd))) strangers.push_back(std::move(c));
                closed = 0;
                for (Fd& s : strangers) {
                    char byte;
                    if (::recv(s.fd, &byte, 1, MSG_DONTWAIT) == 0) ++closed;
                }
                return closed >= count;
            },
            seconds);
        return closed;
    }
};

TEST(TcpClientTest, IdleClientAnswersWithoutAConnection) {
    TcpClient client;
    EXPECT_EQ(client.state(), TcpState::Idle);
    char buffer[8];
    EXPECT_EQ(client.receive(buffer, sizeof buffer), -1);
    EXPECT_FALSE(client.send("x", 1));
    client.flush();
    client.close();
    EXPECT_EQ(client.state(), TcpState::Idle);
    EXPECT_FALSE(client.pending);
}

TEST(TcpClientTest, ConnectsAndExchangesBytesBothWays) {
    Listener server;
    ASSERT_TRUE(server.fd.valid());
    TcpClient client;
    client.connect(kHost, server.port, 5.0f);
    char buffer[64];
    EXPECT_EQ(client.receive(buffer, sizeof buffer), 0);  // still connecting, or connected with nothing yet
    ASSERT_EQ(settledState(client), TcpState::Connected);
    EXPECT_TRUE(engine::net::isValidSocket(client.sock));
    Fd peer = server.accept();
    ASSERT_TRUE(peer.valid());

    int noDelay = 0, keepAlive = 0;
    socklen_t length = sizeof noDelay;
    ::getsockopt(client.sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length);
    length = sizeof keepAlive;
    ::getsockopt(client.sock, SOL_SOCKET, SO_KEEPALIVE, &keepAlive, &length);
    EXPECT_NE(noDelay, 0);
    EXPECT_NE(keepAlive, 0);
    EXPECT_NE(::fcntl(client.sock, F_GETFL) & O_NONBLOCK, 0);

    EXPECT_EQ(client.receive(buffer, sizeof buffer), 0);  // nothing sent yet
    ASSERT_TRUE(client.send("hello", 5));
    EXPECT_TRUE(client.sendQueue.empty());
    EXPECT_EQ(readExactly(peer.fd, 5), "hello");

    ASSERT_EQ(::send(peer.fd, "world!", 6, 0), 6);
    EXPECT_EQ(clientReadExactly(client, 6), "world!");
    EXPECT_EQ(client.state(), TcpState::Connected);

    EXPECT_FALSE(client.send("x", 0));  // nothing to send is refused, the connection stays
    EXPECT_FALSE(client.send(nullptr, 3));
    EXPECT_EQ(client.receive(buffer, 0), 0);
    EXPECT_EQ(client.state(), TcpState::Connected);

    client.close();
    EXPECT_EQ(client.state(), TcpState::Idle);
    EXPECT_EQ(client.receive(buffer, sizeof buffer), -1);
    EXPECT_TRUE(seesEndOfStream(peer.fd, 5.0));
}

TEST(TcpClientTest, RefusedConnectionFailsAndIsNeverConnected) {
    const std::uint16_t port = closedPort();
    ASSERT_NE(port, 0);
    EXPECT_FALSE(engine::net::isValidSocket(engine::net::tcpConnectBlocking(kHost, port, 2.0f)));

    TcpClient client;
    client.connect(kHost, port, 2.0f);
    char buffer[8];
    const int early = client.receive(buffer, sizeof buffer);
    EXPECT_TRUE(early == 0 || early == -1);  // 0 while connecting, -1 once failed
    bool sawConnected = false;
    waitUntil([&] {
        const TcpState s = client.state();
        sawConnected = sawConnected || s == TcpState::Connected;
        return s != TcpState::Connecting;
    });
    EXPECT_FALSE(sawConnected);
    EXPECT_EQ(client.state(), TcpState::Closed);
    EXPECT_FALSE(engine::net::isValidSocket(client.sock));
    EXPECT_EQ(client.receive(buffer, sizeof buffer), -1);
    EXPECT_FALSE(client.send("x", 1));
    client.flush();
    EXPECT_EQ(client.state(), TcpState::Closed);
}

TEST(TcpClientTest, PeerClosingTurnsReceiveIntoMinusOne) {
    Listener server;
    TcpClient client;
    client.connect(kHost, server.port, 5.0f);
    ASSERT_EQ(settledState(client), TcpState::Connected);
    Fd peer = server.accept();
    ASSERT_TRUE(peer.valid());
    ASSERT_EQ(::send(peer.fd, "bye", 3, 0), 3);
    peer.reset();

    EXPECT_EQ(clientReadExactly(client, 3), "bye");  // data sent before the close still arrives
    char buffer[8];
    int result = 0;
    ASSERT_TRUE(waitUntil([&] { return (result = client.receive(buffer, sizeof buffer)) != 0; }));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(client.state(), TcpState::Closed);
    EXPECT_FALSE(engine::net::isValidSocket(client.sock));
    EXPECT_FALSE(client.send("x", 1));
    EXPECT_EQ(client.receive(buffer, sizeof buffer), -1);
}

TEST(TcpClientTest, ReconnectClosesTheOldConnection) {
    Listener server;
    TcpClient client;
    client.connect(kHost, server.port, 5.0f);
    ASSERT_EQ(settledState(client), TcpState::Connected);
    Fd first = server.accept();
    ASSERT_TRUE(first.valid());

    client.connect(kHost, server.port, 5.0f);
    EXPECT_TRUE(seesEndOfStream(first.fd, 5.0));
    ASSERT_EQ(settledState(client), TcpState::Connected);
    Fd second = server.accept();
    ASSERT_TRUE(second.valid());
    ASSERT_TRUE(client.send("2", 1));
    EXPECT_EQ(readExactly(second.fd, 1), "2");
}

// The byte at stream offset i; 251 is prime, so a lost, repeated or reordered chunk shows.
char patternByte(std::size_t i) { return static_cast<char>(i % 251); }

std::vector<char> pattern(std::size_t from, std::size_t count) {
    std::vector<char> v(count);
    for (std::size_t k = 0; k < count; ++k) v[k] = patternByte(from + k);
    return v;
}

TEST(TcpClientTest, SendQueueHoldsUpToOneMebibyteAndFlushesInOrder) {
    Listener server(8, 4096);
    TcpClient client;
    client.connect(kHost, server.port, 5.0f);
    ASSERT_EQ(settledState(client), TcpState::Connected);
    Fd peer = server.accept();
    ASSERT_TRUE(peer.valid());
    const int smallBuffer = 4096;
    ::setsockopt(client.sock, SOL_SOCKET, SO_SNDBUF, &smallBuffer, sizeof smallBuffer);

    // The peer does not read: once the system buffers are full, sent bytes stay queued.
    std::size_t total = 0;
    const std::size_t chunk = 16384;
    for (int i = 0; i < 4096 && client.sendQueue.empty(); ++i) {
        const std::vector<char> data = pattern(total, chunk);
        ASSERT_TRUE(client.send(data.data(), static_cast<int>(chunk)));
        total += chunk;
    }
    ASSERT_FALSE(client.sendQueue.empty());
    ASSERT_LT(client.sendQueue.size(), TcpClient::kSendQueueLimit);

    // Top the queue up to one byte over the limit with the continuation of the stream.
    const std::size_t missing = TcpClient::kSendQueueLimit + 1 - client.sendQueue.size();
    const std::vector<char> fill = pattern(total, missing);
    client.sendQueue.insert(client.sendQueue.end(), fill.begin(), fill.end());
    total += missing;
    ASSERT_EQ(client.sendQueue.size(), 1048577u);

    const char refused = patternByte(total);
    EXPECT_FALSE(client.send(&refused, 1));  // more than 1 MiB queued: dropped
    EXPECT_EQ(client.sendQueue.size(), 1048577u);
    EXPECT_EQ(client.state(), TcpState::Connected);  // the connection stays up

    client.sendQueue.pop_back();
    --total;
    ASSERT_EQ(client.sendQueue.size(), 1048576u);
    const char accepted = patternByte(total);
    EXPECT_TRUE(client.send(&accepted, 1));  // exactly 1 MiB queued: still accepted
    ++total;
    EXPECT_EQ(client.state(), TcpState::Connected);

    // Now the peer reads; flush delivers everything, in order.
    std::vector<char> received;
    received.reserve(total);
    char buffer[65536];
    const bool complete = waitUntil(
        [&] {
            client.flush();
            for (;;) {
                const ssize_t n = ::recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n <= 0) break;
                received.insert(received.end(), buffer, buffer + n);
            }
            return received.size() >= total && client.sendQueue.empty();
        },
        10.0);
    ASSERT_TRUE(complete) << received.size() << " of " << total;
    ASSERT_EQ(received.size(), total);
    for (std::size_t i = 0; i < total; ++i) ASSERT_EQ(received[i], patternByte(i)) << "at byte " << i;
    EXPECT_EQ(client.state(), TcpState::Connected);
}

TEST(TcpClientTest, SendToAVanishedPeerFailsWithoutKillingTheProcess) {
    Listener server;
    TcpClient client;
    client.connect(kHost, server.port, 5.0f);
    ASSERT_EQ(settledState(client), TcpState::Connected);
    Fd peer = server.accept();
    ASSERT_TRUE(peer.valid());
    peer.reset();

    // The first write after the peer's close is answered with a reset; writing on after that
    // is a broken pipe, which must come back as false and not as a signal.
    const std::vector<char> data(4096, 'z');
    const bool failed = waitUntil([&] { return !client.send(data.data(), static_cast<int>(data.size())); });
    EXPECT_TRUE(failed);
    EXPECT_EQ(client.state(), TcpState::Closed);
    EXPECT_TRUE(client.sendQueue.empty());
    char buffer[8];
    EXPECT_EQ(client.receive(buffer, sizeof buffer), -1);
}

TEST(TcpClientTest, ConnectThreadHandsOverOrClosesItsSocket) {
    Listener server;
    {
        // Wanted: the socket is stored for the client.
        auto pending = std::make_shared<TcpClient::Pending>();
        engine::net::tcpConnectThreadMain(pending, kHost, server.port, 5.0f);
        EXPECT_TRUE(pending->done);
        ASSERT_TRUE(engine::net::isValidSocket(pending->sock));
        Fd peer = server.accept();
        ASSERT_TRUE(peer.valid());
        engine::net::closeSocket(pending->sock);
    }
    {
        // No longer wanted: the thread closes what it made, nothing is stored.
        auto pending = std::make_shared<TcpClient::Pending>();
        pending->cancelled = true;
        engine::net::tcpConnectThreadMain(pending, kHost, server.port, 5.0f);
        EXPECT_FALSE(pending->done);
        EXPECT_FALSE(engine::net::isValidSocket(pending->sock));
        Fd peer = server.accept();
        ASSERT_TRUE(peer.valid());
        EXPECT_TRUE(seesEndOfStream(peer.fd, 5.0));
    }
    {
        // A failed attempt is stored as done with no socket.
        auto pending = std::make_shared<TcpClient::Pending>();
        engine::net::tcpConnectThreadMain(pending, kHost, closedPort(), 2.0f);
        EXPECT_TRUE(pending->done);
        EXPECT_FALSE(engine::net::isValidSocket(pending->sock));
    }
}

TEST(TcpClientTest, ConnectAttemptTimesOut) {
    FullListener stalled;
    if (!stalled.full) GTEST_SKIP() << "could not fill the accept queue of a loopback listener";
    EXPECT_FALSE(engine::net::isValidSocket(engine::net::tcpConnectBlocking(kHost, stalled.listener.port, 0.2f)));

    TcpClient client;
    client.connect(kHost, stalled.listener.port, 0.2f);
    EXPECT_EQ(settledState(client), TcpState::Closed);
    char buffer[8];
    EXPECT_EQ(client.receive(buffer, sizeof buffer), -1);
}

TEST(TcpClientTest, CancellingDuringConnectLeaksNothingAndLeavesTheNextAttemptAlone) {
    FullListener stalled;
    if (!stalled.full) GTEST_SKIP() << "could not fill the accept queue of a loopback listener";
    Listener open;

    TcpClient client;
    client.connect(kHost, stalled.listener.port, 60.0f);
    char buffer[8];
    EXPECT_EQ(client.state(), TcpState::Connecting);
    EXPECT_EQ(client.receive(buffer, sizeof buffer), 0);  // connecting
    EXPECT_FALSE(client.send("x", 1));
    const std::weak_ptr<TcpClient::Pending> firstAttempt = client.pending;

    client.close();
    EXPECT_EQ(client.state(), TcpState::Idle);
    EXPECT_EQ(client.receive(buffer, sizeof buffer), -1);

    {
        // A client destroyed while its attempt runs.
        TcpClient doomed;
        doomed.connect(kHost, stalled.listener.port, 60.0f);
        EXPECT_EQ(doomed.state(), TcpState::Connecting);
    }

    // A new attempt meanwhile gets its own record and is not disturbed.
    client.connect(kHost, open.port, 5.0f);
    EXPECT_NE(client.pending, firstAttempt.lock());
    ASSERT_EQ(settledState(client), TcpState::Connected);
    Fd peer = open.accept();
    ASSERT_TRUE(peer.valid());

    // Once the stalled listener takes connections again, both abandoned attempts connect,
    // find themselves cancelled and close their sockets.
    EXPECT_EQ(stalled.countClosedStrangers(2, 30.0), 2);
    EXPECT_TRUE(waitUntil([&] { return firstAttempt.expired(); }));  // the thread let go of its record

    EXPECT_EQ(client.state(), TcpState::Connected);
    ASSERT_TRUE(client.send("still here", 10));
    EXPECT_EQ(readExactly(peer.fd, 10), "still here");
}

}  // namespace
