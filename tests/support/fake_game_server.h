#pragma once
// A game server stand-in on loopback for the client's tests: it listens on 127.0.0.1, accepts one
// connection at a time as plain TCP, as a WebSocket, or as a WebSocket over TLS, and lets the test
// see every message the client sent and send the client whatever bytes it likes. It runs in the
// test's own thread: poll() does a bounded amount of non-blocking work and returns.
//
// Its WebSocket side is written here for the tests alone (accept value, frame decoding), so that
// it checks the client instead of sharing the client's mistakes.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>

#include "engine/wire/message.h"

namespace testsupport {

enum class ServerTransport { Plain, WebSocket, SecureWebSocket };

struct ReceivedMessage {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

// Bounded polling: every wait ends on a condition or after the time given.
template <class Pred>
bool waitFor(Pred pred, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class FakeGameServer {
public:
    // certificate and key: PEM files, used by the TLS transport only.
    explicit FakeGameServer(ServerTransport transport, const std::string& certificate = {}, const std::string& key = {})
        : transport_(transport) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(listener_, 8), 0);
        ::fcntl(listener_, F_SETFL, ::fcntl(listener_, F_GETFL) | O_NONBLOCK);
        socklen_t length = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        if (transport_ == ServerTransport::SecureWebSocket) {
            context_ = SSL_CTX_new(TLS_server_method());
            EXPECT_EQ(SSL_CTX_use_certificate_file(context_, certificate.c_str(), SSL_FILETYPE_PEM), 1);
            EXPECT_EQ(SSL_CTX_use_PrivateKey_file(context_, key.c_str(), SSL_FILETYPE_PEM), 1);
        }
    }
    ~FakeGameServer() {
        dropClient();
        if (listener_ >= 0) ::close(listener_);
        if (context_ != nullptr) SSL_CTX_free(context_);
    }
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    std::uint16_t port() const { return port_; }

    // The address the client is configured with; host "127.0.0.1" unless another is given.
    std::string address(const std::string& host = "127.0.0.1", const std::string& path = "/siec") const {
        const std::string hostPort = host + ":" + std::to_string(port_);
        switch (transport_) {
            case ServerTransport::Plain: return hostPort;
            case ServerTransport::WebSocket: return "ws://" + hostPort + path;
            case ServerTransport::SecureWebSocket: return "wss://" + hostPort + path;
        }
        return hostPort;
    }

    // ---- What the test sets ----
    // Sent instead of the proper 101 reply when not empty.
    std::string replyOverride;
    // Messages sent right behind the 101 reply, in the same write.
    std::vector<std::uint8_t> bytesWithReply;
    // Answer every ping (11) with a pong ('n').
    bool answerPings = false;
    // Keep the upgrade reply back: the test sends it itself (properReply, then acceptUpgrade).
    bool holdReply = false;

    // ---- What the test reads ----
    std::vector<ReceivedMessage> received;
    std::string request;                                // the client's upgrade request
    std::vector<std::array<std::uint8_t, 4>> maskKeys;  // of every frame from the client
    std::vector<std::vector<std::uint8_t>> pongs;       // payloads of the client's pong frames
    bool unmaskedFrame = false;                         // a client frame came without a mask
    int accepted = 0;                                   // connections accepted so far
    int tlsFailures = 0;                                // handshakes that failed on this side

    bool clientConnected() const { return fd_ >= 0 && open_; }

    // Accepts, runs the handshakes, reads and decodes what arrived. Non-blocking.
    void poll() {
        acceptWaiting();
        if (fd_ < 0) return;
        if (ssl_ != nullptr && !tlsOpen_) {
            ERR_clear_error();
            const int r = SSL_accept(ssl_);
            if (r == 1) {
                tlsOpen_ = true;
            } else {
                const int e = SSL_get_error(ssl_, r);
                if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
                    ++tlsFailures;
                    dropClient();
                }
                return;
            }
        }
        std::uint8_t chunk[16384];
        for (;;) {
            const int got = readSome(chunk, sizeof chunk);
            if (got > 0) {
                inbox_.insert(inbox_.end(), chunk, chunk + got);
                continue;
            }
            if (got < 0) {
                dropClient();
                return;
            }
            break;
        }
        if (transport_ == ServerTransport::Plain) {
            open_ = true;
            splitter_.append(inbox_.data(), inbox_.size());
            inbox_.clear();
        } else {
            if (!open_ && !readUpgrade()) return;
            decodeFrames();
        }
        const std::uint8_t* m = nullptr;
        int n = 0;
        while (splitter_.next(m, n)) {
            received.push_back({m[0], std::vector<std::uint8_t>(m + 1, m + n)});
            if (answerPings && m[0] == 11) sendMessage('n', {});
        }
    }

