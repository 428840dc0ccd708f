// A stored replay is described from the run header its file begins with; the list message holds
// as many of the newest entries as fit into one message.
#include "server/files/replay_catalog.h"

#include <cmath>
#include <limits>

#include "engine/wire/message.h"
#include "server/files/run_header.h"
#include "server/support/replay_fixture.h"

namespace {

using testsupport::replayBytes;
using testsupport::ReplayFixture;

const std::string kName = "p0123456789abcdef";

TEST(StoredReplayHeader, DescribesTheRecordingPlayersRunFromTheHeader) {
    ReplayFixture fixture;
    fixture.localPlayer = 2;
    fixture.nick = "Ala";
    const std::vector<std::uint8_t> bytes = replayBytes(fixture);
    const auto replay = server::describeStoredReplay(kName, bytes.data(), bytes.size(), bytes.size(), 1'800'000'000);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->name, kName);
    EXPECT_EQ(replay->nick, "Ala");
    EXPECT_EQ(replay->version, "0.112.3");
    EXPECT_EQ(replay->heroClass, "Mag");  // slot 2 played class 2
    EXPECT_EQ(replay->result, "smierc");
    EXPECT_EQ(replay->stage, 3);
    EXPECT_EQ(replay->durationSeconds, 754u);
    EXPECT_EQ(replay->storedAt, 1'800'000'000u);
    EXPECT_EQ(replay->size, bytes.size());
}

TEST(StoredReplayHeader, RefusesBytesThatHoldNoWholeHeader) {
    const std::vector<std::uint8_t> good = replayBytes(ReplayFixture{});
    // The block starts with its length in two bytes, low byte first, and they do not count
    // themselves: 0x2C 0x01 means 300 bytes, so the whole block takes 302.
    const std::size_t block = 2 + (good[0] | (good[1] << 8));

    std::vector<std::uint8_t> wrongMagic = good;
    wrongMagic[5] = '2';
    // The length says more than was read (a head cut inside the block).
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(block - 1));
    // A block whose length ends before its last fields: the reader stays inside it.
    std::vector<std::uint8_t> shortBody = good;
    // A body of 300 bytes is declared here as 297, written 0x29 0x01. The last three bytes are
    // still in the buffer, so a reader that checked against the buffer's size and not the declared
    // length would accept this.
    shortBody[0] = static_cast<std::uint8_t>(block - 2 - 3);
    shortBody[1] = static_cast<std::uint8_t>((block - 2 - 3) >> 8);

    server::RunHeaderSummary header;
    EXPECT_TRUE(server::readRunHeaderSummary(good.data(), good.size(), header));
    EXPECT_FALSE(server::readRunHeaderSummary(wrongMagic.data(), wrongMagic.size(), header));
    EXPECT_FALSE(server::readRunHeaderSummary(cut.data(), cut.size(), header));
    EXPECT_FALSE(server::readRunHeaderSummary(shortBody.data(), shortBody.size(), header));
    // One byte cannot hold even the two-byte length, so the size has to be checked before the
    // length is read; the null pointer with size 0 needs the same order.
    EXPECT_FALSE(server::readRunHeaderSummary(good.data(), 1, header));
    EXPECT_FALSE(server::readRunHeaderSummary(nullptr, 0, header));
    EXPECT_FALSE(server::describeStoredReplay(kName, cut.data(), cut.size(), cut.size(), 0));
    // A good header under a name that is not a stored replay's.
    EXPECT_FALSE(server::describeStoredReplay("0123456789abcdef", good.data(), good.size(), good.size(), 0));
}

TEST(StoredReplayHeader, CleansWhatAnUploaderControls) {
    ReplayFixture fixture;
    // The newline, the escape character and 0x7f are dropped, while the printable rest of the
    // colour sequence stays as "[31m".
    fixture.nick = std::string("Ala\n\x1b[31m\x7f!");
    fixture.localPlayer = 7;  // a damaged slot byte reads as the last slot
    // Slot 7 is read as slot 3, so the class that counts is set there.
    fixture.heroClasses[3] = 200;
    // Held at 255; keeping just the low byte of 300 would give 44.
    fixture.stage = 300;
    fixture.runTime = -5.0f;
    const std::vector<std::uint8_t> bytes = replayBytes(fixture);
    const auto replay = server::describeStoredReplay(kName, bytes.data(), bytes.size(), bytes.size(), 0);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->nick, "Ala[31m!");
    EXPECT_EQ(replay->heroClass, "Barbarzyńca");
    EXPECT_EQ(replay->stage, 255);
    EXPECT_EQ(replay->durationSeconds, 0u);

    // NaN compares false with every number, so a check for negative times alone would let it
    // through to the conversion to whole seconds, which C++ leaves undefined for it.
    fixture.runTime = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::uint8_t> nan = replayBytes(fixture);
    EXPECT_EQ(server::describeStoredReplay(kName, nan.data(), nan.size(), nan.size(), 0)->durationSeconds, 0u);
}

server::StoredReplay entry(int i, std::uint32_t storedAt) {
    // Room for the p, 16 digits and the closing NUL: entry 5 is named p0000000000000005.
    char name[18];
    std::snprintf(name, sizeof name, "p%016x", i);
    server::StoredReplay replay;
    replay.name = name;
    replay.nick = std::string(40, 'n');
    replay.version = "0.112.3";
    replay.heroClass = "Barbarzyńca";
    replay.result = "zamkniecie_gry";
    replay.storedAt = storedAt;
    return replay;
}

TEST(ReplayList, HoldsTheNewestEntriesThatFitIntoOneMessage) {
    // 7 and 300 share no factor, so (i * 7) % 300 gives each number from 0 to 299 once and the
    // times cover 1000 to 1299 without a gap.
    server::ReplayCatalog catalog;
    // Stored out of time order; a name's second upload replaces its first.
    for (int i = 0; i < 300; ++i) catalog.put(entry((i * 7) % 300, 1000 + static_cast<std::uint32_t>((i * 7) % 300)));
    // Entry 5 moves from time 1005 to 900 and becomes the oldest. The list's count is one byte, so
    // a matching list ends at 1045 or later and the descending check below never meets the gap at
    // 1005.
    catalog.put(entry(5, 900));
    EXPECT_EQ(catalog.size(), 300u);
    const std::vector<std::uint8_t> payload =
        server::encodeReplayList(true, catalog.newestFirst(server::kMaxListedReplays));
    ASSERT_LE(payload.size() + 1, static_cast<std::size_t>(engine::wire::kMaxMessageLength));
    ASSERT_GE(payload.size(), 2u);
    EXPECT_EQ(payload[0], 1);

    // Reading starts after the access byte and the count, and runs until the bytes end, so a count
    // that disagrees with the entries shows up in the comparison after the loop.
    engine::wire::MessageReader r(payload.data() + 2, static_cast<std::int32_t>(payload.size() - 2));
    std::uint32_t expected = 1299;
    int read = 0;
    while (r.left > 0) {
        r.readString();
        r.readString();
        r.readString();
        r.readString();
        r.readU8();
        r.readString();
        r.readU32();
        const std::uint32_t storedAt = r.readU32();
        r.readString();
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(storedAt, expected--);
        ++read;
    }
    EXPECT_EQ(read, payload[1]);
    EXPECT_GT(read, 0);
    // Another entry would not have fit.
    EXPECT_GT(payload.size() + payload.size() / static_cast<std::size_t>(read), 3999u);
}

// The first byte tells the two empty lists apart: 0 means no access, even with an entry passed in,
// and 1 means access with nothing stored.
TEST(ReplayList, WithoutAccessIsEmptyWhateverIsStored) {
    EXPECT_EQ(server::encodeReplayList(false, {entry(1, 5)}), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(server::encodeReplayList(true, {}), (std::vector<std::uint8_t>{1, 0}));
}

}  // namespace
