#pragma once
// The co-op session's packets, on the local network (one UDP datagram each) and through the game
// server's relay (the same bytes in a relay message). Every packet starts with the magic "QM",
// the protocol number and its kind; numbers are little-endian, strings a length byte and that
// many UTF-8 bytes. What a packet carries is given beside each builder in online_helpers.h.
#include <cstdint>

namespace game {

inline constexpr std::uint8_t kNetProtocol = 15;
inline constexpr std::uint16_t kDiscoveryPort = 47821;
// Room ports of a LAN host: the first that opens.
inline constexpr std::uint16_t kRoomPorts[] = {47820, 47822, 47824, 47826, 47828};
inline constexpr int kRoomDatagramBytes = 1500;
inline constexpr int kNetNameMaxBytes = 40;
inline constexpr int kNetChatMaxBytes = 160;
// Commands are taken only for steps below lockstepStep + this, so that a ring row is never
// overwritten while it may still be needed.
inline constexpr std::uint32_t kStepWindow = 248;
// A LAN step packet repeats every command not yet confirmed, at most this many steps back.
inline constexpr std::uint32_t kResendWindow = 32;

enum class NetPacketKind : std::uint8_t {
    Announce = 1,     // LAN host -> broadcast (discovery port)
    Hello = 2,        // client -> host
    RoomFull = 3,     // host -> refused sender
    RunStart = 4,     // host -> each client of the run
    RunStartAck = 5,  // client -> host
    Step = 6,         // client -> host; host -> clients
    Leave = 7,        // any -> its peers
    RoomState = 8,    // host -> each client
    Chat = 9,         // client -> host; host -> clients (LAN only)
    VersionReject = 200,
};

}  // namespace game
