// quorran-vesk-server: profiles, friends, invitations, relay sessions, server lists, the town and
// chat for the game, over plain TCP, WebSocket and TLS; the hub on one thread, the connections
// spread over one io thread per core.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>

#include "server/app/file_service_choice.h"
#include "server/files/file_worker.h"
#include "server/bus/redis_bus.h"
#include "server/base/log.h"
#include "server/app/options.h"
#include "server/hub/hub.h"
#include "server/net/io_pool.h"
#include "server/net/server.h"
#include "server/store/pg_store.h"
#include "server/store/store.h"
#include "server/store/store_worker.h"

namespace {

// Thousands of connections need as many descriptors: take what the system allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(server::kServerUsage, stdout);
            return 0;
        }
    }
    server::ServerOptions options;
    std::string error;
    if (!server::parseServerOptions(args, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), server::kServerUsage);
        return 2;
    }

    std::signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit();

    std::error_code fsError;
    std::filesystem::create_directories(options.dataFolder, fsError);
    // The database holds token hashes and the folder the players' files: for the server alone.
    chmod(options.dataFolder.c_str(), 0700);
    // Without a URL the store is a SQLite file in the data folder. A URL may hold the password: the
    // log gets it hidden.
    const std::string storeUrl = options.storeUrl.empty()
                                     ? (std::filesystem::path(options.dataFolder) / "serwer.db").string()
                                     : options.storeUrl;
    std::unique_ptr<server::Store> store = server::openStore(storeUrl, error);
    if (!store) {
        server::logLine("Nie mozna otworzyc bazy %s: %s", server::redactUrl(storeUrl).c_str(), error.c_str());
        return 1;
    }
    if (!options.storeUrl.empty()) server::logLine("Baza: PostgreSQL %s", server::redactUrl(storeUrl).c_str());
    std::unique_ptr<server::RedisBus> bus;
    if (!options.busUrl.empty()) {
        server::RedisAddress address;
        if (server::parseRedisUrl(options.busUrl, address, error)) bus = server::RedisBus::connect(address, error);
        if (!bus) {
            server::logLine("Nie mozna polaczyc sie z szyna Redis %s: %s", server::redactUrl(options.busUrl).c_str(),
                            error.c_str());
            return 1;
        }
    }
    auto files = server::makeFileService(options.dataFolder, options.files, bus ? bus->node() : 0);
    // The hub's context: the hub, its timers and the listeners run there.
    boost::asio::io_context io(1);
    // The store's queries run on threads of their own; their answers come back to the hub's thread.
    server::ThreadedStoreWorker storeWorker(*store, store->concurrency(),
                                            [&io](std::function<void()> done) { boost::asio::post(io, std::move(done)); });
    // So do uploads and downloads, on a thread of their own: the disk holds up no other message.
    server::ThreadedFileWorker fileWorker(*files, [&io](std::function<void()> done) { boost::asio::post(io, std::move(done)); });
    server::Hub hub(storeWorker, fileWorker);
    if (bus) hub.attachBus(*bus);

    server::Server srv(io, hub, options.listen, options.limits, server::ioThreadsFor(options));
    if (!options.certificateFile.empty() && !srv.loadTls(options.certificateFile, options.keyFile, error)) {
        server::logLine("Nie mozna wczytac certyfikatu TLS: %s", error.c_str());
        return 1;
    }
    srv.setHttpHandler(server::makeUpdateHandler(options.dataFolder));
    if (!srv.start(error)) {
        server::logLine("Nie mozna otworzyc portu: %s", error.c_str());
        return 1;
    }

    if (bus) {
        // The bus's threads hand everything to the hub on the thread that runs it.
        server::RedisBus::Handlers handlers;
        handlers.message = [&hub](std::vector<std::uint8_t> bytes) { hub.busMessage(bytes); };
        handlers.lost = [&hub](std::uint16_t node) { hub.busLost(node); };
        handlers.missed = [&hub](std::uint16_t node) { hub.busMissed(node); };
        handlers.link = [&hub](bool works) { hub.busLink(works); };
        bus->start([&io](std::function<void()> f) { boost::asio::post(io, std::move(f)); }, std::move(handlers));
    }

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& ec, int signal) {
        if (ec) return;
        server::logLine("Zatrzymuje serwer gry (sygnal %d)", signal);
        hub.leaveCluster();
        srv.stop();
    });

    server::logLine("Serwer gry uruchomiony: port %u, TLS %u, HTTPS %u, dane %s, watki %d", srv.port(), srv.tlsPort(),
                    srv.httpsPort(), options.dataFolder.c_str(), server::ioThreadsFor(options));
    server::runInRounds(io);
    storeWorker.stop();
    fileWorker.stop();
    if (bus) bus->stop();
    server::logLine("Serwer gry zatrzymany");
    return 0;
}
