// The island's records in the run stream: what each record does in playback and how a cut or
// broken one is refused, what a run start writes, and a recorded solo run with a house, edits,
// undos, an upgrade and a dog training that plays back to the same house and the same hashes
// without the island file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/core/version.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_stream.h"
#include "game/town/island/house_codec.h"
#include "game/town/island/island.h"
#include "game/town/island/island_file.h"
#include "game/town/town_helpers.h"
#include "support/progress_save_switch.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using game::Game;
using game::HouseEdit;
using game::HouseGrid;
using game::HouseLayer;
using Bytes = std::vector<std::uint8_t>;

// The length of one simulation step, a sixtieth of a second; recording and playback must step by
// the same amount to reach the same hashes.
constexpr float kDt = 1.0f / 60.0f;
// Layer numbers as single bytes, the form they have in the edit records spelled out below.
constexpr std::uint8_t kFloor = static_cast<std::uint8_t>(HouseLayer::Floor);
constexpr std::uint8_t kWallX = static_cast<std::uint8_t>(HouseLayer::WallX);
constexpr std::uint8_t kWallZ = static_cast<std::uint8_t>(HouseLayer::WallZ);
constexpr std::uint8_t kStairs = static_cast<std::uint8_t>(HouseLayer::Stairs);

// Binary, so the island file is compared byte for byte before and after a playback. A file that
// cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Builds a 'W' record: the tag, the length in three bytes with the lowest first, then the payload.
// A length of 0x0102 is written as 02 01 00. The length is passed apart from the payload so that a
// test can state one that does not match it.
Bytes houseRecord(const Bytes& payload, std::size_t length) {
    Bytes s;
    s.reserve(4 + payload.size());
    s.push_back('W');
    // The cast keeps the low eight bits of each shifted value. Only lengths up to 2^24 - 1 can be
    // held; higher bits would be dropped.
    for (int i = 0; i < 3; ++i) s.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    for (const std::uint8_t b : payload) s.push_back(b);
    return s;
}

HouseGrid smallHouse() {
    HouseGrid h;
    for (int x = 4; x < 9; ++x)
        for (int z = 4; z < 8; ++z) *h.cell(kFloor, 0, x, z) = 2;
    // This loop has to come before the door, which replaces the wall piece it sets at place 6.
    for (int x = 4; x < 9; ++x) *h.cell(kWallX, 0, 4, x) = 0x11;
    *h.cell(kWallX, 0, 4, 6) = 0x13;  // a door
    *h.cell(kWallZ, 0, 9, 5) = 0x24;  // a window
    *h.cell(kStairs, 0, 5, 4) = 1;
    return h;
}

// Records are handed straight to the game, without a run, a recording or an island file, so what
// changes is the work of applyIslandEvent alone.
class IslandRecords : public ::testing::Test {
protected:
    void SetUp() override { g = std::make_unique<Game>(); }
    // One record from its first byte; true when applied, with the read position it left.
    bool apply(const Bytes& s, std::uint64_t& at) { return g->applyIslandEvent(s, at); }

    std::unique_ptr<Game> g;
};

