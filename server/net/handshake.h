#pragma once
// The first moments of a connection on a game port: the TLS handshake where the port has one, then
// the first bytes tell a plain message stream from a WebSocket upgrade ("GET "; a plain message can
// never begin so, its length would be above the bound), which is accepted on "/siec" only.
#include <cstddef>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "server/net/connection_registry.h"

namespace server {

struct ServerCore;

// On the thread of io context `context`, which the socket belongs to; the slot is the connection's
// place under the limits, held until it closes.
void startGameConnection(ServerCore& core, std::size_t context, boost::asio::ip::tcp::socket&& socket,
                         std::string remote, ConnectionRegistry::Slot slot, bool tls);
void startHttpsConnection(ServerCore& core, boost::asio::ip::tcp::socket&& socket, std::string remote,
                          ConnectionRegistry::Slot slot);

}  // namespace server