    // Polls until pred holds, calling between() (the client's tick) each round.
    template <class Between, class Pred>
    bool pumpUntil(Between between, Pred pred, double seconds = 5.0) {
        return waitFor(
            [&] {
                poll();
                between();
                poll();
                return pred();
            },
            seconds);
    }

    // Messages of a type received so far.
    std::vector<ReceivedMessage> ofType(std::uint8_t type) const {
        std::vector<ReceivedMessage> found;
        for (const ReceivedMessage& m : received)
            if (m.type == type) found.push_back(m);
        return found;
    }

    // One framed message: in one binary frame on a WebSocket.
    void sendMessage(std::uint8_t type, const std::vector<std::uint8_t>& payload) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(engine::wire::appendMessage(bytes, type, payload));
        sendData(bytes);
    }
    // Stream bytes: as they are on plain TCP, in one binary frame on a WebSocket.
    void sendData(const std::vector<std::uint8_t>& bytes) {
        if (transport_ == ServerTransport::Plain)
            sendRaw(bytes);
        else
            sendRaw(frame(2, bytes));
    }
    // A server frame (unmasked unless a key is given).
    static std::vector<std::uint8_t> frame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload,
                                           bool fin = true, const std::uint8_t* maskKey = nullptr) {
        std::vector<std::uint8_t> out;
        out.push_back(static_cast<std::uint8_t>((fin ? 0x80 : 0x00) | opcode));
        const std::uint8_t maskBit = maskKey != nullptr ? 0x80 : 0x00;
        const std::size_t n = payload.size();
        if (n < 126) {
            out.push_back(static_cast<std::uint8_t>(maskBit | n));
        } else if (n <= 0xFFFF) {
            out.push_back(maskBit | 126);
            out.push_back(static_cast<std::uint8_t>(n >> 8));
            out.push_back(static_cast<std::uint8_t>(n));
        } else {
            out.push_back(maskBit | 127);
            for (int shift = 56; shift >= 0; shift -= 8)
                out.push_back(static_cast<std::uint8_t>(std::uint64_t(n) >> shift));
        }
        if (maskKey != nullptr) out.insert(out.end(), maskKey, maskKey + 4);
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(maskKey != nullptr ? static_cast<std::uint8_t>(payload[i] ^ maskKey[i % 4]) : payload[i]);
        return out;
    }
    // Bytes exactly as given, written whole.
    void sendRaw(const std::vector<std::uint8_t>& bytes) {
        std::size_t sent = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (fd_ >= 0 && sent < bytes.size() && std::chrono::steady_clock::now() < deadline) {
            const int n = writeSome(bytes.data() + sent, bytes.size() - sent);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            else if (n < 0)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(sent, bytes.size()) << "the fake server could not write everything";
    }

    // The proper reply to the upgrade request received.
    std::string properReply() const {
        std::string key;
        const std::string keyHeader = "Sec-WebSocket-Key: ";
        const std::size_t at = request.find(keyHeader);
        if (at != std::string::npos)
            key = request.substr(at + keyHeader.size(), request.find("\r\n", at) - at - keyHeader.size());
        return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: " +
               acceptFor(key) + "\r\n\r\n";
    }
    // After a held reply: the WebSocket counts as open from now on.
    void acceptUpgrade() { open_ = true; }

    // Closes the client's connection at once.
    void dropClient() {
        if (ssl_ != nullptr) SSL_free(ssl_);
        ssl_ = nullptr;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        open_ = false;
        tlsOpen_ = false;
        inbox_.clear();
        splitter_.clear();
    }

private:
    ServerTransport transport_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    SSL_CTX* context_ = nullptr;
    int fd_ = -1;
    SSL* ssl_ = nullptr;
    bool tlsOpen_ = false;
    bool open_ = false;       // the WebSocket handshake is done (plain TCP: at once)
    int requestSeenOn_ = -1;  // the connection whose upgrade request has been read
    std::vector<std::uint8_t> inbox_;
    engine::wire::MessageSplitter splitter_;

    void acceptWaiting() {
        const int c = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0) return;
        dropClient();  // one client at a time: the newest
        fd_ = c;
        ++accepted;
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (context_ != nullptr) {
            ssl_ = SSL_new(context_);
            SSL_set_fd(ssl_, fd_);
            SSL_set_accept_state(ssl_);
        }
    }

    // > 0 bytes, 0 nothing now, -1 closed.
    int readSome(std::uint8_t* buffer, std::size_t size) {
        if (ssl_ != nullptr) {
            ERR_clear_error();
            const int n = SSL_read(ssl_, buffer, static_cast<int>(size));
            if (n > 0) return n;
            const int e = SSL_get_error(ssl_, n);
            return (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) ? 0 : -1;
        }
        const ssize_t n = ::recv(fd_, buffer, size, 0);
        if (n > 0) return static_cast<int>(n);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
        return -1;
    }

    int writeSome(const std::uint8_t* bytes, std::size_t size) {
        if (ssl_ != nullptr) {
            ERR_clear_error();
            const int n = SSL_write(ssl_, bytes, static_cast<int>(size));
            if (n > 0) return n;
            const int e = SSL_get_error(ssl_, n);
            return (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) ? 0 : -1;
        }
        const ssize_t n = ::send(fd_, bytes, size, MSG_NOSIGNAL);
        if (n > 0) return static_cast<int>(n);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
        return -1;
    }

    static std::string acceptFor(const std::string& key) {
        const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
        unsigned char encoded[64] = {};
        EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
        return reinterpret_cast<const char*>(encoded);
    }

    bool readUpgrade() {
        const std::string text(inbox_.begin(), inbox_.end());
        const std::size_t end = text.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        if (!request.empty() && requestSeenOn_ == accepted) return false;  // held: the test replies
        request = text.substr(0, end + 4);
        requestSeenOn_ = accepted;
        inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(end + 4));
        if (holdReply) return false;
        const std::string reply = replyOverride.empty() ? properReply() : replyOverride;
        std::vector<std::uint8_t> bytes(reply.begin(), reply.end());
        if (!bytesWithReply.empty()) {
            const std::vector<std::uint8_t> behind = frame(2, bytesWithReply);
            bytes.insert(bytes.end(), behind.begin(), behind.end());
        }
        sendRaw(bytes);
        open_ = replyOverride.empty();
        return open_;
    }

    void decodeFrames() {
        std::size_t at = 0;
        for (;;) {
            const std::size_t left = inbox_.size() - at;
            if (left < 2) break;
            const std::uint8_t* f = inbox_.data() + at;
            const std::uint8_t opcode = f[0] & 0x0F;
            const bool masked = (f[1] & 0x80) != 0;
            std::uint64_t n = f[1] & 0x7F;
            std::size_t header = 2;
            if (n == 126) {
                if (left < 4) break;
                n = (std::uint64_t(f[2]) << 8) | f[3];
                header = 4;
            } else if (n == 127) {
                if (left < 10) break;
                n = 0;
                for (int i = 0; i < 8; ++i) n = (n << 8) | f[2 + i];
                header = 10;
            }
            const std::size_t keyAt = header;
            if (masked) header += 4;
            if (left < header + n) break;
            std::array<std::uint8_t, 4> key{};
            if (masked) std::copy(f + keyAt, f + keyAt + 4, key.begin());
            if (masked) maskKeys.push_back(key);
            if (!masked) unmaskedFrame = true;
            std::vector<std::uint8_t> payload(f + header, f + header + n);
            for (std::size_t i = 0; i < payload.size(); ++i) payload[i] ^= key[i % 4];
            at += header + static_cast<std::size_t>(n);
            if (opcode == 10)
                pongs.push_back(payload);
            else if (opcode == 0 || opcode == 1 || opcode == 2)
                splitter_.append(payload.data(), payload.size());
        }
        inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(at));
    }
};

}  // namespace testsupport
