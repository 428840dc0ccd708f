#pragma once

#include <cstdint>
#include <string>

namespace engine::net {

// A routable public address (a well-known public DNS resolver, 8.8.8.8) toward which
// localIpv4Address points its probe. Nothing is ever sent to it: connecting a datagram
// socket only makes the system choose the outgoing interface.
inline constexpr std::uint32_t kDefaultLocalAddressProbe = (8u << 24) | (8u << 16) | (8u << 8) | 8u;

// The machine's IPv4 address on the network that leads toward probeIp (host byte order),
// as "a.b.c.d", or "?" when it cannot be found.
std::string localIpv4Address(std::uint32_t probeIp = kDefaultLocalAddressProbe);

// The computer's host name, or "Gracz" when it cannot be read.
std::string defaultPlayerName();

}  // namespace engine::net
