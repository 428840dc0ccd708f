#include "server/net/server.h"

#include <boost/asio/ip/tcp.hpp>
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
        std::unique_ptr<tcp::acceptor> acceptor;
    };
    std::vector<Port> ports;
    asio::steady_timer tick;
    asio::steady_timer sweep;
    explicit Listeners(asio::io_context& io) : tick(io), sweep(io) {}
};

Server::Server(asio::io_context& io, Hub& hub, ListenConfig listen, ConnectionLimits limits)
    : core_(new ServerCore{io, hub, limits, nullptr, {}, {}, {}, false}),
      listeners_(std::make_unique<Listeners>(io)),
      listen_(std::move(listen)) {}

Server::~Server() { stop(); }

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

void acceptNext(ServerCore& core, tcp::acceptor& acceptor, PortKind kind) {
    acceptor.async_accept([&core, &acceptor, kind](const boost::system::error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || core.stopping) return;
        if (!ec) {
            boost::system::error_code ignored;
            const auto peer = socket.remote_endpoint(ignored);
            std::string remote = peer.address().to_string() + ":" + std::to_string(peer.port());
            if (core.full()) {
                logLine("Odrzucony klient %s: za duzo polaczen", remote.c_str());
                socket.close(ignored);
            } else {
                // Relay packets are small and must not wait for more to fill a segment.
                socket.set_option(tcp::no_delay(true), ignored);
                if (kind == PortKind::Https) {
                    startHttpsConnection(core, std::move(socket), std::move(remote));
                } else {
                    startGameConnection(core, std::move(socket), std::move(remote), kind == PortKind::GameTls);
                }
            }
        }
        // Out of descriptors and the like: try again a moment later rather than spin.
        if (ec) {
            auto timer = std::make_shared<asio::steady_timer>(core.io, std::chrono::milliseconds(100));
            timer->async_wait([&core, &acceptor, kind, timer](const boost::system::error_code& e) {
                if (!e && !core.stopping) acceptNext(core, acceptor, kind);
            });
            return;
        }
        acceptNext(core, acceptor, kind);
    });
}

void tickLoop(ServerCore& core, asio::steady_timer& timer) {
    timer.expires_after(kTickInterval);
    timer.async_wait([&core, &timer](const boost::system::error_code& ec) {
        if (ec || core.stopping) return;
        core.hub.tick();
        tickLoop(core, timer);
    });
}

void sweepLoop(ServerCore& core, asio::steady_timer& timer) {
    timer.expires_after(kSweepInterval);
    timer.async_wait([&core, &timer](const boost::system::error_code& ec) {
        if (ec || core.stopping) return;
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<ConnectionBase>> live;
        live.reserve(core.connections.size());
        for (auto& [id, weak] : core.connections)
            if (auto c = weak.lock()) live.push_back(std::move(c));
        for (auto& c : live) c->sweep(now);
        sweepLoop(core, timer);
    });
}

}  // namespace

bool Server::start(std::string& error) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(listen_.address, ec);
    if (ec) {
        error = "adres " + listen_.address + ": " + ec.message();
        return false;
    }
    auto open = [&](int port, PortKind kind) {
        if (port < 0) return true;
        auto acceptor = std::make_unique<tcp::acceptor>(core_->io);
        const tcp::endpoint endpoint(address, static_cast<std::uint16_t>(port));
        acceptor->open(endpoint.protocol(), ec);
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
    for (auto& p : listeners_->ports) acceptNext(*core_, *p.acceptor, p.kind);
    tickLoop(*core_, listeners_->tick);
    sweepLoop(*core_, listeners_->sweep);
    return true;
}

void Server::stop() {
    if (!core_ || core_->stopping) return;
    core_->stopping = true;
    boost::system::error_code ignored;
    for (auto& p : listeners_->ports) p.acceptor->close(ignored);
    listeners_->tick.cancel();
    listeners_->sweep.cancel();
    std::vector<std::shared_ptr<ConnectionBase>> live;
    for (auto& [id, weak] : core_->connections)
        if (auto c = weak.lock()) live.push_back(std::move(c));
    for (auto& c : live) c->shutdown();
    const std::vector<PendingConnection*> pending(core_->handshakes.begin(), core_->handshakes.end());
    for (PendingConnection* p : pending) p->abort();
}

namespace {

std::uint16_t portOf(const auto& ports, PortKind kind) {
    for (const auto& p : ports) {
        boost::system::error_code ec;
        if (p.kind == kind) return p.acceptor->local_endpoint(ec).port();
    }
    return 0;
}

}  // namespace

std::uint16_t Server::port() const { return portOf(listeners_->ports, PortKind::Game); }
std::uint16_t Server::tlsPort() const { return portOf(listeners_->ports, PortKind::GameTls); }
std::uint16_t Server::httpsPort() const { return portOf(listeners_->ports, PortKind::Https); }

}  // namespace server
