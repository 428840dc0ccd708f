#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/socket_platform.h"

namespace engine::net {

// The life of one connection. There is no automatic reconnect: Closed stays until the next
// connect or close.
enum class TcpState : int {
    Idle = 0,        // nothing started since the last close
    Connecting = 1,  // an attempt runs on its thread
    Connected = 2,
    Closed = 3,  // the attempt failed, or the connection broke
};

// A non-blocking TCP byte stream polled once per frame from the main thread. Resolving the
// host and connecting are the only slow parts; they run on a detached thread per attempt,
// which hands its socket over through a small record shared with the client. Sending goes
// through a queue that drains as the socket accepts bytes.
//
// Nothing here logs; every failure shows only in a result.
struct TcpClient {
    // What the connect thread shares with the client. Held with shared ownership, so it
    // outlives whichever of the two lets go first.
    struct Pending {
        std::mutex mutex;                    // guards the three fields below
        bool done = false;                   // the thread stored its result and the client has not taken it
        bool cancelled = false;              // the client no longer wants the result
        SocketHandle sock = kInvalidSocket;  // the connected socket, or invalid when the attempt failed
    };

    static constexpr std::size_t kSendQueueLimit = 1048576;  // 1 MiB already queued

    std::shared_ptr<Pending> pending;  // the current attempt's record; empty when none since the last close
    SocketHandle sock = kInvalidSocket;
    TcpState currentState = TcpState::Idle;  // read through state(), which first takes over a finished attempt
    std::vector<char> sendQueue;             // bytes handed to send() that the socket has not yet taken

    TcpClient() = default;
    ~TcpClient() { close(); }
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;
    TcpClient(TcpClient&& other) noexcept;
    TcpClient& operator=(TcpClient&& other) noexcept;

    // Starts over: closes, then starts a connect attempt (Connecting), or Closed when the
    // socket library or the thread cannot be started.
    void connect(const std::string& host, std::uint16_t port, float timeoutSeconds);

    // The state, after taking over a finished connect attempt.
    TcpState state();

    // True when the bytes were accepted (sent or queued) and the connection is still up.
    // With more than 1 MiB already queued the data is refused and the connection stays up.
    bool send(const char* data, int length);

    // Sends queued bytes while the socket takes them.
    void flush();

    // Bytes received (> 0); 0 when nothing is waiting or the connection is still being made;
    // -1 when idle, failed or closed.
    int receive(char* buffer, int size);

    // Cancels any attempt, closes the socket, empties the queue; Idle.
    void close();

private:
    void takeOver(TcpClient& other) noexcept;
    // Sends from the front of the queue until it is empty or the socket is full; false when
    // the connection broke (it is then Closed).
    bool drainQueue();
    void failConnection();
};

// The body of a connect thread: connects, then hands the socket over unless the client has
// cancelled, in which case the socket is closed here.
void tcpConnectThreadMain(std::shared_ptr<TcpClient::Pending> pending, std::string host, std::uint16_t port,
                          float timeoutSeconds);

// Resolves host (IPv4) and tries each address in order, each with the full timeout. Returns
// a connected non-blocking socket with TCP_NODELAY and keep-alive set, or kInvalidSocket.
SocketHandle tcpConnectBlocking(const std::string& host, std::uint16_t port, float timeoutSeconds);

}  // namespace engine::net
