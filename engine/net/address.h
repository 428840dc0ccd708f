#pragma once

#include <cstdint>
#include <string>

namespace engine::net {

// An IPv4 endpoint, both fields in host byte order: a.b.c.d is a << 24 | b << 16 | c << 8 | d.
struct Address {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;

    // "a.b.c.d:port" when withPort, else "a.b.c.d".
    std::string toString(bool withPort) const;
};

// Reads "a.b.c.d" with an optional ":port"; a text without a port takes defaultPort.
// Each octet must be at most 255 and the port 1 to 65535, so a default port of 0 makes a
// text without an explicit port fail. Text after the last number is ignored. On false the
// output is left unchanged.
bool parseAddress(const char* text, std::uint16_t defaultPort, Address& out);

}  // namespace engine::net
