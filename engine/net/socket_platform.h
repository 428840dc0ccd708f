#pragma once

// The few socket primitives the net code needs, kept behind one small layer so that the
// rest of engine::net never touches platform error codes or handle rules directly.
// Implemented on POSIX sockets.

namespace engine::net {

using SocketHandle = int;

// The one value that means "no socket". Validity is always tested with isValidSocket, never
// with a sign test on the handle type, so a port to a platform with unsigned handles only
// has to change this layer.
inline constexpr SocketHandle kInvalidSocket = -1;

inline bool isValidSocket(SocketHandle s) noexcept { return s >= 0; }

// Starts the platform socket library once per process; true when it is (or already was)
// started. A failed start is not remembered, so the next call tries again. POSIX sockets
// need no start-up, so this only records that the library is in use.
bool ensureWinsock();

// A new socket that is not inherited by child processes; kInvalidSocket on failure.
SocketHandle createSocket(int family, int type, int protocol);

// Closes a valid handle; an invalid one is ignored.
void closeSocket(SocketHandle s);

bool setNonBlocking(SocketHandle s);

// The error of the last failed socket call on this thread.
int lastSocketError();

// Nothing could be done now, try again later (would-block, in-progress, interrupted).
bool isWouldBlockError(int error);

// An earlier datagram to a closed port was refused; harmless for a connectionless socket.
bool isConnectionResetError(int error);

// Flags for every send on a stream socket: a peer that has gone away must show up as an
// error result, never as a signal that ends the process.
extern const int kSendFlags;

}  // namespace engine::net
