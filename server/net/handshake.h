#pragma once
// The first moments of a connection on a game port: the TLS handshake where the port has one, then
// the first bytes tell a plain message stream from a WebSocket upgrade ("GET "; a plain message can
// never begin so, its length would be above the bound), which is accepted on "/siec" only.
#include <string>

#include <boost/asio/ip/tcp.hpp>

namespace server {

struct ServerCore;

void startGameConnection(ServerCore& core, boost::asio::ip::tcp::socket&& socket, std::string remote, bool tls);
void startHttpsConnection(ServerCore& core, boost::asio::ip::tcp::socket&& socket, std::string remote);

}  // namespace server
