// The game server's handling of client messages: three connections, each a client that may log in
// with one of three stored profiles (one a developer's) or make a new one, send any message in any
// state, leave and come back, while the clocks move on; uploads go to a data folder of its own.
// Each message is also read and written again by the shared message layer.
// Every link the hub drops is closed before the next message, as the transport does.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "server_clients.h"
#include "server_profiles.h"
#include "server/files/disk_file_service.h"
#include "server/hub/hub.h"
#include "server/store/secrets.h"
#include "server/store/sqlite_store.h"
#include "server/testing/step_worker.h"
#include "wire_round_trip.h"

namespace {

namespace fs = std::filesystem;

constexpr int kConnections = 3;
std::string g_dataFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dataFolder = fuzzsupport::prepareProcess() + "/serwer_dane";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ignored;
    fs::remove_all(g_dataFolder, ignored);
    std::string error;
    auto store = server::SqliteStore::open(":memory:", error);
    if (!store) fuzzsupport::fail("server: no store");
    fuzzsupport::addServerProfiles(*store);
    double now = 1000.0;
    std::int64_t wall = 1'700'000'000;
    auto steadyClock = std::chrono::steady_clock::time_point{};
    server::DiskFileService files(g_dataFolder, {}, {}, [&] { return steadyClock; });
    server::testing::StepWorker worker(*store, files);
    server::Hub hub(worker, worker);
    hub.setClocks([&] { return now; }, [&] { return wall; });

    fuzzsupport::HubClients<kConnections> clients(hub);

    // Each piece: a control byte (its low bits the connection; bit 7 closes that connection and
    // opens a new one, bit 6 lets half a second pass first), then one whole message.
    for (const auto& piece : fuzzsupport::splitLongPieces(data, size, 48)) {
        if (piece.empty()) continue;
        const std::uint8_t control = piece[0];
        const int c = control % kConnections;
        if ((control & 0x40) != 0) {
            now += 0.5;
            wall += 1;
            steadyClock += std::chrono::milliseconds(500);
            hub.tick();
        }
        worker.runAll();
        const std::uint64_t id = clients.ready(c, (control & 0x80) != 0);
        if (piece.size() < 2) continue;
        fuzzsupport::checkClientMessage(piece.data() + 1, static_cast<int>(piece.size()) - 1);
        hub.message(id, piece.data() + 1, static_cast<int>(piece.size()) - 1);
        worker.runAll();
    }
    clients.closeAll();
    worker.runAll();
    if (hub.census().connections != 0 || hub.census().sessions != 0) fuzzsupport::fail("server: state left after every client left");
    return 0;
}
