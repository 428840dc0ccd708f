// A TLS session carried over the TCP client against a loopback server with certificates made for
// the test: it opens only for a certificate of the host asked for, signed by a trusted authority.
#include "engine/net/tls_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_game_server.h"
#include "support/test_certificates.h"

namespace {

using engine::net::TcpClient;
using engine::net::TcpState;
using engine::net::TlsStream;
using testsupport::FakeGameServer;
using testsupport::ServerTransport;

// Polls both ends until the session leaves Connecting; its final state.
TcpState settle(FakeGameServer& server, TcpClient& tcp, TlsStream& tls) {
    // If waitFor gives up first, this is still Connecting, so a caller comparing against Connected
    // or Closed fails instead of hanging.
    TcpState state = TcpState::Connecting;
    // Both ends run on this one thread. The server is polled before and after tls.state(tcp), the
    // only client call here and so the one that moves the handshake on. Polling the server alone
    // would leave the session in Connecting.
    testsupport::waitFor([&] {
        server.poll();
        state = tls.state(tcp);
        server.poll();
        return state != TcpState::Connecting;
    });
    return state;
}

class TlsStreamTest : public ::testing::Test {
protected:
    testsupport::TestCertificates certificates;
};

TEST_F(TlsStreamTest, OpensForTheHostNamedInTheCertificateAndCarriesBytesBothWays) {
    // One certificate serves both passes of the loop, so it lists the DNS name and the IP address:
    // each is matched against its own kind of entry.
    const testsupport::PemPair files = certificates.serverFor("local", "localhost", {"DNS:localhost", "IP:127.0.0.1"});
    FakeGameServer server(ServerTransport::SecureWebSocket, files.certificate, files.key);
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        TcpClient tcp;
        TlsStream tls;
        // The session is set up before the connect and gets the host name itself, because that is
        // what the certificate is checked against.
        ASSERT_TRUE(tls.begin(host, certificates.authorityFile())) << host;
        tcp.connect(host, server.port(), 5.0f);
        ASSERT_EQ(settle(server, tcp, tls), TcpState::Connected) << host << ": " << tls.failure();

        // The fake server answers an upgrade request; its reply comes back decrypted.
        const std::string request = "GET /siec HTTP/1.1\r\nSec-WebSocket-Key: abc\r\n\r\n";
        ASSERT_TRUE(tls.send(tcp, request.data(), static_cast<int>(request.size())));
        std::string reply;
        ASSERT_TRUE(testsupport::waitFor([&] {
            server.poll();
            char chunk[512];
            int got = 0;
            // Takes all that is decrypted so far. Zero means nothing yet and a negative value a
            // closed connection; either ends the inner loop, and waitFor tries again until the
            // blank line ending the header has come.
            while ((got = tls.receive(tcp, chunk, sizeof chunk)) > 0)
                reply.append(chunk, static_cast<std::size_t>(got));
            return reply.find("\r\n\r\n") != std::string::npos;
        }));
        EXPECT_EQ(server.request, request) << host;
        // A search from the back limited to position 0 is a prefix test: the status line must open
        // the reply.
        EXPECT_EQ(reply.rfind("HTTP/1.1 101", 0), 0u) << host;
        server.dropClient();
        // The server going away reads as a closed connection.
        ASSERT_TRUE(testsupport::waitFor([&] {
            char c;
            return tls.receive(tcp, &c, 1) < 0;
        }));
        EXPECT_EQ(tls.state(tcp), TcpState::Closed);
    }
}

TEST_F(TlsStreamTest, RefusesACertificateForAnotherHostOrFromAnUntrustedAuthority) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        bool trustTestAuthority;
        const char* reason;
    };
    const Case cases[] = {
        {"another host name", {"DNS:inny.example"}, true, "hostname mismatch"},
        {"the system's authorities only", {"DNS:localhost"}, false, "unable to get local issuer certificate"},
    };
    // Gives each case its own file stem, s0 and then s1, so that the second certificate does not
    // reuse the first one's name.
    int stem = 0;
    for (const Case& c : cases) {
        const testsupport::PemPair files = certificates.serverFor("s" + std::to_string(stem++), "server", c.names);
        FakeGameServer server(ServerTransport::SecureWebSocket, files.certificate, files.key);
        TcpClient tcp;
        TlsStream tls;
        ASSERT_TRUE(tls.begin("localhost", c.trustTestAuthority ? certificates.authorityFile() : std::string()));
        tcp.connect("localhost", server.port(), 5.0f);
        EXPECT_EQ(settle(server, tcp, tls), TcpState::Closed) << c.what;
        // The state alone would also be Closed after an unrelated error, so the reason is checked
        // too.
        EXPECT_NE(tls.failure().find(c.reason), std::string::npos) << c.what << ": " << tls.failure();
        char c2 = 0;
        EXPECT_EQ(tls.receive(tcp, &c2, 1), -1) << c.what;
        EXPECT_FALSE(tls.send(tcp, "x", 1)) << c.what;
        // The two objects report differently after a refusal: the session stays Closed and keeps
        // its failure text, while the TCP client underneath is back to Idle.
        EXPECT_EQ(tcp.state(), TcpState::Idle) << c.what << ": the TCP connection is closed";
    }
}

TEST(TlsStream, WithoutASessionItIsThePlainConnection) {
    TcpClient tcp;
    TlsStream tls;
    EXPECT_FALSE(tls.active());
    EXPECT_EQ(tls.state(tcp), TcpState::Idle);
    char c = 0;
    EXPECT_EQ(tls.receive(tcp, &c, 1), -1);
    // A missing authority file fails at begin, before any connection, and leaves the stream
    // without a session.
    EXPECT_FALSE(tls.begin("localhost", "/nie/ma/takiego/pliku.pem"));
    EXPECT_FALSE(tls.active());
}

}  // namespace
