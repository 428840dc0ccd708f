// The run save file: what is written is read back whole, and a file whose trailer does not fit
// its contents is damaged; one of another version or of a network game cannot be continued.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/version.h"
#include "game/records/run_save_file.h"

namespace {

using game::RunSave;

game::RunSetup savedSetup() {
    game::RunSetup setup;
    setup.version = game::kGameVersion;
    setup.seed = 77;
    setup.heroClasses[0] = 2;
    setup.nick = "Ala";
    setup.replayId = "abc";
    setup.result = "zapis";
    setup.steps = 960;
    setup.stage = 3;
    setup.kills = 120;
    setup.runTime = 16.0f;
    return setup;
}

const std::vector<std::uint8_t> kStream = {'S', 'I', 0, 1, 2, 3, 4, 5, 6, 'S', 'D', 0};

game::RunSaveTrailer trailer() {
    game::RunSaveTrailer t;
    t.steps = 960;
    t.stateHash = 0xDEADBEEF;
    t.heroLevel = 7;
    t.dogLevel = -1;
    t.dogXp = 0;
    return t;
}

RunSave parsed(const std::vector<std::uint8_t>& bytes) {
    RunSave save;
    save.exists = true;
    game::parseRunSave(bytes, game::kGameVersion, save);
    return save;
}

TEST(RunSaveFile, WhatIsWrittenIsReadBack) {
    const std::vector<std::uint8_t> bytes = game::buildRunSaveBytes(savedSetup(), kStream, trailer());
    ASSERT_GE(bytes.size(), kStream.size() + game::kRunSaveTrailerBytes);
    const std::size_t end = bytes.size();
    EXPECT_EQ(std::memcmp(bytes.data() + end - 32, "SAVE", 4), 0);
    EXPECT_EQ(bytes[end - 20], kStream.size());  // the stream length, little-endian
    EXPECT_EQ(bytes[end - 12], 0xFF);            // no dog: -1
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()), std::vector<std::uint8_t>(4, 0));

    const RunSave save = parsed(bytes);
    EXPECT_FALSE(save.corrupt);
    EXPECT_TRUE(save.compatible);
    EXPECT_EQ(save.steps, 960u);
    EXPECT_EQ(save.stateHash, 0xDEADBEEFu);
    EXPECT_EQ(save.heroLevel, 7);
    EXPECT_EQ(save.dogLevel, -1);
    EXPECT_EQ(save.dogXp, 0);
    EXPECT_EQ(save.stream, kStream);
    EXPECT_EQ(save.setup.stage, 3);
    EXPECT_EQ(save.setup.kills, 120u);
    EXPECT_EQ(save.setup.replayId, "abc");
    EXPECT_EQ(save.setup.heroClasses[0], 2);

    // A save of no steps has an empty stream.
    EXPECT_TRUE(parsed(game::buildRunSaveBytes(savedSetup(), {}, {})).stream.empty());
    EXPECT_FALSE(parsed(game::buildRunSaveBytes(savedSetup(), {}, {})).corrupt);
}

TEST(RunSaveFile, DamagedFilesAreCorruptAndForeignOnesCannotContinue) {
    const std::vector<std::uint8_t> good = game::buildRunSaveBytes(savedSetup(), kStream, trailer());
    const std::size_t end = good.size();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto lengthUp = good, lengthDown = good, tag = good;
    lengthUp[end - 20] += 1;
    lengthDown[end - 20] -= 1;
    tag[end - 32] = 's';
    cases.push_back({"length one too long", lengthUp});
    cases.push_back({"length one too short", lengthDown});
    cases.push_back({"no SAVE tag", tag});
    cases.push_back({"cut trailer", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"no header", std::vector<std::uint8_t>(good.begin() + 3, good.end())});
    cases.push_back({"empty", {}});
    for (const Case& c : cases) {
        const RunSave save = parsed(c.bytes);
        EXPECT_TRUE(save.exists) << c.what;
        EXPECT_TRUE(save.corrupt) << c.what;
        EXPECT_FALSE(save.compatible) << c.what;
    }
    // The closing word is not checked.
    auto closing = good;
    closing[end - 1] = 9;
    EXPECT_FALSE(parsed(closing).corrupt);

    game::RunSetup other = savedSetup();
    other.version = "0.111.0";
    const RunSave foreign = parsed(game::buildRunSaveBytes(other, kStream, trailer()));
    EXPECT_FALSE(foreign.corrupt);
    EXPECT_FALSE(foreign.compatible);
    EXPECT_EQ(foreign.setup.version, "0.111.0");
    game::RunSetup network = savedSetup();
    network.networkGame = 1;
    EXPECT_FALSE(parsed(game::buildRunSaveBytes(network, kStream, trailer())).compatible);
}

// A save's header names the replay id of the run, which later becomes a replay's file name: an id
// outside the safe set, or longer than the header's 40 bytes, is dropped on reading.
TEST(RunSaveFile, AReplayIdOutsideTheSafeSetIsDropped) {
    struct Case {
        std::string id;
        std::string kept;
    };
    const Case cases[] = {
        {"0123abcd0123abcd", "0123abcd0123abcd"},
        {std::string(40, 'r'), std::string(40, 'r')},
        {"", ""},
        {"../../ucieczka", ""},
        {"a/b", ""},
        {"a b", ""},
        {std::string("a\0b", 3), ""},
    };
    for (const Case& c : cases) {
        game::RunSetup setup = savedSetup();
        setup.replayId = c.id;
        const RunSave save = parsed(game::buildRunSaveBytes(setup, kStream, trailer()));
        EXPECT_FALSE(save.corrupt) << c.id;
        EXPECT_EQ(save.setup.replayId, c.kept) << c.id;
    }

    // The writer keeps 40 bytes, the reader would take 255: a crafted header with a 61-byte id.
    game::RunSetup setup = savedSetup();
    setup.replayId = std::string(40, 'r');
    std::vector<std::uint8_t> bytes = game::buildRunSaveBytes(setup, kStream, trailer());
    const std::vector<std::uint8_t> forty(40, 'r');
    const auto at = std::search(bytes.begin(), bytes.end(), forty.begin(), forty.end());
    ASSERT_NE(at, bytes.end());
    ASSERT_EQ(*(at - 1), 40);
    *(at - 1) = 61;
    bytes.insert(at, 21, 'r');
    const std::size_t length = bytes[0] + bytes[1] * 256u + 21u;
    bytes[0] = static_cast<std::uint8_t>(length & 0xFFu);
    bytes[1] = static_cast<std::uint8_t>(length >> 8);
    const RunSave save = parsed(bytes);
    ASSERT_FALSE(save.corrupt);
    EXPECT_EQ(save.setup.result, "zapis");  // the fields after the id are read in place
    EXPECT_EQ(save.setup.replayId, "");
}

}  // namespace
