#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/records/run_setup.h"
#include "game/records/run_setup_codec.h"

namespace {

using game::RunSetup;

// Four-byte characters, so that a dog name reaches the 40 bytes a name may hold.
std::string longDogName() {
    std::string name;
    for (int i = 0; i < 10; ++i) name += "\xF0\x9F\x90\xB6";
    return name;
}

// A start of a network run with every field set and every text at least 40 bytes long.
RunSetup fullSetup() {
    RunSetup s;
    s.version = std::string(40, 'v');
    s.networkGame = 1;
    s.startedInTown = 1;
    s.seed = 0xDEADBEEFu;
    s.netRunNumber = 77;
    s.playerMask = 0x0B;
    s.localPlayer = 3;
    for (int p = 0; p < 4; ++p) {
        s.heroClasses[p] = static_cast<std::uint8_t>(3 - p);
        s.looks[p].colour[0] = static_cast<std::uint8_t>(p);
        s.looks[p].slider[1] = static_cast<std::int8_t>(-p);
        s.looks[p].parts[0] = 1;
        s.looks[p].parts[1] = static_cast<std::uint8_t>(p + 1);
        s.looks[p].custom[5][2] = static_cast<std::uint8_t>(200 + p);
        for (int t = 0; t < 6; ++t) s.talents[p][t] = static_cast<std::uint8_t>(p * 10 + t);
        s.dogs[p].hasDog = 1;
        s.dogs[p].level = static_cast<std::uint16_t>(300 + p);
        s.dogs[p].xp = static_cast<std::uint16_t>(1000 + p);
        s.dogs[p].levels[9] = static_cast<std::uint8_t>(p + 2);
        s.dogs[p].colour[1] = static_cast<std::uint8_t>(p + 1);
        s.dogs[p].custom[4][0] = 9;
        s.dogs[p].name = longDogName();
    }
    s.unlockMask = 0x80000001u;
    s.startTime = -12345678901LL;
    s.nick = std::string(40, 'n');
    s.replayId = std::string(40, 'r');
    s.result = std::string(40, 'w');
    s.steps = 123456;
    s.stage = 0xBEEF;
    s.kills = 0xFFFFFFFEu;
    s.runTime = 1234.5678f;
    return s;
}

// A record whose every field differs from fullSetup(), to see which fields a read assigns.
RunSetup otherSetup() {
    RunSetup s;
    s.version = "stara";
    s.seed = 5;
    s.nick = "ktos";
    s.steps = 99;
    s.kills = 98;
    s.runTime = 9.0f;
    s.dogs[3].name = "Azor";
    return s;
}

void expectSameSetup(const RunSetup& a, const RunSetup& b) {
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.networkGame, b.networkGame);
    EXPECT_EQ(a.startedInTown, b.startedInTown);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.netRunNumber, b.netRunNumber);
    EXPECT_EQ(a.playerMask, b.playerMask);
    EXPECT_EQ(a.localPlayer, b.localPlayer);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(a.heroClasses[p], b.heroClasses[p]);
        EXPECT_EQ(0, std::memcmp(&a.looks[p], &b.looks[p], sizeof(game::Look)));
        for (int t = 0; t < 6; ++t) EXPECT_EQ(a.talents[p][t], b.talents[p][t]);
        EXPECT_EQ(a.dogs[p].hasDog, b.dogs[p].hasDog);
        EXPECT_EQ(a.dogs[p].level, b.dogs[p].level);
        EXPECT_EQ(a.dogs[p].xp, b.dogs[p].xp);
        EXPECT_EQ(0, std::memcmp(a.dogs[p].levels, b.dogs[p].levels, sizeof(a.dogs[p].levels)));
        EXPECT_EQ(0, std::memcmp(a.dogs[p].colour, b.dogs[p].colour, sizeof(a.dogs[p].colour)));
        EXPECT_EQ(0, std::memcmp(a.dogs[p].custom, b.dogs[p].custom, sizeof(a.dogs[p].custom)));
        EXPECT_EQ(a.dogs[p].name, b.dogs[p].name);
    }
    EXPECT_EQ(a.unlockMask, b.unlockMask);
    EXPECT_EQ(a.startTime, b.startTime);
    EXPECT_EQ(a.nick, b.nick);
    EXPECT_EQ(a.replayId, b.replayId);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.stage, b.stage);
    EXPECT_EQ(a.kills, b.kills);
    EXPECT_EQ(a.runTime, b.runTime);
}

