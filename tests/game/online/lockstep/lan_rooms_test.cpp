// The LAN room list: which announces make a room, how a room heard over loopback and over the
// network stays one room, when a silent room leaves the list, and two hosts on one computer both
// heard by a listener on loopback and joined from the list at their own ports. Every socket stays
// on loopback: the hosts announce to 127.0.0.1 at a port of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL_timer.h>

#include "engine/net/udp_socket.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/online/online_helpers.h"
#include "support/progress_save_switch.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::net::Address;
using game::LanRoomEntry;

constexpr std::uint32_t kLan = 0xC0A8010Fu;  // 192.168.1.15

// Builds an announce byte by byte instead of calling the game's own writer, so the tests pin the
// wire layout itself: 'Q', 'M', protocol, kind, port, the in-run and full flags, then the name and
// the version, both led by a length byte.
struct Announce {
    Bytes b;
    explicit Announce(std::uint8_t protocol, std::uint8_t kind = 1) { b = {'Q', 'M', protocol, kind}; }
    // Keeps the low byte and drops the rest; u16 leans on this for its high half.
    Announce& u8(std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Low byte first: 47820 is 0xBACC and goes out as 0xCC, 0xBA, the same pair the hand-written
    // "a cut name" case carries.
    Announce& u16(std::uint32_t v) { return u8(v & 0xFF).u8(v >> 8); }
    // The length takes one byte, so a text has to stay within 255 characters for the length to
    // match what follows it.
    Announce& str(const std::string& s) {
        u8(static_cast<std::uint32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

Bytes announce(std::uint8_t protocol, std::uint16_t port, bool inRun, bool full, const std::string& name,
               const char* version) {
    Announce a(protocol);
    a.u16(port).u8(inRun ? 1 : 0).u8(full ? 1 : 0).str(name);
    // A null version leaves out the length byte too, which is the shape of an announce from before
    // versions were sent. An empty string would still write a zero length.
    if (version != nullptr) a.str(version);
    return a.b;
}

// Makes an entry as if it had already been read from an announce, so the list tests can feed
// noteLanRoom without any bytes. The fields not set here keep their defaults.
LanRoomEntry heard(std::uint32_t ip, std::uint16_t port, const char* name) {
    LanRoomEntry room;
    room.address = {ip, port};
    room.hostName = name;
    room.version = "0.112.3";
    return room;
}

TEST(LanRooms, OnlyWholeAnnouncesOfRoomsWithSpaceMakeARoom) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool room;
        const char* version;
    };
    Bytes cut = announce(15, 47820, false, false, "pc-ali", "0.112.3");
    // The length byte still promises 7 characters while 6 are left, so the reader has to check the
    // length against the end of the datagram.
    cut.pop_back();
    Bytes otherKind = announce(15, 47820, false, false, "pc-ali", "0.112.3");
    // Index 3 is the kind byte, right after the magic and the protocol.
    otherKind[3] = 2;
    Bytes otherMagic = announce(15, 47820, false, false, "pc-ali", "0.112.3");
    otherMagic[0] = 'X';
    // The rows take the game itself to speak protocol 15 at version 0.112.3. A room with another
    // protocol but the same version text gets a "?" added, since the two texts would otherwise
    // look equal and the room would pass for joinable. Another version or protocol still makes a
    // room; a full room makes none.
    const Case cases[] = {
        {"this version", announce(15, 47822, true, false, "pc-ali", "0.112.3"), true, "0.112.3"},
        {"another protocol, the same version text", announce(14, 47820, false, false, "pc-ali", "0.112.3"), true,
         "0.112.3?"},
        {"an old protocol without a version", announce(2, 47820, false, false, "pc-ali", nullptr), true, ""},
        {"another version", announce(15, 47820, false, false, "pc-ali", "0.113.0"), true, "0.113.0"},
        {"a full room", announce(15, 47820, false, true, "pc-ali", "0.112.3"), false, ""},
        {"a cut version", cut, false, ""},
        {"a cut name", Bytes{'Q', 'M', 15, 1, 0xCC, 0xBA, 0, 0, 9, 'p'}, false, ""},
        {"only the header", Bytes{'Q', 'M', 15, 1}, false, ""},
        {"another kind", otherKind, false, ""},
        {"another magic", otherMagic, false, ""},
    };
    for (const Case& c : cases) {
        LanRoomEntry room;
        // A marker value: a refused announce must leave the caller's name as it was, even when the
        // refusal comes after part of the datagram was read.
        room.hostName = "untouched";
        const bool made = game::readAnnounce(c.bytes.data(), static_cast<int>(c.bytes.size()), kLan, room);
        EXPECT_EQ(made, c.room) << c.what;
        if (!made) {
            EXPECT_EQ(room.hostName, "untouched") << c.what;
            continue;
        }
        EXPECT_EQ(room.hostName, "pc-ali") << c.what;
        EXPECT_EQ(room.version, c.version) << c.what;
        EXPECT_EQ(room.address.ip, kLan) << c.what;
    }
    // The table checks neither port nor run flag, so they are read here. 47822 is 0xBACE; with its
    // bytes swapped it would come out as 52922.
    LanRoomEntry inRun;
    const Bytes playing = announce(15, 47822, true, false, "pc-ali", "0.112.3");
    ASSERT_TRUE(game::readAnnounce(playing.data(), static_cast<int>(playing.size()), kLan, inRun));
    EXPECT_EQ(inRun.address.port, 47822);
    EXPECT_TRUE(inRun.inRun);

    // A stranger's name is cleaned like every peer name before the list keeps it.
    LanRoomEntry hostile;
    // The escape byte, the "=" and the bell are dropped from the name while the printable "[31m"
    // stays. The version text goes through cleaning as well and loses its line break.
    const Bytes named = announce(15, 47820, false, false, "Zly\x1b[31m=Host\x07", "0.112.3\n");
    ASSERT_TRUE(game::readAnnounce(named.data(), static_cast<int>(named.size()), kLan, hostile));
    EXPECT_EQ(hostile.hostName, "Zly[31mHost");
    EXPECT_EQ(hostile.version, "0.112.3");
}

TEST(LanRooms, ARoomHeardOverLoopbackAndTheNetworkIsOneRoomAtItsNetworkAddress) {
    std::vector<LanRoomEntry> rooms;
    // With nothing else heard, a loopback copy is enough to list the room, at the loopback address
    // for now.
    game::noteLanRoom(rooms, heard(game::kLoopbackIp, 47820, "pc-ali"), 1.0f);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].address.ip, game::kLoopbackIp);

