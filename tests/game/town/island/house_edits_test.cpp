// Edits of the live house: applied in order, recorded as 'B' records of at most 65535 edits and
// kept for the island file; the undo stack gives back the house before each change, keeps
// the newest 64, and undoing is itself a recorded and saved change.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/town/island/island.h"
#include "game/town/island/island_file.h"
#include "game/town/town_helpers.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using game::Game;
using game::HouseEdit;
using game::HouseGrid;
using game::HouseLayer;

constexpr std::uint8_t kFloor = static_cast<std::uint8_t>(HouseLayer::Floor);
constexpr std::uint8_t kWallX = static_cast<std::uint8_t>(HouseLayer::WallX);
constexpr std::uint8_t kStairs = static_cast<std::uint8_t>(HouseLayer::Stairs);

// The 'B' records of a stream made only of them: each one's edits.
std::vector<std::vector<HouseEdit>> editRecords(const std::vector<std::uint8_t>& s) {
    std::vector<std::vector<HouseEdit>> out;
    std::size_t i = 0;
    while (i < s.size()) {
        EXPECT_EQ(s[i], 'B') << "at " << i;
        if (s[i] != 'B' || s.size() - i < 3) return out;
        const std::size_t n = s[i + 1] | (s[i + 2] << 8);
        i += 3;
        std::vector<HouseEdit>& edits = out.emplace_back();
        for (std::size_t k = 0; k < n && i + 5 <= s.size(); ++k, i += 5)
            edits.push_back({s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4]});
    }
    return out;
}

class HouseEdits : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        game->island.loaded = true;
        game->replays.replayRecorder.recording = true;  // a solo run is being recorded
    }
    std::vector<std::uint8_t>& stream() { return game->replays.replayRecorder.stream; }
    std::uint8_t cell(std::uint8_t layer, int f, int a, int b) const {
        return *game->sim.islandRun.liveHouse.cell(layer, f, a, b);
    }
    // The house the island file holds once the frame has written what changed.
    HouseGrid savedHouse() const {
        game::saveIslandIfDue(*game);
        game::Island read;
        game::IslandLineReader reader(read);
        std::ifstream in(game::islandFilePath(false), std::ios::binary);
        reader.feed(std::string(std::istreambuf_iterator<char>(in), {}));
        reader.finish();
        return read.house;
    }

    testsupport::TempPreferenceFolder prefs;
    std::unique_ptr<Game> game;
};

TEST_F(HouseEdits, AnEditListIsAppliedInOrderRecordedWholeAndSaved) {
    *game->sim.islandRun.liveHouse.cell(kFloor, 0, 5, 5) = 2;
    const std::vector<HouseEdit> edits = {
        {kFloor, 0, 3, 4, 1},      {kFloor, 0, 3, 4, 0},                         // set, then cleared again
        {kWallX, 2, 32, 31, 0x14},                                               // the last wall line of the top storey
        {kFloor, 0, 32, 0, 4},     {kStairs, 3, 0, 0, 1},                        // no such cells: skipped
        {9, 0, 0, 0, 1},           {kFloor, 1, 7, 7, 3},  {kFloor, 1, 7, 7, 4},  // the later edit wins
    };
    game::applyHouseEdits(*game, edits);
    EXPECT_EQ(cell(kFloor, 0, 3, 4), 0);
    EXPECT_EQ(cell(kWallX, 2, 32, 31), 0x14);
    EXPECT_EQ(cell(kFloor, 1, 7, 7), 4);
    EXPECT_EQ(cell(kFloor, 0, 5, 5), 2);
    EXPECT_EQ(game->sim.islandRun.liveHouse.countPieces(), 3);

    // The list goes into the stream as it came, cells that do not exist included.
    const auto records = editRecords(stream());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], edits);
    EXPECT_TRUE(game->island.house == game->sim.islandRun.liveHouse);
    EXPECT_TRUE(savedHouse() == game->sim.islandRun.liveHouse);
    EXPECT_TRUE(game->houseUndo.empty()) << "applying alone pushes no undo";

    // An empty list changes nothing at all: no record, no save.
    fs::remove(game::islandFilePath(false));
    const std::size_t streamSize = stream().size();
    game::applyHouseEdits(*game, {});
    game::editHouseWithUndo(*game, {});
    game::saveIslandIfDue(*game);
    EXPECT_EQ(stream().size(), streamSize);
    EXPECT_FALSE(fs::exists(game::islandFilePath(false)));
    EXPECT_TRUE(game->houseUndo.empty());
}

