// The LAN room list: announces read from the discovery port and merged into the list, rooms that
// went silent dropped, and the host's own announce.
#include <algorithm>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/version.h"
#include "game/online/online_helpers.h"

namespace game {
namespace {

constexpr int kHeaderBytes = 4;
// Announces of protocols before this one carry no version text.
constexpr std::uint8_t kFirstProtocolWithVersion = 3;

bool sameAddress(const engine::net::Address& a, const engine::net::Address& b) {
    return a.ip == b.ip && a.port == b.port;
}

bool isLoopback(std::uint32_t ip) { return (ip >> 24) == 127u; }

}  // namespace

bool readAnnounce(const std::uint8_t* bytes, int length, std::uint32_t sourceIp, LanRoomEntry& out) {
    if (bytes == nullptr || length < kHeaderBytes || bytes[0] != 'Q' || bytes[1] != 'M') return false;
    if (bytes[3] != static_cast<std::uint8_t>(NetPacketKind::Announce)) return false;
    const std::uint8_t protocol = bytes[2];
    PacketReader reader(bytes + kHeaderBytes, length - kHeaderBytes);
    const std::uint16_t port = reader.readU16();
    const std::uint8_t inRun = reader.readU8();
    const std::uint8_t full = reader.readU8();
    const std::string hostName = reader.readString();
    std::string version;
    if (protocol >= kFirstProtocolWithVersion) version = reader.readString();
    if (!reader.ok || full != 0) return false;

    out = LanRoomEntry{};
    out.address = {sourceIp, port};
    out.hostName = sanitizeName(hostName);
    out.inRun = inRun != 0;
    out.version = sanitizeName(version);
    // The same version text under another protocol is not really the same game.
    if (protocol != kNetProtocol && out.version == kGameVersion) out.version += '?';
    return true;
}

void noteLanRoom(std::vector<LanRoomEntry>& rooms, const LanRoomEntry& heard, float now) {
    for (LanRoomEntry& room : rooms) {
        const bool sameRoom = sameAddress(room.address, heard.address) ||
                              (room.hostName == heard.hostName && room.address.port == heard.address.port);
        if (!sameRoom) continue;
        if (!isLoopback(heard.address.ip)) room.address = heard.address;
        room.lastSeen = now;
        room.inRun = heard.inRun;
        room.version = heard.version;
        return;
    }
    LanRoomEntry added = heard;
    added.lastSeen = now;
    rooms.push_back(std::move(added));
}

void expireLanRooms(std::vector<LanRoomEntry>& rooms, float now) {
    rooms.erase(std::remove_if(rooms.begin(), rooms.end(),
                               [now](const LanRoomEntry& room) { return now - room.lastSeen > kLanRoomExpiry; }),
                rooms.end());
}

bool lanRoomJoinable(const LanRoomEntry& room) { return room.version == kGameVersion && !room.inRun; }

std::string lanRoomLabel(const LanRoomEntry& room) {
    char suffix[96] = "";
    if (room.version != kGameVersion) {
        std::snprintf(suffix, sizeof suffix, engine::tr("  - inna wersja (%s)"),
                      room.version.empty() ? engine::tr("starsza") : room.version.c_str());
    } else if (room.inRun) {
        std::snprintf(suffix, sizeof suffix, "%s", engine::tr("  - trwa gra"));
    }
    char label[256];
    std::snprintf(label, sizeof label, engine::tr("Dołącz: %s  (%s)%s"), room.hostName.c_str(),
                  room.address.toString(false).c_str(), suffix);
    return label;
}

bool lanTypedAddress(const char* text, engine::net::Address& out) {
    return engine::net::parseAddress(text, kRoomPorts[0], out);
}

bool openLanDiscovery(Game& game) {
    LanDiscovery& lan = game.netSession.lan;
    if (engine::net::isValidSocket(lan.socket.sock)) return true;
    if (!lan.socket.open(lan.announceAddress.port, true, true)) return false;
    // The network may have changed since the screen last showed.
    lan.localAddress.clear();
    return true;
}

void closeLanDiscovery(Game& game) { game.netSession.lan.socket.close(); }

void readLanAnnounces(Game& game) {
    NetSession& session = game.netSession;
    LanDiscovery& lan = session.lan;
    std::uint8_t buffer[kDiscoveryDatagramBytes];
    // An empty or oversized datagram ends this frame's reading as nothing waiting would; what
    // waits behind it is read in the next frame, and announces repeat every second.
    engine::net::Address from;
    for (int length;
         (length = lan.socket.receiveFrom(from, reinterpret_cast<char*>(buffer), kDiscoveryDatagramBytes)) > 0;) {
        LanRoomEntry heard;
        if (readAnnounce(buffer, length, from.ip, heard)) noteLanRoom(lan.rooms, heard, session.netClock);
    }
    expireLanRooms(lan.rooms, session.netClock);
}

void sendLanAnnounce(Game& game) {
    NetSession& session = game.netSession;
    PacketWriter writer;
    buildAnnounce(game, writer, session.roomSocket.boundPort);
    const engine::net::Address broadcast = session.lan.announceAddress;
    // The loopback copy reaches a LAN screen open on this same computer.
    const engine::net::Address loopback{kLoopbackIp, broadcast.port};
    const char* bytes = reinterpret_cast<const char*>(writer.data());
    session.roomSocket.sendTo(broadcast, bytes, writer.size());
    if (!sameAddress(broadcast, loopback)) session.roomSocket.sendTo(loopback, bytes, writer.size());
}

const std::string& lanLocalAddress(Game& game) {
    LanDiscovery& lan = game.netSession.lan;
    if (lan.localAddress.empty()) lan.localAddress = engine::net::localIpv4Address(lan.localAddressProbe);
    return lan.localAddress;
}

}  // namespace game
