// The game server among other processes of one game: messages from two other nodes on the bus
// (presence, joins and invitation answers that make stand-ins here, what stand-ins and seats pass
// each other, sessions, the town, chat, goodbyes) mixed with the messages of three local
// connections, while the clocks move on. Once every local client has left and the other nodes have
// said goodbye, nothing may be left: no client, no stand-in, no session.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/wire/message.h"
#include "fuzz_support.h"
#include "server_clients.h"
#include "server_profiles.h"
#include "server/bus/bus.h"
#include "server/hub/bus_messages.h"
#include "server/hub/hub.h"
#include "server/hub/null_file_service.h"
#include "server/store/sqlite_store.h"
#include "server/testing/step_worker.h"

namespace {

constexpr int kConnections = 3;
constexpr std::uint16_t kThisNode = 1;

// The bus as the hub sees it: what it publishes is only counted.
class FuzzBus final : public server::Bus {
public:
    std::uint16_t node() const override { return kThisNode; }
    void publish(std::uint16_t, std::vector<std::uint8_t> bytes) override { published += bytes.size(); }
    std::size_t published = 0;
};

std::vector<std::uint8_t> busMessage(std::uint8_t kind, std::uint16_t from, const std::uint8_t* rest, std::size_t size) {
    std::vector<std::uint8_t> m{kind};
    engine::wire::appendU16LE(m, from);
    m.insert(m.end(), rest, rest + size);
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    fuzzsupport::quietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto store = server::SqliteStore::open(":memory:", error);
    if (!store) fuzzsupport::fail("bus: no store");
    fuzzsupport::addServerProfiles(*store);
    server::NullFileService files;
    FuzzBus bus;
    server::testing::StepWorker worker(*store, files);
    server::Hub hub(worker, worker);
    double now = 1000.0;
    hub.setClocks([&] { return now; }, [] { return std::int64_t{1'700'000'000}; });
    hub.attachBus(bus);

    fuzzsupport::HubClients<kConnections> clients(hub);

    // Each piece: a control byte, then a message. Bit 5 set: a bus message from node 2 or 3 (bit 0),
    // its kind the next byte and its fields the rest; else a client message of connection
    // (control % 3). Bit 6 lets a tenth of a second pass first; bit 7 closes the connection and
    // opens a new one.
    for (const auto& piece : fuzzsupport::splitLongPieces(data, size, 64)) {
        if (piece.empty()) continue;
        const std::uint8_t control = piece[0];
        if ((control & 0x40) != 0) {
            now += 0.1;
            hub.tick();
        }
        if ((control & 0x20) != 0) {
            if (piece.size() < 2) continue;
            const std::uint16_t from = (control & 1) != 0 ? 3 : 2;
            hub.busMessage(busMessage(piece[1], from, piece.data() + 2, piece.size() - 2));
            worker.runAll();
            continue;
        }
        const std::uint64_t id = clients.ready(control % kConnections, (control & 0x80) != 0);
        if (piece.size() > 1) hub.message(id, piece.data() + 1, static_cast<int>(piece.size()) - 1);
        worker.runAll();
    }
    clients.closeAll();
    worker.runAll();
    for (std::uint16_t from : {std::uint16_t{2}, std::uint16_t{3}}) hub.busMessage(busMessage(server::kBusBye, from, nullptr, 0));
    // Stand-ins left without a session go at the next tick.
    now += 0.1;
    hub.tick();
    worker.runAll();
    if (hub.census().connections != 0 || hub.census().sessions != 0)
        fuzzsupport::fail("bus: clients, stand-ins or sessions left after everyone left");
    if (hub.census().otherNodes != 0) fuzzsupport::fail("bus: a node that said goodbye is still counted");
    return 0;
}
