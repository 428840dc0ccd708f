#pragma once
// A game server inside the test process, on its own thread, listening on 127.0.0.1 with ports the
// system chooses, with its database in a folder of its own (or a given one, to restart on it).
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include "server/files/file_service.h"
#include "server/files/file_worker.h"
#include "server/hub/hub.h"
#include "server/hub/null_file_service.h"
#include "server/net/server.h"
#include "server/store/store.h"
#include "server/store/store_worker.h"
#include "server/testing/test_certificate.h"
#include "server/support/slow_store.h"

namespace servertest {

// A new empty folder under /tmp, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = "/tmp/qv_server_test_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct ServerSetup {
    bool tls = false;
    server::ConnectionLimits limits;
    server::HubOptions hub;
    std::filesystem::path dataFolder;    // empty: a scratch folder of the server's own
    server::FileService* files = nullptr;  // null: the stand-in that keeps nothing
    server::HttpHandler http;              // the HTTPS port's handler (the port opens with tls)
    server::Bus* bus = nullptr;            // the other server processes (null: this one alone)
    std::chrono::milliseconds storeDelay{0};  // added before every store operation
    std::string storeUrl;                     // empty: a SQLite file in the data folder
    int ioThreads = 1;                        // threads carrying the connections, the hub's included
};

inline ServerSetup withTls(bool tls) {
    ServerSetup setup;
    setup.tls = tls;
    return setup;
}

class RunningServer {
public:
    explicit RunningServer(ServerSetup setup = {}) : setup_(std::move(setup)) {
        const std::filesystem::path data = setup_.dataFolder.empty() ? scratch_.path() : setup_.dataFolder;
        std::string error;
        store_ = server::openStore(setup_.storeUrl.empty() ? (data / "serwer.db").string() : setup_.storeUrl, error);
        if (!store_) {
            ADD_FAILURE() << "database: " << error;
            return;
        }
        server::Store* used = store_.get();
        if (setup_.storeDelay.count() > 0) used = &slow_.emplace(*store_, setup_.storeDelay);
        worker_ = std::make_unique<server::ThreadedStoreWorker>(
            *used, used->concurrency(), [this](std::function<void()> done) { boost::asio::post(io_, std::move(done)); });
        fileWorker_ = std::make_unique<server::ThreadedFileWorker>(
            setup_.files ? *setup_.files : nullFiles_,
            [this](std::function<void()> done) { boost::asio::post(io_, std::move(done)); });
        hub_ = std::make_unique<server::Hub>(*worker_, *fileWorker_, setup_.hub);
        if (setup_.bus) hub_->attachBus(*setup_.bus);
        server::ListenConfig listen;
        listen.address = "127.0.0.1";
        listen.port = 0;
        listen.tlsPort = setup_.tls ? 0 : -1;
        listen.httpsPort = setup_.tls ? 0 : -1;
        server_ = std::make_unique<server::Server>(io_, *hub_, listen, setup_.limits, setup_.ioThreads);
        if (setup_.tls) {
            if (!server::testing::makeTestCertificate(scratch_.path(), certificate_)) ADD_FAILURE() << "certificate";
            if (!server_->loadTls(certificate_.certificateFile, certificate_.keyFile, error))
                ADD_FAILURE() << "TLS: " << error;
        }
        server_->setHttpHandler(setup_.http);
        if (!server_->start(error)) {
            ADD_FAILURE() << "start: " << error;
            return;
        }
        port_ = server_->port();
        tlsPort_ = server_->tlsPort();
        httpsPort_ = server_->httpsPort();
        thread_ = std::thread([this] { io_.run(); });
    }

    ~RunningServer() { stop(); }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    void stop() {
        if (!thread_.joinable()) return;
        boost::asio::post(io_, [this] { server_->stop(); });
        thread_.join();
        worker_->stop();
        fileWorker_->stop();
    }

    std::uint16_t port() const { return port_; }
    std::uint16_t tlsPort() const { return tlsPort_; }
    std::uint16_t httpsPort() const { return httpsPort_; }
    std::string caFile() const { return certificate_.certificateFile.string(); }

    // Runs `f` on the server's thread (the hub and the store belong to it) and returns its result.
    template <class F>
    auto onServerThread(F f) -> decltype(f()) {
        std::packaged_task<decltype(f())()> task(std::move(f));
        auto result = task.get_future();
        boost::asio::post(io_, [&task] { task(); });
        return result.get();
    }

    // Runs `f` on the server's thread later, without waiting for it.
    void post(std::function<void()> f) {
        if (thread_.joinable()) boost::asio::post(io_, std::move(f));
    }

    // Runs `f(store)` on the store's own thread, between the hub's jobs, and returns its result.
    template <class F>
    auto onStore(F f) -> decltype(f(std::declval<server::Store&>())) {
        using Result = decltype(f(std::declval<server::Store&>()));
        std::promise<Result> result;
        auto ready = result.get_future();
        worker_->submit([&](server::Store& store) -> std::function<void()> {
            result.set_value(f(store));
            return nullptr;
        });
        return ready.get();
    }

    server::Hub& hub() { return *hub_; }
    std::size_t sendQueueBytes() const { return server_->sendQueueBytes(); }

private:
    ServerSetup setup_;
    ScratchFolder scratch_;
    server::testing::TestCertificate certificate_;
    std::unique_ptr<server::Store> store_;
    std::optional<SlowStore> slow_;
    server::NullFileService nullFiles_;
    std::unique_ptr<server::Hub> hub_;
    boost::asio::io_context io_{1};
    // After the hub and the context: it ends first, while what it posts still has somewhere to go.
    std::unique_ptr<server::ThreadedStoreWorker> worker_;
    std::unique_ptr<server::ThreadedFileWorker> fileWorker_;
    std::unique_ptr<server::Server> server_;
    std::thread thread_;
    std::uint16_t port_ = 0, tlsPort_ = 0, httpsPort_ = 0;
};

}  // namespace servertest
