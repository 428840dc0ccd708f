#include "server/net/connection.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <type_traits>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "engine/wire/message_types.h"
#include "server/base/log.h"
#include "server/hub/hub.h"
#include "server/hub/relay_path.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace wire = engine::wire;

namespace {

// How often a connection held back by what the server still holds of it looks whether it may read:
// a waiting uploader costs a timer, and its upload goes on within this of the disk catching up.
constexpr auto kHeldBackPoll = std::chrono::milliseconds(5);

double seconds(SteadyTime::duration d) { return std::chrono::duration<double>(d).count(); }

// Where an io thread reads its plain connections: one at a time, each handing on or keeping what
// it read before the next is read.
std::array<std::uint8_t, 16384>& threadReadBuffer() {
    thread_local std::array<std::uint8_t, 16384> buffer;
    return buffer;
}

template <class Stream>
asio::ip::tcp::socket& lowestSocket(Stream& stream) {
    if constexpr (std::is_same_v<Stream, TcpSocket>)
        return stream;
    else
        return beast::get_lowest_layer(stream).socket();
}

}  // namespace

ConnectionBase::ConnectionBase(ServerCore& core, std::size_t context, std::string remote,
                               ConnectionRegistry::Slot slot)
    : core_(core),
      context_(context),
      remote_(std::move(remote)),
      slot_(std::move(slot)),
      io_(core.pool.context(context)),
      messageTokens_(core.limits.messageBurst),
      byteTokens_(core.limits.byteBurst),
      resume_(io_),
      input_(std::make_shared<HeldInput>(core.heldInput)),
      queue_(core.sendBlocks) {
    refilled_ = lastMessage_ = writeSince_ = std::chrono::steady_clock::now();
}

ConnectionBase::~ConnectionBase() {
    // The hub takes a member out of its session before the connection can go; this only keeps a
    // route from pointing at a connection that is gone.
    std::shared_ptr<RelayRoute> route;
    {
        std::lock_guard lock(routeMutex_);
        route = std::move(route_);
    }
    if (!route) return;
    std::lock_guard lock(route->mutex);
    for (ConnectionBase*& m : route->members)
        if (m == this) m = nullptr;
}

void ConnectionBase::start(const std::uint8_t* early, std::size_t size) {
    auto self = shared_from_this();
    core_.registry.add(context_, self);
    if (onHubThread()) {
        hubId_ = core_.hub.connectionOpened(*this);
    } else {
        asio::post(core_.hubIo(), [self] { self->hubId_ = self->core_.hub.connectionOpened(*self); });
    }
    // A stop that listed the connections before this one was added would miss it.
    if (core_.stopping) return close(nullptr);
    onRead(early, size);
}

bool ConnectionBase::send(std::uint8_t type, const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body,
                          std::size_t bodySize) {
    // What the hub says goes out once its handler is done, as the bus messages it publishes meanwhile
    // do: a client must not hear of its own login before the other processes can.
    return enqueue(type, head, headSize, body, bodySize, false);
}

namespace {

// The receivers the current reader's batch queued relay packets for, on this thread; each holds its
// bytes until the batch ends.
thread_local std::vector<std::shared_ptr<ConnectionBase>> batchReceivers;

}  // namespace

bool ConnectionBase::enqueue(std::uint8_t type, const std::uint8_t* head, std::size_t headSize,
                             const std::uint8_t* body, std::size_t bodySize, bool now) {
    const std::size_t length = 1 + headSize + bodySize;
    if (length > static_cast<std::size_t>(wire::kMaxMessageLength)) return false;
    const std::uint8_t prefix[3] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), type};
    const std::size_t total = sizeof prefix + (head ? headSize : 0) + (body ? bodySize : 0);

    std::unique_lock lock(queueMutex_);
    if (dropping_ || closed_) return false;
    const std::size_t heldBefore = queue_.held();
    const bool fits = queue_.size() + total <= core_.limits.maxQueuedBytes;
    if (!fits || !queue_.append({std::span(prefix), std::span(head, head ? headSize : 0),
                                 std::span(body, body ? bodySize : 0)})) {
        lock.unlock();
        // Never a silent gap in what a client receives: past a bound it is a lost client. The
        // queues together at theirs, the ones that hold the most go too.
        const bool full = fits && core_.sendBlocks->full(total / SendBlocks::kBlockSize + 1);
        drop(!fits  ? "odbiorca nie nadaza z odbiorem"
             : full ? "za duzo danych czeka na wyslanie"
                    : "brak pamieci na kolejke wysylania");
        if (full) checkBound();
        return false;
    }
    if (queue_.held() > heldBefore) checkBound();
    if (now && !writing_ && !writeScheduled_) {
        // Nothing is being written: the reader's thread hands it on with whatever else its batch
        // brings for this receiver.
        if (!inBatch_) {
            inBatch_ = true;
            if (auto self = weak_from_this().lock()) batchReceivers.push_back(std::move(self));
        }
        return true;
    }
    // A batch waiting to write does not carry the hub's message: that one starts once the hub's
    // handler is done, and the batch's bytes ahead of it go in the same write.
    if (writing_ || writeScheduled_) return true;
    writeScheduled_ = true;
    if (now || onHubThread()) {
        asio::post(io_, [self = shared_from_this()] { self->kickWrite(); });
    } else {
        // From the hub's thread to a connection of another: its write starts once the hub's
        // handler is done, as on a server of one thread, so that everything the handler changed
        // (the relay's members, the other processes told) is in place before the client hears.
        core_.hubSends.push_back(shared_from_this());
        if (core_.hubSends.size() == 1) asio::post(core_.hubIo(), [&core = core_] { flushHubSends(core); });
    }
    return true;
}

