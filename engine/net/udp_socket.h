#pragma once

#include <cstdint>
#include <vector>

#include "engine/net/address.h"
#include "engine/net/socket_platform.h"

namespace engine::net {

// What one receive found: a datagram (possibly empty), nothing waiting, a datagram larger than the
// buffer (dropped), a reset the system reports for an earlier send, or a real error.
enum class ReceiveStatus : std::uint8_t { Datagram, Nothing, Oversized, Reset, Error };

// One datagram of a batch receive: Datagram (length bytes, possibly 0) or Oversized (dropped).
struct ReceivedDatagram {
    ReceiveStatus status = ReceiveStatus::Nothing;
    Address from;
    int length = 0;
};

// A non-blocking IPv4 datagram socket, polled from the main thread. It starts closed; a
// closed socket answers -1 to receive and false to send, so a caller can keep polling
// after a failed open. The socket is closed with its owner; it can be moved, not copied.
struct UdpSocket {
    // Most datagrams one system call takes in or hands over.
    static constexpr int kBatchLimit = 32;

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
    // Sends what a batch still holds, then closes.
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
    // Up to count waiting datagrams (at most kBatchLimit) in one system call, datagram k into
    // buffers + k * size and entries[k]. The number of entries written: fewer than count means
    // that nothing more was waiting (a reset reported for an earlier send is passed over); -1 on
    // a real error or when closed.
    int receiveBatch(ReceivedDatagram* entries, char* buffers, int size, int count);

    // True only when the whole datagram was handed to the system (or, inside a send batch, was
    // queued for it); one that is not taken at once is dropped, not queued. Datagrams always
    // leave in the order they were given.
    bool sendTo(const Address& to, const char* data, int length);

    // Between these, sendTo queues its datagrams; the end of the outermost batch sends them all
    // with as few system calls as the queue allows (a full queue leaves at once). Each queued
    // datagram is taken or dropped on its own, as a plain sendTo would have.
    void beginSendBatch();
    void endSendBatch();
    // Sends the queued datagrams now; the number the system took.
    int flushSends();

private:
    struct QueuedDatagram {
        Address to;
        std::uint32_t offset = 0;  // into queuedBytes_
        std::uint32_t length = 0;
    };
    int batchDepth_ = 0;
    std::vector<QueuedDatagram> queued_;
    std::vector<char> queuedBytes_;
};

// Holds a socket's sends for the scope and sends them together at its end.
class UdpSendBatch {
public:
    explicit UdpSendBatch(UdpSocket& socket) : socket_(socket) { socket_.beginSendBatch(); }
    ~UdpSendBatch() { socket_.endSendBatch(); }
    UdpSendBatch(const UdpSendBatch&) = delete;
    UdpSendBatch& operator=(const UdpSendBatch&) = delete;

private:
    UdpSocket& socket_;
};

}  // namespace engine::net
