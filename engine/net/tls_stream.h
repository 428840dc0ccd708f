#pragma once
// A TLS client session carried over a TcpClient. It has no thread and no socket of its own: the
// encrypted bytes pass through memory buffers, and every call moves what the TCP client has
// received into the session and what the session has to send into the TCP client, so the same
// per-frame polling that drives the connection drives the handshake too.
//
// The server's certificate chain is verified against the system's trust store (or, for tests,
// a file of authorities given instead) and its name against the host the client asked for.
#include <memory>
#include <string>

#include "engine/net/tcp_client.h"

namespace engine::net {

class TlsStream {
public:
    TlsStream();
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;
    TlsStream(TlsStream&&) noexcept;
    TlsStream& operator=(TlsStream&&) noexcept;

    // Starts a new session for host (a name, or an IPv4 address in dotted form), dropping any
    // earlier one. trustFile names a PEM file of authorities to trust instead of the system's
    // store; empty uses the system's store. False when the session cannot be set up.
    bool begin(const std::string& host, const std::string& trustFile);
    // Drops the session (no close alert is sent: the TCP connection closes with it).
    void end();
    bool active() const;

    // The connection as seen through the session: Connecting until the handshake is done,
    // Connected after, Closed once the handshake or the session failed (the TCP connection is
    // closed then). Without a session: the TCP client's own state.
    TcpState state(TcpClient& tcp);
    // As TcpClient::receive, with the decrypted bytes.
    int receive(TcpClient& tcp, char* buffer, int size);
    // As TcpClient::send: false when not connected, the length is 0 or less, or more than the TCP
    // client's queue limit already waits (nothing is taken then).
    bool send(TcpClient& tcp, const char* data, int length);
    void flush(TcpClient& tcp);

    // Why the session failed (for tests and diagnostics); empty while it has not.
    const std::string& failure() const;

    // The library's objects of one session; defined with the code.
    struct Session;

private:
    std::unique_ptr<Session> session_;
};

}  // namespace engine::net
