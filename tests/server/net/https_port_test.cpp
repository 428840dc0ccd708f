// The HTTPS port: TLS with the server's certificate, each request handed to the update handler,
// kept alive when asked; without a handler every request gets 404.
#include <boost/asio/connect.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "server/support/running_server.h"

namespace servertest {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// GETs the targets in turn over one TLS connection to 127.0.0.1, verifying the certificate.
std::vector<http::response<http::string_body>> fetch(std::uint16_t port, const std::string& caFile,
                                                     const std::vector<std::string>& targets) {
    // Every call below is the blocking overload without an error code, so a failed connect,
    // handshake, write or read throws and fails the test instead of returning a short list.
    asio::io_context io;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.load_verify_file(caFile);
    // The peer is checked against `caFile` alone; without this mode the handshake would accept
    // whatever certificate the server shows.
    tls.set_verify_mode(asio::ssl::verify_peer);
    beast::ssl_stream<beast::tcp_stream> stream(io, tls);
    SSL_set_tlsext_host_name(stream.native_handle(), "localhost");
    stream.set_verify_callback(asio::ssl::host_name_verification("localhost"));
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(stream).connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    stream.handshake(asio::ssl::stream_base::client);
    std::vector<http::response<http::string_body>> out;
    // Shared by all the reads: one may take in bytes past its own response, and the next must
    // start from them.
    beast::flat_buffer buffer;
    for (const std::string& target : targets) {
        http::request<http::empty_body> request{http::verb::get, target, 11};
        request.set(http::field::host, "localhost");
        request.keep_alive(true);
        http::write(stream, request);
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        out.push_back(std::move(response));
    }
    return out;
}

TEST(HttpsPort, RequestsGoToTheHandlerOverTlsOnOneKeptConnection) {
    ServerSetup setup;
    setup.tls = true;
    // Echoes the target, so that each reply shows which request it answers: "/pobierz" gives
    // {"cel":"/pobierz"}.
    setup.http = [](server::HttpRequest&& request) {
        http::response<http::string_body> response{http::status::ok, request.version()};
        response.set(http::field::content_type, "application/json");
        response.body() = "{\"cel\":\"" + std::string(request.target()) + "\"}";
        response.keep_alive(request.keep_alive());
        // Sets Content-Length from the body, so it has to follow the body's assignment. Without a
        // length the client would read until the connection closes, and the second request could
        // not follow on it.
        response.prepare_payload();
        return http::message_generator(std::move(response));
    };
    RunningServer server(setup);
    ASSERT_NE(server.httpsPort(), 0);
    const auto replies = fetch(server.httpsPort(), server.caFile(), {"/api/wersja", "/pobierz"});
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].result(), http::status::ok);
    EXPECT_EQ(replies[0].body(), "{\"cel\":\"/api/wersja\"}");
    EXPECT_EQ(replies[1].body(), "{\"cel\":\"/pobierz\"}");
}

// The handshake still has to succeed here, since `fetch` would throw otherwise: the 404 is a real
// HTTP reply sent over TLS.
TEST(HttpsPort, WithoutAHandlerEveryRequestIsNotFound) {
    RunningServer server(withTls(true));
    const auto replies = fetch(server.httpsPort(), server.caFile(), {"/api/wersja"});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].result(), http::status::not_found);
}

}  // namespace
}  // namespace servertest
