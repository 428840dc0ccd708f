// The load tool's verdict rests on these checks: a packet lost, repeated, overtaken or damaged on
// its way through the relay must show in the counts.
#include "server/tools/load/relay_check.h"

#include <unistd.h>

namespace {

using server::load::SequenceCheck;

// Each row feeds one order of arrivals to a fresh check and compares all five counts, so a fault
// must show under its own heading and leave the others alone.
TEST(RelayLoadCheck, CountsEveryWayAStreamCanGoWrong) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> arrivals;
        std::uint64_t sent, received, lost, duplicated, reordered, corrupt;
    };
    // Received counts different packets: in "one twice" five arrivals give four received and one
    // duplicated. In "one far behind" only the late 0 counts as reordered, not the three that
    // overtook it. A number that was never sent is corrupt and does not add to received.
    const Case cases[] = {
        {"in order", {0, 1, 2, 3}, 4, 4, 0, 0, 0, 0},      {"one missing", {0, 1, 3}, 4, 3, 1, 0, 0, 0},
        {"the last missing", {0, 1, 2}, 4, 3, 1, 0, 0, 0}, {"one twice", {0, 1, 1, 2, 3}, 4, 4, 0, 1, 0, 0},
        {"two swapped", {0, 2, 1, 3}, 4, 4, 0, 0, 1, 0},   {"one far behind", {1, 2, 3, 0}, 4, 4, 0, 0, 1, 0},
        {"never sent", {0, 1, 9}, 2, 2, 0, 0, 0, 1},       {"nothing", {}, 3, 0, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SequenceCheck check(4);
        for (std::uint32_t sequence : c.arrivals) check.arrived(sequence);
        EXPECT_EQ(check.received(), c.received) << c.what;
        // The number sent has to come from outside: arrivals 0, 1, 2 look complete by themselves,
        // and only a sent count of 4 shows that the last one is lost.
        EXPECT_EQ(check.lost(c.sent), c.lost) << c.what;
        EXPECT_EQ(check.duplicated(), c.duplicated) << c.what;
        EXPECT_EQ(check.reordered(), c.reordered) << c.what;
        EXPECT_EQ(check.corrupt(), c.corrupt) << c.what;
    }
}

TEST(RelayLoadCheck, APacketReadsBackOnlyWhole) {
    std::vector<std::uint8_t> packet;
    // The 64 is the size of the whole packet, with the sequence number and send time inside it.
    server::load::writeLoadPacket(packet, 123456, 987654321012ull, 64);
    ASSERT_EQ(packet.size(), 64u);
    std::uint32_t sequence = 0;
    std::uint64_t sentNs = 0;
    EXPECT_TRUE(server::load::readLoadPacket(packet.data(), packet.size(), sequence, sentNs));
    EXPECT_EQ(sequence, 123456u);
    EXPECT_EQ(sentNs, 987654321012ull);
    // Any byte changed, or the packet cut, shows.
    for (std::size_t i = 12; i < packet.size(); i += 7) {
        // A fresh copy each round keeps the flips from adding up, so every refusal is due to a
        // single changed bit. The offsets tried are 12, 19 and so on up to 61.
        std::vector<std::uint8_t> damaged = packet;
        damaged[i] ^= 0x10;
        EXPECT_FALSE(server::load::readLoadPacket(damaged.data(), damaged.size(), sequence, sentNs)) << i;
    }
    // Eleven bytes are one short of a four-byte sequence and an eight-byte time, so the length
    // must be checked before either is read.
    EXPECT_FALSE(server::load::readLoadPacket(packet.data(), 11, sequence, sentNs));
}

// The nearest rank is the share times the count, rounded up: 0.99 of 100 samples is the 99th
// smallest, and 0.99 of one sample is the first.
TEST(RelayLoadCheck, PercentilesByNearestRank) {
    std::vector<std::uint32_t> samples;
    // The samples go in from largest to smallest, so the result cannot depend on the caller having
    // sorted them.
    for (std::uint32_t i = 100; i >= 1; --i) samples.push_back(i);
    EXPECT_EQ(server::load::percentile(samples, 0.50), 50u);
    EXPECT_EQ(server::load::percentile(samples, 0.99), 99u);
    EXPECT_EQ(server::load::percentile(samples, 1.0), 100u);
    std::vector<std::uint32_t> one{7};
    EXPECT_EQ(server::load::percentile(one, 0.99), 7u);
    std::vector<std::uint32_t> none;
    // No samples give 0, which a caller cannot tell from a measured 0.
    EXPECT_EQ(server::load::percentile(none, 0.5), 0u);
}

TEST(RelayLoadCheck, ReadsTheCpuTimeOfAProcess) {
    // Burn a little CPU so the count cannot stay at zero by chance.
    const auto before = server::load::processCpuSeconds(getpid());
    ASSERT_TRUE(before);
    // Being volatile keeps the compiler from removing the busy loop.
    volatile double sink = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
    while (std::chrono::steady_clock::now() < until) sink = sink + 1.0;
    const auto after = server::load::processCpuSeconds(getpid());
    ASSERT_TRUE(after);
    // The two readings may be equal, so only a fall between them fails; the total must be above
    // zero after the burn.
    EXPECT_GE(*after, *before);
    EXPECT_GT(*after, 0.0);
    // An impossible process id gives no value rather than zero seconds.
    EXPECT_FALSE(server::load::processCpuSeconds(-1));
}

}  // namespace
