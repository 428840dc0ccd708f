/*
 * Runs a TLS client session on top of a TcpClient without letting OpenSSL touch the socket:
 * ciphertext crosses between the two through a pair of memory BIOs. begin builds the session,
 * state moves the handshake forward whenever TCP is connected, and receive goes through state
 * first, so polling either one makes progress. send works only once the handshake is done. A
 * failure is recorded in the session and closes the TCP client, and it lasts until begin or end.
 * With no session, calls go straight to the TCP client.
 */
#include "engine/net/tls_stream.h"

#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace engine::net {

struct TlsStream::Session {
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    BIO* incoming = nullptr;  // encrypted bytes from the server; owned by ssl
    BIO* outgoing = nullptr;  // encrypted bytes for the server; owned by ssl
    bool open = false;        // the handshake is done
    // Stays set for the life of the session; a later success cannot clear it, so state keeps
    // answering Closed.
    bool failed = false;
    std::string failure;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Either pointer may be null, because begin drops a half-built session on its early returns.
    // SSL_free also releases the two BIOs given to SSL_set_bio, so freeing them here would be a
    // double free.
    ~Session() {
        if (ssl != nullptr) SSL_free(ssl);
        if (context != nullptr) SSL_CTX_free(context);
    }
};

namespace {

// inet_pton takes only the form with four decimal parts; a shortened numeric form counts as a
// name.
bool isIpv4Literal(const std::string& host) {
    in_addr parsed{};
    return ::inet_pton(AF_INET, host.c_str(), &parsed) == 1;
}

// A failed certificate check is reported first, since it says more than the general handshake
// error left in the queue. Otherwise the earliest queued error is used and the rest are thrown
// away.
std::string lastTlsError(SSL* ssl) {
    if (ssl != nullptr) {
        const long verify = SSL_get_verify_result(ssl);
        if (verify != X509_V_OK) return X509_verify_cert_error_string(verify);
    }
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "TLS error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Clears the error queue, so a caller that wants its text must build the reason before calling.
// Closing the TCP client also discards bytes it had not sent yet.
void fail(TlsStream::Session& s, TcpClient& tcp, std::string reason) {
    s.failed = true;
    s.failure = std::move(reason);
    ERR_clear_error();
    tcp.close();
}

// Hands everything the session has to send to the TCP client in one piece, so that the TCP
// client's queue limit can never take part of a record and corrupt the stream.
bool sendPending(TlsStream::Session& s, TcpClient& tcp) {
    const std::size_t pending = BIO_ctrl_pending(s.outgoing);
    if (pending == 0) return true;
    std::vector<char> bytes(pending);
    const int got = BIO_read(s.outgoing, bytes.data(), static_cast<int>(bytes.size()));
    if (got <= 0) return true;
    // The bytes have already left the BIO, so any refusal, even for a full queue, would leave a
    // gap in the record stream. That is why it ends the session. A false result means fail has
    // already run.
    if (!tcp.send(bytes.data(), got)) {
        fail(s, tcp, "connection lost");
        return false;
    }
    return true;
}

// One read of what the TCP client has received into the session: bytes moved, 0 when none
// waited, -1 when the connection is gone.
int pullReceived(TlsStream::Session& s, TcpClient& tcp) {
    char bytes[16384];
    const int got = tcp.receive(bytes, sizeof bytes);
    if (got > 0) BIO_write(s.incoming, bytes, got);
    return got;
}

void handshake(TlsStream::Session& s, TcpClient& tcp) {
    // Takes in everything that has arrived, so that the single handshake step below can go as far
    // as those bytes allow.
    for (;;) {
        const int got = pullReceived(s, tcp);
        if (got < 0) {
            fail(s, tcp, "connection closed during the handshake");
            return;
        }
        if (got == 0) break;
    }
    // SSL_get_error also looks at this thread's error queue, so an old entry could make a plain
    // wait for more bytes look like a failure.
    ERR_clear_error();
    const int result = SSL_do_handshake(s.ssl);
    if (result == 1) {
        s.open = true;
        // The last handshake message from this side may still sit in the outgoing BIO, and the
        // server cannot finish without it.
        sendPending(s, tcp);
        return;
    }
    const int error = SSL_get_error(s.ssl, result);
    // The usual result while the server's next message is on its way. The first call ends here
    // too, with the client's opening message ready to be sent.
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        sendPending(s, tcp);
        return;
    }
    // Read before sendPending, which may itself fail and clear the queue. The fail below then puts
    // this reason in place of a plain connection loss.
    std::string reason = lastTlsError(s.ssl);
    sendPending(s, tcp);  // the alert that tells the server why, when the connection takes it
    fail(s, tcp, std::move(reason));
}

}  // namespace

// These are defaulted here because unique_ptr needs the complete Session type to destroy it.
TlsStream::TlsStream() = default;
TlsStream::~TlsStream() = default;
TlsStream::TlsStream(TlsStream&&) noexcept = default;
TlsStream& TlsStream::operator=(TlsStream&&) noexcept = default;