    struct Step {
        LanRoomEntry room;
        float at;
        std::uint32_t listedIp;
    };
    const Step steps[] = {
        {heard(kLan, 47820, "pc-ali"), 1.2f, kLan},               // the broadcast copy arrives: its address wins
        {heard(game::kLoopbackIp, 47820, "pc-ali"), 2.0f, kLan},  // a later loopback copy keeps it
        {heard(kLan, 47820, "pc-ali"), 3.0f, kLan},
    };
    for (const Step& s : steps) {
        game::noteLanRoom(rooms, s.room, s.at);
        ASSERT_EQ(rooms.size(), 1u) << s.at;
        EXPECT_EQ(rooms[0].address.ip, s.listedIp) << s.at;
        // The time moves on with the loopback copy too, although its address is not taken;
        // otherwise a room heard lately over loopback alone would age out.
        EXPECT_EQ(rooms[0].lastSeen, s.at);
    }

    // The second host on the same computer has its own port: a room of its own, with the same
    // address text.
    game::noteLanRoom(rooms, heard(game::kLoopbackIp, 47822, "pc-ali"), 3.1f);
    // Name and loopback address match the room already listed, so the port alone tells the two
    // apart.
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[1].address.port, 47822);
    // A refresh updates what the room says of itself.
    LanRoomEntry playing = heard(kLan, 47820, "pc-ali");
    playing.inRun = true;
    playing.version = "0.113.0";
    game::noteLanRoom(rooms, playing, 3.5f);
    // The refresh lands in the first entry, not in a new one at the end, so a room keeps its place
    // in the list.
    EXPECT_TRUE(rooms[0].inRun);
    EXPECT_EQ(rooms[0].version, "0.113.0");
}

