#pragma once
// One client connection after its handshake: the hub's Link, the outgoing queue, the incoming
// message splitter and the per-connection limits. The transports below differ only in how bytes
// are read and written.
//
// A connection lives on one io thread: its reads, its timers and its asynchronous writes run there.
// A plain connection is read into its thread's buffer once its socket has bytes, so one that waits
// holds no read buffer of its own; what it read is handed on from where it was read, and it keeps
// only what it could not hand on at once (incoming_messages.h).
// Its outgoing queue takes messages from any thread (the hub's, or another connection's relaying a
// packet). On plain TCP the relay packets a reader hands to an idle receiver wait until the end of
// the reader's batch and then go out in one write by the reader's thread, so a receiver costs one
// system call per batch rather than one per packet, and no other thread is woken. What it reads
// goes to the hub on the hub's thread, in order, in the buffer the reader put it in (the hub keeps
// that buffer, not a copy, for what it cannot handle at once); a relay packet goes straight to its
// receivers when nothing this connection said before is still waiting for the hub. While the server
// holds more of what a connection sent than its bounds allow, the connection is not read
// (held_input.h).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "engine/wire/message.h"
#include "server/hub/link.h"
#include "server/net/connection_registry.h"
#include "server/net/held_input.h"
#include "server/net/incoming_messages.h"
#include "server/net/send_queue.h"
#include "server/net/server_core.h"

namespace server {

struct RelayRoute;

class ConnectionBase : public Link, public std::enable_shared_from_this<ConnectionBase> {
public:
    ConnectionBase(ServerCore& core, std::size_t context, std::string remote, ConnectionRegistry::Slot slot);
    ~ConnectionBase() override;

    // On the connection's own thread: registers with the hub and starts reading; `early` holds
    // bytes already read by the handshake.
    void start(const std::uint8_t* early, std::size_t size);

    // From any thread.
    bool send(std::uint8_t type, const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body,
              std::size_t bodySize) override;
    void drop(const char* reason) override;
    void endAfterSending(const char* reason) override;
    const std::string& remote() const override { return remote_; }

    // Idle, stalled: dropped. On the connection's own thread, about once a second.
    void sweep(SteadyTime now);
    // Server shutdown: closes without telling anyone (from any thread).
    void shutdown();

    // Bytes of the blocks the send queue holds: this connection's share of the server's count.
    std::size_t heldBytes() const;
    std::size_t context() const { return context_; }

    // The session route this connection relays into, as its slot there (from the hub's thread).
    void enterRoute(const std::shared_ptr<RelayRoute>& route, std::uint8_t slot);
    void leaveRoute(const RelayRoute* route);

protected:
    // The runs of bytes at the front of the queue, for one write.
    static constexpr std::size_t kMaxRuns = 8;
    using Runs = std::span<const boost::asio::const_buffer>;
    // Exactly these bytes in one write (one frame on a WebSocket); onWritten follows. On the own
    // thread; the runs stay valid until then.
    virtual void writeSome(Runs runs) = 0;
    // A non-blocking write of the bytes as they stand, from any thread, with the queue's lock held:
    // the bytes written, 0 when the socket takes none now, -1 when it failed. Only a transport
    // that frames nothing itself can offer it.
    virtual long writeNow(const SendQueue::Run* runs, std::size_t count);
    virtual bool writesDirectly() const { return false; }
    // The next read; onRead or onReadFailed follows. The bytes of the last read are no longer
    // looked at.
    virtual void readSome() = 0;
    virtual void closeTransport() = 0;

    // A read finished: pump() hands out its messages from where they are, keeps what it could not
    // hand out, and decides when to read again.
    void onRead(const std::uint8_t* data, std::size_t size);
    void onReadFailed();
    void pump();
    void onWritten(bool ok, std::size_t size);

    ServerCore& core_;

private:
    // Queues one message; with `now`, a message meeting an idle socket is written by the calling
    // thread at the end of its batch (a relay packet must not wait for the receiver's thread).
    bool enqueue(std::uint8_t type, const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body,
                 std::size_t bodySize, bool now);
    // The end of a reader's batch: the receivers it queued relay packets for write them now.
    static void flushBatch();
    void writeBatch();
    void kickWrite();
    static void flushHubSends(ServerCore& core);
    // The queues took blocks, or were refused one: near the server's bound, the receivers holding
    // the most go.
    void checkBound();
    static void trimQueues(ServerCore& core);
    void close(const char* reason);
    bool refill();
    bool relayDirectly(const std::uint8_t* message, int length);
    void toHub(const std::uint8_t* message, int length);
    void flushToHub();
    // On the hub's thread: the messages of one buffer, in order.
    void handToHub(const std::shared_ptr<const std::vector<std::uint8_t>>& batch);
    bool onHubThread() const { return context_ == 0; }

