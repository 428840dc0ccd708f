#pragma once

#include <cstdint>

#include "engine/net/address.h"
#include "engine/net/socket_platform.h"

namespace engine::net {

// What one receive found: a datagram (possibly empty), nothing waiting, a datagram larger than the
// buffer (dropped), a reset the system reports for an earlier send, or a real error.
enum class ReceiveStatus : std::uint8_t { Datagram, Nothing, Oversized, Reset, Error };

// A non-blocking IPv4 datagram socket, polled from the main thread. It starts closed; a
// closed socket answers -1 to receive and false to send, so a caller can keep polling
// after a failed open. The socket is closed with its owner; it can be moved, not copied.
struct UdpSocket {
    SocketHandle sock = kInvalidSocket;
    std::uint16_t boundPort = 0;  // local port after binding, 0 when closed

    UdpSocket() = default;
    ~UdpSocket() { close(); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;

    // Binds to any local address at port (0 lets the system choose), closing any socket
    // already open first. broadcast allows sends to broadcast addresses; reuseAddress allows
    // binding a port already in use.
    bool open(std::uint16_t port, bool broadcast, bool reuseAddress);
    void close();

    // Bytes of the next datagram (0 for an empty one) with its sender; 0 when nothing is
    // waiting; -1 on a real error or when closed. A datagram larger than the buffer is
    // dropped and reported as an error. The socket stays open either way and from is only
    // written on success.
    int receiveFrom(Address& from, char* buffer, int size);
    // The same with every case told apart, so that a caller draining the socket can go past an
    // empty, oversized or reset datagram and stop only when nothing waits. length and from are written
    // only for a Datagram.
    ReceiveStatus receiveDatagram(Address& from, char* buffer, int size, int& length);

    // True only when the whole datagram was handed to the system; one that is not taken at
    // once is dropped, not queued.
    bool sendTo(const Address& to, const char* data, int length);
};

}  // namespace engine::net