TEST(LanRooms, ASilentRoomLeavesAfterThreeAndAHalfSecondsAndTheOrderStays) {
    std::vector<LanRoomEntry> rooms;
    game::noteLanRoom(rooms, heard(kLan, 47820, "a"), 0.0f);
    // Same port, different address and name: these stay separate rooms.
    game::noteLanRoom(rooms, heard(kLan + 1, 47820, "b"), 0.0f);
    game::noteLanRoom(rooms, heard(kLan + 2, 47820, "c"), 0.0f);
    // "a" and "c" keep announcing every second; "b" goes silent.
    for (int second = 1; second <= 10; ++second) {
        game::noteLanRoom(rooms, heard(kLan, 47820, "a"), static_cast<float>(second));
        game::noteLanRoom(rooms, heard(kLan + 2, 47820, "c"), static_cast<float>(second));
        // Expiry runs half a second after the announces, so "a" and "c" are 0.5 s old at each
        // check. "b" was last heard at 0: at second 3 it is exactly 3.5 s silent and stays, at
        // second 4 it is 4.5 s silent and goes.
        game::expireLanRooms(rooms, static_cast<float>(second) + 0.5f);
        if (second <= 3) {
            ASSERT_EQ(rooms.size(), 3u) << second;  // 3.5 s of silence is not yet too long
        }
    }
    ASSERT_EQ(rooms.size(), 2u);
    // Removing the middle room closes the gap without reordering the others, so the rows on screen
    // do not jump around.
    EXPECT_EQ(rooms[0].hostName, "a");
    EXPECT_EQ(rooms[1].hostName, "c");

    // The limit itself, on a list of one: exactly 3.5 s keeps the room, 3.6 s drops it and leaves
    // the list empty.
    std::vector<LanRoomEntry> one;
    game::noteLanRoom(one, heard(kLan, 47820, "a"), 0.0f);
    game::expireLanRooms(one, 3.5f);
    EXPECT_EQ(one.size(), 1u);
    game::expireLanRooms(one, 3.6f);
    EXPECT_TRUE(one.empty());
}

TEST(LanRooms, ATypedAddressJoinsTheFirstRoomPortUnlessItNamesOne) {
    struct Case {
        const char* text;
        bool accepted;
        std::uint16_t port;
    };
    // Without a port the first room port, 47820, is filled in. An octet above 255, a missing
    // octet, an empty text, port 0 and a host name are refused. The port 0 in the refused rows is
    // a filler that is not compared.
    const Case cases[] = {
        {"192.168.1.15", true, 47820}, {"192.168.1.15:47824", true, 47824},
        {"192.168.1.300", false, 0},   {"300.1.1.1", false, 0},
        {"192.168.1", false, 0},       {"", false, 0},
        {"192.168.1.15:0", false, 0},  {"komputer-ali", false, 0},
    };
    for (const Case& c : cases) {
        Address typed;
        EXPECT_EQ(game::lanTypedAddress(c.text, typed), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(typed.ip, kLan) << c.text;
            EXPECT_EQ(typed.port, c.port) << c.text;
        }
    }
}

TEST(LanRooms, TheRoomButtonSaysWhyARoomCannotBeJoined) {
    // The language is shared by the whole process, so it is put back at the end. The loop uses
    // EXPECT rather than ASSERT, so a failed row cannot return early and leave later tests in
    // Polish.
    const int before = engine::currentLanguage();
    engine::setLanguage(engine::kLanguagePolish);
    struct Case {
        bool inRun;
        const char* version;
        bool joinable;
        const char* suffix;
    };
    // When a room is both in a run and of another version, the version is the reason shown. An
    // empty version reads as "starsza", and the "?" mark makes the version differ from the game's
    // own, so that room cannot be joined.
    const Case cases[] = {
        {false, "0.112.3", true, ")"},
        {true, "0.112.3", false, ")  - trwa gra"},
        {true, "0.111.0", false, ")  - inna wersja (0.111.0)"},
        {false, "", false, ")  - inna wersja (starsza)"},
        {false, "0.112.3?", false, ")  - inna wersja (0.112.3?)"},
    };
    for (const Case& c : cases) {
        // The port differs from the first room port on purpose: the label shows the address
        // without it.
        LanRoomEntry room = heard(kLan, 47822, "pc-ali");
        room.inRun = c.inRun;
        room.version = c.version;
        EXPECT_EQ(game::lanRoomJoinable(room), c.joinable) << c.version << c.inRun;
        EXPECT_EQ(game::lanRoomLabel(room), std::string("Dołącz: pc-ali  (192.168.1.15") + c.suffix);
    }
    engine::setLanguage(static_cast<std::uint8_t>(before));
}

