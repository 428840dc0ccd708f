// The two carriers of the session's packets: datagrams of the room socket on the local network,
// and relay messages of the game-server connection. The code above them speaks only addresses
// and bytes; a relay peer's address is a pseudo-address naming its slot.
#include <vector>

#include "game/online/online_helpers.h"

namespace game {

engine::net::Address relayAddress(int slot) {
    engine::net::Address address;
    address.ip = 1;
    address.port = static_cast<std::uint16_t>(slot + 1);
    return address;
}

void sendNetBytes(Game& game, const engine::net::Address& to, const std::uint8_t* bytes, int length) {
    if (game.netSession.relayMode) {
        game.online.sendRelay(static_cast<int>(to.port) - 1, bytes, length);
        return;
    }
    game.netSession.roomSocket.sendTo(to, reinterpret_cast<const char*>(bytes), length);
}

void receiveNetPackets(Game& game) {
    NetSession& session = game.netSession;
    if (session.relayMode) {
        std::vector<std::uint8_t> bytes;
        int fromSlot = 0;
        while (session.netMode != NetMode::None && game.online.relaySession != 0 && game.online.popRelay(bytes, fromSlot)) {
            if (bytes.empty()) continue;
            handleNetPacket(game, relayAddress(fromSlot), bytes.data(), static_cast<int>(bytes.size()));
        }
        return;
    }
    // The waiting datagrams come a batch per system call; a batch that comes back short took all
    // there was.
    constexpr int kBatch = 16;
    std::uint8_t buffers[kBatch][kRoomDatagramBytes];
    engine::net::ReceivedDatagram entries[kBatch];
    while (session.netMode != NetMode::None) {
        const int count =
            session.roomSocket.receiveBatch(entries, reinterpret_cast<char*>(buffers), kRoomDatagramBytes, kBatch);
        for (int k = 0; k < count && session.netMode != NetMode::None; ++k) {
            // An empty or oversized datagram says nothing about what still waits behind it.
            if (entries[k].status != engine::net::ReceiveStatus::Datagram || entries[k].length <= 0) continue;
            handleNetPacket(game, entries[k].from, buffers[k], entries[k].length);
        }
        if (count < kBatch) return;
    }
}

}  // namespace game