    const std::size_t context_;
    const std::string remote_;
    ConnectionRegistry::Slot slot_;
    boost::asio::io_context& io_;

    // Own thread.
    IncomingMessages incoming_{engine::wire::kMaxMessageLength};
    std::vector<std::uint8_t> toHub_;  // messages read for the hub, each after its 16-bit length
    std::size_t toHubCount_ = 0;
    bool reading_ = false;
    bool heldBack_ = false;  // not read while the server holds too much of what it sent
    double messageTokens_, byteTokens_;
    SteadyTime refilled_, lastMessage_;
    boost::asio::steady_timer resume_;
    // What the server holds of what this connection sent; the reader waits past its bounds.
    const std::shared_ptr<HeldInput> input_;

    // The hub's thread.
    std::uint64_t hubId_ = 0;

    // Messages handed to the hub that it has not handled yet; while any wait, relay packets follow
    // them through the hub so that this connection's messages keep their order.
    std::atomic<std::size_t> atHub_{0};

    // The outgoing queue, under queueMutex_ (the socket's closing too, for the direct writes). A
    // write takes the bytes at its front where they are and consumes them once written.
    mutable std::mutex queueMutex_;
    SendQueue queue_;
    bool writing_ = false;
    bool writeScheduled_ = false;  // a kickWrite is on its way: what queues meanwhile joins its write
    bool inBatch_ = false;         // a reader's batch writes the queue when it ends
    SteadyTime writeSince_;
    std::array<boost::asio::const_buffer, kMaxRuns> writeRuns_;  // the write under way (own thread)
    // Set under queueMutex_, read anywhere.
    std::atomic<bool> dropping_{false};
    std::atomic<bool> closed_{false};
    std::atomic<bool> ending_{false};  // closes once the queue is written

    // The relay route, under routeMutex_.
    std::mutex routeMutex_;
    std::shared_ptr<RelayRoute> route_;
    std::uint8_t routeSlot_ = 0;
};

// Plain game messages over a byte stream: TCP after its handshake, or TCP inside TLS.
template <class Stream>
class StreamConnection final : public ConnectionBase {
public:
    StreamConnection(ServerCore& core, std::size_t context, std::string remote, ConnectionRegistry::Slot slot,
                     Stream&& stream);

private:
    void writeSome(Runs runs) override;
    long writeNow(const SendQueue::Run* runs, std::size_t count) override;
    bool writesDirectly() const override;
    void readSome() override;
    void closeTransport() override;

    // Only a transport that decrypts reads into a buffer of its own: a bare socket is read into
    // its thread's.
    static constexpr bool kOwnReadBuffer = !std::is_same_v<Stream, boost::asio::ip::tcp::socket>;
    struct NoBuffer {};

    Stream stream_;
    [[no_unique_address]] std::conditional_t<kOwnReadBuffer, std::array<std::uint8_t, 16384>, NoBuffer> readBuffer_{};
};

// Game messages inside binary WebSocket frames (several messages may share a frame, and one may
// span frames: the payloads are one byte stream).
template <class Stream>
class WebSocketConnection final : public ConnectionBase {
public:
    WebSocketConnection(ServerCore& core, std::size_t context, std::string remote, ConnectionRegistry::Slot slot,
                        boost::beast::websocket::stream<Stream>&& ws);

private:
    void writeSome(Runs runs) override;
    void readSome() override;
    void closeTransport() override;

    boost::beast::websocket::stream<Stream> ws_;
    boost::beast::flat_buffer readBuffer_;
};

using TcpSocket = boost::asio::ip::tcp::socket;
using TcpStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

extern template class StreamConnection<TcpSocket>;
extern template class StreamConnection<TlsStream>;
extern template class WebSocketConnection<TcpStream>;
extern template class WebSocketConnection<TlsStream>;

}  // namespace server