// Two hosts and a listener in one process, on loopback at a discovery port of the test's own.
// Stray datagrams on the discovery port, empty or too big for its buffer, lose no announce queued
// behind them: at most they leave it for a later frame.
TEST(LanRooms, StrayDatagramsOnTheDiscoveryPortLoseNoAnnounce) {
    // Declared before the game, so it is in place when the game is built and outlives it.
    testsupport::ProgressSaveSwitch saves{false};
    auto listener = std::make_unique<game::Game>();
    engine::net::UdpSocket probe;
    // Port 0 lets the system pick a free port. It is noted and the probe closed before discovery
    // opens on the same number.
    ASSERT_TRUE(probe.open(0, false, false));
    const Address discovery{game::kLoopbackIp, probe.boundPort};
    probe.close();
    // Set before discovery opens, because the listening port is taken from this address.
    listener->netSession.lan.announceAddress = discovery;
    ASSERT_TRUE(game::openLanDiscovery(*listener));

    engine::net::UdpSocket stranger;
    ASSERT_TRUE(stranger.open(0, false, false));
    // A failed ASSERT here returns from the lambda, not from the test; the failure is still
    // recorded.
    auto send = [&](const Bytes& bytes) {
        ASSERT_TRUE(
            stranger.sendTo(discovery, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
    };
    // An empty datagram is legal in UDP and arrives with length 0, which must not be taken for an
    // empty queue.
    send({});
    // One byte more than the receive buffer holds, the smallest size that does not fit.
    send(Bytes(game::kDiscoveryDatagramBytes + 1, 'Q'));
    send(announce(15, 47820, false, false, "pc-ali", "0.112.3"));
    send({});
    send(announce(15, 47822, false, false, "pc-oli", "0.112.3"));
    // Four frames are just enough if each stray ends the reading for its frame: the empty one, the
    // oversized one, then "pc-ali" with the second empty one, then "pc-oli".
    for (int frame = 0; frame < 4; ++frame) listener->updateNet(1.0f / 60.0f);
    const std::vector<LanRoomEntry>& rooms = listener->netSession.lan.rooms;
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].hostName, "pc-ali");
    EXPECT_EQ(rooms[1].hostName, "pc-oli");
}

class TwoHostsOnOneComputer : public ::testing::Test {
protected:
    testsupport::ProgressSaveSwitch saves{false};
    std::unique_ptr<game::Game> first = std::make_unique<game::Game>();
    std::unique_ptr<game::Game> second = std::make_unique<game::Game>();
    std::unique_ptr<game::Game> listener = std::make_unique<game::Game>();
    std::uint16_t discoveryPort = 0;

    // The three games share one discovery port and stay on loopback. A fatal failure here keeps
    // the test body from running with port 0.
    void SetUp() override {
        engine::net::UdpSocket probe;
        ASSERT_TRUE(probe.open(0, false, false));
        discoveryPort = probe.boundPort;
        probe.close();
        for (game::Game* g : {first.get(), second.get(), listener.get()}) {
            g->netSession.lan.announceAddress = {game::kLoopbackIp, discoveryPort};
            g->netSession.lan.localAddressProbe = game::kLoopbackIp;
        }
    }

    void frames(int count) {
        // The hosts step before the listener, so an announce sent in a frame can be read by the
        // listener in that same frame.
        for (int i = 0; i < count; ++i)
            for (game::Game* g : {first.get(), second.get(), listener.get()}) g->updateNet(1.0f / 60.0f);
    }
};

