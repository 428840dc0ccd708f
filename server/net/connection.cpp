#include "server/net/connection.h"

#include <algorithm>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "server/base/log.h"
#include "server/hub/hub.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;

namespace {

double seconds(SteadyTime::duration d) { return std::chrono::duration<double>(d).count(); }

// Buffers that grew for a big download go back to a small size once they are empty again.
constexpr std::size_t kKeptCapacity = 1u << 20;

void release(std::vector<std::uint8_t>& buffer) {
    if (buffer.capacity() > kKeptCapacity) {
        std::vector<std::uint8_t>().swap(buffer);
        buffer.reserve(4096);
    }
}

}  // namespace

ConnectionBase::ConnectionBase(ServerCore& core, std::string remote)
    : core_(core),
      remote_(std::move(remote)),
      messageTokens_(core.limits.messageBurst),
      byteTokens_(core.limits.byteBurst),
      resume_(core.io) {
    refilled_ = lastRead_ = writeSince_ = std::chrono::steady_clock::now();
    pending_.reserve(4096);
    inFlight_.reserve(4096);
}

ConnectionBase::~ConnectionBase() = default;

void ConnectionBase::start(const std::uint8_t* early, std::size_t size) {
    id_ = core_.hub.connectionOpened(*this);
    core_.connections[id_] = weak_from_this();
    onRead(early, size);
    pump();
}

bool ConnectionBase::send(std::uint8_t type, const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body,
                          std::size_t bodySize) {
    if (dropping_ || closed_) return false;
    const std::size_t length = 1 + headSize + bodySize;
    if (length > static_cast<std::size_t>(engine::wire::kMaxMessageLength)) return false;
    if (queuedBytes() + length + 2 > core_.limits.maxQueuedBytes) {
        // Never a silent gap in what a client receives: past the bound it is a lost client.
        drop("odbiorca nie nadaza z odbiorem");
        return false;
    }
    pending_.push_back(static_cast<std::uint8_t>(length));
    pending_.push_back(static_cast<std::uint8_t>(length >> 8));
    pending_.push_back(type);
    if (headSize) pending_.insert(pending_.end(), head, head + headSize);
    if (bodySize) pending_.insert(pending_.end(), body, body + bodySize);
    if (!writing_) kickWrite();
    return true;
}

void ConnectionBase::kickWrite() {
    if (writing_ || closed_) return;
    if (inFlightSent_ == inFlight_.size()) {
        if (pending_.empty()) return;
        inFlight_.clear();
        inFlightSent_ = 0;
        std::swap(pending_, inFlight_);
        release(pending_);
    }
    const std::size_t n = std::min(core_.limits.maxWriteSlice, inFlight_.size() - inFlightSent_);
    writing_ = true;
    writeSince_ = std::chrono::steady_clock::now();
    writeSome(inFlight_.data() + inFlightSent_, n);
}

void ConnectionBase::onWritten(bool ok, std::size_t size) {
    writing_ = false;
    if (!ok) return close(nullptr);
    inFlightSent_ += size;
    if (inFlightSent_ >= inFlight_.size()) {
        inFlight_.clear();
        inFlightSent_ = 0;
        release(inFlight_);
    }
    kickWrite();
    if (ending_ && !writing_) drop(nullptr);
}

void ConnectionBase::onRead(const std::uint8_t* data, std::size_t size) {
    reading_ = false;
    lastRead_ = std::chrono::steady_clock::now();
    if (size) splitter_.append(data, size);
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
    if (closed_ || dropping_ || ending_) return;
    bool budget = refill();
    const std::uint8_t* message = nullptr;
    int length = 0;
    while (budget && !dropping_ && !ending_ && !closed_ && splitter_.next(message, length)) {
        messageTokens_ -= 1;
        byteTokens_ -= length + 2;
        core_.hub.message(id_, message, length);
        budget = messageTokens_ >= 1 && byteTokens_ >= 0;
    }
    if (closed_ || dropping_ || ending_) return;
    if (splitter_.broken()) return close("bledna dlugosc wiadomosci");
    if (!budget) {
        // Over its rate: nothing more is read from this client until its budget has grown back.
        resume_.expires_after(std::chrono::milliseconds(50));
        resume_.async_wait([this, self = shared_from_this()](const boost::system::error_code& ec) {
            if (!ec) pump();
        });
        return;
    }
    if (!reading_) {
        reading_ = true;
        readSome();
    }
}

