/*
 * Takes an accepted socket through TLS where asked, then settles what carries it on: a bare
 * message stream, a WebSocket, or a loop of HTTPS requests. Both session classes own their socket,
 * their slot under the limits and their entry in the registry's pending list. Once run() has
 * returned, a session lives through the shared pointer that its outstanding handler captures. A
 * step that starts no further operation therefore ends the session, and its destructor gives
 * everything back. On success GameHandshake first moves stream and slot into a new connection
 * object, so that these outlive it.
 */
#include "server/net/handshake.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include <boost/asio/post.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "server/base/log.h"
#include "server/net/connection.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

constexpr std::string_view kWebSocketPath = "/siec";
constexpr std::string_view kUpgradePrefix = "GET ";

// Lists a connection that is not yet the hub's, so that a stopping server can end it.
struct HandshakeEntry {
    HandshakeEntry(ServerCore& core, PendingConnection* pending) : core(core), pending(pending) {}
    // Runs on every way out, whether the handshake failed or became a connection, so the registry
    // keeps no raw pointer to a dead object.
    ~HandshakeEntry() { core.registry.removePending(pending); }
    HandshakeEntry(const HandshakeEntry&) = delete;
    HandshakeEntry& operator=(const HandshakeEntry&) = delete;
    // False when the server began to stop before the connection was listed.
    bool list(std::weak_ptr<PendingConnection> handle) {
        // Listing comes before the flag is read. The other way round, a stop falling between the
        // two could find no entry to abort while this connection had seen no stop.
        core.registry.addPending(pending, std::move(handle));
        return !core.stopping;
    }
    // The core must outlive every session, as even the destructor above goes to its registry.
    ServerCore& core;
    PendingConnection* pending;
};

// Closes the TCP socket beneath any TLS or WebSocket layer, with no closing exchange. Outstanding
// operations then complete with an error, and their handlers drop the references that keep the
// session alive. The error code is ignored because the socket may be closed already.
template <class Stream>
void closeLowest(Stream& stream) {
    boost::system::error_code ignored;
    beast::get_lowest_layer(stream).socket().close(ignored);
}

// Keeps fractions of a second, as the limits are doubles: 2.5 becomes 2500 ms.
std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// One connection on a game port: run(), then readFirstBytes() and classify(), which leads either
// to startPlain() or through readUpgrade() to upgrade(). Each step is started by the handler of
// the one before, so no two of them overlap.
template <class Stream>
class GameHandshake final : public std::enable_shared_from_this<GameHandshake<Stream>>, public PendingConnection {
public:
    GameHandshake(ServerCore& core, std::size_t context, Stream&& stream, std::string remote,
                  ConnectionRegistry::Slot slot)
        : core_(core),
          context_(context),
          entry_(core, this),
          stream_(std::move(stream)),
          remote_(std::move(remote)),
          slot_(std::move(slot)) {}

    void abort() override {
        // The stream may be in use on its own thread, so the close is queued there; the captured
        // pointer keeps the object until it has run.
        asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
            // Once upgrade() has moved the stream into ws_, the socket is found there and no
            // longer in stream_.
            if (self->ws_)
                closeLowest(*self->ws_);
            else
                closeLowest(self->stream_);
        });
    }

    void run() {
        if (!entry_.list(this->weak_from_this())) return closeLowest(stream_);
        // One deadline for all that follows up to the upgrade request, not renewed by each read: a
        // client that sends a byte at a time still has 10 s in total by default.
        beast::get_lowest_layer(stream_).expires_after(seconds(core_.limits.handshakeSeconds));
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](const boost::system::error_code& ec) {
                                        if (ec) return self->refuse("nieudane uzgodnienie TLS");
                                        self->readFirstBytes();
                                    });
        } else {
            readFirstBytes();
        }
    }

