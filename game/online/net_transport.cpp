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
    std::uint8_t buffer[kRoomDatagramBytes];
    while (session.netMode != NetMode::None) {
        engine::net::Address from;
        int length = 0;
        const engine::net::ReceiveStatus status =
            session.roomSocket.receiveDatagram(from, reinterpret_cast<char*>(buffer), kRoomDatagramBytes, length);
        if (status == engine::net::ReceiveStatus::Nothing || status == engine::net::ReceiveStatus::Error) return;
        // An empty or oversized datagram, or a reset for an earlier send, says nothing about
        // what still waits behind it.
        if (status != engine::net::ReceiveStatus::Datagram || length <= 0) continue;
        handleNetPacket(game, from, buffer, length);
    }
}

}  // namespace game
