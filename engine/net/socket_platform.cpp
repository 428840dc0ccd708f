/*
 * Wraps POSIX socket calls and sorts their error codes into groups. The tests take the code as an
 * argument, so read lastSocketError right after the failed call, before another call changes
 * errno.
 */
#include "engine/net/socket_platform.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::net {

namespace {
// Written once true and never cleared: the library stays in use until the process ends.
std::atomic<bool> g_socketLibraryStarted{false};
}  // namespace

const int kSendFlags = MSG_NOSIGNAL;

bool ensureWinsock() {
    g_socketLibraryStarted.store(true, std::memory_order_release);
    return true;
}

SocketHandle createSocket(int family, int type, int protocol) {
    // Setting close-on-exec at creation leaves no gap in which another thread's fork and exec
    // could inherit the socket.
    const int s = ::socket(family, type | SOCK_CLOEXEC, protocol);
    return s >= 0 ? s : kInvalidSocket;
}

void closeSocket(SocketHandle s) {
    if (isValidSocket(s)) ::close(s);
}

bool setNonBlocking(SocketHandle s) {
    if (!isValidSocket(s)) return false;
    // Reading the flags first keeps those already set.
    const int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0) return false;
    return ::fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}

int lastSocketError() { return errno; }

bool isWouldBlockError(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS || error == EINTR;
}

bool isConnectionResetError(int error) { return error == ECONNRESET || error == ECONNREFUSED; }

}  // namespace engine::net
