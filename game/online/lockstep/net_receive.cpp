// One received session packet: who sent it, and what it changes. Everything in a packet comes
// from outside: names pass through the name cleaner and chat through the chat cleaner before they
// are kept, looks and dogs through their decoders' cleaning, and what depends on a complete packet
// is kept only when the whole packet read well.
#include <algorithm>
#include <cstdio>
#include <string>

#include <SDL3/SDL_log.h>

#include "engine/text/translate.h"
#include "game/core/version.h"
#include "game/online/lockstep/look_pet_codec.h"
#include "game/online/online_helpers.h"

namespace game {
namespace {

constexpr int kHeaderBytes = 4;
constexpr std::size_t kVersionStatusMax = 191;

std::string otherVersionText(const std::string& hostVersion) {
    char text[kVersionStatusMax + 1];
    // An empty version is replaced by a word meaning an older one. snprintf cuts the text to the
    // buffer and ends it with a zero, however long the version is.
    std::snprintf(text, sizeof text,
                  engine::tr("Inna wersja gry: pokój ma %s, ty masz %s. Zaktualizuj grę na obu komputerach."),
                  hostVersion.empty() ? engine::tr("starszą") : hostVersion.c_str(), kGameVersion);
    return text;
}

void leaveToTitle(Game& game, const std::string& status) {
    game.leaveRoom(status.c_str());
    game.setScreen(Screen::Title);
}

// The run set-up of a RunStart, read into locals first: a cut repeat must not overwrite the looks
// and dogs of a running run.
struct RunStartFields {
    std::uint32_t runId = 0;
    std::uint32_t seed = 0;
    std::uint8_t mask = 0;
    std::uint8_t slot = 0;
    std::uint8_t classes[kHeroSlots] = {};
    Look looks[kHeroSlots];
    std::uint8_t talents[kHeroSlots][6] = {};
    PetRecord pets[kHeroSlots];
};

// Reads the fields in the order buildHello writes them, all into locals, and then stores them in
// two stages: the names at once, the rest only after the check of the whole packet.
void onHello(Game& game, int slot, PacketReader& reader) {
    NetSession& session = game.netSession;
    const std::string version = reader.readString();
    const std::string buildCode = reader.readString();
    const std::string name = reader.readString();
    const std::uint8_t heroClass = reader.readU8();
    const Look look = decodeLook(reader);
    std::uint8_t talents[6];
    for (std::uint8_t& talent : talents) talent = reader.readU8();
    const PetRecord pet = decodePetRecord(reader);
    // A short hello still names its slot.
    session.netSlots[slot].buildCode = sanitizeName(buildCode);
    session.netSlots[slot].name = sanitizeName(name);
    // A cut packet or another version leaves the slot's dog, class, talents and look as they were.
    if (!reader.ok || version != kGameVersion) return;
    session.netPets[slot] = pet;
    // Class numbers above 3 become 3, so a received 7 is kept as 3.
    session.netClasses[slot] = std::min<std::uint8_t>(heroClass, 3);
    std::copy(std::begin(talents), std::end(talents), session.netTalents[slot]);
    session.netLooks[slot] = look;
}

// Takes the host's set-up of a run, confirms it and starts the run. The fields must be read in the
// order of buildRunStart, with an entry for each slot whether it is used or not.
void onRunStart(Game& game, PacketReader& reader) {
    NetSession& session = game.netSession;
    RunStartFields run;
    run.runId = reader.readU32();
    run.seed = reader.readU32();
    run.mask = reader.readU8();
    run.slot = reader.readU8();
    for (std::uint8_t& heroClass : run.classes) heroClass = std::min<std::uint8_t>(reader.readU8(), 3);
    for (Look& look : run.looks) look = decodeLook(reader);
    for (auto& talents : run.talents)
        for (std::uint8_t& talent : talents) talent = reader.readU8();
    for (PetRecord& pet : run.pets) pet = decodePetRecord(reader);
    // Slot 0 is the host's, so a client can only be given 1 to 3. Leaving here sends no
    // acknowledgement and changes nothing in the session.
    if (!reader.ok || run.slot < 1 || run.slot > 3) return;

    std::copy(std::begin(run.classes), std::end(run.classes), session.netClasses);
    std::copy(std::begin(run.looks), std::end(run.looks), session.netLooks);
    for (int p = 0; p < kHeroSlots; ++p) std::copy(std::begin(run.talents[p]), std::end(run.talents[p]), session.netTalents[p]);
    std::copy(std::begin(run.pets), std::end(run.pets), session.netPets);

    // The answer goes out before the check for a repeat. A datagram can be lost, and a host that
    // repeats its RunStart needs a fresh answer even though the run is already going.
    PacketWriter ack;
    buildRunStartAck(ack, run.runId);
    sendNetBytes(game, session.netSlots[0].address, ack.data(), ack.size());
    // A repeat is acknowledged again but starts nothing.
    if (run.runId == session.netRunId) return;
    // The slot and the mask are set before beginNetRun, so they are in place when the run begins.
    session.localSlot = run.slot;
    session.playerMask = run.mask;
    game.beginNetRun(run.runId, run.seed);
}

// Takes one player's commands and reports. The reads follow buildStepPacket field by field, and
// later fields have no marker of their own, so each must be read or skipped even when its value is
// not wanted. After each group reader.ok is asked again, so a cut packet still gives the groups
// that arrived whole.
void onStep(Game& game, int sender, const std::uint8_t* bytes, int length, PacketReader& reader) {
    NetSession& session = game.netSession;
    const std::uint32_t runId = reader.readU32();
    // Steps are numbered within a run, so a late packet of another run would otherwise put its
    // commands into rows of this one.
    if (runId != session.netRunId || game.screen != Screen::InRun) return;
    const bool host = session.netMode == NetMode::Host;
    // A step packet with this run's number shows that the client has started, so it counts as an
    // acknowledgement even if RunStartAck was lost.
    if (host) session.netSlots[sender].startAcked = true;
    // The slot the packet speaks for. It differs from sender on a client when the host passes on
    // another client's packet: that one comes from slot 0 but may carry 2 here.
    const int j = reader.readU8();
    // The host passes on the bytes as they came, before reading the commands, and only when a
    // client speaks for his own slot. This is how clients get each other's commands, since they
    // send to the host alone.
    if (host && j == sender) {
        for (int p = 1; p < kHeroSlots; ++p)
            if (p != sender && session.netSlots[p].used) sendNetBytes(game, session.netSlots[p].address, bytes, length);
    }
    if (j >= kHeroSlots || j == session.localSlot || (host && j != sender)) return;

    const std::uint32_t first = reader.readU32();
    const int count = reader.readU8();
    // The window is reckoned in 64 bits so that a first step near the top of the range cannot
    // wrap round into the steps still to run.
    const std::uint64_t windowEnd = std::uint64_t{session.lockstepStep} + kStepWindow;
    for (int k = 0; k < count; ++k) {
        const std::uint64_t step = std::uint64_t{first} + static_cast<std::uint64_t>(k);
        // Most commands of a LAN packet are repeats of ones already held: they are passed over
        // unread.
        if (step < session.inputsUpTo[j] || step >= windowEnd) {
            // Commands have a fixed size, so one can be passed over without decoding and the
            // reader still stands at the next. With first 90, count 10 and inputsUpTo at 95, steps
            // 90 to 94 are skipped and 95 to 99 decoded.
            reader.skip(kCommandBytes);
            continue;
        }
        const InputCommand command = decodeCommand(reader);
        if (!reader.ok) continue;
        session.lockstepInputs[step % kLockstepRing][j] = command;
        session.lockstepReceived[step % kLockstepRing][j] = true;
    }
    // Moves the mark over the unbroken run of held steps. If it stands at 5 and steps 5 and 7
    // arrive, it stops at 6; once 6 comes it goes on to 8. The window bound ends the loop even if
    // all the flags in the ring are set.
    while (session.lockstepReceived[session.inputsUpTo[j] % kLockstepRing][j] &&
           std::uint64_t{session.inputsUpTo[j]} < windowEnd)
        session.inputsUpTo[j] += 1;
    // The sender's own entry is its next step to sample, which only grows: a packet that does not
    // raise it is late or a repeat, and its wanted delay is older than the one already taken.
    const std::uint32_t newestSampled = session.peerInputsUpTo[j][j];
    // The old value is saved above because the loop below raises that same entry; compared
    // afterwards, no packet would look newer.
    bool newer = false;
    for (int k = 0; k < kHeroSlots; ++k) {
        const std::uint32_t reported = reader.readU32();
        if (!reader.ok) continue;
        if (k == j) newer = reported > newestSampled;
        // A late packet may report less than is already known, so the larger number is kept and a
        // confirmation is not taken back.
        session.peerInputsUpTo[j][k] = std::max(session.peerInputsUpTo[j][k], reported);
    }

    const std::uint32_t hashStep = reader.readU32();
    const std::uint32_t hash = reader.readU32();
    // A hash step of 0 is not compared. For others the ring entry is found by hashStep / 30, so
    // step 90 looks at entry 3 modulo the ring size.
    if (reader.ok && hashStep != 0) {
        const HashRingEntry& own = session.hashRing[(hashStep / 30) % kHashRingSize];
        // Entries are reused, so the hashes are compared only if the entry still holds this very
        // step. The flag limits the log to the first mismatch.
        if (own.step == hashStep && own.hash != hash && !session.desyncDetected) {
            session.desyncDetected = true;
            SDL_Log("Siec: desynchronizacja w kroku %u (gracz %d)", hashStep, j + 1);
        }
    }

    std::uint32_t left[kHeroSlots];
    for (std::uint32_t& value : left) value = reader.readU32();
    // A client takes departures only from the host's own packet, not from one passed on for
    // another client. The first step given for a player stays, so repeats neither move it nor show
    // the notice again.
    if (!host && j == 0 && reader.ok) {
        for (int k = 0; k < kHeroSlots; ++k) {
            if (k == session.localSlot || left[k] == kStillPresent || session.leftAtStep[k] != kStillPresent) continue;
            session.leftAtStep[k] = left[k];
            showPlayerLeftRun(game, k);
        }
    }

    const std::uint8_t delay = reader.readU8();
    const std::uint8_t margin = reader.readU8();
    if (reader.ok) {
        // A delay of 0 changes nothing; others are held between 3 and 20, so 1 becomes 3 and 40
        // becomes 20. The margin below is taken from late packets as well.
        if (delay != 0 && newer) session.peerDelay[j] = std::clamp<std::uint32_t>(delay, 3, 20);
        session.peerMargin[j] = margin;
    }
    const std::uint8_t fps = reader.readU8();
    const std::uint8_t frameTime = reader.readU8();
    const std::uint8_t ping = reader.readU8();
    if (reader.ok) {
        session.peerFps[j] = fps;
        session.peerFrameTime4[j] = frameTime;
        session.peerPing4[j] = ping;
    }
}

// On the host a client has left and only his slot is given up. On a client the sender can only be
// the host, so the whole room is gone.
void onLeave(Game& game, int sender) {
    if (game.netSession.netMode == NetMode::Host) {
        removeNetPlayer(game, sender, "Gracz %s opuścił pokój");
        return;
    }
    if (game.screen == Screen::InRun) {
        // A player caught in a run goes back to town, not to the title. The run is ended and the
        // room left first, so that the town run begins outside the closed room.
        game.endRun();
        game.leaveRoom(engine::tr("Host zamknął pokój"));
        game.startTownRun();
        game.showNotice("Host zamknął pokój. Wracasz do miasta.");
        return;
    }
    leaveToTitle(game, engine::tr("Host zamknął pokój"));
}

void onRoomState(Game& game, const engine::net::Address& from, PacketReader& reader) {
    NetSession& session = game.netSession;
    const std::string version = reader.readString();
    const std::string buildCode = reader.readString();
    // Decided before the remaining fields are read, because another version may lay them out
    // differently.
    if (reader.ok && version != kGameVersion) {
        leaveToTitle(game, otherVersionText(sanitizeName(version)));
        return;
    }
    const std::uint8_t slot = reader.readU8();
    const std::uint8_t inRun = reader.readU8();
    const std::uint8_t mask = reader.readU8();
    NetSlot slots[kHeroSlots];
    // The slot table is changed in a copy, so that a cut packet or a wrong slot number leaves the
    // session's table alone. Starting from the present table keeps the fields that this packet
    // does not carry.
    std::copy(std::begin(session.netSlots), std::end(session.netSlots), slots);
    for (int k = 0; k < kHeroSlots; ++k) {
        slots[k].used = (mask & (1u << k)) != 0;
        // The host writes an entry only for a set bit; reading one for an empty slot would shift
        // all that follows.
        if (!slots[k].used) continue;
        slots[k].name = sanitizeName(reader.readString());
        session.netClasses[k] = std::min<std::uint8_t>(reader.readU8(), 3);
        session.netLooks[k] = decodeLook(reader);
    }
    if (!reader.ok || slot < 1 || slot > 3) return;
    // The host sends the room state more than once, so the sound is tied to the first one taken.
    if (!session.netJoined) {
        game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
        session.netJoined = true;
    }
    slots[0].buildCode = sanitizeName(buildCode);
    slots[0].address = from;
    slots[0].lastHeard = session.netClock;
    // In the client's table his own slot is marked unused, although the host's mask has its bit
    // set.
    slots[slot].used = false;
    std::copy(std::begin(slots), std::end(slots), session.netSlots);
    // During a run the slot given by RunStart stands, because the step packets and the input ring
    // are indexed by it.
    if (game.screen != Screen::InRun) session.localSlot = slot;
    session.netRunActive = inRun != 0;
}

void onChat(Game& game, int sender, PacketReader& reader) {
    const std::string written = sanitizeName(reader.readString());
    const std::string text = sanitizeChatText(reader.readString());
    // A line with nothing left after cleaning is dropped, neither shown nor passed on.
    if (!reader.ok || text.empty()) return;
    const bool host = game.netSession.netMode == NetMode::Host;
    // A player speaks only under the name his slot has: the host takes it from the slot, not from
    // the line, and passes the line on to the other players under it. A client hears every line
    // from the host and keeps the name the host wrote.
    const std::string& name = host ? game.netSession.netSlots[sender].name : written;
    game.addChatLine(kChatTeamLine, name, text);
    // The sender is named as the source so that the line does not come back to him.
    if (host) sendLanChat(game, name, text, sender);
}

// The sender's slot, admitting a new player on the host; -1 when the packet is not taken.
int senderSlot(Game& game, const engine::net::Address& from, NetPacketKind kind, PacketReader reader) {
    NetSession& session = game.netSession;
    if (session.netMode == NetMode::Client) {
        const engine::net::Address& host = session.netSlots[0].address;
        // A client listens to one address only, the host's, so an accepted packet comes from slot
        // 0.
        return from.ip == host.ip && from.port == host.port ? 0 : -1;
    }
    const int known = findNetSlot(game, from);
    // A known address keeps its slot, also during a run and for any kind of packet; the checks
    // below are for newcomers.
    if (known >= 0) return known;
    if (kind != NetPacketKind::Hello) return -1;
    // The reader is a copy of the caller's, so the version read here is still there for onHello to
    // read from the start.
    if (reader.readString() != kGameVersion) {
        sendVersionReject(game, from);
        return -1;
    }
    int slot = -1;
    if (session.relayMode) {
        // Behind the relay the address stands for a player: ip 1 with port 2 is slot 1, and port 4
        // is slot 3. A newcomer gets exactly that slot or none, while on the local network he gets
        // the first free one.
        const int named = static_cast<int>(from.port) - 1;
        if (from.ip == 1 && named >= 1 && named <= 3 && !session.netSlots[named].used) slot = named;
    } else {
        for (int p = 1; p < kHeroSlots && slot < 0; ++p)
            if (!session.netSlots[p].used) slot = p;
    }
    // A room with a run going on answers as a full one does.
    if (slot < 0 || game.screen == Screen::InRun) {
        sendBarePacket(game, from, NetPacketKind::RoomFull);
        return -1;
    }
    // Clears what the slot's last holder left before the new player's address goes in.
    session.netSlots[slot] = NetSlot{};
    session.netSlots[slot].used = true;
    session.netSlots[slot].address = from;
    game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
    return slot;
}

}  // namespace

// Sorts out a packet in steps: the header, the kinds that need no slot, the protocol, the sender,
// and then the handler for its kind.
void handleNetPacket(Game& game, const engine::net::Address& from, const std::uint8_t* bytes, int length) {
    NetSession& session = game.netSession;
    if (session.netMode != NetMode::Host && session.netMode != NetMode::Client) return;
    // The length is tested before the bytes are looked at, so all four header bytes can be read
    // from here on.
    if (bytes == nullptr || length < kHeaderBytes || bytes[0] != 'Q' || bytes[1] != 'M') return;
    PacketReader reader(bytes + kHeaderBytes, length - kHeaderBytes);
    const std::uint8_t protocol = bytes[2];
    const auto kind = static_cast<NetPacketKind>(bytes[3]);
    if (kind == NetPacketKind::Announce) return;  // the room list reads announces

    // Handled ahead of the protocol check, since the host that sends it may well speak another
    // protocol. Only the host of the joined room can send a client away with it.
    if (kind == NetPacketKind::VersionReject) {
        const engine::net::Address& host = session.netSlots[0].address;
        if (session.netMode != NetMode::Client || from.ip != host.ip || from.port != host.port) return;
        const std::string version = sanitizeName(reader.readString());
        leaveToTitle(game, otherVersionText(version));
        return;
    }
    if (protocol != kNetProtocol) {
        // Only a stranger is answered, and only outside a run; a known slot's packet is dropped in
        // silence.
        if (session.netMode == NetMode::Host && game.screen != Screen::InRun && findNetSlot(game, from) < 0)
            sendVersionReject(game, from);
        return;
    }

    const int sender = senderSlot(game, from, kind, reader);
    if (sender < 0) return;
    // Any packet from an accepted sender counts as a sign of life, whatever its kind.
    session.netSlots[sender].lastHeard = session.netClock;
    const bool host = session.netMode == NetMode::Host;

    switch (kind) {
        case NetPacketKind::Hello:
            if (host) onHello(game, sender, reader);
            break;
        case NetPacketKind::RoomFull:
            if (!host) leaveToTitle(game, engine::tr("Ten pokój jest już pełny"));
            break;
        case NetPacketKind::RunStart:
            if (!host) onRunStart(game, reader);
            break;
        case NetPacketKind::RunStartAck: {
            // The run number is compared so that a late answer to an earlier RunStart does not
            // mark the client as started in this run.
            const std::uint32_t runId = reader.readU32();
            if (host && reader.ok && runId == session.netRunId) session.netSlots[sender].startAcked = true;
            break;
        }
        // The raw bytes go along with the reader because the host may pass them on unchanged.
        case NetPacketKind::Step: onStep(game, sender, bytes, length, reader); break;
        case NetPacketKind::Leave: onLeave(game, sender); break;
        case NetPacketKind::RoomState:
            if (!host) onRoomState(game, from, reader);
            break;
        case NetPacketKind::Chat: onChat(game, sender, reader); break;
        default: break;
    }
}

}  // namespace game