std::size_t bodyLength(const std::vector<std::uint8_t>& block) {
    return static_cast<std::size_t>(block[0]) | (static_cast<std::size_t>(block[1]) << 8);
}

// Offset of slot 0's look in a block whose version is n bytes long.
std::size_t firstLookOffset(std::size_t versionBytes) { return 2 + 4 + 1 + versionBytes + 1 + 4 + 4 + 1 + 1 + 4; }

TEST(RunSetupCodec, FullRecordRoundTripsAtTheLargestSize) {
    const RunSetup written = fullSetup();
    std::vector<std::uint8_t> block = game::writeRunSetup(written);

    // Every text at its 40-byte limit gives the largest block there is.
    ASSERT_EQ(block.size(), 2u + 669u);
    EXPECT_EQ(bodyLength(block), 669u);
    EXPECT_EQ(std::string(block.begin() + 2, block.begin() + 6), "QVR1");

    // The stream that follows the block is the caller's: the count says where it begins.
    const std::size_t blockSize = block.size();
    block.insert(block.end(), {'I', 0, 1, 2});
    RunSetup read = otherSetup();
    std::size_t consumed = 0;
    ASSERT_TRUE(game::readRunSetup(block.data(), block.size(), read, consumed));
    EXPECT_EQ(consumed, blockSize);
    expectSameSetup(read, written);
}

// A record whose fields of equal width all hold different values, so that two of them written
// or read in each other's place change the bytes.
RunSetup goldenSetup() {
    RunSetup s;
    s.version = "0.112.3";
    s.networkGame = 1;
    s.seed = 0x11223344u;
    s.netRunNumber = 0x55667788u;
    s.playerMask = 0x0B;
    s.localPlayer = 2;
    const std::uint8_t classes[4] = {3, 1, 0, 2};
    for (int p = 0; p < 4; ++p) {
        s.heroClasses[p] = classes[p];
        game::Look& look = s.looks[p];
        const std::uint8_t colours[6] = {static_cast<std::uint8_t>(1 + p), 2, 3, 4, 5, 6};
        const std::int8_t sliders[6] = {static_cast<std::int8_t>(-1 - p), 2, -3, 4, -5, 6};
        std::memcpy(look.colour, colours, 6);
        std::memcpy(look.slider, sliders, 6);
        look.parts[0] = 1;
        look.parts[1] = 2;
        look.parts[2] = 3;
        for (int c = 0; c < 3; ++c) look.custom[0][c] = static_cast<std::uint8_t>(10 * p + 1 + c);
        for (int t = 0; t < 6; ++t) s.talents[p][t] = static_cast<std::uint8_t>(6 * p + t + 1);
    }
    game::PetRecord& first = s.dogs[0];
    first.hasDog = 1;
    first.level = 12;
    first.xp = 0x0345;
    const std::uint8_t levels[10] = {1, 2, 3, 4, 5, 4, 3, 2, 1, 0};
    std::memcpy(first.levels, levels, 10);
    const std::uint8_t colours[5] = {1, 2, 3, 4, 5};
    std::memcpy(first.colour, colours, 5);
    first.custom[0][0] = 9;
    first.custom[4][2] = 7;
    first.name = "Azor";
    game::PetRecord& third = s.dogs[2];
    third.hasDog = 1;
    third.level = 50;
    third.xp = 0x1234;
    third.levels[9] = 3;
    third.colour[4] = 255;
    third.custom[4][0] = 0x40;
    third.custom[4][1] = 0x50;
    third.custom[4][2] = 0x60;
    third.name = "Burek";
    s.unlockMask = 0x99AABBCCu;
    s.startTime = 0x0102030405060708LL;
    s.nick = "Ala";
    s.replayId = "0123abcd0123abcd";
    s.result = "smierc";
    s.steps = 5953;
    s.stage = 7;
    s.kills = 1000;
    s.runTime = 754.25f;
    return s;
}