void ConnectionBase::flushBatch() {
    if (batchReceivers.empty()) return;
    for (auto& receiver : batchReceivers) receiver->writeBatch();
    batchReceivers.clear();
}

void ConnectionBase::writeBatch() {
    std::unique_lock lock(queueMutex_);
    inBatch_ = false;
    // A write under way or on its way takes the queue as it stands.
    if (writing_ || writeScheduled_ || closed_ || dropping_ || queue_.empty()) return;
    if (!writesDirectly()) {
        // A transport that frames its writes itself writes on its own thread: one wakeup per batch.
        writeScheduled_ = true;
        asio::post(io_, [self = shared_from_this()] { self->kickWrite(); });
        return;
    }
    std::array<SendQueue::Run, kMaxRuns> runs;
    const long n = writeNow(runs.data(), queue_.front(runs, SIZE_MAX));
    if (n < 0) {
        lock.unlock();
        drop(nullptr);
        return;
    }
    queue_.consume(static_cast<std::size_t>(n));
    if (queue_.empty()) {
        // All written: a connection told to end once its queue is out ends now.
        if (ending_) {
            lock.unlock();
            drop(nullptr);
        }
        return;
    }
    // The socket is full: the rest waits for the connection's own thread.
    writeScheduled_ = true;
    asio::post(io_, [self = shared_from_this()] { self->kickWrite(); });
}

namespace {

// No block is taken past the bound on what all queues hold (send_queue.h). So that a receiver that
// needs one is not refused while those that hold the most are still there, they go before it is
// reached: from 15/16 of the bound on, until the rest holds 7/8 of it.
std::size_t trimFrom(std::size_t bound) { return bound - bound / 16; }
std::size_t trimTo(std::size_t bound) { return bound - bound / 8; }

}  // namespace

void ConnectionBase::checkBound() {
    const std::size_t bound = core_.limits.maxQueuedBytesTotal;
    if (bound == 0 || core_.sendBlocks->held() <= trimFrom(bound) || core_.registry.trimming.exchange(true)) return;
    // On this connection's own thread, in the same round: the queues go on filling while it waits,
    // and the hub's thread may be busy.
    asio::post(io_, [&core = core_] { trimQueues(core); });
}

void ConnectionBase::trimQueues(ServerCore& core) {
    // The receivers that hold the most go first, as lost clients, until the rest fits.
    struct Held {
        std::size_t bytes;
        std::shared_ptr<ConnectionBase> connection;
    };
    std::vector<Held> held;
    for (auto& c : core.registry.allConnections())
        if (!c->dropping_ && !c->closed_) held.push_back({c->heldBytes(), std::move(c)});
    std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) { return a.bytes > b.bytes; });
    // Receivers dropped earlier let go of their blocks as soon as their threads close them: only
    // the others count here.
    std::size_t total = 0;
    for (const Held& h : held) total += h.bytes;
    for (const Held& h : held) {
        if (total <= trimTo(core.limits.maxQueuedBytesTotal) || h.bytes == 0) break;
        h.connection->drop("za duzo danych czeka na wyslanie");
        total -= std::min(total, h.bytes);
    }
    core.registry.trimming = false;
}

void ConnectionBase::flushHubSends(ServerCore& core) {
    std::vector<std::shared_ptr<ConnectionBase>> waiting;
    waiting.swap(core.hubSends);
    for (auto& c : waiting) asio::post(c->io_, [c] { c->kickWrite(); });
}

long ConnectionBase::writeNow(const SendQueue::Run*, std::size_t) { return 0; }

