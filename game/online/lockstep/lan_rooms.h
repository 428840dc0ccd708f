#pragma once
// The rooms of the local network. A host announces its room every second on the discovery port;
// the LAN screen listens there and lists every room heard in the last few seconds. The room list,
// the discovery socket and the LAN screen's address field live in LanDiscovery, inside the
// session record.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/net/address.h"
#include "engine/net/local_host.h"
#include "engine/net/udp_socket.h"
#include "game/online/lockstep/net_packets.h"

namespace game {

class Game;

// A room heard on the discovery port.
struct LanRoomEntry {
    engine::net::Address address;  // the announce's source IPv4 with the announced room port
    std::string hostName;
    float lastSeen = 0.0f;  // netClock of the last announce
    bool inRun = false;     // the host is in play
    std::string version;    // the announce's version text; empty for announces that carry none
};

// A room not heard for longer than this leaves the list.
inline constexpr float kLanRoomExpiry = 3.5f;
// Datagrams of the discovery port are read into a buffer of this size.
inline constexpr int kDiscoveryDatagramBytes = 512;
// Where a host announces its room unless told otherwise: every computer of the local network.
inline constexpr engine::net::Address kDefaultAnnounceAddress{0xFFFFFFFFu, kDiscoveryPort};
inline constexpr std::uint32_t kLoopbackIp = 0x7F000001u;

struct LanDiscovery {
    std::vector<LanRoomEntry> rooms;  // in order of discovery
    engine::net::UdpSocket socket;    // the discovery socket, open while the LAN screen shows
    // Announces go here and to the loopback address at the same port, and the discovery socket
    // listens on its port. "--adres-ogloszen" replaces it, so that tests can keep to loopback.
    engine::net::Address announceAddress = kDefaultAnnounceAddress;
    float announceTimer = 0.0f;  // a LAN host announces when it runs out
    // The LAN screen's address field, and whether it had the keyboard on the previous frame.
    char addressInput[64] = {};
    bool addressFieldActive = false;
    // The own address the screens show, found when the LAN screen opens or a room is hosted; the
    // probe is the address toward which the system is asked for its outgoing interface (nothing
    // is ever sent to it).
    std::string localAddress;
    std::uint32_t localAddressProbe = engine::net::kDefaultLocalAddressProbe;
};

// ---- lan_rooms.cpp ----
// An announce datagram from sourceIp as a room entry (lastSeen left 0). False for another magic
// or kind, a cut announce, or a full room. Any protocol is read; the version text is read only
// from protocol 3 on, and a version equal to this game's gets a "?" when the protocol differs.
// The host name and version come from a stranger: they are cleaned like every peer name.
bool readAnnounce(const std::uint8_t* bytes, int length, std::uint32_t sourceIp, LanRoomEntry& out);
// Merges a heard room into the list at time now: a room with the same address, or with the same
// host name and port, is refreshed (and takes the new address unless it came over loopback, so a
// room heard both ways keeps its network address); any other room is appended.
void noteLanRoom(std::vector<LanRoomEntry>& rooms, const LanRoomEntry& heard, float now);
// Removes, in order, the rooms not heard for longer than kLanRoomExpiry.
void expireLanRooms(std::vector<LanRoomEntry>& rooms, float now);
// The room runs this game's version and its host is not in play.
bool lanRoomJoinable(const LanRoomEntry& room);
// The room's button: "Dołącz: %s  (%s)%s" with the host name, its IPv4 address and what keeps
// it from being joined, translated.
std::string lanRoomLabel(const LanRoomEntry& room);
// A typed host address: four octets, optionally ":port"; without a port the first room port.
bool lanTypedAddress(const char* text, engine::net::Address& out);

// Opens the discovery socket (broadcast and address reuse on) unless it is open; false when it
// cannot be opened. Once opened, the own address is looked up afresh when next asked for.
bool openLanDiscovery(Game& game);
void closeLanDiscovery(Game& game);
// Reads every waiting announce into the room list, then drops the rooms gone silent.
void readLanAnnounces(Game& game);
// The host's announce, to the announce address and to loopback at the same port.
void sendLanAnnounce(Game& game);
// The own address the screens show ("?" when unknown), looked up once and kept.
const std::string& lanLocalAddress(Game& game);

// ---- net_rooms.cpp ----
// The LAN screen's "Załóż pokój": closes the discovery socket, leaves any room and hosts on the
// first of the ports that opens, the room ports unless others are given (a port 0 lets the system
// choose one); false, with the status line, when none opens.
bool hostLanRoomOnFreePort(Game& game, std::span<const std::uint16_t> ports = kRoomPorts);
// Becomes a LAN client of the host and greets it at once; false when no socket opens.
bool joinLanRoom(Game& game, const engine::net::Address& host);
// The LAN screen's ways into a room: a listed room or a typed address. The discovery socket
// closes first.
bool joinLanRoomFromScreen(Game& game, const engine::net::Address& host);

}  // namespace game
