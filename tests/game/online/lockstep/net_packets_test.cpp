// The session's packets byte for byte, and what a received packet may change: the golden form of
// every kind, and a table of hostile packets (cut, oversized, another protocol or version, a
// stranger's, a forged slot, commands outside the step window) that change nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/local_host.h"
#include "engine/net/udp_socket.h"
#include "game/core/game.h"
#include "game/online/lockstep/command_codec.h"
#include "game/online/lockstep/look_pet_codec.h"
#include "game/online/online_helpers.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;
using Bytes = std::vector<std::uint8_t>;

// All test addresses share the loopback IP and differ only in port, so the port alone tells host,
// client and stranger apart.
constexpr engine::net::Address kHostAddress{0x7F000001u, 47820};
constexpr engine::net::Address kClientAddress{0x7F000001u, 50001};
constexpr engine::net::Address kStranger{0x7F000001u, 50077};

// Expected bytes, written field by field.
struct Expect {
    // The u8, u16, u32, str, header and raw calls append here and return the object itself, so a
    // packet can be written as one chain in wire order.
    Bytes b;
    Expect& u8(std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Multi-byte values go low byte first: u32(0x01020304) appends 04 03 02 01. The high part
    // needs no mask in u16, because u8 keeps just the low eight bits.
    Expect& u16(std::uint32_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Expect& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // A string is one length byte followed by its bytes, with no terminator. The length is cast to
    // eight bits, so an expected string must not exceed 255 bytes.
    Expect& str(const std::string& s) {
        u8(static_cast<std::uint32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Four bytes open a packet: two magic letters, the protocol number 15 and the kind. The
    // hostile cases below alter these by index, so the order matters to them too.
    Expect& header(std::uint8_t kind) { return u8('Q').u8('M').u8(15).u8(kind); }
    Expect& raw(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// The braces hold two pointers, which cannot convert to byte values, so this picks the vector's
// range constructor and copies the written bytes.
Bytes bytesOf(const game::PacketWriter& w) { return {w.data(), w.data() + w.size()}; }

// The expected look comes from the game's own codec. The golden tests therefore fix where a look
// sits in a packet, and do not check the bytes inside it; the same holds for petBytes.
Bytes lookBytes(const game::Look& look) {
    game::PacketWriter w;
    game::encodeLook(w, look);
    return bytesOf(w);
}

Bytes petBytes(const game::PetRecord& pet) {
    game::PacketWriter w;
    game::encodePetRecord(w, pet);
    return bytesOf(w);
}

// Gives looks that differ by seed, so a look stored under the wrong slot shows up. Seed 1 gives
// colours 1 2 0 1 2 0, slider -1, part 1 and custom 10; seed 2 gives 2 0 1 2 0 1, -2, 0 and 20.
// Custom is ten times the seed in one byte, so seeds above 25 would wrap.
game::Look sampleLook(int seed) {
    game::Look look;
    for (int i = 0; i < 6; ++i) look.colour[i] = static_cast<std::uint8_t>((seed + i) % 3);
    look.slider[2] = static_cast<std::int8_t>(-seed);
    look.parts[1] = static_cast<std::uint8_t>(seed % 2);
    look.custom[0][0] = static_cast<std::uint8_t>(10 * seed);
    return look;
}

// A host in a running run with the client of slot 1, and that client.
struct Session {
    std::unique_ptr<Game> host = std::make_unique<Game>();
    std::unique_ptr<Game> client = std::make_unique<Game>();

    // Puts both games in the same run, id 700 and seed 4242, without opening a socket; most tests
    // hand packet bytes straight to handleNetPacket with a chosen sender address.
    Session() {
        // The third field is the player's name: it comes back as "Ala" in the RoomState packet and
        // as "Olek" in the Hello.
        host->online.profile = {"1", "token", "Ala"};
        client->online.profile = {"2", "token", "Olek"};
        game::NetSession& h = host->netSession;
        h.netMode = game::NetMode::Host;
        h.localSlot = 0;
        h.netSlots[1].used = true;
        h.netSlots[1].address = kClientAddress;
        h.netSlots[1].name = "Olek";
        h.playerMask = 0b11;
        for (int p = 0; p < 2; ++p) {
            h.netClasses[p] = static_cast<std::uint8_t>(p);
            h.netLooks[p] = sampleLook(p + 1);
            h.netPets[p].hasDog = 1;
            h.netPets[p].name = p == 0 ? "Burek" : "Azor";
        }
        host->beginNetRun(700, 4242);

        game::NetSession& c = client->netSession;
        c.netMode = game::NetMode::Client;
        c.localSlot = 1;
        // This is the address the client knows its host by. The tests use it as the sender of host
        // packets, and kStranger for a sender that is in no slot.
        c.netSlots[0].address = kHostAddress;
        c.playerMask = 0b11;
        // The client copies the host's classes, looks and dogs, so both sides enter the run with
        // the same tables.
        std::copy(std::begin(h.netClasses), std::end(h.netClasses), c.netClasses);
        std::copy(std::begin(h.netLooks), std::end(h.netLooks), c.netLooks);
        std::copy(std::begin(h.netPets), std::end(h.netPets), c.netPets);
        client->beginNetRun(700, 4242);
    }
};

// Everything a packet may change in a session, as bytes (the clocks of the last packet heard
// excepted where the sender is a known peer).
Bytes fingerprint(const Game& g, bool withLastHeard) {
    const game::NetSession& s = g.netSession;
    game::PacketWriter w;  // only as a byte sink; the state is far larger, so it goes out in parts
    Bytes out;
    // Moves what the writer holds into out and rewinds it. It must run before the writer fills up,
    // hence once after the session fields with each slot and once per ring row.
    auto flush = [&] {
        out.insert(out.end(), w.data(), w.data() + w.size());
        w.pos = 0;
    };
    w.writeU8(static_cast<std::uint8_t>(s.netMode));
    w.writeU32(static_cast<std::uint32_t>(s.localSlot));
    w.writeU8(s.playerMask);
    w.writeU32(s.netRunId);
    w.writeU32(s.netSeed);
    w.writeU8(s.netRunActive);
    w.writeU8(s.desyncDetected);
    for (int p = 0; p < 4; ++p) {
        w.writeU8(s.netSlots[p].used);
        w.writeU32(s.netSlots[p].address.ip);
        w.writeU16(s.netSlots[p].address.port);
        w.writeString(s.netSlots[p].name, 255);
        w.writeString(s.netSlots[p].buildCode, 255);
        // The clock goes in as whole milliseconds. Callers leave it out for a known sender, whose
        // packet may refresh it even when its contents are refused.
        if (withLastHeard) w.writeU32(static_cast<std::uint32_t>(s.netSlots[p].lastHeard * 1000.0f));
        w.writeU8(s.netClasses[p]);
        game::encodeLook(w, s.netLooks[p]);
        for (std::uint8_t t : s.netTalents[p]) w.writeU8(t);
        game::encodePetRecord(w, s.netPets[p]);
        w.writeU32(s.inputsUpTo[p]);
        for (int k = 0; k < 4; ++k) w.writeU32(s.peerInputsUpTo[p][k]);
        w.writeU32(s.leftAtStep[p]);
        w.writeU32(s.peerDelay[p]);
        w.writeU32(s.peerMargin[p]);
        w.writeU8(s.peerFps[p]);
        w.writeU8(s.peerFrameTime4[p]);
        w.writeU8(s.peerPing4[p]);
        flush();
    }
    // Covers the whole ring and not just the steps near the current one, so a command written to a
    // wrong row is seen as well. A row is four commands of 6 bytes plus four flags, 28 bytes.
    for (int row = 0; row < game::kLockstepRing; ++row) {
        for (int p = 0; p < 4; ++p) {
            game::encodeCommand(w, s.lockstepInputs[row][p]);
            w.writeU8(s.lockstepReceived[row][p]);
        }
        flush();
    }
    w.writeU32(s.lockstepStep);
    w.writeU8(static_cast<std::uint8_t>(g.screen));
    flush();
    return out;
}

// Builds a Step packet by hand: 14 bytes up to and including the command count, 6 bytes per
// command, then a tail of 45 bytes. The count is one byte, so at most 255 commands fit. Without
// the tail the packet ends right after its commands.
Bytes stepFrom(int slot, std::uint32_t runId, std::uint32_t first, const std::vector<game::InputCommand>& commands,
               bool withTail) {
    Expect e;
    e.header(6).u32(runId).u8(static_cast<std::uint32_t>(slot)).u32(first).u8(static_cast<std::uint32_t>(commands.size()));
    for (const game::InputCommand& c : commands) {
        game::PacketWriter w;
        game::encodeCommand(w, c);
        e.raw(bytesOf(w));
    }
    if (withTail) {
        // Each of the four acknowledgement entries is set to the step after the last command, for
        // example 10 for one command of step 9. The entry of the sender's own slot is what marks a
        // packet as newer.
        for (int k = 0; k < 4; ++k) e.u32(first + static_cast<std::uint32_t>(commands.size()));
        e.u32(0).u32(0);
        // All ones in a left-at entry means that the player is still present.
        for (int k = 0; k < 4; ++k) e.u32(0xFFFFFFFFu);
        // The last five bytes are the wanted delay, margin, frame rate, frame time and ping. Tests
        // patch them by counting back from the end, so their order and number must stay as they
        // are.
        e.u8(9).u8(7).u8(61).u8(3).u8(0);
    }
    return e.b;
}

game::InputCommand moving(float x) {
    game::InputCommand c;
    c.moveX = x;
    return c;
}

class NetPackets : public ::testing::Test {
protected:
    testsupport::ProgressSaveSwitch saving{false};
};

TEST_F(NetPackets, EveryKindHasItsGoldenBytes) {
    Session s;
    Game& host = *s.host;
    game::NetSession& h = host.netSession;

    {  // Step: the unconfirmed commands of the own slot, acknowledgements, hash, departures, statistics.
        Game& c = *s.client;
        game::NetSession& n = c.netSession;
        // The id has four different bytes, so a wrong byte order cannot pass unseen.
        n.netRunId = 0x01020304;
        // With the next own step at 10 and the host holding everything before 8, the packet must
        // carry steps 8 and 9, that is two commands starting at 8.
        n.nextOwnStep = 10;
        n.peerInputsUpTo[0][1] = 8;  // the host holds steps up to 7 of slot 1
        n.lockstepInputs[8][1] = moving(1.0f);
        n.lockstepInputs[9][1] = moving(-1.0f);
        n.inputsUpTo[0] = 9;
        n.inputsUpTo[2] = n.inputsUpTo[3] = 7;
        n.lastHashStep = 30;
        n.lastHash = 0xDEADBEEF;
        n.leftAtStep[3] = 5;
        n.wantedDelay = 5;
        n.recentMinMargin = 3;
        n.ownFps = 60;
        n.ownFrameTime4 = 4;
        game::PacketWriter w;
        game::buildStepPacket(c, w);
        Expect e;
        e.header(6).u32(0x01020304).u8(1).u32(8).u8(2);
        // A full move of 1 travels as 127 and -1 as 0x81, which is -127 in a signed byte. The
        // closing 255 is the extra field of a command that carries no choice.
        e.u8(127).u8(0).u16(0).u8(0).u8(255);
        e.u8(0x81).u8(0).u16(0).u8(0).u8(255);
        // Entry 1 is 10 although inputsUpTo[1] is not set here: for its own slot the sender
        // reports its next step to sample. The other entries are what it holds from the others.
        e.u32(9).u32(10).u32(7).u32(7).u32(30).u32(0xDEADBEEF);
        e.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu).u32(0xFFFFFFFFu).u32(5);
        e.u8(5).u8(3).u8(60).u8(4).u8(0);
        EXPECT_EQ(bytesOf(w), e.b);
        EXPECT_EQ(w.size(), 59 + 12);

        // Nothing unconfirmed: a packet of no commands still carries the rest (59 bytes).
        n.peerInputsUpTo[0][1] = 10;
        game::PacketWriter empty;
        game::buildStepPacket(c, empty);
        EXPECT_EQ(empty.size(), 59);
        // Through the relay every command goes once, and the ping rides in 4 ms units (1023 ms: 255).
        n.peerInputsUpTo[0][1] = 2;
        // Eight commands, steps 2 to 9, are unconfirmed here, but those before lastSentStepEnd
        // have already gone out once. Only step 9 is left, hence 6 bytes over the empty packet.
        n.relayMode = true;
        n.lastSentStepEnd = 9;
        c.online.pingMs = 1023.0f;
        game::PacketWriter relay;
        game::buildStepPacket(c, relay);
        EXPECT_EQ(relay.size(), 59 + 6);
        EXPECT_EQ(relay.data()[58 + 6], 255);
    }

    {  // RunStart to slot 1.
        game::PacketWriter w;
        game::buildRunStart(host, w, 1);
        Expect e;
        // After run id and seed come the player mask, the receiver's slot and the four classes.
        // The 1 in second place is the slot passed to buildRunStart, so each client gets its own
        // packet.
        e.header(4).u32(700).u32(4242).u8(0b11).u8(1).u8(0).u8(1).u8(0).u8(0);
        for (const game::Look& look : h.netLooks) e.raw(lookBytes(look));
        // Six talents for each of four slots, all zero because Session sets none.
        for (int k = 0; k < 24; ++k) e.u8(0);
        for (const game::PetRecord& pet : h.netPets) e.raw(petBytes(pet));
        EXPECT_EQ(bytesOf(w), e.b);
        // 174 bytes come before the dogs. Each dog record then takes 36 bytes plus the letters of
        // its name, 5 for "Burek" and 4 for "Azor"; the two unused slots have empty names.
        EXPECT_EQ(w.size(), 174 + 36 + 5 + 36 + 4 + 36 + 36);
    }

    {  // RoomState to slot 1: the host's own slot and the used ones.
        host.screen = game::Screen::Lobby;
        game::PacketWriter w;
        game::buildRoomState(host, w, 1);
        Expect e;
        // The version and build strings are literals in these expectations, so the tests need
        // updating together with the game's own values.
        e.header(8).str("0.112.3").str("f314f1a").u8(1).u8(0).u8(0b11);
        e.str("Ala").u8(0).raw(lookBytes(h.netLooks[0]));
        e.str("Olek").u8(1).raw(lookBytes(h.netLooks[1]));
        EXPECT_EQ(bytesOf(w), e.b);
        host.screen = game::Screen::InRun;
    }

    {  // Hello of the client: its menu class, that class's look, its talents and its dog.
        Game& c = *s.client;
        c.menus.menuHeroClass[0] = 2;
        // A talent travels as one byte: 0x106 is expected as 6 below, its low eight bits.
        c.progress.talents = {1, 2, 3, 4, 5, 0x106};
        game::PacketWriter w;
        game::buildHello(c, w);
        Expect e;
        e.header(2).str("0.112.3").str("f314f1a").str("Olek").u8(2).raw(lookBytes(c.heroLook(2)));
        e.u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).raw(petBytes(c.buildPetRecord()));
        EXPECT_EQ(bytesOf(w), e.b);
    }

    {  // Announce, the acknowledgement, chat, the version refusal and the bare kinds.
        game::PacketWriter announce;
        game::buildAnnounce(host, announce, 47822);
        EXPECT_EQ(bytesOf(announce), Expect{}
                                         .header(1)
                                         .u16(47822)
                                         .u8(1)
                                         .u8(0)
                                         .str(engine::net::defaultPlayerName().substr(0, 40))
                                         .str("0.112.3")
                                         .b);
        game::PacketWriter ack;
        game::buildRunStartAck(ack, 0xA1B2C3D4);
        EXPECT_EQ(bytesOf(ack), Expect{}.header(5).u32(0xA1B2C3D4).b);
        game::PacketWriter chat;
        // The 200 letters must arrive as 160, the longest chat text the packet takes.
        game::buildChat(chat, "Ola", std::string(200, 'x'));
        EXPECT_EQ(bytesOf(chat), Expect{}.header(9).str("Ola").str(std::string(160, 'x')).b);
        game::PacketWriter reject;
        game::buildVersionReject(reject);
        EXPECT_EQ(bytesOf(reject), Expect{}.header(200).str("0.112.3").b);
        // Four header bytes, one length byte and seven characters.
        EXPECT_EQ(reject.size(), 12);
        game::PacketWriter leave;
        game::writePacketHeader(leave, game::NetPacketKind::Leave);
        EXPECT_EQ(bytesOf(leave), Expect{}.header(7).b);
        game::PacketWriter full;
        game::writePacketHeader(full, game::NetPacketKind::RoomFull);
        EXPECT_EQ(bytesOf(full), Expect{}.header(3).b);
    }
}

// The client has not stepped yet, so its window starts at step 0 and runs to 247. The test fills
// it to the last step, tries one beyond, then checks whose word on departures counts.
TEST_F(NetPackets, ReceivedStepsFillTheRingWithinTheWindow) {
    Session s;
    game::NetSession& c = s.client->netSession;
    // A command for lockstepStep + 247 is stored, one for + 248 is not.
    std::vector<game::InputCommand> far(248 - 4, moving(0.5f));
    // The 244 commands cover steps 4 to 247; steps 0 to 3 lie within the starting delay and need
    // no packet. After this the host's next missing step is 248.
    const Bytes packet = stepFrom(0, 700, 4, far, true);
    game::handleNetPacket(*s.client, kHostAddress, packet.data(), static_cast<int>(packet.size()));
    EXPECT_EQ(c.inputsUpTo[0], 248u);
    EXPECT_TRUE(c.lockstepReceived[247][0]);
    const Bytes beyond = stepFrom(0, 700, 248, {moving(0.5f)}, true);
    game::handleNetPacket(*s.client, kHostAddress, beyond.data(), static_cast<int>(beyond.size()));
    EXPECT_EQ(c.inputsUpTo[0], 248u);
    EXPECT_FALSE(c.lockstepReceived[248 % 256][0]);
    EXPECT_EQ(c.peerDelay[0], 9u);
    EXPECT_EQ(c.peerMargin[0], 7u);
    EXPECT_EQ(c.peerFps[0], 61);

    // A forwarded packet of another client arrives from the host and is stored under its slot;
    // a left-at value in it is not taken: departures come from the host's own packets.
    c.playerMask = 0b111;
    Bytes forwarded = stepFrom(2, 700, 4, {moving(-0.5f)}, true);
    // Counting from the end, 5 statistics bytes and 16 left-at bytes are skipped back, and 12 more
    // forward reaches the entry of slot 3.
    forwarded[forwarded.size() - 5 - 16 + 12] = 9;  // slot 3 left at step 9, says slot 2
    game::handleNetPacket(*s.client, kHostAddress, forwarded.data(), static_cast<int>(forwarded.size()));
    EXPECT_TRUE(c.lockstepReceived[4][2]);
    EXPECT_EQ(c.leftAtStep[3], game::kStillPresent);
    // A packet with no commands is enough to report a departure. All four bytes of the entry are
    // written, low byte first, so it reads as step 9.
    Bytes own = stepFrom(0, 700, 248, {}, true);
    own[own.size() - 5 - 16 + 12] = 9;
    own[own.size() - 5 - 16 + 13] = own[own.size() - 5 - 16 + 14] = own[own.size() - 5 - 16 + 15] = 0;
    game::handleNetPacket(*s.client, kHostAddress, own.data(), static_cast<int>(own.size()));
    EXPECT_EQ(c.leftAtStep[3], 9u);
}

// The wanted delay is taken only from a packet newer than every one before it: the sender's next
// step to sample (its own acknowledgement entry) only grows, so a packet that does not raise it is
// late or a repeat. Its commands, acknowledgements and margin are still taken.
TEST_F(NetPackets, TheWantedDelayIsTakenOnlyFromANewerPacket) {
    // The host's packet whose commands end before step end, with its wanted delay.
    auto hostPacket = [](std::uint32_t end, std::uint8_t delay, std::uint8_t margin) {
        // One command for step end - 1 makes the acknowledgement entries equal to end, which is
        // the value the receiver compares for age.
        Bytes packet = stepFrom(0, 700, end - 1, {moving(0.5f)}, true);
        packet[packet.size() - 5] = delay;
        packet[packet.size() - 4] = margin;
        return packet;
    };
    struct Arrival {
        std::uint32_t end;
        std::uint8_t delay;
    };
    // Arrivals are delivered in the listed order; delay is the wish that must stand at the end. In
    // the late case the ends are 10, 12, 11: the wish 8 of end 12 stays, since 11 does not raise
    // it.
    struct Case {
        const char* name;
        std::vector<Arrival> arrivals;
        std::uint32_t delay;
    };
    const Case cases[] = {
        {"in order", {{10, 6}, {11, 7}, {12, 8}}, 8},
        {"a late packet", {{10, 6}, {12, 8}, {11, 7}}, 8},
        {"a repeat of the newest step with another wish", {{12, 8}, {12, 5}}, 8},
        {"a stale packet from before the run's first commands", {{12, 8}, {4, 3}}, 8},
        {"a wish of 0 keeps the last one", {{10, 6}, {11, 0}}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        game::NetSession& n = s.client->netSession;
        // The margin rises by one with each arrival, so a margin skipped along with a stale delay
        // would be noticed.
        std::uint8_t margin = 1;
        for (const Arrival& a : c.arrivals) {
            const Bytes packet = hostPacket(a.end, a.delay, margin);
            game::handleNetPacket(*s.client, kHostAddress, packet.data(), static_cast<int>(packet.size()));
            EXPECT_EQ(n.peerMargin[0], margin) << "the margin comes with every packet";
            margin += 1;
        }
        EXPECT_EQ(n.peerDelay[0], c.delay);
    }
}

TEST_F(NetPackets, HostilePacketsChangeNothing) {
    struct Case {
        const char* name;
        bool toHost;
        engine::net::Address from;
        Bytes bytes;
    };
    Bytes wrongProtocol = stepFrom(1, 700, 4, {moving(1.0f)}, true);
    wrongProtocol[2] = 14;
    Bytes wrongMagic = stepFrom(1, 700, 4, {moving(1.0f)}, true);
    wrongMagic[0] = 'X';
    // The version differs from the right one only by a trailing space, so a comparison that trims
    // or stops early would let it through.
    Bytes wrongVersion = Expect{}.header(2).str("0.112.3 ").str("f314f1a").str("Obcy").b;
    Bytes cutStep = stepFrom(1, 700, 4, {moving(1.0f)}, true);
    // Twelve bytes end inside the number of the first step, before the command count.
    cutStep.resize(12);
    // A run start cut inside the dogs: the running run's looks and dogs stay as they are.
    Session source;
    // The look and dog name differ from those of the running session. If the reader stored fields
    // as it went and met the cut only later, the fingerprint would change.
    source.host->netSession.netLooks[1] = sampleLook(7);
    source.host->netSession.netPets[1].name = "Obcy";
    game::PacketWriter runStart;
    game::buildRunStart(*source.host, runStart, 1);
    Bytes cutRunStart = bytesOf(runStart);
    // The last dog record is 36 bytes long, so dropping 20 leaves the looks and the first three
    // dogs whole and cuts the fourth.
    cutRunStart.resize(cutRunStart.size() - 20);
    Bytes repeatedCutRunStart = cutRunStart;
    cutRunStart[4] = 701 & 0xFF;  // a new run
    cutRunStart[5] = 701 >> 8;
    repeatedCutRunStart[4] = 700 & 0xFF;  // the running run's own id, cut: no acknowledgement either
    repeatedCutRunStart[5] = 700 >> 8;
    const Bytes oversized(2000, 'Q');
    // Twelve steps from 0xFFFFFFFC wrap around 32 bits and end at 8. An end computed by plain
    // addition would look as if it lay inside the window.
    Bytes overflow = stepFrom(1, 700, 0xFFFFFFFCu, std::vector<game::InputCommand>(12, moving(1.0f)), false);

    // The step cases start from slot 1's own address, slot 1, run 700 and step 4, and most spoil a
    // single thing, so each names the check that must refuse it.
    const std::vector<Case> cases = {
        {"too short", true, kClientAddress, {'Q', 'M', 15}},
        {"another magic", true, kClientAddress, wrongMagic},
        {"another protocol", true, kClientAddress, wrongProtocol},
        {"another version in a hello (host in play)", true, kStranger, wrongVersion},
        {"a stranger's step", true, kStranger, stepFrom(1, 700, 4, {moving(1.0f)}, true)},
        {"a forged slot", true, kClientAddress, stepFrom(2, 700, 4, {moving(1.0f)}, true)},
        {"the host's own slot", true, kClientAddress, stepFrom(0, 700, 4, {moving(1.0f)}, true)},
        {"another run", true, kClientAddress, stepFrom(1, 699, 4, {moving(1.0f)}, true)},
        {"cut step", true, kClientAddress, cutStep},
        {"step window overflow", true, kClientAddress, overflow},
        {"oversized garbage", true, kClientAddress, oversized},
        {"an announce", true, kClientAddress, Expect{}.header(1).u16(47820).u8(0).u8(0).str("x").str("0.112.3").b},
        {"a stranger's leave to a client", false, kStranger, Expect{}.header(7).b},
        {"a stranger's room full to a client", false, kStranger, Expect{}.header(3).b},
        {"a stranger's version refusal to a client", false, kStranger, Expect{}.header(200).str("9.9.9").b},
        {"a stranger's run start to a client", false, kStranger, bytesOf(runStart)},
        {"a cut run start", false, kHostAddress, cutRunStart},
        {"a cut repeat of the running run's start", false, kHostAddress, repeatedCutRunStart},
        {"a client's own slot from the host", false, kHostAddress, stepFrom(1, 700, 4, {moving(1.0f)}, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session for each case keeps one packet's effects from hiding or causing
        // another's failure.
        Session s;
        Game& target = c.toHost ? *s.host : *s.client;
        const bool known = (c.toHost && c.from.port == kClientAddress.port) || (!c.toHost && c.from.port == kHostAddress.port);
        const Bytes before = fingerprint(target, !known);
        game::handleNetPacket(target, c.from, c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(fingerprint(target, !known), before);
    }
}

TEST_F(NetPackets, ReceivedNamesAndChatAreCleanedBeforeTheyAreKept) {
    Session s;
    Game& host = *s.host;
    host.screen = game::Screen::Lobby;
    const std::string dirty = "Zl\x01y\n=Gracz\x1b[31m";
    Expect hello;
    // The literal is split after \x07 because a hex escape takes every hex digit that follows and
    // would swallow the 14.
    hello.header(2).str("0.112.3").str("f3\x07" "14").str(dirty).u8(1).raw(lookBytes(sampleLook(1)));
    for (int k = 0; k < 6; ++k) hello.u8(1);
    game::PetRecord pet;
    hello.raw(petBytes(pet));
    game::handleNetPacket(host, kStranger, hello.b.data(), static_cast<int>(hello.b.size()));
    const int slot = game::findNetSlot(host, kStranger);
    // Slots 0 and 1 are taken, so a hello accepted in the lobby seats the newcomer in slot 2.
    ASSERT_EQ(slot, 2);
    // Names lose control characters and the equals sign altogether. Of the escape sequence only
    // the escape byte goes; the printable "[31m" stays.
    EXPECT_EQ(host.netSession.netSlots[slot].name, "ZlyGracz[31m");
    EXPECT_EQ(host.netSession.netSlots[slot].buildCode, "f314");

    // Chat differs from names: the tab and the control byte each become a space, the ends are
    // trimmed and the two-byte UTF-8 letter is kept whole. Text of nothing but blanks comes out
    // empty.
    EXPECT_EQ(game::sanitizeChatText("  a\tb\x01\xc5\x82  "), "a b \xc5\x82");
    EXPECT_EQ(game::sanitizeChatText(" \n\r "), "");
}

TEST_F(NetPackets, TheSocketIsDrainedPastEmptyAndOversizedDatagrams) {
    Session s;
    Game& host = *s.host;
    // Port 0 lets the system pick a free port, and boundPort then tells which one it was.
    ASSERT_TRUE(host.netSession.roomSocket.open(0, false, false));
    engine::net::UdpSocket peer;
    ASSERT_TRUE(peer.open(0, false, false));
    game::NetSession& h = host.netSession;
    // The host knows slot 1 by sender address, so the slot must hold the peer socket's real port
    // before its step is read.
    h.netSlots[1].address = {0x7F000001u, peer.boundPort};
    const engine::net::Address to{0x7F000001u, h.roomSocket.boundPort};
    engine::net::UdpSocket stranger;
    ASSERT_TRUE(stranger.open(0, false, false));
    // A datagram of no bytes is valid in UDP and reads as length 0, which must not be taken for an
    // empty queue.
    ASSERT_TRUE(stranger.sendTo(to, "", 0));
    const std::string big(1600, 'x');
    ASSERT_TRUE(stranger.sendTo(to, big.data(), static_cast<int>(big.size())));
    const Bytes step = stepFrom(1, 700, 4, {moving(1.0f)}, true);
    ASSERT_TRUE(peer.sendTo(to, reinterpret_cast<const char*>(step.data()), static_cast<int>(step.size())));
    // One call has to get through all three datagrams; the step was sent last, so stopping at
    // either of the first two would leave it unread.
    game::receiveNetPackets(host);
    EXPECT_TRUE(h.lockstepReceived[4][1]) << "the step behind the empty and the oversized datagram was read";
}

}  // namespace