private:
    void readFirstBytes() {
        stream_.async_read_some(buffer_.prepare(512), [self = this->shared_from_this()](
                                                          const boost::system::error_code& ec, std::size_t n) {
            if (ec) return;  // gone before saying anything
            self->buffer_.commit(n);
            self->classify();
        });
    }

    void classify() {
        const auto data = buffer_.data();
        const auto* bytes = static_cast<const char*>(data.data());
        const std::size_t k = std::min(data.size(), kUpgradePrefix.size());
        // Only the bytes present are compared. "GE" matches so far and waits for more, while "GX"
        // is plain at once. Read as a plain message's length, "GE" would be 71 + 69 * 256 = 17735,
        // far past the longest message.
        if (std::memcmp(bytes, kUpgradePrefix.data(), k) != 0) return startPlain();
        if (data.size() < kUpgradePrefix.size()) return readFirstBytes();
        readUpgrade();
    }

    void startPlain() {
        // The deadline from run() would otherwise still apply to a TLS stream after it has moved
        // into its connection.
        beast::get_lowest_layer(stream_).expires_never();
        const auto data = buffer_.data();
        if constexpr (std::is_same_v<Stream, TcpStream>) {
            // Past the handshake a plain connection needs no timeouts of the stream's own: the bare
            // socket is cheaper for every packet.
            auto connection = std::make_shared<StreamConnection<TcpSocket>>(core_, context_, remote_, std::move(slot_),
                                                                           stream_.release_socket());
            // The bytes read to tell the protocols apart are the start of the first message, so
            // they go along. They lie in buffer_, which lasts until the handler now running lets
            // go of this object.
            connection->start(static_cast<const std::uint8_t*>(data.data()), data.size());
        } else {
            auto connection = std::make_shared<StreamConnection<Stream>>(core_, context_, remote_, std::move(slot_),
                                                                        std::move(stream_));
            connection->start(static_cast<const std::uint8_t*>(data.data()), data.size());
        }
    }

    void readUpgrade() {
        // The parser starts with what buffer_ already holds, so the "GET " seen by classify() is
        // not lost.
        parser_.emplace();
        parser_->header_limit(8192);
        parser_->body_limit(0);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](const boost::system::error_code& ec, std::size_t) {
                             if (ec) return self->refuse("bledne zadanie HTTP");
                             self->upgrade();
                         });
    }

    void upgrade() {
        const auto& request = parser_->get();
        std::string_view target = request.target();
        // A query is cut off before the comparison: "/siec?a=1" gives "/siec". Without a '?'
        // find() returns npos and the whole target stays.
        target = target.substr(0, target.find('?'));
        if (!websocket::is_upgrade(request) || target != kWebSocketPath) {
            return respond(http::status::not_found, "zadanie HTTP spoza /siec");
        }
        // The client waits for the 101 answer before it sends a frame; bytes sent earlier are an error.
        if (buffer_.size() != 0) return refuse("dane przed odpowiedzia 101");
        // The WebSocket layer has its own timer, set below. The accept thus gets a fresh
        // handshakeSeconds, on top of what the request took.
        beast::get_lowest_layer(stream_).expires_never();
        ws_.emplace(std::move(stream_));
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = seconds(core_.limits.handshakeSeconds);
        timeouts.idle_timeout = websocket::stream_base::none();  // the server's own sweep watches silence
        timeouts.keep_alive_pings = false;
        ws_->set_option(timeouts);
        ws_->async_accept(request, [self = this->shared_from_this()](const boost::system::error_code& ec) {
            if (ec) return self->refuse("nieudane przejscie na WebSocket");
            auto connection = std::make_shared<WebSocketConnection<Stream>>(
                self->core_, self->context_, self->remote_, std::move(self->slot_), std::move(*self->ws_));
            // Nothing to pass on: upgrade() refused the client if any bytes followed its request.
            connection->start(nullptr, 0);
        });
    }

    void respond(http::status status, const char* reason) {
        logLine("Odrzucony klient %s: %s", remote_.c_str(), reason);
        // Kept in a member because async_write works on a reference, which must stay valid until
        // the handler runs.
        response_.emplace(status, parser_->get().version());
        response_->set(http::field::connection, "close");
        response_->set(http::field::content_type, "text/plain");
        response_->body() = "Not found\n";
        // Must follow the body, from whose size it sets Content-Length.
        response_->prepare_payload();
        http::async_write(stream_, *response_,
                          [self = this->shared_from_this()](const boost::system::error_code&, std::size_t) {
                              boost::system::error_code ignored;
                              beast::get_lowest_layer(self->stream_).socket().shutdown(
                                  asio::ip::tcp::socket::shutdown_both, ignored);
                          });
    }

    // Only logs. The connection closes because the calling handler returns without starting
    // another operation, which drops the last reference.
    void refuse(const char* reason) { logLine("Odrzucony klient %s: %s", remote_.c_str(), reason); }

    ServerCore& core_;
    std::size_t context_;
    HandshakeEntry entry_;
    Stream stream_;
    std::string remote_;
    ConnectionRegistry::Slot slot_;
    // The most it may grow to: a header at its limit of 8192 bytes and 4096 more for what is read
    // along with it.
    beast::flat_buffer buffer_{8192 + 4096};
    std::optional<http::request_parser<http::empty_body>> parser_;
    std::optional<http::response<http::string_body>> response_;
    // Empty until upgrade(); from then on it owns the stream.
    std::optional<websocket::stream<Stream>> ws_;
};

