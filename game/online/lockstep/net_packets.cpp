// Building the session's packets from the session state, and sending them to the peers that
// should have them: a client speaks only to the host (slot 0), the host to every used slot.
#include <algorithm>
#include <cmath>

#include "engine/net/local_host.h"
#include "engine/text/translate.h"
#include "game/core/version.h"
#include "game/online/lockstep/look_pet_codec.h"
#include "game/online/online_helpers.h"

namespace game {
namespace {

// The largest length that the one length byte of a string can hold.
constexpr int kVersionMaxBytes = 255;
constexpr float kRejectStatusSeconds = 5.0f;

void writeNetName(PacketWriter& writer, std::string_view name) { writer.writeString(name, kNetNameMaxBytes); }

void sendPacket(Game& game, const engine::net::Address& to, const PacketWriter& writer) {
    sendNetBytes(game, to, writer.data(), writer.size());
}

// A finished run still counts as in play here, while the similar byte in buildRoomState also asks
// that the run is not over.
std::uint8_t inPlayByte(const Game& game) { return game.screen == Screen::InRun ? 1 : 0; }

}  // namespace

// Writes the four bytes that handleNetPacket checks before it reads anything else, so a builder
// calls this first and puts its own fields after it.
void writePacketHeader(PacketWriter& writer, NetPacketKind kind) {
    writer.writeU8('Q');
    writer.writeU8('M');
    writer.writeU8(kNetProtocol);
    writer.writeU8(static_cast<std::uint8_t>(kind));
}

void buildAnnounce(const Game& game, PacketWriter& writer, std::uint16_t roomPort) {
    writePacketHeader(writer, NetPacketKind::Announce);
    writer.writeU16(roomPort);
    writer.writeU8(inPlayByte(game));
    writer.writeU8(game.netPlayerCount() >= kHeroSlots ? 1 : 0);
    writeNetName(writer, engine::net::defaultPlayerName());
    writer.writeString(kGameVersion, kVersionMaxBytes);
}

void buildHello(const Game& game, PacketWriter& writer) {
    writePacketHeader(writer, NetPacketKind::Hello);
    // The version has to stay the first field: senderSlot reads just this string to decide whether
    // a newcomer may have a slot.
    writer.writeString(kGameVersion, kVersionMaxBytes);
    writer.writeString(kBuildCode, kVersionMaxBytes);
    writeNetName(writer, localPlayerName(game));
    const std::uint8_t heroClass = game.menus.menuHeroClass[0];
    writer.writeU8(heroClass);
    encodeLook(writer, game.heroLook(heroClass));
    // Only the low byte of a talent travels, so 256 would arrive as 0. onHello reads six of these
    // bytes, which makes their number part of the format.
    for (std::int32_t talent : game.progress.talents) writer.writeU8(static_cast<std::uint8_t>(talent & 0xFF));
    encodePetRecord(writer, game.buildPetRecord());
}

void buildRoomState(const Game& game, PacketWriter& writer, int slot) {
    const NetSession& session = game.netSession;
    writePacketHeader(writer, NetPacketKind::RoomState);
    writer.writeString(kGameVersion, kVersionMaxBytes);
    writer.writeString(kBuildCode, kVersionMaxBytes);
    writer.writeU8(static_cast<std::uint8_t>(slot));
    writer.writeU8(game.screen == Screen::InRun && game.sim.simMode != SimMode::RunOver ? 1 : 0);
    // Bit 0 is the host, who is in his own room without a check. With slots 1 and 3 used the mask
    // becomes 1 + 2 + 8 = 11. An entry follows only for a set bit, and the receiver walks the same
    // mask to know whose entry comes next.
    std::uint8_t mask = 1;
    for (int k = 1; k < kHeroSlots; ++k)
        if (session.netSlots[k].used) mask = static_cast<std::uint8_t>(mask | (1u << k));
    writer.writeU8(mask);
    for (int k = 0; k < kHeroSlots; ++k) {
        if ((mask & (1u << k)) == 0) continue;
        writeNetName(writer, k == 0 ? localPlayerName(game) : session.netSlots[k].name);
        writer.writeU8(session.netClasses[k]);
        encodeLook(writer, session.netLooks[k]);
    }
}

// Writes the classes, looks, talents and dogs of all slots, empty ones too, so the layout does not
// depend on who plays; playerMask tells which slots count. Only the slot byte differs between
// receivers.
void buildRunStart(const Game& game, PacketWriter& writer, int slot) {
    const NetSession& session = game.netSession;
    writePacketHeader(writer, NetPacketKind::RunStart);
    writer.writeU32(session.netRunId);
    writer.writeU32(session.netSeed);
    writer.writeU8(session.playerMask);
    writer.writeU8(static_cast<std::uint8_t>(slot));
    for (std::uint8_t heroClass : session.netClasses) writer.writeU8(heroClass);
    for (const Look& look : session.netLooks) encodeLook(writer, look);
    for (const auto& talents : session.netTalents)
        for (std::uint8_t talent : talents) writer.writeU8(talent);
    for (const PetRecord& pet : session.netPets) encodePetRecord(writer, pet);
}

void buildRunStartAck(PacketWriter& writer, std::uint32_t runId) {
    writePacketHeader(writer, NetPacketKind::RunStartAck);
    writer.writeU32(runId);
}

// Finds the first own step that the next packet must carry: the lowest step the present peers have
// confirmed. With nextOwnStep 100 and peers at 95 and 97 it is 95, so the slower peer gets what it
// lacks. A peer stuck at 40 pulls it back only to 68, the limit of kResendWindow. With no peer
// present there is nothing to repeat.
std::uint32_t stepPacketFirstStep(const Game& game) {
    const NetSession& session = game.netSession;
    const int own = session.localSlot;
    std::uint32_t first = session.nextOwnStep;
    bool anyPeer = false;
    for (int p = 0; p < kHeroSlots; ++p) {
        if (p == own || !slotPresent(session, p)) continue;
        const std::uint32_t confirmed = session.peerInputsUpTo[p][own];
        first = anyPeer ? std::min(first, confirmed) : confirmed;
        anyPeer = true;
    }
    if (!anyPeer) first = session.nextOwnStep;
    // The test comes before the subtraction because the numbers are unsigned: at step 20, taking
    // away 32 would wrap to a huge value instead of stopping at 0.
    const std::uint32_t oldest = session.nextOwnStep > kResendWindow ? session.nextOwnStep - kResendWindow : 0;
    first = std::max(first, oldest);
    // The relay does not lose packets: each command goes out once.
    if (session.relayMode) first = std::max(first, std::min(session.nextOwnStep, session.lastSentStepEnd));
    // In relay mode this is normally where the last packet ended. The inner min keeps a
    // lastSentStepEnd that lies beyond nextOwnStep from moving the start past the next step.
    return first;
}

void buildStepPacket(const Game& game, PacketWriter& writer) {
    const NetSession& session = game.netSession;
    const int own = std::clamp(session.localSlot, 0, kHeroSlots - 1);
    const std::uint32_t first = stepPacketFirstStep(game);
    // May be 0, and the packet is still worth sending for its confirmations, hash and timing. It
    // is at most kResendWindow, so it fits the single byte written below.
    const std::uint32_t count = session.nextOwnStep > first ? session.nextOwnStep - first : 0;

    writePacketHeader(writer, NetPacketKind::Step);
    writer.writeU32(session.netRunId);
    writer.writeU8(static_cast<std::uint8_t>(own));
    writer.writeU32(first);
    writer.writeU8(static_cast<std::uint8_t>(count));
    for (std::uint32_t k = 0; k < count; ++k) {
        // The bytes kept when the command was sampled are the ones encoding it again would give.
        const std::uint32_t step = first + k;
        const std::uint32_t row = step % kLockstepRing;
        // A ring row is used again every kLockstepRing steps, so its kept bytes belong to this
        // step only if the mark says so. The mark is the step plus one, which stores step 0 as 1.
        // Otherwise the command is encoded afresh from the input ring.
        if (session.ownCommandStepEnd[row] == step + 1)
            writer.writeBytes(session.ownCommandBytes[row], kCommandBytes);
        else
            encodeCommand(writer, session.lockstepInputs[row][own]);
    }
    // These numbers are the confirmations: the receiver keeps them in peerInputsUpTo, where its
    // own stepPacketFirstStep looks up how far to go back. The own entry is the next step to
    // sample, by which onStep tells a new packet from a late one.
    for (int p = 0; p < kHeroSlots; ++p) writer.writeU32(p == own ? session.nextOwnStep : session.inputsUpTo[p]);
    writer.writeU32(session.lastHashStep);
    writer.writeU32(session.lastHash);
    for (std::uint32_t left : session.leftAtStep) writer.writeU32(left);
    writer.writeU8(static_cast<std::uint8_t>(session.wantedDelay & 0xFFu));
    writer.writeU8(static_cast<std::uint8_t>(session.recentMinMargin & 0xFFu));
    writer.writeU8(session.ownFps);
    writer.writeU8(session.ownFrameTime4);
    std::uint8_t ping = 0;
    if (session.relayMode) {
        // Ping is sent in units of 4 ms to fit a byte: 130 ms gives 32.5, rounded to 33, and
        // anything from 1020 ms up is sent as 255. Outside relay mode the byte stays 0.
        const float quarter = std::round(game.online.pingMs / 4.0f);
        ping = static_cast<std::uint8_t>(std::clamp(quarter, 0.0f, 255.0f));
    }
    writer.writeU8(ping);
}

void buildChat(PacketWriter& writer, std::string_view name, std::string_view text) {
    writePacketHeader(writer, NetPacketKind::Chat);
    writeNetName(writer, name);
    writer.writeString(text, kNetChatMaxBytes);
}

void buildVersionReject(PacketWriter& writer) {
    // The receiver handles this kind before it compares protocol numbers, so games of different
    // protocols must agree on this layout.
    writePacketHeader(writer, NetPacketKind::VersionReject);
    writer.writeString(kGameVersion, kVersionMaxBytes);
}

void sendStepPacket(Game& game) {
    NetSession& session = game.netSession;
    PacketWriter writer;
    // One packet serves all peers, as it starts from the step the slowest of them still needs.
    buildStepPacket(game, writer);
    if (session.netMode == NetMode::Client) {
        sendPacket(game, session.netSlots[0].address, writer);
    } else if (session.netMode == NetMode::Host) {
        for (int p = 1; p < kHeroSlots; ++p)
            if (session.netSlots[p].used) sendPacket(game, session.netSlots[p].address, writer);
    }
    session.lastStepPacketTime = session.netClock;
    // Set only after the packet is built, because building reads it: moved forward earlier, it
    // would leave a relay packet with no commands.
    session.lastSentStepEnd = session.nextOwnStep;
}

void sendSessionState(Game& game) {
    NetSession& session = game.netSession;
    if (session.netMode == NetMode::Client) {
        PacketWriter writer;
        buildHello(game, writer);
        sendPacket(game, session.netSlots[0].address, writer);
        return;
    }
    if (session.netMode != NetMode::Host) return;
    // The host's own slot as the lobby shows it now.
    session.netClasses[0] = game.menus.menuHeroClass[0];
    // The look is chosen by the class just stored, so the class has to be set first.
    session.netLooks[0] = game.heroLook(session.netClasses[0]);
    session.netSlots[0].name = localPlayerName(game);
    for (int p = 1; p < kHeroSlots; ++p) {
        if (!session.netSlots[p].used) continue;
        // Each peer gets a packet of its own, because the slot byte tells the receiver which place
        // is his.
        PacketWriter writer;
        buildRoomState(game, writer, p);
        sendPacket(game, session.netSlots[p].address, writer);
    }
}

void sendRunStart(Game& game, int slot) {
    if (slot < 0 || slot >= kHeroSlots) return;
    PacketWriter writer;
    buildRunStart(game, writer, slot);
    sendPacket(game, game.netSession.netSlots[slot].address, writer);
}

void sendVersionReject(Game& game, const engine::net::Address& to) {
    PacketWriter writer;
    buildVersionReject(writer);
    sendPacket(game, to, writer);
    NetSession& session = game.netSession;
    // A status still on its timer is left alone, so repeated attempts to join neither replace it
    // nor prolong it.
    if (session.netStatusTimer <= 0.0f) {
        session.netStatus = engine::tr("Ktoś z inną wersją gry próbował dołączyć do pokoju.");
        session.netStatusTimer = kRejectStatusSeconds;
    }
}

// A client sends the line to the host alone; the host sends it to the used slots except
// sourceSlot, so the writer does not get his own line back. In relay mode nothing goes out from
// here.
void sendLanChat(Game& game, std::string_view name, std::string_view text, int sourceSlot) {
    NetSession& session = game.netSession;
    if (session.relayMode || (session.netMode != NetMode::Host && session.netMode != NetMode::Client)) return;
    PacketWriter writer;
    buildChat(writer, name, text);
    if (session.netMode == NetMode::Client) {
        sendPacket(game, session.netSlots[0].address, writer);
        return;
    }
    for (int p = 1; p < kHeroSlots; ++p)
        if (session.netSlots[p].used && p != sourceSlot) sendPacket(game, session.netSlots[p].address, writer);
}

// For kinds that are complete with their header, such as RoomFull.
void sendBarePacket(Game& game, const engine::net::Address& to, NetPacketKind kind) {
    PacketWriter writer;
    writePacketHeader(writer, kind);
    sendPacket(game, to, writer);
}

}  // namespace game
