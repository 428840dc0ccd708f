#pragma once
// The messages the server processes send each other over the bus: a kind byte and the sender's
// node number, then the kind's fields in the game protocol's own encoding (little-endian numbers,
// strings of one length byte).
#include <cstdint>
#include <vector>

#include "engine/wire/message.h"

namespace server {

enum : std::uint8_t {
    kBusHeartbeat = 1,      // every half second: the node is alive
    kBusBye = 2,            // the node stops
    kBusSnapshotAsk = 3,    // "send me everything you have"; its flag: "and I hold nothing of what we shared"
    kBusPresence = 4,       // one profile's connections on the sender, then its friends' lists refresh
    kBusRefreshList = 5,    // the friend list of one profile changed in the store
    kBusToProfile = 6,      // a server message for every window of one profile
    kBusToConnection = 7,   // a server message for one connection (from a stand-in, or an answer)
    kBusProxyMessage = 8,   // a message of a seated connection for its stand-in
    kBusProxyClose = 9,     // the seated connection left: its stand-in goes as a lost client
    kBusProxyGone = 10,     // the stand-in is gone: the seat ends
    kBusJoin = 11,          // a connection joins a session of the receiver (from the server list)
    kBusAnswer = 12,        // a connection answers an invitation of one of the receiver's players
    kBusSessions = 13,      // the sender's sessions, for the server lists
    kBusTown = 14,          // the sender's players in the town
    kBusTownChat = 15,      // a chat line said in the town
    kBusPresenceAll = 16,   // every profile with connections on the sender: it replaces what was known
};

inline void appendU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    engine::wire::appendU32LE(out, static_cast<std::uint32_t>(v));
    engine::wire::appendU32LE(out, static_cast<std::uint32_t>(v >> 32));
}

inline std::uint64_t readU64(engine::wire::MessageReader& r) {
    const std::uint64_t low = r.readU32();
    return low | (static_cast<std::uint64_t>(r.readU32()) << 32);
}

// A block of bytes with a 16-bit length (a whole server message fits: at most 4000 bytes).
inline void appendBlock(std::vector<std::uint8_t>& out, const std::uint8_t* head, std::size_t headSize,
                        const std::uint8_t* body = nullptr, std::size_t bodySize = 0) {
    engine::wire::appendU16LE(out, static_cast<std::uint16_t>(headSize + bodySize));
    out.insert(out.end(), head, head + headSize);
    if (bodySize) out.insert(out.end(), body, body + bodySize);
}

}  // namespace server