std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The block byte for byte, as other copies of the game and older replay files have it.
TEST(RunSetupCodec, GoldenBytesHoldEveryFieldInItsPlace) {
    const std::vector<std::uint8_t> golden = fromHex(
        "8601"              // L = 390
        "51565231"          // "QVR1"
        "07302e3131322e33"  // version
        "01"                // flags: a network game, not begun in the town
        "44332211"          // seed
        "88776655"          // network run number
        "0b02"              // player mask, local player
        "03010002"          // hero classes of slots 0..3
        // looks of slots 0..3: colours, sliders, head parts, custom colours
        "010203040506ff02fd04fb06010203010203000000000000000000000000000000"
        "020203040506fe02fd04fb060102030b0c0d000000000000000000000000000000"
        "030203040506fd02fd04fb06010203151617000000000000000000000000000000"
        "040203040506fc02fd04fb060102031f2021000000000000000000000000000000"
        // talents of slots 0..3
        "0102030405060708090a0b0c0d0e0f101112131415161718"
        // dogs of slots 0..3: has dog, level, XP, ten levels, colours, custom colours, name
        "010c00450301020304050403020100010203040509000000000000000000000000000704417a6f72"
        "000100000000000000000000000000000000000000000000000000000000000000000000"
        "01320034120000000000000000000300000000ff00000000000000000000000040506005427572656b"
        "000100000000000000000000000000000000000000000000000000000000000000000000"
        "ccbbaa99"                            // unlock mask
        "0807060504030201"                    // start time
        "03416c61"                            // nick
        "1030313233616263643031323361626364"  // replay id
        "06736d69657263"                      // result
        "41170000"                            // steps
        "0700"                                // stage
        "e8030000"                            // kills
        "00903c44");                          // run time, 754.25
    ASSERT_EQ(golden.size(), 2u + 390u);

    EXPECT_EQ(game::writeRunSetup(goldenSetup()), golden);

    RunSetup read = otherSetup();
    std::size_t consumed = 0;
    ASSERT_TRUE(game::readRunSetup(golden.data(), golden.size(), read, consumed));
    EXPECT_EQ(consumed, golden.size());
    expectSameSetup(read, goldenSetup());
}

TEST(RunSetupCodec, TextsLongerThanFortyBytesKeepTheirFirstForty) {
    RunSetup written = fullSetup();
    written.version = "0.112.3-" + std::string(60, 'x');
    written.nick = std::string(41, 'n');
    written.replayId = std::string(255, 'r');
    written.result = std::string(300, 'w');
    const std::vector<std::uint8_t> block = game::writeRunSetup(written);
    EXPECT_EQ(bodyLength(block), 669u);

    RunSetup read;
    std::size_t consumed = 0;
    ASSERT_TRUE(game::readRunSetup(block.data(), block.size(), read, consumed));
    EXPECT_EQ(read.version, written.version.substr(0, 40));
    EXPECT_EQ(read.nick, std::string(40, 'n'));
    EXPECT_EQ(read.replayId, std::string(40, 'r'));
    EXPECT_EQ(read.result, std::string(40, 'w'));
    EXPECT_EQ(read.steps, written.steps);  // the fields after the texts are still in place
    EXPECT_EQ(read.runTime, written.runTime);
}

TEST(RunSetupCodec, DefaultRecordRoundTrips) {
    const RunSetup written;
    const std::vector<std::uint8_t> block = game::writeRunSetup(written);
    RunSetup read = otherSetup();
    std::size_t consumed = 0;
    ASSERT_TRUE(game::readRunSetup(block.data(), block.size(), read, consumed));
    EXPECT_EQ(consumed, block.size());
    expectSameSetup(read, written);
}