// A 'U' record holds a count and that many level bytes. It sets all four levels of the run: those
// it does not name become 0, and those beyond the fourth are read past.
TEST_F(IslandRecords, UpgradeRecordsSetTheLevelsOfTheRun) {
    struct Case {
        const char* name;
        Bytes record;
        bool applies;
        std::uint8_t levels[4];
    };
    // The six-level record is 8 bytes long, and the read position must move over all of them, the
    // two 9s included, or the next record would start in the wrong place.
    const Case cases[] = {
        {"two levels: the garden and the shrine go to 0", {'U', 2, 1, 2}, true, {1, 2, 0, 0}},
        {"six levels: the first four count", {'U', 6, 1, 2, 1, 1, 9, 9}, true, {1, 2, 1, 1}},
        {"no levels", {'U', 0}, true, {0, 0, 0, 0}},
        {"levels cut off by the stream's end", {'U', 4, 1, 1, 1}, false, {7, 7, 7, 7}},
        {"no count", {'U'}, false, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 is in none of the rows that apply, so four 7s afterwards show that a refused record
        // touched no level, not even those it had bytes for.
        std::fill(std::begin(g->sim.islandRun.upgradesInEffect), std::end(g->sim.islandRun.upgradesInEffect),
                  std::uint8_t{7});
        std::uint64_t at = 0;
        EXPECT_EQ(apply(c.record, at), c.applies);
        // A refused record leaves the read position at its first byte.
        EXPECT_EQ(at, c.applies ? c.record.size() : 0u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g->sim.islandRun.upgradesInEffect[i], c.levels[i]) << i;
    }
}

TEST_F(IslandRecords, HouseRecordsReplaceTheHouseOnlyWhenWhole) {
    const HouseGrid house = smallHouse();
    const Bytes payload = game::encodeHouseGrid(house);

    // Bytes after the fourth layer belong to the payload: the reader goes on after all of them.
    Bytes longer = payload;
    longer.insert(longer.end(), {0xAA, 0xBB});
    Bytes s = houseRecord(longer, longer.size());
    s.push_back('S');
    std::uint64_t at = 0;
    ASSERT_TRUE(apply(s, at));
    EXPECT_EQ(at, 4 + longer.size());
    EXPECT_TRUE(g->sim.islandRun.liveHouse == house);
    // The 'S' is the byte right behind the payload; that it applies as a record of its own proves
    // the position was right. It takes one byte.
    ASSERT_TRUE(apply(s, at));
    EXPECT_EQ(at, s.size());

    struct Case {
        const char* name;
        Bytes stream;
    };
    // The length given for this one is true, so the record passes the length check and fails only
    // while its layers are decoded. The encoded house must have at least 10 bytes for this copy.
    const Bytes cutPayload(payload.begin(), payload.begin() + 10);
    // The cases fail at different points: in the length bytes, in the check against the rest of
    // the stream, or in the payload. 0xFFFFFF is the largest length three bytes can hold.
    const Case refused[] = {
        {"a length past the stream's end", houseRecord(payload, payload.size() + 1)},
        {"a payload that ends inside a layer", houseRecord(cutPayload, cutPayload.size())},
        {"no whole length", {'W', 0x10, 0x00}},
        {"a length of 2^24 - 1", houseRecord(payload, 0xFFFFFF)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::uint64_t p = 0;
        EXPECT_FALSE(apply(c.stream, p));
        EXPECT_EQ(p, 0u);
        // The live house is still the one from the good record above; a decoder writing straight
        // into it would leave a mixture of old and new layers.
        EXPECT_TRUE(g->sim.islandRun.liveHouse == house) << "the house stays as it was";
    }
}

TEST_F(IslandRecords, EditRecordsChangeTheLiveHouseAndNothingElse) {
    *g->sim.islandRun.liveHouse.cell(kFloor, 0, 1, 1) = 1;
    // A 'B' record has the count in two bytes, lowest first, then five bytes for each edit: layer,
    // storey, line, place and value.
    const Bytes s = {'B',    4, 0,  kFloor, 0,    1, 1, 0,   // clears
                     kWallZ, 2, 32, 31,     0x22,            // the last wall of the top storey
                     kFloor, 0, 32, 0,      4,               // no such cell: skipped
                     9,      0, 0,  0,      1,               // no such layer: skipped
                     'B',    0, 0,                           // no edits: three bytes
                     'B',    2, 0,  kFloor, 0,    2, 2, 1};  // one edit short
    std::uint64_t at = 0;
    ASSERT_TRUE(apply(s, at));
    // 1 tag byte, 2 for the count and 4 edits of 5 bytes make 23. The two skipped edits still take
    // up their bytes.
    EXPECT_EQ(at, 23u);
    EXPECT_EQ(*g->sim.islandRun.liveHouse.cell(kFloor, 0, 1, 1), 0);
    EXPECT_EQ(*g->sim.islandRun.liveHouse.cell(kWallZ, 2, 32, 31), 0x22);
    // The floor piece was cleared and the wall added, so one piece is left; a second would mean
    // that an edit out of range had landed in some other cell.
    EXPECT_EQ(g->sim.islandRun.liveHouse.countPieces(), 1);
    ASSERT_TRUE(apply(s, at));
    EXPECT_EQ(at, 26u);
    // The third record promises two edits, 13 bytes in all, but only 8 are left. Its first edit is
    // whole and valid, yet must not be applied.
    EXPECT_FALSE(apply(s, at));
    EXPECT_EQ(at, 26u);
    EXPECT_EQ(*g->sim.islandRun.liveHouse.cell(kFloor, 0, 2, 2), 0) << "a refused record applies none of its edits";
    std::uint64_t cut = 0;
    // Only half of the two-byte count is there.
    EXPECT_FALSE(apply({'B', 1}, cut));

    // Playback edits are neither undoable, nor recorded, nor saved.
    EXPECT_TRUE(g->houseUndo.empty());
    EXPECT_TRUE(g->replays.replayRecorder.stream.empty());
    // Playback works on the live house of the run; the player's own record stays unread and empty.
    EXPECT_FALSE(g->island.loaded);
    EXPECT_EQ(g->island.house.countPieces(), 0);
}

TEST_F(IslandRecords, DogTrainingRaisesHeroZerosDogByOneLevelWhenItCan) {
    struct Case {
        const char* name;
        bool dog;
        std::int32_t level, xp;
        std::int32_t levelAfter;
    };
    // The experience already gained does not matter: with 40 or 100 points the dog goes up one
    // level and no further. At level 50, or without a dog, the record is still accepted but
    // changes nothing.
    const Case cases[] = {
        {"a dog at level 3 with some experience", true, 3, 40, 4},
        {"a dog one level below the top", true, 49, 100, 50},
        {"a dog at the top level", true, 50, 0, 50},
        {"no dog", false, 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::HeroDog& dog = g->sim.heroes[0].dog;
        dog.active = c.dog;
        dog.level = c.level;
        dog.xp = c.xp;
        std::uint64_t at = 0;
        // The second 'S' is there to show that a call reads one record only: the position stops at
        // 1 and the level rises once.
        EXPECT_TRUE(apply({'S', 'S'}, at));
        EXPECT_EQ(at, 1u);
        EXPECT_EQ(dog.level, c.levelAfter);
        if (c.levelAfter != c.level) {
            EXPECT_EQ(dog.xp, 0) << "exactly the experience it missed";
        }
    }
    // An unknown tag is refused, and so is a position at the very end of the stream, where there
    // is no tag to read.
    std::uint64_t at = 0;
    EXPECT_FALSE(apply({'Q'}, at));
    at = 1;
    EXPECT_FALSE(apply({'S'}, at)) << "nothing left to read";
}

// Run starts: what the island gives a run and what the run's recording gets of it.
class IslandRunStart : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(prefs.gameFolder());
        g = std::make_unique<Game>();
    }
    // The unnamed stream is closed at the end of the statement, so the run started next reads a
    // complete file.
    void writeIsland(const std::string& text) {
        std::ofstream(prefs.gameFolder() / "wyspa.txt", std::ios::binary) << text;
    }

    // Declared before the game, so the folder outlives it when the members are destroyed.
    testsupport::TempPreferenceFolder prefs;
    testsupport::ProgressSaveSwitch saving{false};
    std::unique_ptr<Game> g;
};

TEST_F(IslandRunStart, ASoloRunTakesTheSavedHouseAndUpgradesIntoItsRecording) {
    game::Island saved;
    saved.house = smallHouse();
    saved.upgrades[0] = 1;
    saved.upgrades[3] = 1;
    writeIsland(game::islandFileText(saved));
    g->startTownRun();
    ASSERT_TRUE(g->replays.replayRecorder.recording);
    EXPECT_TRUE(g->island.loaded);
    // The run works on its own copies of the house and the levels, which is why they are compared
    // with the saved record here.
    EXPECT_TRUE(g->sim.islandRun.liveHouse == saved.house);
    EXPECT_TRUE(std::equal(std::begin(saved.upgrades), std::end(saved.upgrades), g->sim.islandRun.upgradesInEffect));

    // 'W' with the whole house, then 'U' with the four levels, before the first step.
    const Bytes& s = g->replays.replayRecorder.stream;
    const Bytes payload = game::encodeHouseGrid(saved.house);
    // The whole stream is compared, so a record too many, a different order or a byte behind the
    // levels would fail as well.
    Bytes expected = houseRecord(payload, payload.size());
    expected.insert(expected.end(), {'U', 4, 1, 0, 0, 1});
    EXPECT_EQ(s, expected);
}

TEST_F(IslandRunStart, AnEmptyIslandWritesNothing) {
    // Visits alone give a run nothing to record, and a level written as 0 counts the same as a
    // missing one.
    writeIsland("wyspa=3\nodwiedziny=4\nulepszenie_statek=0\n");
    g->startTownRun();
    ASSERT_TRUE(g->replays.replayRecorder.recording);
    EXPECT_TRUE(g->replays.replayRecorder.stream.empty());
    // Shows that the file was really read, so the empty stream does not come from a failed load.
    EXPECT_EQ(g->island.visits, 4);
}

TEST_F(IslandRunStart, NetworkGamesAndPlaybackStartWithoutTheIsland) {
    writeIsland("ulepszenie_ogrod=1\npodloga 0 1 1 1\n");

    // The host's state is set by hand and loadIslandForRun called directly. Recording is switched
    // on so that a record written by mistake would show in the stream.
    g->netSession.netMode = game::NetMode::Host;
    g->replays.replayRecorder.recording = true;
    g->replays.replayRecorder.setup.networkGame = 1;
    *g->sim.islandRun.liveHouse.cell(kFloor, 0, 3, 3) = 1;  // left from an earlier run
    g->sim.islandRun.upgradesInEffect[1] = 2;
    g->loadIslandForRun();
    EXPECT_EQ(g->sim.islandRun.liveHouse.countPieces(), 0);
    EXPECT_EQ(g->sim.islandRun.upgradesInEffect[1], 0);
    // The file grants this level, so 0 means that the file had no say; the engine level before it
    // was a leftover that had to be cleared.
    EXPECT_EQ(g->sim.islandRun.upgradesInEffect[2], 0);
    EXPECT_FALSE(g->island.loaded) << "a network game does not read the island";
    EXPECT_TRUE(g->replays.replayRecorder.stream.empty());
    g->netSession.netMode = game::NetMode::None;
    g->replays.replayRecorder = game::ReplayRecorder{};

    // A replay recorded without a house plays without one, whatever the island file holds.
    g = std::make_unique<Game>();
    game::RunSetup setup;
    setup.version = game::kGameVersion;
    setup.startedInTown = 1;
    setup.seed = 5;
    // A short stream with neither a 'W' nor a 'U' record, so the house and the levels must stay
    // empty although the file has a floor piece and a garden level.
    const Bytes stream = {'I', 0, 0, 0, 0, 0, 0, 255, 'D', 0};
    ASSERT_TRUE(game::startPlayback(*g, setup, stream));
    g->fixedStep(kDt, g->commandLatch.input);
    g->fixedStep(kDt, g->commandLatch.input);
    EXPECT_FALSE(g->replays.replayPlayer.desynchronised) << g->replays.replayPlayer.desyncReason;
    EXPECT_EQ(g->sim.islandRun.liveHouse.countPieces(), 0);
    EXPECT_EQ(g->sim.islandRun.upgradesInEffect[2], 0);
}

// A solo run that starts with a house and changes it while it is recorded: through the builder's
// edits and undos, a plain edit list, an upgrade bought during play and a dog training. Played
// back in a fresh game it has the same house before every step, agrees with every hash of the
// recording, and leaves the island file as it was.
TEST_F(IslandRunStart, ARecordedRunWithIslandChangesPlaysBackToTheSameIslandAndHashes) {
    game::Island saved;
    saved.house = smallHouse();
    saved.upgrades[0] = 1;
    writeIsland(game::islandFileText(saved));

    // The last change comes at step 500, so 140 more steps run after it, in which a difference it
    // caused could still reach the state.
    constexpr int kSteps = 640;
    g->sim.requestedSeed = 8080;
    // The pet starts at level 3, below the top, so the training at step 420 has a level to give.
    g->progress.petEnabled = true;
    g->progress.petLevel = 3;
    g->startTownRun();
    ASSERT_TRUE(g->replays.replayRecorder.recording);
    ASSERT_TRUE(g->sim.heroes[0].dog.active);

    // One entry for each step, taken after that step's changes and before the step itself. In
    // playback the records are applied inside fixedStep, so entry n is compared after step n has
    // run.
    std::vector<HouseGrid> houses;
    std::vector<std::array<std::uint8_t, 4>> levels;
    for (int step = 0; step < kSteps; ++step) {
        switch (step) {
            case 20:
                game::editHouseWithUndo(*g, {{kFloor, 1, 4, 4, 3}, {kFloor, 1, 5, 4, 3}, {kFloor, 0, 40, 0, 1}});
                break;
            case 21: game::editHouseWithUndo(*g, {{kWallX, 0, 4, 6, 0x01}}); break;
            case 150: game::undoHouseEdit(*g); break;
            case 299:  // the hash record of step 300 follows these records
                game::editHouseWithUndo(*g, {{kStairs, 0, 5, 4, 0}, {kWallZ, 2, 32, 31, 0x24}});
                break;
            case 300: {
                // 300 edits need both bytes of the count in a 'B' record (0x012C is 2C 01). The
                // cells are all different: i % 32 gives the line and i / 32 the place, from 0 to
                // 9.
                std::vector<HouseEdit> many;
                for (int i = 0; i < 300; ++i)
                    many.push_back(
                        {kFloor, 2, static_cast<std::uint8_t>(i % 32), static_cast<std::uint8_t>(i / 32), 4});
                game::applyHouseEdits(*g, many);
                break;
            }
            case 410: {  // a purchase at the altar: the engine acts at once
                // The level is changed first and then recorded, as the record is made from the
                // levels passed in. Without the second call playback would go on with the old
                // engine.
                g->sim.islandRun.upgradesInEffect[1] = 1;
                game::recordIslandUpgrades(*g, g->sim.islandRun.upgradesInEffect);
                break;
            }
            case 420:  // a dog training at the altar
                game::givePetNextLevel(*g, 0);
                // Raising the dog and recording it are separate calls; both must come before the
                // step for playback to train the dog at the same moment.
                game::recordDogTraining(*g);
                break;
            case 500: game::undoHouseEdit(*g); break;
            default: break;
        }
        houses.push_back(g->sim.islandRun.liveHouse);
        levels.push_back({g->sim.islandRun.upgradesInEffect[0], g->sim.islandRun.upgradesInEffect[1],
                          g->sim.islandRun.upgradesInEffect[2], g->sim.islandRun.upgradesInEffect[3]});
        // The two directions change with periods of 160 and 100 steps. Together they repeat only
        // after 800, so the hero's input does not run through a full cycle in 640 steps.
        g->commandLatch.input.move = {step % 160 < 80 ? 0.7f : -0.5f, step % 100 < 50 ? 1.0f : -1.0f};
        g->fixedStep(kDt, g->commandLatch.input);
    }
    ASSERT_EQ(g->sim.heroes[0].dog.level, 4);
    // Makes sure the changes left a mark; with the house back in its saved state, a playback that
    // ignored every edit could end up the same.
    ASSERT_FALSE(houses.back() == saved.house);
    // Taken right after the last step, to be compared with the playback's hash once its stream has
    // ended.
    const std::uint32_t hash = g->stateHash();
    const game::FinishedRecording done = game::takeFinishedRecording(*g);
    // Read only now, after the recorded run, so that anything written to the file below can come
    // only from the playback.
    const std::string fileBefore = readFile(prefs.gameFolder() / "wyspa.txt");
    const auto writtenBefore = fs::last_write_time(prefs.gameFolder() / "wyspa.txt");

    auto play = std::make_unique<Game>();
    ASSERT_TRUE(game::startPlayback(*play, done.setup, done.stream));
    EXPECT_EQ(play->sim.islandRun.liveHouse.countPieces(), 0) << "the house comes from the stream, not the file";
    // A few steps beyond the recording let the player come to the end of the stream. The limit
    // keeps a playback that never ends from hanging the test.
    for (int step = 0; step < kSteps + 5 && !play->replays.replayPlayer.ended; ++step) {
        play->fixedStep(kDt, play->commandLatch.input);
        // The extra steps have no stored house to compare with; reading on would go past the end
        // of both lists.
        if (step >= kSteps) continue;
        // Compared at every step, so a failure names the first step that went wrong instead of
        // only a different final hash.
        ASSERT_TRUE(play->sim.islandRun.liveHouse == houses[static_cast<std::size_t>(step)]) << "step " << step;
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(play->sim.islandRun.upgradesInEffect[i], levels[static_cast<std::size_t>(step)][i]);
    }
    const game::ReplayPlayer& p = play->replays.replayPlayer;
    EXPECT_TRUE(p.ended);
    EXPECT_FALSE(p.desynchronised) << p.desyncReason;
    // All 640 steps were played and none of the extra ones counted, so the stream ended where the
    // recording did.
    EXPECT_EQ(p.stepCounter, static_cast<std::uint32_t>(kSteps));
    EXPECT_EQ(play->stateHash(), hash);
    EXPECT_EQ(play->sim.heroes[0].dog.level, 4);
    EXPECT_EQ(readFile(prefs.gameFolder() / "wyspa.txt"), fileBefore);
    // The time catches a rewrite that leaves the same bytes.
    EXPECT_EQ(fs::last_write_time(prefs.gameFolder() / "wyspa.txt"), writtenBefore);
    EXPECT_TRUE(play->houseUndo.empty());
    EXPECT_FALSE(play->island.loaded);
}

}  // namespace
