/*
 * Opens the listening ports, admits clients under the connection limits, and runs the timers that
 * drive the hub and sweep the connections. An accepted socket is tied to one context of the pool,
 * gets a slot in the registry and is handed to its handshake on that context. The accept, tick and
 * sweep loops re-arm themselves from their own handlers until stopping is set. TLS has to be
 * loaded before start(), which opens the TLS and HTTPS ports only when a context is there.
 */
#include "server/net/server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/base/log.h"
#include "server/hub/hub.h"
#include "server/net/connection.h"
#include "server/net/handshake.h"
#include "server/net/server_core.h"

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

enum class PortKind { Game, GameTls, Https };

// How often the hub's periodic work runs (town lists go out every 0.1 s).
constexpr auto kTickInterval = std::chrono::milliseconds(20);
constexpr auto kSweepInterval = std::chrono::seconds(1);

}  // namespace

struct Server::Listeners {
    struct Port {
        PortKind kind;
        // Held by pointer, so that the acceptor stays at one address while pending handlers refer
        // to it, even when the vector grows.
        std::unique_ptr<tcp::acceptor> acceptor;
    };
    std::vector<Port> ports;
    asio::steady_timer tick;
    // One sweep for each io context, on that context's thread.
    std::vector<std::unique_ptr<asio::steady_timer>> sweeps;
    explicit Listeners(IoPool& pool) : tick(pool.hub()) {
        for (std::size_t i = 0; i < pool.size(); ++i)
            sweeps.push_back(std::make_unique<asio::steady_timer>(pool.context(i)));
    }
};

// The listeners' timers are built on the contexts of core_'s pool, so core_ must come first. The
// declaration order in the class ensures that, and also that the listeners are destroyed before
// the core.
Server::Server(asio::io_context& io, Hub& hub, ListenConfig listen, ConnectionLimits limits, int ioThreads)
    : core_(std::make_unique<ServerCore>(io, hub, limits, ioThreads < 1 ? 1 : ioThreads)),
      listeners_(std::make_unique<Listeners>(core_->pool)),
      listen_(std::move(listen)) {
    hub.attachRelayPath(core_->routes);
}

// An explicit stop() beforehand does no harm, since the second call returns at once. The join has
// to come before the members the handlers refer to are destroyed.
Server::~Server() {
    stop();
    core_->pool.join();
}

// Builds the context aside and installs it only when each step succeeded, so a failure leaves
// core_->tls as it was. Once ec is set the remaining steps are skipped, and `error` tells of the
// first failure.
bool Server::loadTls(const std::string& certificateFile, const std::string& keyFile, std::string& error) {
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    boost::system::error_code ec;
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                             asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use,
                         ec);
    if (!ec) context->use_certificate_chain_file(certificateFile, ec);
    if (!ec) context->use_private_key_file(keyFile, asio::ssl::context::pem, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    core_->tls = std::move(context);
    return true;
}

void Server::setHttpHandler(HttpHandler handler) { core_->http = std::move(handler); }

namespace {

// Keeps one accept pending for an acceptor. The context is picked before the client is known,
// because the socket is created on it; the handler itself runs on the acceptor's context, the
// hub's.
void acceptNext(ServerCore& core, tcp::acceptor& acceptor, PortKind kind) {
    // The new socket belongs to the io thread that will carry the connection.
    const std::size_t context = core.pool.nextIndex();
    acceptor.async_accept(core.pool.context(context), [&core, &acceptor, kind, context](
                                                          const boost::system::error_code& ec, tcp::socket socket) {
        // Closing the acceptor completes a pending accept with operation_aborted; the flag also
        // catches an accept that had already completed when stop() ran.
        if (ec == asio::error::operation_aborted || core.stopping) return;
        if (!ec) {
            boost::system::error_code ignored;
            const auto peer = socket.remote_endpoint(ignored);
            std::string remote = peer.address().to_string() + ":" + std::to_string(peer.port());
            const char* refusal = "";
            // An empty slot is a refusal, with its reason for the log. A granted one travels with
            // the socket into the connection's start, so the place stays taken meanwhile.
            ConnectionRegistry::Slot slot = core.registry.admit(peer.address().to_string(), refusal);
            if (!slot) {
                logLine("Odrzucony klient %s: %s", remote.c_str(), refusal);
                socket.close(ignored);
            } else {
                // Relay packets are small and must not wait for more to fill a segment.
                socket.set_option(tcp::no_delay(true), ignored);
                auto start = [&core, kind, context, socket = std::move(socket), remote = std::move(remote),
                              slot = std::move(slot)]() mutable {
                    if (kind == PortKind::Https)
                        startHttpsConnection(core, std::move(socket), std::move(remote), std::move(slot));
                    else
                        startGameConnection(core, context, std::move(socket), std::move(remote), std::move(slot),
                                            kind == PortKind::GameTls);
                };
                // Starts the handshake on the thread that will carry the connection, not on the
                // hub's.
                asio::post(core.pool.context(context), std::move(start));
            }
        }
        // Out of descriptors and the like: try again a moment later rather than spin.
        if (ec) {
            // The handler's own copy of the pointer keeps the timer alive until the wait
            // completes.
            auto timer = std::make_shared<asio::steady_timer>(core.hubIo(), std::chrono::milliseconds(100));
            timer->async_wait([&core, &acceptor, kind, timer](const boost::system::error_code& e) {
                if (!e && !core.stopping) acceptNext(core, acceptor, kind);
            });
            return;
        }
        acceptNext(core, acceptor, kind);
    });
}

void tickLoop(ServerCore& core, asio::steady_timer& timer) {
    // Counted from the end of the previous tick, so a slow tick delays the next one instead of
    // piling them up: a tick that takes 5 ms puts the starts about 25 ms apart.
    timer.expires_after(kTickInterval);
    timer.async_wait([&core, &timer](const boost::system::error_code& ec) {
        if (ec || core.stopping) return;
        core.hub.tick();
        tickLoop(core, timer);
    });
}

// Goes through the connections of one context only, on that context's thread, with one reading of
// the clock for the whole round.
void sweepLoop(ServerCore& core, asio::steady_timer& timer, std::size_t context) {
    timer.expires_after(kSweepInterval);
    timer.async_wait([&core, &timer, context](const boost::system::error_code& ec) {
        if (ec || core.stopping) return;
        const auto now = std::chrono::steady_clock::now();
        for (auto& c : core.registry.connectionsOn(context)) c->sweep(now);
        sweepLoop(core, timer, context);
    });
}

}  // namespace