TEST(RunSetupCodec, SlotAndClassBytesAboveThreeReadAsThree) {
    RunSetup written = fullSetup();
    written.localPlayer = 7;
    written.heroClasses[0] = 7;
    written.heroClasses[2] = 255;
    const std::vector<std::uint8_t> block = game::writeRunSetup(written);

    RunSetup read;
    std::size_t consumed = 0;
    ASSERT_TRUE(game::readRunSetup(block.data(), block.size(), read, consumed));
    EXPECT_EQ(read.localPlayer, 3);
    EXPECT_EQ(read.heroClasses[0], 3);
    EXPECT_EQ(read.heroClasses[1], 2);
    EXPECT_EQ(read.heroClasses[2], 3);
    EXPECT_EQ(read.heroClasses[3], 0);
}

TEST(RunSetupCodec, LooksAreCleanedOnReadingNotOnWriting) {
    RunSetup written = fullSetup();
    written.version = "0.112.3";
    written.looks[0].colour[0] = 254;  // no channel has that many options, and it is not "custom"
    written.looks[0].slider[0] = 50;
    written.looks[0].parts[0] = 0;  // the hero's own head: no hair
    written.looks[0].parts[1] = 4;
    const std::vector<std::uint8_t> block = game::writeRunSetup(written);

    const std::size_t look = firstLookOffset(written.version.size());
    EXPECT_EQ(block[look], 254);
    EXPECT_EQ(block[look + 6], 50);
    EXPECT_EQ(block[look + 13], 4);

    RunSetup read;
    std::size_t consumed = 0;
    ASSERT_TRUE(game::readRunSetup(block.data(), block.size(), read, consumed));
    EXPECT_EQ(read.looks[0].colour[0], 0);
    EXPECT_EQ(read.looks[0].slider[0], 10);
    EXPECT_EQ(read.looks[0].parts[1], 0);
    EXPECT_EQ(read.looks[0].custom[5][2], 200);  // custom colours are kept
    EXPECT_EQ(read.looks[1].parts[1], 2);        // a valid look passes unchanged
}

TEST(RunSetupCodec, ShortBodyFailsButAssignsEveryField) {
    const RunSetup written = fullSetup();
    std::vector<std::uint8_t> block = game::writeRunSetup(written);
    // Keep the first 100 body bytes and say so in L: the version, flags, seed and the start of
    // the looks are there, everything after them is missing.
    block.resize(2 + 100);
    block[0] = 100;
    block[1] = 0;

    RunSetup read = otherSetup();
    read.dogs[3].level = 500;
    read.unlockMask = 0xFFFFu;
    std::size_t consumed = 0;
    EXPECT_FALSE(game::readRunSetup(block.data(), block.size(), read, consumed));
    EXPECT_EQ(consumed, 102u);
    EXPECT_EQ(read.version, written.version);
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.heroClasses[0], written.heroClasses[0]);
    EXPECT_EQ(read.looks[0].colour[0], written.looks[0].colour[0]);
    EXPECT_EQ(read.talents[3][5], 0);
    EXPECT_EQ(read.dogs[3].level, 0);
    EXPECT_EQ(read.dogs[3].name, "");
    EXPECT_EQ(read.unlockMask, 0u);
    EXPECT_EQ(read.nick, "");
    EXPECT_EQ(read.steps, 0u);
    EXPECT_EQ(read.kills, 0u);
    EXPECT_EQ(read.runTime, 0.0f);
}

// Input that is not a whole block, or not a run header at all, leaves the record as it was.
TEST(RunSetupCodec, ShortInputOrWrongMagicLeavesTheRecordUntouched) {
    const std::vector<std::uint8_t> good = game::writeRunSetup(fullSetup());
    std::vector<std::uint8_t> wrongMagic = good;
    wrongMagic[5] = '2';
    std::vector<std::uint8_t> tinyBody = {3, 0, 'Q', 'V', 'R'};

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t count;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"one byte", {good[0]}, 1},
        {"length only", {good[0], good[1]}, 2},
        {"one byte short of L", good, good.size() - 1},
        {"half the body", good, good.size() / 2},
        {"wrong magic", wrongMagic, wrongMagic.size()},
        {"body shorter than the magic", tinyBody, tinyBody.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSetup read = otherSetup();
        std::size_t consumed = 12345;
        EXPECT_FALSE(game::readRunSetup(c.bytes.data(), c.count, read, consumed));
        expectSameSetup(read, otherSetup());
    }
}

}  // namespace
