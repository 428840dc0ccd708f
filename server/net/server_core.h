#pragma once
// What the listeners, handshakes and connections of one server share, on every io thread. Internal
// to server/net.
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include "server/net/connection_registry.h"
#include "server/net/held_input.h"
#include "server/net/http_handler.h"
#include "server/net/io_pool.h"
#include "server/net/limits.h"
#include "server/net/relay_routes.h"
#include "server/net/send_queue.h"

namespace server {

class ConnectionBase;
class Hub;

using SteadyTime = std::chrono::steady_clock::time_point;

struct ServerCore {
    ServerCore(boost::asio::io_context& hubIo, Hub& hub, const ConnectionLimits& limits, int ioThreads)
        : sendBlocks(std::make_shared<SendBlocks>(limits.maxQueuedBytesTotal)),
          pool(hubIo, ioThreads),
          hub(hub),
          limits(limits),
          heldInput(std::make_shared<HeldInputTotal>(limits.maxHeldInput, limits.maxHeldInputTotal)),
          registry(pool.size(), limits.maxConnections, limits.maxConnectionsPerAddress) {}

    // The blocks of the send queues, never more than limits.maxQueuedBytesTotal. Shared with each
    // queue, so that a connection still held by a handler at the very end returns its blocks safely.
    std::shared_ptr<SendBlocks> sendBlocks;
    IoPool pool;  // the hub's context first: the listeners, the hub's timers and the hub run there
    Hub& hub;     // touched only on the hub's context
    const ConnectionLimits limits;
    // What the connections read that the server still holds, counted against the limits' bounds.
    std::shared_ptr<HeldInputTotal> heldInput;
    std::unique_ptr<boost::asio::ssl::context> tls;  // null: no TLS
    HttpHandler http;
    ConnectionRegistry registry;
    RelayRoutes routes;  // changed on the hub's context, read by every io thread
    // Connections of the other io threads the hub's current handler queued messages for; their
    // writes start once the handler is done. The hub's context alone touches it.
    std::vector<std::shared_ptr<ConnectionBase>> hubSends;
    std::atomic<bool> stopping{false};

    boost::asio::io_context& hubIo() { return pool.hub(); }
};

}  // namespace server
