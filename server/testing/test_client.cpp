/*
 * A client driven entirely by its caller's thread: reads, writes and timeouts advance only while a
 * call runs the io_context, mostly through runUntil. After connect one of three streams is in use,
 * and its bytes pass through a shared splitter into the inbox, where waitFor and collect pick them
 * up. Outgoing messages queue in writes and leave one at a time. A read, write or framing error
 * closes the socket and clears open, which ends the waits that check it.
 */
#include "server/testing/test_client.h"

#include <array>
#include <chrono>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/wire/message.h"

namespace server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace wire = engine::wire;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// ---- payloads

Payload& Payload::u8(std::uint8_t v) {
    data_.push_back(v);
    return *this;
}
Payload& Payload::u16(std::uint16_t v) {
    wire::appendU16LE(data_, v);
    return *this;
}
// The cast keeps the two's complement bits, so -1 goes out as 0xFFFF.
Payload& Payload::i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
Payload& Payload::u32(std::uint32_t v) {
    wire::appendU32LE(data_, v);
    return *this;
}
Payload& Payload::str(std::string_view text) {
    wire::appendLenString(data_, text);
    return *this;
}
Payload& Payload::bytes(const std::vector<std::uint8_t>& b) {
    data_.insert(data_.end(), b.begin(), b.end());
    return *this;
}

// ---- connection

struct TestClient::Impl {
    // Declared first and so destroyed last: the streams below must go before the context they run
    // on.
    asio::io_context io{1};
    std::optional<asio::ssl::context> tls;
    std::optional<beast::tcp_stream> plain;
    std::optional<websocket::stream<beast::tcp_stream>> ws;
    std::optional<websocket::stream<beast::ssl_stream<beast::tcp_stream>>> wss;
    std::array<std::uint8_t, 16384> readBuffer{};
    beast::flat_buffer frameBuffer;
    wire::MessageSplitter splitter;
    std::deque<std::vector<std::uint8_t>> writes;
    bool writing = false;
    bool open = false;
    std::deque<Message>* inbox = nullptr;

    // Runs handlers until `done` holds or the time is up.
    template <class Done>
    bool runUntil(double seconds, Done done) {
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        // An io_context that ran out of work is stopped, and would return at once without running
        // new handlers until restarted.
        if (io.stopped()) io.restart();
        while (!done()) {
            const auto now = Clock::now();
            if (now >= deadline) return false;
            // Zero means either time up or no work left. Only the second stops the context; the
            // loop then goes on to the deadline, so a pump on a closed client still lasts its full
            // time.
            if (io.run_one_for(deadline - now) == 0 && io.stopped()) io.restart();
        }
        return true;
    }

    void received(const std::uint8_t* data, std::size_t size) {
        // One call may yield no message, one or several. The first byte is the type and the rest
        // the payload: n = 5 gives four payload bytes, copied out of the splitter's memory.
        splitter.append(data, size);
        const std::uint8_t* m = nullptr;
        int n = 0;
        while (splitter.next(m, n)) inbox->push_back({m[0], std::vector<std::uint8_t>(m + 1, m + n)});
        // Messages completed before the framing broke are already in the inbox and stay readable.
        if (splitter.broken()) fail();
    }

    void fail() {
        // Closing cancels the pending read and write. Their handlers still run later, with an
        // error, and may come back here; the second close's error is ignored.
        open = false;
        boost::system::error_code ignored;
        if (plain) plain->socket().close(ignored);
        if (ws) beast::get_lowest_layer(*ws).socket().close(ignored);
        if (wss) beast::get_lowest_layer(*wss).socket().close(ignored);
    }

    // Keeps one read outstanding at a time, since each reuses the same buffer. The handler starts
    // the next one only after the bytes were taken over and if the splitter did not fail.
    void readNext() {
        auto onBytes = [this](const boost::system::error_code& ec, std::size_t n) {
            if (ec) return fail();
            received(readBuffer.data(), n);
            if (open) readNext();
        };
        auto onFrame = [this](const boost::system::error_code& ec, std::size_t) {
            if (ec) return fail();
            const auto d = frameBuffer.data();
            received(static_cast<const std::uint8_t*>(d.data()), d.size());
            // async_read appends to this buffer, so without emptying it the next frame would bring
            // the old bytes along again.
            frameBuffer.consume(frameBuffer.size());
            if (open) readNext();
        };
        if (plain) plain->async_read_some(asio::buffer(readBuffer), onBytes);
        if (ws) ws->async_read(frameBuffer, onFrame);
        if (wss) wss->async_read(frameBuffer, onFrame);
    }

    void writeNext() {
        // Overlapping writes on one stream are not allowed, so a message waits here until the
        // handler of the one before calls writeNext again.
        if (writing || writes.empty() || !open) return;
        writing = true;
        auto done = [this](const boost::system::error_code& ec, std::size_t) {
            writing = false;
            writes.pop_front();
            if (ec) return fail();
            writeNext();
        };
        // The buffer only points into the front element, which therefore stays queued until its
        // handler runs; push_back on a deque does not move it.
        const auto buffer = asio::buffer(writes.front());
        if (plain) asio::async_write(*plain, buffer, done);
        if (ws) ws->async_write(buffer, done);
        if (wss) wss->async_write(buffer, done);
    }
};