// Opens the wanted ports before the pool and the loops are started, so a failure has only the
// acceptors opened so far to drop.
bool Server::start(std::string& error) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(listen_.address, ec);
    if (ec) {
        error = "adres " + listen_.address + ": " + ec.message();
        return false;
    }
    auto open = [&](int port, PortKind kind) {
        // A negative port succeeds with nothing opened; the TLS ports are passed as -1 when no
        // context is loaded.
        if (port < 0) return true;
        auto acceptor = std::make_unique<tcp::acceptor>(core_->hubIo());
        const tcp::endpoint endpoint(address, static_cast<std::uint16_t>(port));
        acceptor->open(endpoint.protocol(), ec);
        // Lets a restarted server bind its port while old connections on it still linger in
        // TIME_WAIT.
        if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) acceptor->bind(endpoint, ec);
        if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            error = "port " + std::to_string(port) + ": " + ec.message();
            return false;
        }
        listeners_->ports.push_back({kind, std::move(acceptor)});
        return true;
    };
    const bool tls = core_->tls != nullptr;
    if (!open(listen_.port, PortKind::Game) || !open(tls ? listen_.tlsPort : -1, PortKind::GameTls) ||
        !open(tls ? listen_.httpsPort : -1, PortKind::Https)) {
        listeners_->ports.clear();
        return false;
    }
    core_->pool.start();
    for (auto& p : listeners_->ports) acceptNext(*core_, *p.acceptor, p.kind);
    tickLoop(*core_, listeners_->tick);
    for (std::size_t i = 0; i < listeners_->sweeps.size(); ++i) {
        // An asio timer must not be used from several threads at once, so each sweep is armed on
        // its own context's thread; stop() posts the cancel there for the same reason.
        asio::post(core_->pool.context(i),
                   [core = core_.get(), timer = listeners_->sweeps[i].get(), i] { sweepLoop(*core, *timer, i); });
    }
    return true;
}

void Server::stop() {
    // The exchange lets one call through and sets the flag before anything is closed, so that
    // handlers running meanwhile do not re-arm.
    if (!core_ || core_->stopping.exchange(true)) return;
    boost::system::error_code ignored;
    for (auto& p : listeners_->ports) p.acceptor->close(ignored);
    listeners_->tick.cancel();
    for (std::size_t i = 0; i < listeners_->sweeps.size(); ++i)
        asio::post(core_->pool.context(i), [timer = listeners_->sweeps[i].get()] { timer->cancel(); });
    for (auto& c : core_->registry.allConnections()) c->shutdown();
    for (auto& p : core_->registry.allPending()) p->abort();
    core_->pool.stop();
}

namespace {

// Asks the socket, not the configuration, so a configured port 0 yields the number the system
// chose. A port never opened has no entry and gives 0; after stop() the closed acceptor yields an
// empty endpoint, whose port is 0 too.
std::uint16_t portOf(const auto& ports, PortKind kind) {
    for (const auto& p : ports) {
        boost::system::error_code ec;
        if (p.kind == kind) return p.acceptor->local_endpoint(ec).port();
    }
    return 0;
}

}  // namespace

std::size_t Server::connectionCount() const { return core_->registry.count(); }
std::size_t Server::sendQueueBytes() const { return core_->sendBlocks->held(); }

std::uint16_t Server::port() const { return portOf(listeners_->ports, PortKind::Game); }
std::uint16_t Server::tlsPort() const { return portOf(listeners_->ports, PortKind::GameTls); }
std::uint16_t Server::httpsPort() const { return portOf(listeners_->ports, PortKind::Https); }

}  // namespace server