void ConnectionBase::kickWrite() {
    std::unique_lock lock(queueMutex_);
    writeScheduled_ = false;
    if (writing_ || closed_) return;
    if (queue_.empty()) {
        // All written: a connection told to end once its queue is out ends now.
        if (ending_) {
            lock.unlock();
            drop(nullptr);
        }
        return;
    }
    std::array<SendQueue::Run, kMaxRuns> runs;
    const std::size_t count = queue_.front(runs, core_.limits.maxWriteSlice);
    for (std::size_t i = 0; i < count; ++i) writeRuns_[i] = asio::const_buffer(runs[i].data, runs[i].size);
    writing_ = true;
    writeSince_ = std::chrono::steady_clock::now();
    lock.unlock();
    // The bytes stay at the queue's front, and writeRuns_ this thread's, while writing_ is set.
    writeSome(Runs(writeRuns_.data(), count));
}

void ConnectionBase::onWritten(bool ok, std::size_t size) {
    {
        std::lock_guard lock(queueMutex_);
        writing_ = false;
        if (ok) queue_.consume(size);
        // A connection closed while its write was under way lets go of its queue now.
        if (closed_) queue_.clear();
    }
    if (!ok) return close(nullptr);
    kickWrite();
}

std::size_t ConnectionBase::heldBytes() const {
    std::lock_guard lock(queueMutex_);
    return queue_.held();
}

void ConnectionBase::onRead(const std::uint8_t* data, std::size_t size) {
    reading_ = false;
    incoming_.feed(data, size);
    pump();
}

void ConnectionBase::onReadFailed() {
    reading_ = false;
    close(nullptr);
}

bool ConnectionBase::refill() {
    const SteadyTime now = std::chrono::steady_clock::now();
    const double dt = seconds(now - refilled_);
    refilled_ = now;
    const ConnectionLimits& l = core_.limits;
    messageTokens_ = std::min(l.messageBurst, messageTokens_ + dt * l.messagesPerSecond);
    byteTokens_ = std::min(l.byteBurst, byteTokens_ + dt * l.bytesPerSecond);
    return messageTokens_ >= 1 && byteTokens_ >= 0;
}

void ConnectionBase::pump() {
    if (closed_ || dropping_ || ending_) return incoming_.keepRest();
    bool budget = refill();
    const std::uint8_t* message = nullptr;
    int length = 0;
    while (budget && !dropping_ && !ending_ && !closed_ && incoming_.next(message, length)) {
        // Only a whole message shows that the client is there; a trickle of bytes does not.
        lastMessage_ = refilled_;
        messageTokens_ -= 1;
        byteTokens_ -= length + 2;
        if (message[0] != wire::type(wire::ClientMessage::Relay) || !relayDirectly(message, length))
            toHub(message, length);
        budget = messageTokens_ >= 1 && byteTokens_ >= 0;
    }
    // What the read brought and was not handed out stays, before its buffer is read into again.
    incoming_.keepRest();
    flushBatch();
    flushToHub();
    if (closed_ || dropping_ || ending_) return;
    if (incoming_.broken()) return close("bledna dlugosc wiadomosci");
    if (!budget) {
        // Over its rate: nothing more is read from this client until its budget has grown back.
        resume_.expires_after(std::chrono::milliseconds(50));
        resume_.async_wait([this, self = shared_from_this()](const boost::system::error_code& ec) {
            if (!ec) pump();
        });
        return;
    }
    if (reading_) return;
    heldBack_ = !input_->mayRead();
    if (heldBack_) {
        // Past the bounds on what the server holds of what it sent: look again shortly. Its buffers
        // are let go on the hub's or the file worker's thread, which need not know who reads.
        resume_.expires_after(kHeldBackPoll);
        resume_.async_wait([this, self = shared_from_this()](const boost::system::error_code& ec) {
            if (!ec) pump();
        });
        return;
    }
    reading_ = true;
    readSome();
}

bool ConnectionBase::relayDirectly(const std::uint8_t* message, int length) {
    // Messages of this connection still on their way to the hub go first: the packet follows them.
    if (toHubCount_ != 0 || atHub_.load(std::memory_order_acquire) != 0) return false;
    std::shared_ptr<RelayRoute> route;
    std::uint8_t from = 0;
    {
        std::lock_guard lock(routeMutex_);
        route = route_;
        from = routeSlot_;
    }
    if (!route) return false;
    std::lock_guard lock(route->mutex);
    // A member on another process, or a seat this connection no longer holds: the hub decides.
    if (route->viaHub || route->members[from] != this) return false;
    const std::uint8_t* p = message + 1;
    const int n = length - 1;
    relayWithinSession(route->members, static_cast<const ConnectionBase*>(this), p, n, [&](ConnectionBase& m) {
        m.enqueue(wire::type(wire::ServerMessage::RelayedPacket), &from, 1, p + 1, static_cast<std::size_t>(n - 1),
                  true);
    });
    return true;
}

