/*
 * Sends and receives IPv4 datagrams on a non-blocking socket, one at a time or up to kBatchLimit
 * per system call. Outside a batch sendTo goes straight to the system; inside one it copies the
 * datagram into a shared byte queue, which flushSends empties when the outermost batch ends, the
 * queue fills or the socket closes. The queue never holds more than kBatchLimit datagrams, which
 * is what lets flushSends use fixed arrays. Receiving keeps no state between calls.
 */
#include "engine/net/udp_socket.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace engine::net {
namespace {

// Address holds its ip and port in host byte order; the system wants both in network order.
sockaddr_in socketAddress(const Address& to) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(to.ip);
    target.sin_port = htons(to.port);
    return target;
}

}  // namespace

// The source is left closed with an empty queue, so its destructor has nothing to send or close.
// An open batch moves along with its depth and must be ended on the object that now holds the
// socket.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : sock(std::exchange(other.sock, kInvalidSocket)),
      boundPort(std::exchange(other.boundPort, 0)),
      batchDepth_(std::exchange(other.batchDepth_, 0)),
      queued_(std::move(other.queued_)),
      queuedBytes_(std::move(other.queuedBytes_)) {
    other.queued_.clear();
    other.queuedBytes_.clear();
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        // Sends what this socket still had queued before its queue is replaced. The
        // self-assignment test above matters here, since close would otherwise shut the very
        // socket being moved.
        close();
        sock = std::exchange(other.sock, kInvalidSocket);
        boundPort = std::exchange(other.boundPort, 0);
        batchDepth_ = std::exchange(other.batchDepth_, 0);
        queued_ = std::move(other.queued_);
        queuedBytes_ = std::move(other.queuedBytes_);
        other.queued_.clear();
        other.queuedBytes_.clear();
    }
    return *this;
}

// sock is set only after each required step has succeeded, so a false result leaves the object
// closed. The batch depth is not touched: a batch begun before open still holds the sends made
// after it.
bool UdpSocket::open(std::uint16_t port, bool broadcast, bool reuseAddress) {
    close();
    if (!ensureWinsock()) return false;
    const SocketHandle s = createSocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (!isValidSocket(s)) return false;

    const int one = 1;
    if (broadcast) ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    // Has to come before bind, which is the call that checks whether the address is in use.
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
    // With port 0 the system picks the port during bind, so the real number has to be read back.
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length) == 0) boundPort = ntohs(bound.sin_port);
    sock = s;
    return true;
}

void UdpSocket::close() {
    // Must run while the socket is still open; flushSends on a closed one only discards the queue.
    flushSends();
    closeSocket(sock);
    sock = kInvalidSocket;
    boundPort = 0;
}

int UdpSocket::receiveFrom(Address& from, char* buffer, int size) {
    int length = 0;
    switch (receiveDatagram(from, buffer, size, length)) {
        case ReceiveStatus::Datagram: return length;
        case ReceiveStatus::Nothing: return 0;
        // The reset belongs to an earlier send, so to this caller it looks the same as nothing
        // waiting.
        case ReceiveStatus::Reset: return 0;
        case ReceiveStatus::Oversized:
        case ReceiveStatus::Error: return -1;
    }
    return -1;
}

ReceiveStatus UdpSocket::receiveDatagram(Address& from, char* buffer, int size, int& length) {
    if (!isValidSocket(sock)) return ReceiveStatus::Error;
    // A null buffer is allowed with size 0, where only an empty datagram fits.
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
    // With a 512-byte buffer and a 700-byte datagram, n is 700: the buffer was filled, the rest is
    // gone, and from and length stay as they were.
    if (n > size) return ReceiveStatus::Oversized;
    from.ip = ntohl(sender.sin_addr.s_addr);
    from.port = ntohs(sender.sin_port);
    length = static_cast<int>(n);
    return ReceiveStatus::Datagram;
}