TEST_F(TwoHostsOnOneComputer, BothRoomsAreListedAndJoinedAtTheirOwnPorts) {
    ASSERT_TRUE(game::openLanDiscovery(*listener));
    EXPECT_EQ(game::lanLocalAddress(*listener), "127.0.0.1");
    // Opened while the listener holds the same port, so the discovery port has to be shareable. It
    // also gives hosting something to close: a datagram to one address reaches just one of the
    // sockets sharing a port, and a host's leftover socket could take announces from the listener.
    ASSERT_TRUE(game::openLanDiscovery(*first));
    // Taken ports are a state of the computer, not a fault in the code, so the test is skipped
    // rather than failed.
    if (!game::hostLanRoomOnFreePort(*first)) GTEST_SKIP() << "every room port is taken on this computer";
    if (!game::hostLanRoomOnFreePort(*second)) GTEST_SKIP() << "every room port but one is taken on this computer";
    EXPECT_FALSE(engine::net::isValidSocket(first->netSession.lan.socket.sock))
        << "hosting closed the discovery socket";
    const std::uint16_t firstPort = first->netSession.roomSocket.boundPort;
    const std::uint16_t secondPort = second->netSession.roomSocket.boundPort;
    EXPECT_GE(firstPort, 47820);
    EXPECT_GT(secondPort, firstPort) << "the second host took the next free room port";
    EXPECT_LE(secondPort, 47828);
    // Room ports go in steps of two, from 47820 to 47828.
    EXPECT_EQ(secondPort % 2, 0);
    EXPECT_EQ(first->screen, game::Screen::Lobby);

    frames(3);
    const std::vector<LanRoomEntry>& rooms = listener->netSession.lan.rooms;
    ASSERT_EQ(rooms.size(), 2u);
    // The text without ports is the same for both rooms, so the port checks below are what tell
    // them apart.
    EXPECT_EQ(rooms[0].address.toString(false), rooms[1].address.toString(false));
    EXPECT_EQ(rooms[0].address.port, firstPort);
    EXPECT_EQ(rooms[1].address.port, secondPort);
    EXPECT_TRUE(game::lanRoomJoinable(rooms[1]));

    // Joining the second room from the list reaches the second host, not the first.
    ASSERT_TRUE(game::joinLanRoomFromScreen(*listener, rooms[1].address));
    EXPECT_FALSE(engine::net::isValidSocket(listener->netSession.lan.socket.sock));
    // 20 frames of 1/60 s make about 0.33 s, past one such sending.
    frames(20);  // the room's state goes out every quarter of a second
    // The count includes the host: 2 is the host with the listener, 1 is a host alone.
    EXPECT_EQ(second->netPlayerCount(), 2);
    EXPECT_EQ(first->netPlayerCount(), 1);
    EXPECT_TRUE(listener->netSession.netJoined);
}

TEST(LanClock, AHeadlessRunCountsTheNetworkClockInRealSecondsUpToAQuarterPerFrame) {
    game::Game g;
    g.netSession.realTimeClock = true;
    g.updateNet(1.0f);  // the first frame only starts the count
    // The 1.0 passed in is ignored under the real-time clock; the first call has no earlier
    // reading to measure from.
    EXPECT_EQ(g.netSession.netClock, 0.0f);
    const std::uint64_t before = SDL_GetTicksNS();
    SDL_DelayNS(30'000'000);
    g.updateNet(1.0f / 60.0f);
    const float real = static_cast<float>(static_cast<double>(SDL_GetTicksNS() - before) / 1e9);
    // The 30 ms wait must show up. Adding the passed step of 1/60 s instead would give about 0.017
    // and fail here.
    EXPECT_GE(g.netSession.netClock, 0.029f);
    // The clock began counting in the first updateNet, slightly before the test took its own
    // reading, so the extra millisecond covers that gap.
    EXPECT_LE(g.netSession.netClock, real + 0.001f);
    const float held = g.netSession.netClock;
    // 300 ms is over the limit of a quarter second, so exactly 0.25 is added.
    SDL_DelayNS(300'000'000);
    g.updateNet(1.0f / 60.0f);
    EXPECT_NEAR(g.netSession.netClock - held, 0.25f, 1e-6f) << "a long stop counts as one long frame";

    // Without the real-time flag the clock sums the steps it is given: the first frame counts and
    // 0.5 is not cut to a quarter, so two steps make 1.0.
    game::Game windowed;
    windowed.updateNet(0.5f);
    windowed.updateNet(0.5f);
    EXPECT_FLOAT_EQ(windowed.netSession.netClock, 1.0f);
}

}  // namespace