void ConnectionBase::toHub(const std::uint8_t* message, int length) {
    // Room for every message read so far, in one allocation.
    if (toHub_.capacity() == 0) toHub_.reserve(2 + static_cast<std::size_t>(length) + incoming_.pending());
    toHub_.push_back(static_cast<std::uint8_t>(length));
    toHub_.push_back(static_cast<std::uint8_t>(length >> 8));
    toHub_.insert(toHub_.end(), message, message + length);
    ++toHubCount_;
}

void ConnectionBase::flushToHub() {
    if (toHubCount_ == 0) return;
    const std::size_t count = toHubCount_;
    auto batch = input_->hold(std::move(toHub_));
    toHub_ = {};
    toHubCount_ = 0;
    if (onHubThread()) return handToHub(batch);
    atHub_.fetch_add(count, std::memory_order_relaxed);
    asio::post(core_.hubIo(), [self = shared_from_this(), batch = std::move(batch), count] {
        self->handToHub(batch);
        self->atHub_.fetch_sub(count, std::memory_order_release);
    });
}

void ConnectionBase::handToHub(const std::shared_ptr<const std::vector<std::uint8_t>>& batch) {
    const BytesOwner owner = batch;
    const std::vector<std::uint8_t>& bytes = *batch;
    for (std::size_t at = 0; at + 2 <= bytes.size();) {
        const int length = bytes[at] | (bytes[at + 1] << 8);
        at += 2;
        // A connection the hub has dropped or is ending says nothing more.
        if (!dropping_ && !ending_) core_.hub.message(hubId_, bytes.data() + at, length, owner);
        at += static_cast<std::size_t>(length);
    }
}

void ConnectionBase::drop(const char* reason) {
    {
        std::lock_guard lock(queueMutex_);
        if (dropping_ || closed_) return;
        dropping_ = true;
    }
    if (reason) logLine("Odrzucony klient %s: %s", remote_.c_str(), reason);
    // Later, on the connection's own thread: the caller may be walking the hub's lists right now.
    asio::post(io_, [self = shared_from_this()] { self->close(nullptr); });
}

void ConnectionBase::endAfterSending(const char* reason) {
    bool idle = false;
    {
        std::lock_guard lock(queueMutex_);
        if (dropping_ || closed_ || ending_) return;
        ending_ = true;
        // A write under way, or one on its way (the hub's sends start once its handler is done),
        // drops the connection when it finds the queue empty.
        idle = !writing_ && !writeScheduled_ && queue_.empty();
    }
    if (reason) logLine("Odrzucony klient %s: %s", remote_.c_str(), reason);
    if (idle) drop(nullptr);
}

void ConnectionBase::close(const char* reason) {
    {
        std::lock_guard lock(queueMutex_);
        if (closed_) return;
        closed_ = true;
        // Under the queue's lock, so that no thread writes to the socket once it is closed.
        closeTransport();
        // What was never sent goes, and its blocks with it; a write under way still reads its
        // bytes, so its end lets go of them.
        if (!writing_) queue_.clear();
    }
    if (reason) logLine("Odrzucony klient %s: %s", remote_.c_str(), reason);
    resume_.cancel();
    core_.registry.remove(context_, this);
    if (onHubThread()) {
        if (hubId_) core_.hub.connectionClosed(hubId_);
        return;
    }
    asio::post(core_.hubIo(), [self = shared_from_this()] {
        if (self->hubId_) self->core_.hub.connectionClosed(self->hubId_);
    });
}

void ConnectionBase::sweep(SteadyTime now) {
    if (closed_ || dropping_) return;
    // A client the server does not read while it works through what it sent is not idle.
    if (heldBack_) lastMessage_ = now;
    if (seconds(now - lastMessage_) > core_.limits.idleSeconds) return drop("brak wiadomosci od klienta");
    bool stalled = false;
    {
        std::lock_guard lock(queueMutex_);
        stalled = writing_ && seconds(now - writeSince_) > core_.limits.stalledWriteSeconds;
    }
    if (stalled) drop("klient nie odbiera danych");
}

void ConnectionBase::shutdown() {
    asio::post(io_, [self = shared_from_this()] { self->close(nullptr); });
}

