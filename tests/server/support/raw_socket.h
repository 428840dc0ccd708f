#pragma once
// A bare TCP connection to the server for hostile tests: sends any bytes, reads what comes back,
// and tells when the server has closed it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace servertest {

class RawSocket {
public:
    // To 127.0.0.1:port, from `from` (another loopback address, 127.x.y.z) when given.
    explicit RawSocket(std::uint16_t port, const char* from = nullptr) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Ends both directions; a send blocked on another thread returns.
    void shutdown() { ::shutdown(fd_, SHUT_RDWR); }

    // False once the server no longer takes bytes.
    bool send(const std::vector<std::uint8_t>& bytes) { return send(bytes.data(), bytes.size()); }
    bool send(const std::string& text) { return send(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
    bool send(const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // What arrives within `seconds` (stops early once `enough` bytes are in, or the server closed).
    std::vector<std::uint8_t> receive(double seconds, std::size_t enough = SIZE_MAX) {
        std::vector<std::uint8_t> out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (out.size() < enough && !closed_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            std::uint8_t buffer[65536];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }

    // True when the server closes the connection within `seconds` (what it still sends is skipped).
    bool waitClosed(double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!closed_ && std::chrono::steady_clock::now() < deadline) receive(0.05);
        return closed_;
    }

private:
    int fd_ = -1;
    bool closed_ = false;
};

inline std::vector<std::uint8_t> frame(std::uint8_t type, const std::vector<std::uint8_t>& payload = {}) {
    // Sized once: growing a three-byte vector by an empty payload trips a false bounds warning.
    std::vector<std::uint8_t> out(payload.size() + 3);
    out[0] = static_cast<std::uint8_t>((payload.size() + 1) & 0xFF);
    out[1] = static_cast<std::uint8_t>((payload.size() + 1) >> 8);
    out[2] = type;
    if (!payload.empty()) std::copy(payload.begin(), payload.end(), out.begin() + 3);
    return out;
}

}  // namespace servertest