void ConnectionBase::drop(const char* reason) {
    if (dropping_ || closed_) return;
    dropping_ = true;
    if (reason) logLine("Odrzucony klient %s: %s", remote_.c_str(), reason);
    // Later, from the event loop: the caller may be walking the hub's lists right now.
    asio::post(core_.io, [self = shared_from_this()] { self->close(nullptr); });
}

void ConnectionBase::endAfterSending(const char* reason) {
    if (dropping_ || closed_ || ending_) return;
    ending_ = true;
    if (reason) logLine("Odrzucony klient %s: %s", remote_.c_str(), reason);
    if (!writing_) drop(nullptr);
}

void ConnectionBase::close(const char* reason) {
    if (closed_) return;
    closed_ = true;
    if (reason) logLine("Odrzucony klient %s: %s", remote_.c_str(), reason);
    resume_.cancel();
    closeTransport();
    if (id_) {
        core_.connections.erase(id_);
        core_.hub.connectionClosed(id_);
    }
}

void ConnectionBase::sweep(SteadyTime now) {
    if (closed_ || dropping_) return;
    if (seconds(now - lastRead_) > core_.limits.idleSeconds) return drop("brak danych od klienta");
    if (writing_ && seconds(now - writeSince_) > core_.limits.stalledWriteSeconds) drop("klient nie odbiera danych");
}

void ConnectionBase::shutdown() { close(nullptr); }

// ---- plain messages over a stream

template <class Stream>
StreamConnection<Stream>::StreamConnection(ServerCore& core, std::string remote, Stream&& stream)
    : ConnectionBase(core, std::move(remote)), stream_(std::move(stream)) {}

template <class Stream>
void StreamConnection<Stream>::writeSome(const std::uint8_t* data, std::size_t size) {
    asio::async_write(stream_, asio::buffer(data, size),
                      [this, self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                          onWritten(!ec, n);
                      });
}

template <class Stream>
void StreamConnection<Stream>::readSome() {
    stream_.async_read_some(asio::buffer(readBuffer_),
                            [this, self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                                if (ec) return onReadFailed();
                                onRead(readBuffer_.data(), n);
                                pump();
                            });
}

template <class Stream>
void StreamConnection<Stream>::closeTransport() {
    boost::system::error_code ignored;
    beast::get_lowest_layer(stream_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream_).socket().close(ignored);
}

// ---- messages inside WebSocket frames

template <class Stream>
WebSocketConnection<Stream>::WebSocketConnection(ServerCore& core, std::string remote,
                                                 beast::websocket::stream<Stream>&& ws)
    : ConnectionBase(core, std::move(remote)), ws_(std::move(ws)) {
    ws_.binary(true);
    ws_.auto_fragment(false);
    ws_.read_message_max(core.limits.maxWebSocketMessage);
}

template <class Stream>
void WebSocketConnection<Stream>::writeSome(const std::uint8_t* data, std::size_t size) {
    ws_.async_write(asio::buffer(data, size),
                    [this, self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                        onWritten(!ec, n);
                    });
}

template <class Stream>
void WebSocketConnection<Stream>::readSome() {
    ws_.async_read(readBuffer_, [this, self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
        if (ec) return onReadFailed();
        const auto data = readBuffer_.data();
        onRead(static_cast<const std::uint8_t*>(data.data()), data.size());
        readBuffer_.consume(readBuffer_.size());
        pump();
    });
}

template <class Stream>
void WebSocketConnection<Stream>::closeTransport() {
    boost::system::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

template class StreamConnection<TcpStream>;
template class StreamConnection<TlsStream>;
template class WebSocketConnection<TcpStream>;
template class WebSocketConnection<TlsStream>;

}  // namespace server
