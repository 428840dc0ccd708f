#pragma once
// The server's listeners and timers: the game port (plain messages and WebSocket on "/siec"), the
// same over TLS, and the HTTPS port of the update endpoints. The listeners, the timers and the hub
// run on the io_context given (the hub's); the connections are spread over `ioThreads` io threads,
// the first of them that same context, the others threads of the server's own. Start, stop and
// destroy it on the hub's thread, and keep running that context until it runs out of work after
// stop(): the connections' threads end first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>

#include "server/net/http_handler.h"
#include "server/net/limits.h"

namespace server {

class Hub;
struct ServerCore;

struct ListenConfig {
    std::string address = "0.0.0.0";
    int port = 7000;      // 0: the system chooses
    int tlsPort = -1;     // -1: closed
    int httpsPort = -1;   // -1: closed
};

class Server {
public:
    Server(boost::asio::io_context& io, Hub& hub, ListenConfig listen, ConnectionLimits limits = {},
           int ioThreads = 1);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Certificate chain and private key (PEM files) for the TLS and HTTPS ports.
    bool loadTls(const std::string& certificateFile, const std::string& keyFile, std::string& error);
    void setHttpHandler(HttpHandler handler);

    // Opens the listeners and starts the timers; false with `error` when a port cannot be opened.
    bool start(std::string& error);
    // Closes the listeners and every connection; the io_context then runs out of work.
    void stop();

    // Connections holding a place under the limits, those still in their handshake among them.
    std::size_t connectionCount() const;
    // Bytes the send queues hold beyond each connection's own small buffer: what the bound on
    // data waiting to be sent counts.
    std::size_t sendQueueBytes() const;

    // The ports actually listened on (0 when closed).
    std::uint16_t port() const;
    std::uint16_t tlsPort() const;
    std::uint16_t httpsPort() const;

private:
    struct Listeners;
    std::unique_ptr<ServerCore> core_;
    std::unique_ptr<Listeners> listeners_;
    ListenConfig listen_;
};

}  // namespace server
