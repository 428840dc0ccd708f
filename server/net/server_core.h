#pragma once
// What the listeners, handshakes and connections of one server share. Internal to server/net.
#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include "server/net/http_handler.h"
#include "server/net/limits.h"

namespace server {

class Hub;
class ConnectionBase;

using SteadyTime = std::chrono::steady_clock::time_point;

// A connection still in its handshake; the server aborts it when it stops.
class PendingConnection {
public:
    virtual void abort() = 0;

protected:
    ~PendingConnection() = default;
};

struct ServerCore {
    boost::asio::io_context& io;
    Hub& hub;
    ConnectionLimits limits;
    std::unique_ptr<boost::asio::ssl::context> tls;  // null: no TLS
    HttpHandler http;
    std::unordered_map<std::uint64_t, std::weak_ptr<ConnectionBase>> connections;
    std::unordered_set<PendingConnection*> handshakes;  // connections not yet handed to the hub
    bool stopping = false;

    bool full() const { return connections.size() + handshakes.size() >= limits.maxConnections; }
};

}  // namespace server
