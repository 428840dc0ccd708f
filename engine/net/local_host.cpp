/*
 * Finds the address this machine sends from and a name for its player. The address is read back
 * from the local end of a connected UDP socket; when a step fails, a fixed fallback text is
 * returned instead.
 */
#include "engine/net/local_host.h"

#include "engine/net/address.h"
#include "engine/net/socket_platform.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::net {

namespace {
constexpr std::uint16_t kProbePort = 53;
}

std::string localIpv4Address(std::uint32_t probeIp) {
    if (!ensureWinsock()) return "?";
    const SocketHandle s = createSocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (!isValidSocket(s)) return "?";

    std::string result = "?";
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = htonl(probeIp);
    remote.sin_port = htons(kProbePort);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0) {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (::getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
            Address address;
            // The system reports network byte order, while Address holds host order.
            address.ip = ntohl(local.sin_addr.s_addr);
            result = address.toString(false);
        }
    }
    closeSocket(s);
    return result;
}

std::string defaultPlayerName() {
    // With a zeroed buffer and only 127 bytes offered, even a truncated name ends in a zero.
    char name[128] = {};
    if (::gethostname(name, 127) != 0) return "Gracz";
    name[127] = '\0';
    if (name[0] == '\0') return "Gracz";
    return name;
}

}  // namespace engine::net