// The update endpoints: requests over TLS, each answered by the server's HTTP handler.
class HttpsSession final : public std::enable_shared_from_this<HttpsSession>, public PendingConnection {
public:
    HttpsSession(ServerCore& core, TlsStream&& stream, std::string remote, ConnectionRegistry::Slot slot)
        : core_(core),
          entry_(core, this),
          stream_(std::move(stream)),
          remote_(std::move(remote)),
          slot_(std::move(slot)) {}

    void abort() override {
        asio::post(stream_.get_executor(), [self = shared_from_this()] { closeLowest(self->stream_); });
    }

    void run() {
        if (!entry_.list(weak_from_this())) return closeLowest(stream_);
        beast::get_lowest_layer(stream_).expires_after(seconds(core_.limits.handshakeSeconds));
        stream_.async_handshake(asio::ssl::stream_base::server,
                                [self = shared_from_this()](const boost::system::error_code& ec) {
                                    if (ec) return logLine("Odrzucony klient %s: nieudane uzgodnienie TLS",
                                                           self->remote_.c_str());
                                    self->readRequest();
                                });
    }

private:
    void readRequest() {
        // A parser takes one message, so each request gets a new one. buffer_ is kept, as it may
        // already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(kHttpHeaderLimit);
        parser_->body_limit(kHttpBodyLimit);
        // Covers the wait for a request as well as its reading, so a kept-alive connection that
        // stays idle for 30 s ends here.
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(30));
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
                             if (ec) return;  // closed, timed out or not HTTP
                             self->answer();
                         });
    }

    void answer() {
        HttpRequest request = parser_->release();
        std::optional<http::message_generator> reply;
        // An empty handler is allowed: each request is then answered with 404.
        if (core_.http) {
            reply.emplace(core_.http(std::move(request)));
        } else {
            http::response<http::string_body> notFound{http::status::not_found, request.version()};
            notFound.set(http::field::content_type, "text/plain");
            notFound.body() = "Not found\n";
            notFound.keep_alive(request.keep_alive());
            notFound.prepare_payload();
            reply.emplace(std::move(notFound));
        }
        // Read now, because the reply is moved into the write below.
        const bool keepAlive = reply->keep_alive();
        // An installer may take a while on a slow line.
        beast::get_lowest_layer(stream_).expires_after(std::chrono::minutes(10));
        beast::async_write(stream_, std::move(*reply),
                           [self = shared_from_this(), keepAlive](const boost::system::error_code& ec, std::size_t) {
                               // Without keep-alive, or after an error, nothing more is started
                               // and the session ends with this handler.
                               if (!ec && keepAlive) self->readRequest();
                           });
    }

    ServerCore& core_;
    // Stays listed for the whole session, not just its TLS handshake, so a stop also cuts off a
    // download under way.
    HandshakeEntry entry_;
    TlsStream stream_;
    std::string remote_;
    ConnectionRegistry::Slot slot_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

// core.tls must be set when `tls` is true. The local pointer may go at the end, as the operation
// begun by run() holds another; if run() gave up at once, it is the last one and the socket closes
// here.
void startGameConnection(ServerCore& core, std::size_t context, asio::ip::tcp::socket&& socket, std::string remote,
                         ConnectionRegistry::Slot slot, bool tls) {
    if (tls) {
        auto h = std::make_shared<GameHandshake<TlsStream>>(
            core, context, TlsStream(TcpStream(std::move(socket)), *core.tls), std::move(remote), std::move(slot));
        h->run();
    } else {
        auto h = std::make_shared<GameHandshake<TcpStream>>(core, context, TcpStream(std::move(socket)),
                                                            std::move(remote), std::move(slot));
        h->run();
    }
}

// Always TLS, so core.tls must be set.
void startHttpsConnection(ServerCore& core, asio::ip::tcp::socket&& socket, std::string remote,
                          ConnectionRegistry::Slot slot) {
    std::make_shared<HttpsSession>(core, TlsStream(TcpStream(std::move(socket)), *core.tls), std::move(remote),
                                   std::move(slot))
        ->run();
}

}  // namespace server