TestClient::TestClient() : impl_(std::make_unique<Impl>()) { impl_->inbox = &inbox_; }
TestClient::~TestClient() { close(); }

bool TestClient::connect(Transport transport, std::uint16_t port, const std::string& caFile, double seconds) {
    Impl& s = *impl_;
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    bool done = false;
    boost::system::error_code result;
    auto step = [&](const boost::system::error_code& ec) {
        result = ec;
        done = true;
    };
    auto wait = [&] {
        // Resetting after the operation was started loses nothing, because its handler can run
        // only inside runUntil. Each step gets the full time: TCP, TLS and WebSocket handshakes
        // with 5 seconds each may take up to 15.
        done = false;
        return s.runUntil(seconds, [&] { return done; }) && !result;
    };
    beast::tcp_stream tcpStream(s.io);
    tcpStream.async_connect(endpoint, step);
    if (!wait()) return false;
    tcpStream.socket().set_option(tcp::no_delay(true));

    if (transport == Transport::Plain) {
        s.plain.emplace(std::move(tcpStream));
    } else if (transport == Transport::WebSocket) {
        s.ws.emplace(std::move(tcpStream));
        s.ws->binary(true);
        s.ws->async_handshake("localhost", "/siec", step);
        if (!wait()) return false;
    } else {
        s.tls.emplace(asio::ssl::context::tls_client);
        s.tls->set_verify_mode(asio::ssl::verify_peer);
        boost::system::error_code ec;
        s.tls->load_verify_file(caFile, ec);
        if (ec) return false;
        s.wss.emplace(std::move(tcpStream), *s.tls);
        auto& ssl = s.wss->next_layer();
        // Sends the name in the handshake (SNI). It does not check the peer: the callback below
        // compares the certificate with "localhost".
        SSL_set_tlsext_host_name(ssl.native_handle(), "localhost");
        ssl.set_verify_callback(asio::ssl::host_name_verification("localhost"));
        ssl.async_handshake(asio::ssl::stream_base::client, step);
        if (!wait()) return false;
        s.wss->binary(true);
        s.wss->async_handshake("localhost", "/siec", step);
        if (!wait()) return false;
    }
    s.open = true;
    s.readNext();
    return true;
}

bool TestClient::send(wire::ClientMessage type, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> bytes;
    if (!wire::appendMessage(bytes, wire::type(type), payload)) return false;
    return sendRaw(bytes);
}

bool TestClient::sendRaw(const std::vector<std::uint8_t>& bytes) {
    if (!impl_->open) return false;
    impl_->writes.push_back(bytes);
    impl_->writeNext();
    // Hand the bytes to the socket before returning, so that a test's order of sends holds.
    impl_->runUntil(5, [&] { return impl_->writes.empty() || !impl_->open; });
    return impl_->open;
}

std::optional<Message> TestClient::waitFor(wire::ServerMessage type, double seconds) {
    const std::uint8_t t = wire::type(type);
    auto find = [&] {
        for (auto it = inbox_.begin(); it != inbox_.end(); ++it)
            if (it->type == t) return it;
        return inbox_.end();
    };
    // A close ends the wait early, but a message that arrived before it is still found. Messages
    // of other types keep their place for later calls.
    impl_->runUntil(seconds, [&] { return find() != inbox_.end() || !impl_->open; });
    // Searched again because arrivals during the wait invalidate deque iterators.
    const auto it = find();
    if (it == inbox_.end()) return std::nullopt;
    Message m = std::move(*it);
    inbox_.erase(it);
    return m;
}

std::vector<Message> TestClient::collect(double seconds) {
    pump(seconds);
    std::vector<Message> out(std::make_move_iterator(inbox_.begin()), std::make_move_iterator(inbox_.end()));
    inbox_.clear();
    return out;
}

void TestClient::pump(double seconds) {
    // The condition never holds, so this always runs for the whole time.
    impl_->runUntil(seconds, [] { return false; });
}

void TestClient::discard(wire::ServerMessage type) {
    const std::uint8_t t = wire::type(type);
    std::erase_if(inbox_, [t](const Message& m) { return m.type == t; });
}

bool TestClient::closed() const { return !impl_->open; }

bool TestClient::waitClosed(double seconds) {
    return impl_->runUntil(seconds, [&] { return !impl_->open; });
}

void TestClient::close() {
    if (impl_->open) impl_->fail();
    // Let the aborted reads and writes finish before the streams go.
    if (impl_->io.stopped()) impl_->io.restart();
    impl_->io.poll();
}

// ---- messages

std::vector<std::uint8_t> townPosition(std::uint8_t hero, const std::vector<std::uint8_t>& look, float x, float y,
                                       std::uint8_t heading, std::uint8_t flags) {
    // Coordinates travel as hundredths, cut toward zero: 1.5 becomes 150 and 0.019 becomes 1. The
    // clamp comes before the cast because a float outside the int16 range would be undefined
    // there; 400 gives 40000 and is sent as 32000.
    auto coordinate = [](float v) {
        const float scaled = std::min(32000.0f, std::max(-32000.0f, v * 100.0f));
        return static_cast<std::int16_t>(scaled);
    };
    return wire::payloadOf(wire::TownPosition{true, hero, look, coordinate(x), coordinate(y), heading, flags});
}

}  // namespace server::testing