int UdpSocket::receiveBatch(ReceivedDatagram* entries, char* buffers, int size, int count) {
    if (!isValidSocket(sock)) return -1;
    if (entries == nullptr || size < 0 || (buffers == nullptr && size > 0)) return -1;
    // The clamp also keeps the loops below inside the fixed arrays.
    count = std::min(count, kBatchLimit);
    if (count <= 0) return 0;

    mmsghdr messages[kBatchLimit];
    iovec pieces[kBatchLimit];
    sockaddr_in senders[kBatchLimit];
    for (int k = 0; k < count; ++k) {
        // Datagram 2 with size 1500 starts at byte 3000. The cast widens k before multiplying, so
        // the offset is not computed in int.
        pieces[k].iov_base = buffers + static_cast<std::ptrdiff_t>(k) * size;
        pieces[k].iov_len = static_cast<std::size_t>(size);
        messages[k] = mmsghdr{};
        messages[k].msg_hdr.msg_name = &senders[k];
        messages[k].msg_hdr.msg_namelen = sizeof senders[k];
        messages[k].msg_hdr.msg_iov = &pieces[k];
        messages[k].msg_hdr.msg_iovlen = 1;
    }
    // A reset reported for an earlier send is taken by the call that reports it; the datagrams
    // behind it are still there. It is passed over a bounded number of times.
    for (int attempt = 0; attempt < kBatchLimit; ++attempt) {
        // MSG_TRUNC makes each message report its datagram's real length, as in receiveDatagram.
        const int n = ::recvmmsg(sock, messages, static_cast<unsigned>(count), MSG_DONTWAIT | MSG_TRUNC, nullptr);
        if (n < 0) {
            const int error = lastSocketError();
            if (isWouldBlockError(error)) return 0;
            // Up to kBatchLimit resets are passed over; if each attempt reports one, the result is
            // 0, as if nothing were waiting.
            if (isConnectionResetError(error)) continue;
            return -1;
        }
        for (int k = 0; k < n; ++k) {
            ReceivedDatagram& entry = entries[k];
            const unsigned length = messages[k].msg_len;
            entry.from.ip = ntohl(senders[k].sin_addr.s_addr);
            entry.from.port = ntohs(senders[k].sin_port);
            // The cast is sound because a negative size was refused at the top. An oversized entry
            // still gets its sender, but its length is 0.
            const bool fits = length <= static_cast<unsigned>(size) && (messages[k].msg_hdr.msg_flags & MSG_TRUNC) == 0;
            entry.status = fits ? ReceiveStatus::Datagram : ReceiveStatus::Oversized;
            entry.length = fits ? static_cast<int>(length) : 0;
        }
        return n;
    }
    return 0;
}

bool UdpSocket::sendTo(const Address& to, const char* data, int length) {
    if (!isValidSocket(sock)) return false;
    if (length < 0 || (data == nullptr && length > 0)) return false;
    if (batchDepth_ > 0) {
        // Stores an offset rather than a pointer, since queuedBytes_ may move as it grows. After
        // datagrams of 100 and 40 bytes, the next one gets offset 140.
        queued_.push_back({to, static_cast<std::uint32_t>(queuedBytes_.size()), static_cast<std::uint32_t>(length)});
        queuedBytes_.insert(queuedBytes_.end(), data, data + length);
        // Flushing at the limit keeps the count within the arrays of flushSends, and the batch
        // stays open for further sends.
        if (static_cast<int>(queued_.size()) >= kBatchLimit) flushSends();
        return true;
    }

    sockaddr_in target = socketAddress(to);
    const ssize_t n = ::sendto(sock, data, static_cast<std::size_t>(length), kSendFlags,
                               reinterpret_cast<const sockaddr*>(&target), sizeof target);
    return n == static_cast<ssize_t>(length);
}

void UdpSocket::beginSendBatch() { ++batchDepth_; }

void UdpSocket::endSendBatch() {
    // With two nested batches the inner end takes the depth from 2 to 1 and sends nothing; the
    // outer one takes it to 0 and flushes. An end without a begin is ignored.
    if (batchDepth_ > 0 && --batchDepth_ == 0) flushSends();
}

// Can be called in the middle of a batch, as the depth is left alone. On a closed socket the queue
// is dropped and the result is 0.
int UdpSocket::flushSends() {
    const int count = static_cast<int>(queued_.size());
    int taken = 0;
    if (count > 0 && isValidSocket(sock)) {
        mmsghdr messages[kBatchLimit];
        iovec pieces[kBatchLimit];
        sockaddr_in targets[kBatchLimit];
        for (int k = 0; k < count; ++k) {
            const QueuedDatagram& q = queued_[static_cast<std::size_t>(k)];
            targets[k] = socketAddress(q.to);
            // Pointers into the bytes are safe to take only now, because nothing is added to the
            // queue until the calls below are done.
            pieces[k].iov_base = queuedBytes_.data() + q.offset;
            pieces[k].iov_len = q.length;
            messages[k] = mmsghdr{};
            messages[k].msg_hdr.msg_name = &targets[k];
            messages[k].msg_hdr.msg_namelen = sizeof targets[k];
            messages[k].msg_hdr.msg_iov = &pieces[k];
            messages[k].msg_hdr.msg_iovlen = 1;
        }
        // The call stops at the first datagram the system refuses; that one is dropped, as a
        // plain send would have dropped it, and the rest go on.
        for (int next = 0; next < count;) {
            const int n = ::sendmmsg(sock, messages + next, static_cast<unsigned>(count - next), kSendFlags);
            if (n > 0) {
                for (int k = next; k < next + n; ++k)
                    if (messages[k].msg_len == pieces[k].iov_len) ++taken;
                next += n;
            } else {
                next += 1;
            }
        }
    }
    // clear keeps the vectors' capacity, so later batches can reuse the memory.
    queued_.clear();
    queuedBytes_.clear();
    return taken;
}

}  // namespace engine::net
