#include "engine/net/udp_socket.h"

#include <cstring>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace engine::net {

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : sock(std::exchange(other.sock, kInvalidSocket)), boundPort(std::exchange(other.boundPort, 0)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        close();
        sock = std::exchange(other.sock, kInvalidSocket);
        boundPort = std::exchange(other.boundPort, 0);
    }
    return *this;
}

bool UdpSocket::open(std::uint16_t port, bool broadcast, bool reuseAddress) {
    close();
    if (!ensureWinsock()) return false;
    const SocketHandle s = createSocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (!isValidSocket(s)) return false;

    const int one = 1;
    if (broadcast) ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    if (reuseAddress) ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        closeSocket(s);
        return false;
    }
    // A blocking socket would stall the frame that polls it; it is of no use to the caller.
    if (!setNonBlocking(s)) {
        closeSocket(s);
        return false;
    }

    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length) == 0) boundPort = ntohs(bound.sin_port);
    sock = s;
    return true;
}

void UdpSocket::close() {
    closeSocket(sock);
    sock = kInvalidSocket;
    boundPort = 0;
}

int UdpSocket::receiveFrom(Address& from, char* buffer, int size) {
    int length = 0;
    switch (receiveDatagram(from, buffer, size, length)) {
        case ReceiveStatus::Datagram: return length;
        case ReceiveStatus::Nothing: return 0;
        case ReceiveStatus::Reset: return 0;
        case ReceiveStatus::Oversized:
        case ReceiveStatus::Error: return -1;
    }
    return -1;
}

ReceiveStatus UdpSocket::receiveDatagram(Address& from, char* buffer, int size, int& length) {
    if (!isValidSocket(sock)) return ReceiveStatus::Error;
    if (size < 0 || (buffer == nullptr && size > 0)) return ReceiveStatus::Error;

    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    // MSG_TRUNC makes the call report the datagram's real length, so a datagram that does
    // not fit is seen as the error it is rather than passed on cut short.
    const ssize_t n = ::recvfrom(sock, buffer, static_cast<std::size_t>(size), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (n < 0) {
        const int error = lastSocketError();
        if (isWouldBlockError(error)) return ReceiveStatus::Nothing;
        if (isConnectionResetError(error)) return ReceiveStatus::Reset;
        return ReceiveStatus::Error;
    }
    if (n > size) return ReceiveStatus::Oversized;
    from.ip = ntohl(sender.sin_addr.s_addr);
    from.port = ntohs(sender.sin_port);
    length = static_cast<int>(n);
    return ReceiveStatus::Datagram;
}

bool UdpSocket::sendTo(const Address& to, const char* data, int length) {
    if (!isValidSocket(sock)) return false;
    if (length < 0 || (data == nullptr && length > 0)) return false;

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(to.ip);
    target.sin_port = htons(to.port);
    const ssize_t n = ::sendto(sock, data, static_cast<std::size_t>(length), kSendFlags,
                               reinterpret_cast<const sockaddr*>(&target), sizeof target);
    return n == static_cast<ssize_t>(length);
}

}  // namespace engine::net
