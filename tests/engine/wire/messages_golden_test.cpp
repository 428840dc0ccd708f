// Every game-server message, both ways, pinned to its bytes: the table holds the payloads the game
// and the server wrote before the messages had one definition each, so a layout that moves fails
// here first. Each row is also read back and written again, and cut short.
#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace wire = engine::wire;
using Bytes = std::vector<std::uint8_t>;

std::string hex(const Bytes& bytes) {
    std::string out;
    // Two digits and the terminating zero that snprintf writes.
    char digits[3];
    for (std::uint8_t b : bytes) {
        // Two digits per byte, so 12 becomes "0c"; without the padding unhex would pair the wrong
        // digits.
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

Bytes unhex(const std::string& text) {
    Bytes out;
    // Takes two digits per byte, so "0207" gives 2 and 7. An empty text gives no bytes, and a lone
    // last digit is dropped.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

struct Row {
    std::string name;
    std::uint8_t type = 0;
    Bytes written;
    std::string golden;
    // Decodes a payload and writes what it read; empty when the decoder says it was cut short.
    std::function<std::optional<Bytes>(const Bytes&)> rewrite;
    // Trailing bytes that are the message's "rest" (a packet, a chunk): cutting those is no cut.
    std::size_t restBytes = 0;
};

// Turns a message of any type into the same plain Row, so that one loop can test them all. The
// message is encoded right here; afterwards its type lives on only inside the rewrite function.
template <class M>
Row row(std::string name, const M& m, std::string golden, std::size_t restBytes = 0) {
    Row r;
    r.name = std::move(name);
    r.type = wire::typeOf(m);
    r.written = wire::payloadOf(m);
    r.golden = std::move(golden);
    // Captures nothing: M is fixed by the template, and each call decodes into a fresh message, so
    // no field can survive from an earlier payload.
    r.rewrite = [](const Bytes& payload) -> std::optional<Bytes> {
        M read;
        if (!wire::decodePayload(payload.data(), static_cast<int>(payload.size()), read)) return std::nullopt;
        return wire::payloadOf(read);
    };
    r.restBytes = restBytes;
    return r;
}

const std::uint8_t kPacket[] = {0xAA, 0xBB, 0xCC};
const std::uint8_t kLook[] = {1, 2, 3};
const std::uint8_t kChunk[] = {9, 8};
const std::uint8_t kReplayBytes[] = {0x51, 0x56};

// The goldens are payloads only, without length and type. Numbers are little-endian and strings
// carry a length byte: the statistics 12, 600, 3, 4000, 2 become 0c000000 58020000 03 a00f0000 02.
// In the town row 150 is 9600 and -225 is 1fff, while a leaving player sends a single 00 and none
// of the other fields.
std::vector<Row> clientRows() {
    return {
        row("1 login", wire::Login{"0.112.3", "17", "tajny"}, "0207302e3131322e330231370574616a6e79"),
        row("2 create profile", wire::CreateProfile{"Ola"}, "034f6c61"),
        row("3 friend request", wire::FriendRequest{"K7Q2-9XMP"}, "094b3751322d39584d50"),
        row("4 answer request", wire::AnswerFriendRequest{"8", true}, "013801"),
        row("5 remove friend", wire::RemoveFriend{"5"}, "0135"),
        row("6 invite", wire::InviteFriend{"5"}, "0135"),
        row("7 answer invitation", wire::AnswerInvitation{"6", false}, "013600"),
        row("8 relay", wire::Relay{2, kPacket}, "02aabbcc", 3),
        row("9 leave", wire::LeaveSession{}, ""),
        row("10 statistics", wire::ProfileStats{12, 600, 3, 4000, 2}, "0c0000005802000003a00f000002"),
        row("11 ping", wire::Ping{}, ""),
        row("14 playing solo", wire::PlayingSolo{1}, "01"),
        row("15 create server", wire::CreateServer{"Gra Oli", true}, "07477261204f6c6901"),
        row("16 server list", wire::AskServerList{}, ""),
        row("17 join", wire::JoinServer{0x01020304u}, "04030201"),
        row("18 room in run", wire::RoomInRun{true}, "01"),
        row("19 town", wire::TownPosition{true, 2, kLook, 150, -225, 40, 5}, "01020301020396001fff2805"),
        row("19 town, leaving", wire::TownPosition{false, 0, {}, 0, 0, 0, 0}, "00"),
        row("20 chat", wire::ChatText{"Cze\xc5\x9b\xc4\x87"}, "07437a65c59bc487"),
        row("21 upload chunk", wire::UploadChunk{"p01", 3, 7, kChunk}, "03703031030007000908", 2),
        row("22 replay list", wire::AskReplayList{}, ""),
        row("23 replay", wire::DownloadReplay{"r_1-a"}, "05725f312d61"),
        row("24 translate", wire::Translate{42, "Hallo", "pl"}, "2a0000000548616c6c6f02706c"),
    };
}

// The nested lists are built first to keep the rows readable. In the payload each list starts with
// a count byte, so the friends message reads 02 and two friends, 01 and one incoming request, 01
// and one outgoing.
std::vector<Row> serverRows() {
    wire::Friends friends;
    friends.friends = {{"p2", "Gracz2", "BBBBBBBB", 1, "0.112.3", 12, 600, 3, 4000, 2, 0},
                       {"p5", "Gracz5", "EEEEEEEE", 0, "", 0, 0, 0, 0, 0, 120}};
    friends.incoming = {{"p3", "Gracz3"}};
    friends.outgoing = {{"p4", "Gracz4"}};
    const wire::ServerList servers{{{2, "Gra Oli", "Gracz1", 1, 4, 0, false, "0.112.3", false}}};
    const wire::TownPlayers town{{{2, "Gracz1", 2, {1, 2, 3}, 150, -225, 40, 5, false}}};
    // The replay's 754 is written as f2020000 and 1,700,000,123 as 7bf15365. The flag in front is
    // followed by the count even when it is false, which is why the row without access is 0000.
    const wire::StoredReplays replays{
        true, {{"p0123456789abcdef", "Gracz1", "0.112.3", "Rycerz", 3, "smierc", 754, 1'700'000'123u, ""}}};
    return {
        row("e login accepted", wire::LoginAccepted{"p1", "", "Gracz1", "AAAAAAAA"},
            "0270310006477261637a31084141414141414141"),
        row("f no profile", wire::NoProfile{}, ""),
        row("g error", wire::Error{3}, "03"),
        row("h friends", friends,
            "0202703206477261637a320842424242424242420107302e3131322e330c0000005802000003a00f00000200000000027035064772"
            "61637a3508454545454545454500000000000000000000000000000000780000000102703306477261637a330102703406477261"
            "637a34"),
        row("i invitation", wire::Invitation{"p2", "Gracz2", ""}, "02703206477261637a3200"),
        row("j session, host", wire::RelaySession{false, "Gracz2", 0, 1, "Gracz2", 1},
            "0006477261637a32000100000006477261637a3201"),
        row("j session, guest", wire::RelaySession{true, "Gracz2", 1, 1, "Gracz2", 1},
            "0106477261637a32010100000006477261637a3201"),
        row("k relayed", wire::RelayedPacket{1, kPacket}, "01aabbcc", 3),
        row("l session ended", wire::SessionEnded{}, ""),
        row("m declined", wire::InvitationDeclined{"Gracz1"}, "06477261637a31"),
        row("n pong", wire::Pong{}, ""),
        row("o notice", wire::Notice{1, "Gracz4"}, "0106477261637a34"),
        row("p player left", wire::PlayerLeft{1}, "01"),
        row("q withdrawn", wire::InvitationWithdrawn{"p2"}, "027032"),
        row("r servers", servers, "010200000007477261204f6c6906477261637a310104000007302e3131322e3300"),
        row("s town", town, "010200000006477261637a31020301020396001fff280500"),
        row("t chat", wire::ChatLine{false, "Gracz1", "Cze\xc5\x9b\xc4\x87"}, "0006477261637a3107437a65c59bc487"),
        row("u upload stored", wire::UploadStored{"0123456789abcdef"}, "1030313233343536373839616263646566"),
        row("v replays, no access", wire::StoredReplays{false, {}}, "0000"),
        row("v replays", replays,
            "010111703031323334353637383961626364656606477261637a3107302e3131322e330652796365727a0306736d69657263f2"
            "0200007bf1536500"),
        row("w chunk, not stored", wire::ReplayChunk{"p0123456789abcdef", 0, 0, {}},
            "11703031323334353637383961626364656600000000"),
        row("w chunk", wire::ReplayChunk{"p0123456789abcdef", 0, 1, kReplayBytes},
            "117030313233343536373839616263646566000001005156", 2),
        row("x translation", wire::Translation{42, false, "", ""}, "2a000000000000"),
    };
}

TEST(WireMessages, EveryMessageKeepsItsBytesReadsBackAndIsNotCompleteWhenCut) {
    for (const auto& rows : {clientRows(), serverRows()}) {
        for (const Row& r : rows) {
            EXPECT_EQ(hex(r.written), r.golden) << r.name;
            const Bytes golden = unhex(r.golden);
            // Decodes the golden bytes, not the ones just written, so a mistake made alike in
            // writer and reader still shows. A rejected payload yields an empty optional, which
            // equals no byte list and fails here too.
            EXPECT_EQ(r.rewrite(golden), golden) << r.name;
            // Tries every shorter length that cuts into a required field. For the relay message, 4
            // bytes with a rest of 3, that is only length 0, as a shorter packet is still a valid
            // one. Adding restBytes on the left avoids an unsigned subtraction that could wrap,
            // and an empty payload gives no round at all.
            for (std::size_t cut = 0; cut + r.restBytes < golden.size(); ++cut)
                EXPECT_FALSE(r.rewrite(Bytes(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(cut))))
                    << r.name << " cut to " << cut;
        }
    }
}

TEST(WireMessages, ListsKeepTheirFirstEntriesThatFitOneMessage) {
    wire::Friends friends;
    // Numbers from 100 to 399 have three digits throughout, so all entries of a list are equally
    // long and the sizes below can be worked out by hand.
    for (int i = 100; i < 400; ++i) {
        const std::string n = std::to_string(i);
        friends.friends.push_back({"id" + n, std::string(16, 'f') + n, "CODE" + n, 1, "0.112.3", 1, 2, 3, 4, 5, 6});
        friends.incoming.push_back({"in" + n, std::string(16, 'i')});
        friends.outgoing.push_back({"out" + n, std::string(16, 'o')});
    }
    const Bytes h = wire::payloadOf(friends);
    wire::Friends back;
    ASSERT_TRUE(wire::decodePayload(h.data(), static_cast<int>(h.size()), back));
    // Requests of 23 and 24 bytes within 700 each; friends of 61 bytes in the 2,611 left of 3,999.
    EXPECT_EQ(back.incoming.size(), 30u);
    EXPECT_EQ(back.outgoing.size(), 29u);
    EXPECT_EQ(back.friends.size(), 42u);
    // That is 3951 bytes. One more friend would make it 4012, above the 3999 that remain of a
    // 4000-byte message after its type byte.
    EXPECT_EQ(h.size(), 1 + 42 * 61 + 1 + 30 * 23 + 1 + 29 * 24u);
    // What is dropped is the tail: the entries that remain are the first ones, in their old order.
    for (std::size_t i = 0; i < back.friends.size(); ++i) EXPECT_EQ(back.friends[i].id, friends.friends[i].id);

    // At most 255 entries, however small.
    wire::ServerList servers;
    // With empty texts a server takes 12 bytes, so all 300 would fit into 3601. It is the one-byte
    // count that stops the list at 255.
    servers.servers.resize(300);
    const Bytes r = wire::payloadOf(servers);
    wire::ServerList serversBack;
    ASSERT_TRUE(wire::decodePayload(r.data(), static_cast<int>(r.size()), serversBack));
    EXPECT_EQ(serversBack.servers.size(), 255u);

    wire::StoredReplays replays{true, {}};
    // Each entry is 41 + 5 + 8 + 7 + 1 + 7 + 4 + 4 + 1 = 78 bytes, the length bytes of the strings
    // included. 51 of them and the head take 3980; a 52nd would need 4058.
    replays.replays.resize(200, {std::string(40, 'n'), "nick", "0.112.3", "Rycerz", 3, "smierc", 1, 2, ""});
    const Bytes v = wire::payloadOf(replays);
    EXPECT_EQ(v[1], 51);  // entries of 78 bytes after the two of the head
    EXPECT_EQ(v.size(), 2 + 51 * 78u);
}

TEST(WireMessages, ATownPositionCarriesAtMostThirtyTwoLookBytes) {
    const Bytes look(40, 7);
    const Bytes written = wire::payloadOf(wire::TownPosition{true, 1, look, 0, 0, 0, 0});
    // Byte 2 is the length of the look, after the flag and one more byte. The six bytes behind the
    // look are two 16-bit coordinates and two single bytes.
    EXPECT_EQ(written[2], 32);
    EXPECT_EQ(written.size(), 3u + 32 + 6);
    Bytes tooLong = written;
    tooLong[2] = 33;
    // Adds the 33rd look byte that the raised length announces. The payload is then complete, so
    // the decoder can refuse it only for exceeding the limit, not for missing bytes.
    tooLong.insert(tooLong.begin() + 3, 7);
    wire::TownPosition read;
    EXPECT_FALSE(wire::decodePayload(tooLong.data(), static_cast<int>(tooLong.size()), read));
}

}  // namespace
