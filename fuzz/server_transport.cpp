// The game server's transport on a real loopback connection. The first bytes tell a plain message
// stream from a WebSocket upgrade, which is answered 101 on "/siec", 400 when Beast refuses it and
// 404 elsewhere; then messages pass the splitter and the rate limit to the hub, or frames pass
// Beast's server side. The first input byte chooses whether the game's own upgrade request goes
// first (then the input is all frames) and in what pieces the rest is written. Whatever the bytes,
// the server answers the game's upgrade with 101, closes its side once the client has gone, and
// then holds no connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "engine/net/websocket_client.h"
#include "fuzz_support.h"
#include "server/files/file_worker.h"
#include "server/hub/hub.h"
#include "server/hub/null_file_service.h"
#include "server/net/server.h"
#include "server/store/sqlite_store.h"
#include "server/store/store_worker.h"

namespace {

constexpr int kWaitMs = 3000;

struct Served {
    boost::asio::io_context io{1};
    std::unique_ptr<server::SqliteStore> store;
    std::unique_ptr<server::ThreadedStoreWorker> worker;
    server::NullFileService files;
    std::unique_ptr<server::ThreadedFileWorker> fileWorker;
    std::unique_ptr<server::Hub> hub;
    std::unique_ptr<server::Server> server;
    std::thread thread;
};

Served* g_served = nullptr;

bool sendAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads until `until` is in what arrived (empty: until the server closes); false on a time-out.
bool readUntil(int fd, std::string& got, const std::string& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    char buffer[65536];
    for (;;) {
        if (!until.empty() && got.find(until) != std::string::npos) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return until.empty();
        // Only the start is looked at; what the server answers later is merely drained.
        if (got.size() < 4096) got.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    fuzzsupport::quietStdout();
    g_served = new Served;
    std::string error;
    g_served->store = server::SqliteStore::open(":memory:", error);
    if (!g_served->store) fuzzsupport::fail("transport: no store");
    g_served->worker = std::make_unique<server::ThreadedStoreWorker>(
        *g_served->store, g_served->store->concurrency(),
        [](std::function<void()> done) { boost::asio::post(g_served->io, std::move(done)); });
    g_served->fileWorker = std::make_unique<server::ThreadedFileWorker>(
        g_served->files, [](std::function<void()> done) { boost::asio::post(g_served->io, std::move(done)); });
    g_served->hub = std::make_unique<server::Hub>(*g_served->worker, *g_served->fileWorker);
    server::ListenConfig listen;
    listen.address = "127.0.0.1";
    listen.port = 0;
    server::ConnectionLimits limits;
    // A burst an input can pass, so that the pause of the rate limit is reached too, and a rate
    // that lets the longest input through within a few pauses.
    limits.messageBurst = 64;
    limits.messagesPerSecond = 100'000;
    limits.handshakeSeconds = 2;
    g_served->server = std::make_unique<server::Server>(g_served->io, *g_served->hub, listen, limits);
    if (!g_served->server->start(error)) fuzzsupport::fail("transport: no port");
    g_served->thread = std::thread([] { g_served->io.run(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool upgraded = (data[0] & 1) != 0;
    const std::size_t step = data[0] >> 1 == 0 ? size : data[0] >> 1;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(g_served->server->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fuzzsupport::fail("transport: no connection");

    std::string got;
    if (upgraded) {
        // The game's own request, with the key it always sends.
        const std::string request = engine::net::webSocketUpgradeRequest("/siec", "127.0.0.1", "Qz4TbXk1PnRwY7sHvJdLaQ==", "test");
        sendAll(fd, reinterpret_cast<const std::uint8_t*>(request.data()), request.size());
        if (!readUntil(fd, got, "\r\n\r\n") || got.rfind("HTTP/1.1 101", 0) != 0)
            fuzzsupport::fail("transport: the game's upgrade request is not answered 101");
        got.clear();
    }
    for (std::size_t at = 1; at < size; at += step)
        if (!sendAll(fd, data + at, std::min(step, size - at))) break;
    ::shutdown(fd, SHUT_WR);
    if (!readUntil(fd, got, "")) fuzzsupport::fail("transport: the server keeps a connection whose client has gone");
    ::close(fd);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (g_served->server->connectionCount() != 0) {
        if (std::chrono::steady_clock::now() > deadline) fuzzsupport::fail("transport: a connection outlives its socket");
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return 0;
}
