#pragma once
// One client connection after its handshake: the hub's Link, the outgoing queue, the incoming
// message splitter and the per-connection limits. The transports below differ only in how bytes
// are read and written.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "engine/wire/message.h"
#include "server/hub/link.h"
#include "server/net/server_core.h"

namespace server {

class ConnectionBase : public Link, public std::enable_shared_from_this<ConnectionBase> {
public:
    ConnectionBase(ServerCore& core, std::string remote);
    ~ConnectionBase() override;

    // Registers with the hub and starts reading; `early` holds bytes already read by the handshake.
    void start(const std::uint8_t* early, std::size_t size);

    bool send(std::uint8_t type, const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body,
              std::size_t bodySize) override;
    void drop(const char* reason) override;
    void endAfterSending(const char* reason) override;
    const std::string& remote() const override { return remote_; }

    // Idle, stalled: dropped. Called about once a second.
    void sweep(SteadyTime now);
    // Server shutdown: close without telling anyone.
    void shutdown();

    std::size_t queuedBytes() const { return pending_.size() + inFlight_.size() - inFlightSent_; }

protected:
    // Exactly `size` bytes in one write (one frame on a WebSocket); onWritten follows.
    virtual void writeSome(const std::uint8_t* data, std::size_t size) = 0;
    // The next read; onRead or onReadFailed follows.
    virtual void readSome() = 0;
    virtual void closeTransport() = 0;

    // A read finished: its bytes join the splitter; then pump() hands out the messages and
    // decides when to read again.
    void onRead(const std::uint8_t* data, std::size_t size);
    void onReadFailed();
    void pump();
    void onWritten(bool ok, std::size_t size);

    ServerCore& core_;

private:
    void kickWrite();
    void close(const char* reason);
    bool refill();

    std::string remote_;
    std::uint64_t id_ = 0;
    engine::wire::MessageSplitter splitter_;
    std::vector<std::uint8_t> pending_;   // queued, not yet handed to a write
    std::vector<std::uint8_t> inFlight_;  // being written, sent up to inFlightSent_
    std::size_t inFlightSent_ = 0;
    bool writing_ = false;
    bool reading_ = false;
    bool dropping_ = false;
    bool ending_ = false;  // closes once the queue is written
    bool closed_ = false;
    double messageTokens_, byteTokens_;
    SteadyTime refilled_, lastRead_, writeSince_;
    boost::asio::steady_timer resume_;
};

// Plain game messages over a byte stream (TCP, or TCP inside TLS).
template <class Stream>
class StreamConnection final : public ConnectionBase {
public:
    StreamConnection(ServerCore& core, std::string remote, Stream&& stream);

private:
    void writeSome(const std::uint8_t* data, std::size_t size) override;
    void readSome() override;
    void closeTransport() override;

    Stream stream_;
    std::array<std::uint8_t, 16384> readBuffer_{};
};

// Game messages inside binary WebSocket frames (several messages may share a frame, and one may
// span frames: the payloads are one byte stream).
template <class Stream>
class WebSocketConnection final : public ConnectionBase {
public:
    WebSocketConnection(ServerCore& core, std::string remote, boost::beast::websocket::stream<Stream>&& ws);

private:
    void writeSome(const std::uint8_t* data, std::size_t size) override;
    void readSome() override;
    void closeTransport() override;

    boost::beast::websocket::stream<Stream> ws_;
    boost::beast::flat_buffer readBuffer_;
};

using TcpStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

extern template class StreamConnection<TcpStream>;
extern template class StreamConnection<TlsStream>;
extern template class WebSocketConnection<TcpStream>;
extern template class WebSocketConnection<TlsStream>;

}  // namespace server