void ConnectionBase::enterRoute(const std::shared_ptr<RelayRoute>& route, std::uint8_t slot) {
    std::lock_guard lock(routeMutex_);
    route_ = route;
    routeSlot_ = slot;
}

void ConnectionBase::leaveRoute(const RelayRoute* route) {
    std::lock_guard lock(routeMutex_);
    if (route_.get() == route) route_.reset();
}

// ---- plain messages over a stream

template <class Stream>
StreamConnection<Stream>::StreamConnection(ServerCore& core, std::size_t context, std::string remote,
                                           ConnectionRegistry::Slot slot, Stream&& stream)
    : ConnectionBase(core, context, std::move(remote), std::move(slot)), stream_(std::move(stream)) {
    if constexpr (!kOwnReadBuffer) {
        // A read after the wait takes what is there and never blocks the thread.
        boost::system::error_code ignored;
        stream_.non_blocking(true, ignored);
    }
}

template <class Stream>
void StreamConnection<Stream>::writeSome(Runs runs) {
    asio::async_write(stream_, runs,
                      [this, self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                          onWritten(!ec, n);
                      });
}

template <class Stream>
bool StreamConnection<Stream>::writesDirectly() const {
    return std::is_same_v<Stream, TcpSocket>;
}

template <class Stream>
long StreamConnection<Stream>::writeNow(const SendQueue::Run* runs, std::size_t count) {
    if constexpr (!std::is_same_v<Stream, TcpSocket>) {
        return 0;
    } else {
        std::array<iovec, kMaxRuns> parts;
        for (std::size_t i = 0; i < count; ++i) parts[i] = {const_cast<std::uint8_t*>(runs[i].data), runs[i].size};
        msghdr message{};
        message.msg_iov = parts.data();
        message.msg_iovlen = count;
        for (;;) {
            const ssize_t n = ::sendmsg(stream_.native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
        }
    }
}

template <class Stream>
void StreamConnection<Stream>::readSome() {
    if constexpr (kOwnReadBuffer) {
        stream_.async_read_some(asio::buffer(readBuffer_),
                                [this, self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                                    if (ec) return onReadFailed();
                                    onRead(readBuffer_.data(), n);
                                });
    } else {
        // Read once the socket has bytes, into the thread's buffer, which is free again when onRead
        // returns.
        stream_.async_wait(asio::socket_base::wait_read,
                           [this, self = shared_from_this()](const boost::system::error_code& ec) {
                               if (ec) return onReadFailed();
                               auto& buffer = threadReadBuffer();
                               boost::system::error_code error;
                               const std::size_t n = stream_.read_some(asio::buffer(buffer), error);
                               if (error == asio::error::would_block || error == asio::error::try_again)
                                   return readSome();
                               if (error) return onReadFailed();
                               onRead(buffer.data(), n);
                           });
    }
}

template <class Stream>
void StreamConnection<Stream>::closeTransport() {
    boost::system::error_code ignored;
    lowestSocket(stream_).shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    lowestSocket(stream_).close(ignored);
}

// ---- messages inside WebSocket frames

template <class Stream>
WebSocketConnection<Stream>::WebSocketConnection(ServerCore& core, std::size_t context, std::string remote,
                                                 ConnectionRegistry::Slot slot, beast::websocket::stream<Stream>&& ws)
    : ConnectionBase(core, context, std::move(remote), std::move(slot)), ws_(std::move(ws)) {
    ws_.binary(true);
    ws_.auto_fragment(false);
    ws_.read_message_max(core.limits.maxWebSocketMessage);
}

template <class Stream>
void WebSocketConnection<Stream>::writeSome(Runs runs) {
    ws_.async_write(runs,
                    [this, self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                        onWritten(!ec, n);
                    });
}

template <class Stream>
void WebSocketConnection<Stream>::readSome() {
    // The last message's bytes were handed out or kept; the room a large one took goes back.
    readBuffer_.consume(readBuffer_.size());
    if (readBuffer_.capacity() > IncomingMessages::kKeptCapacity) readBuffer_.shrink_to_fit();
    ws_.async_read(readBuffer_, [this, self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
        if (ec) return onReadFailed();
        const auto data = readBuffer_.data();
        onRead(static_cast<const std::uint8_t*>(data.data()), data.size());
    });
}

template <class Stream>
void WebSocketConnection<Stream>::closeTransport() {
    boost::system::error_code ignored;
    lowestSocket(ws_).shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    lowestSocket(ws_).close(ignored);
}

template class StreamConnection<TcpSocket>;
template class StreamConnection<TlsStream>;
template class WebSocketConnection<TcpStream>;
template class WebSocketConnection<TlsStream>;

}  // namespace server
