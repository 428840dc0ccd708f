// Co-op session packets as they arrive through handleNetPacket, from the host, a client of the
// room or a stranger, at a host or a client, in the lobby or in a running run, followed by the
// steps that use what they brought; and the LAN room announcements the room list reads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/address.h"
#include "fuzz_support.h"
#include "game/core/game.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/online/online_helpers.h"
#include "game/records/progress.h"

namespace {

constexpr engine::net::Address kHost{0x7F000001u, 47820};
constexpr engine::net::Address kClient{0x7F000001u, 50001};
constexpr engine::net::Address kSecondClient{0x7F000001u, 50002};
constexpr engine::net::Address kStranger{0x7F000001u, 50077};
constexpr engine::net::Address kSenders[] = {kHost, kClient, kSecondClient, kStranger};

constexpr float kDt = 1.0f / 60.0f;
constexpr int kStepsAfter = 6;

enum Scenario { HostLobby, ClientLobby, HostInRun, ClientInRun, Announces, kScenarioCount };

// A host with the client of slot 1 in its room, or that client: in the lobby, or in a run.
void setUp(game::Game& g, bool host, bool inRun) {
    g.online.profile = {"1", "token", host ? "Ala" : "Olek"};
    game::NetSession& s = g.netSession;
    // No socket is opened here; should one ever be, announces still stay on this machine.
    s.lan.announceAddress = {0x7F000001u, 47899};
    s.netMode = host ? game::NetMode::Host : game::NetMode::Client;
    s.localSlot = host ? 0 : 1;
    if (host) {
        s.netSlots[1].used = true;
        s.netSlots[1].address = kClient;
        s.netSlots[1].name = "Olek";
    } else {
        s.netSlots[0].address = kHost;
        s.netJoined = true;
    }
    s.playerMask = 0b11;
    for (int p = 0; p < 2; ++p) {
        s.netClasses[p] = static_cast<std::uint8_t>(p);
        s.netPets[p].hasDog = 1;
    }
    g.screen = game::Screen::Lobby;
    if (inRun) g.beginNetRun(700, 4242);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    game::setProgressSaveEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int scenario = data[0] % kScenarioCount;
    const auto packets = fuzzsupport::splitLongPieces(data + 1, size - 1, 24);

    if (scenario == Announces) {
        std::vector<game::LanRoomEntry> rooms;
        float now = 0.0f;
        for (const auto& packet : packets) {
            game::LanRoomEntry entry;
            if (game::readAnnounce(packet.data(), static_cast<int>(packet.size()), 0x7F000002u, entry))
                game::noteLanRoom(rooms, entry, now);
            now += 1.0f;
            game::expireLanRooms(rooms, now);
        }
        return 0;
    }

    auto g = std::make_unique<game::Game>();
    setUp(*g, scenario == HostLobby || scenario == HostInRun, scenario == HostInRun || scenario == ClientInRun);
    for (const auto& packet : packets) {
        // The packet's first byte names its sender; the rest is the datagram.
        if (packet.empty()) continue;
        const engine::net::Address& from = kSenders[packet[0] % 4];
        game::handleNetPacket(*g, from, packet.data() + 1, static_cast<int>(packet.size()) - 1);
    }
    // What the packets left is used: the session's update, and the steps of a run that began.
    g->updateNet(kDt);
    if (g->screen == game::Screen::InRun)
        for (int i = 0; i < kStepsAfter; ++i) g->fixedStep(kDt, g->commandLatch.input);
    return 0;
}
