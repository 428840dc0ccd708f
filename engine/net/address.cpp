#include "engine/net/address.h"

#include <cctype>
#include <cstdio>

namespace engine::net {

namespace {

// One "%u" conversion as the C library's scanf does it: leading white space, an optional
// sign (a minus wraps the value, as unsigned conversion does), then decimal digits. Unlike
// scanf, an out-of-range number saturates instead of wrapping into a small valid value, so
// "4294967297.1.1.1" cannot pass as "1.1.1.1".
bool readUnsigned(const char*& p, unsigned& value) {
    const char* q = p;
    while (std::isspace(static_cast<unsigned char>(*q))) ++q;
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
    }
    if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
    unsigned long long v = 0;
    bool overflow = false;
    while (std::isdigit(static_cast<unsigned char>(*q))) {
        v = v * 10 + static_cast<unsigned>(*q - '0');
        if (v > 0xFFFFFFFFull) {
            overflow = true;
            v = 0xFFFFFFFFull;
        }
        ++q;
    }
    unsigned result = static_cast<unsigned>(v);
    if (overflow)
        result = 0xFFFFFFFFu;
    else if (negative)
        result = 0u - result;
    value = result;
    p = q;
    return true;
}

}  // namespace

std::string Address::toString(bool withPort) const {
    char text[32];
    const unsigned a = (ip >> 24) & 0xFFu, b = (ip >> 16) & 0xFFu, c = (ip >> 8) & 0xFFu, d = ip & 0xFFu;
    if (withPort)
        std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", a, b, c, d, static_cast<unsigned>(port));
    else
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", a, b, c, d);
    return text;
}

bool parseAddress(const char* text, std::uint16_t defaultPort, Address& out) {
    if (text == nullptr) return false;
    unsigned octets[4] = {};
    unsigned port = defaultPort;
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.') return false;
            ++p;
        }
        if (!readUnsigned(p, octets[i])) return false;
    }
    if (*p == ':') {
        ++p;
        unsigned explicitPort = 0;
        if (readUnsigned(p, explicitPort)) port = explicitPort;
    }
    for (unsigned o : octets)
        if (o > 255) return false;
    if (port < 1 || port > 65535) return false;
    out.ip = (octets[0] << 24) | (octets[1] << 16) | (octets[2] << 8) | octets[3];
    out.port = static_cast<std::uint16_t>(port);
    return true;
}

}  // namespace engine::net