// Builds the session in a local and stores it only at the end, so each early return leaves none.
// The other methods then talk to the bare TCP client, so the result must be checked before any
// data is sent.
bool TlsStream::begin(const std::string& host, const std::string& trustFile) {
    end();
    auto s = std::make_unique<Session>();
    s->context = SSL_CTX_new(TLS_client_method());
    if (s->context == nullptr) return false;
    SSL_CTX_set_min_proto_version(s->context, TLS1_2_VERSION);
    // Without this a client handshake completes even when the certificate chain does not verify.
    SSL_CTX_set_verify(s->context, SSL_VERIFY_PEER, nullptr);
    const bool trustLoaded = trustFile.empty()
                                 ? SSL_CTX_set_default_verify_paths(s->context) == 1
                                 : SSL_CTX_load_verify_locations(s->context, trustFile.c_str(), nullptr) == 1;
    if (!trustLoaded) {
        ERR_clear_error();
        return false;
    }
    s->ssl = SSL_new(s->context);
    if (s->ssl == nullptr) return false;
    s->incoming = BIO_new(BIO_s_mem());
    s->outgoing = BIO_new(BIO_s_mem());
    if (s->incoming == nullptr || s->outgoing == nullptr) {
        // The BIOs do not belong to ssl yet, so they are freed by hand; BIO_free accepts null for
        // the one that was not made.
        BIO_free(s->incoming);
        BIO_free(s->outgoing);
        return false;
    }
    SSL_set_bio(s->ssl, s->incoming, s->outgoing);
    SSL_set_connect_state(s->ssl);
    bool named = false;
    // An address is matched against the certificate's IP entries and is not sent as a server name,
    // since that extension carries DNS names only.
    if (isIpv4Literal(host)) {
        named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(s->ssl), host.c_str()) == 1;
    } else {
        SSL_set_hostflags(s->ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        named = SSL_set1_host(s->ssl, host.c_str()) == 1 && SSL_set_tlsext_host_name(s->ssl, host.c_str()) == 1;
    }
    if (!named) {
        ERR_clear_error();
        return false;
    }
    session_ = std::move(s);
    return true;
}

void TlsStream::end() { session_.reset(); }

bool TlsStream::active() const { return session_ != nullptr; }

const std::string& TlsStream::failure() const {
    static const std::string kNone;
    return session_ ? session_->failure : kNone;
}

TcpState TlsStream::state(TcpClient& tcp) {
    if (!session_) return tcp.state();
    Session& s = *session_;
    if (s.failed) return TcpState::Closed;
    const TcpState raw = tcp.state();
    if (raw != TcpState::Connected) return raw;
    if (!s.open) handshake(s, tcp);
    if (s.failed) return TcpState::Closed;
    return s.open ? TcpState::Connected : TcpState::Connecting;
}

int TlsStream::receive(TcpClient& tcp, char* buffer, int size) {
    if (!session_) return tcp.receive(buffer, size);
    Session& s = *session_;
    const TcpState now = state(tcp);
    if (now == TcpState::Connecting) return 0;
    if (now != TcpState::Connected) return -1;
    if (size <= 0 || buffer == nullptr) return 0;
    // Tries SSL_read first, because a record decrypted earlier may hold more than the last buffer
    // could take. Only when it needs ciphertext is more pulled in, and the loop repeats until
    // there is plaintext or TCP has nothing waiting.
    for (;;) {
        ERR_clear_error();
        const int read = SSL_read(s.ssl, buffer, size);
        if (read > 0) {
            // Reading can also produce output, such as the answer to a key update.
            sendPending(s, tcp);
            return s.failed ? -1 : read;
        }
        const int error = SSL_get_error(s.ssl, read);
        if (error == SSL_ERROR_WANT_READ) {
            const int got = pullReceived(s, tcp);
            if (got > 0) continue;
            if (got == 0) return sendPending(s, tcp) ? 0 : -1;
            fail(s, tcp, "connection closed");
            return -1;
        }
        if (error == SSL_ERROR_ZERO_RETURN) {
            fail(s, tcp, "closed by the server");
            return -1;
        }
        fail(s, tcp, lastTlsError(s.ssl));
        return -1;
    }
}

bool TlsStream::send(TcpClient& tcp, const char* data, int length) {
    if (!session_) return tcp.send(data, length);
    Session& s = *session_;
    if (s.failed || !s.open || data == nullptr || length <= 0) return false;
    // The queue limit is checked before SSL_write: once encrypted, a record has used up its
    // sequence number and can no longer be refused without breaking the stream.
    if (tcp.state() != TcpState::Connected || tcp.sendQueue.size() > TcpClient::kSendQueueLimit) return false;
    ERR_clear_error();
    if (SSL_write(s.ssl, data, length) != length) {
        fail(s, tcp, lastTlsError(s.ssl));
        return false;
    }
    return sendPending(s, tcp);
}

void TlsStream::flush(TcpClient& tcp) {
    if (session_ && !session_->failed) sendPending(*session_, tcp);
    tcp.flush();
}

}  // namespace engine::net