TEST_F(HouseEdits, NothingIsRecordedOutsideASoloRecording) {
    game->replays.replayRecorder.setup.networkGame = 1;
    game::applyHouseEdits(*game, {{kFloor, 0, 1, 1, 1}});
    game->replays.replayRecorder.setup.networkGame = 0;
    game->replays.replayRecorder.recording = false;
    game::applyHouseEdits(*game, {{kFloor, 0, 2, 2, 1}});
    EXPECT_TRUE(stream().empty());
    EXPECT_EQ(game->sim.islandRun.liveHouse.countPieces(), 2);
}

TEST_F(HouseEdits, UndoGivesBackEachChangeNewestFirst) {
    const HouseGrid empty = game->sim.islandRun.liveHouse;
    // A floor, a wall over it, then the floor tile painted and cleared in one list.
    game::editHouseWithUndo(*game, {{kFloor, 0, 1, 1, 1}, {kFloor, 0, 2, 1, 1}});
    const HouseGrid afterFloor = game->sim.islandRun.liveHouse;
    game::editHouseWithUndo(*game, {{kWallX, 0, 1, 1, 0x12}, {kFloor, 9, 0, 0, 1}});
    const HouseGrid afterWall = game->sim.islandRun.liveHouse;
    game::editHouseWithUndo(*game, {{kFloor, 0, 1, 1, 3}, {kFloor, 0, 1, 1, 0}, {kFloor, 0, 2, 1, 4}});
    EXPECT_EQ(cell(kFloor, 0, 1, 1), 0);
    EXPECT_EQ(cell(kFloor, 0, 2, 1), 4);
    ASSERT_EQ(game->houseUndo.size(), 3u);
    // Last edit first, each with its cell's byte before the list; a cell that does not exist
    // comes back as 0.
    const std::vector<HouseEdit> topEntry = {{kFloor, 0, 2, 1, 1}, {kFloor, 0, 1, 1, 1}, {kFloor, 0, 1, 1, 1}};
    EXPECT_EQ(game->houseUndo.back(), topEntry);
    EXPECT_EQ(game->houseUndo[1][0], (HouseEdit{kFloor, 9, 0, 0, 0}));

    stream().clear();
    game::undoHouseEdit(*game);
    EXPECT_TRUE(game->sim.islandRun.liveHouse == afterWall);
    EXPECT_TRUE(savedHouse() == afterWall) << "an undo is saved";
    ASSERT_EQ(editRecords(stream()).size(), 1u) << "and recorded";
    EXPECT_EQ(editRecords(stream())[0], topEntry);

    // Undo pushes nothing: there is no redo, and a new change after an undo is undone on its own.
    game::editHouseWithUndo(*game, {{kStairs, 1, 4, 4, 2}});
    game::undoHouseEdit(*game);
    EXPECT_TRUE(game->sim.islandRun.liveHouse == afterWall);
    game::undoHouseEdit(*game);
    EXPECT_TRUE(game->sim.islandRun.liveHouse == afterFloor);
    game::undoHouseEdit(*game);
    EXPECT_TRUE(game->sim.islandRun.liveHouse == empty);
    EXPECT_TRUE(game->houseUndo.empty());
    stream().clear();
    game::undoHouseEdit(*game);
    EXPECT_TRUE(game->sim.islandRun.liveHouse == empty);
    EXPECT_TRUE(stream().empty()) << "an undo with nothing to undo records nothing";
}

TEST_F(HouseEdits, OnlyTheNewest64ChangesCanBeUndone) {
    for (int i = 0; i < 65; ++i)
        game::editHouseWithUndo(*game,
                                {{kFloor, 0, static_cast<std::uint8_t>(i % 32), static_cast<std::uint8_t>(i / 32), 1}});
    EXPECT_EQ(game->houseUndo.size(), 64u);
    for (int i = 0; i < 70; ++i) game::undoHouseEdit(*game);
    EXPECT_EQ(game->sim.islandRun.liveHouse.countPieces(), 1);
    EXPECT_EQ(cell(kFloor, 0, 0, 0), 1) << "the first change is beyond the stack";
}

TEST_F(HouseEdits, LongListsAreSplitIntoRecordsOf65535Edits) {
    std::vector<HouseEdit> edits;
    for (int i = 0; i < 70000; ++i)
        edits.push_back({kFloor, static_cast<std::uint8_t>(i % 3), static_cast<std::uint8_t>(i % 32),
                         static_cast<std::uint8_t>((i / 32) % 32), static_cast<std::uint8_t>(1 + i % 200)});
    game::applyHouseEdits(*game, edits);
    const auto records = editRecords(stream());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].size(), 65535u);
    EXPECT_EQ(records[1].size(), 4465u);
    EXPECT_EQ(records[0].front(), edits.front());
    EXPECT_EQ(records[1].front(), edits[65535]);
    EXPECT_EQ(records[1].back(), edits.back());
}

}  // namespace
