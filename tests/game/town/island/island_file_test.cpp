// The island file: its exact bytes, a house there and back, how the loader takes short, long,
// out-of-range and garbage lines, the test's own file, and what a save leaves when it fails.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "game/core/game.h"
#include "game/records/user_file.h"
#include "game/town/island/island.h"
#include "game/town/island/island_file.h"
#include "game/town/town_helpers.h"
#include "support/recording_gl.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using game::Game;
using game::HouseGrid;
using game::HouseLayer;
using game::Island;

// Layer numbers as int, ready for the layer argument of HouseGrid::cell and for the layer column
// of the case table below.
constexpr int kFloor = static_cast<int>(HouseLayer::Floor);
constexpr int kWallX = static_cast<int>(HouseLayer::WallX);
constexpr int kWallZ = static_cast<int>(HouseLayer::WallZ);
constexpr int kStairs = static_cast<int>(HouseLayer::Stairs);

// Read in binary, so line ends are compared as they stand on the disk. A file that cannot be
// opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces whatever the file held. The stream closes when the function returns, so a load called
// next finds all the bytes.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Every layer filled at random, the edge lines 0 and 32 of both wall layers included.
HouseGrid randomGrid(std::uint32_t seed) {
    // The standard fixes the number sequence of mt19937 for a given seed, so a failure named by
    // its seed can be repeated on another platform.
    std::mt19937 rng(seed);
    HouseGrid grid;
    // About one cell in three is filled. 1 + rng() % 255 gives 1 to 255 and so never 0, which
    // stands for an empty cell and has no line in the file.
    for (std::uint8_t& v : grid.cells)
        if (rng() % 3 == 0) v = static_cast<std::uint8_t>(1 + rng() % 255);
    // Wall lines run from 0 to 32, one more than the 32 cells along them. Each of the three
    // storeys is sure to get a wall on both outer lines, where a reader limited to 0 to 31 would
    // lose it.
    for (int f = 0; f < 3; ++f)
        for (const int line : {0, 32}) {
            *grid.cell(kWallX, f, line, static_cast<int>(rng() % 32)) = 0x14;
            *grid.cell(kWallZ, f, line, static_cast<int>(rng() % 32)) = 0x23;
        }
    return grid;
}

class IslandFile : public ::testing::Test {
protected:
    // The tests write files straight into the game folder, and an ofstream does not create missing
    // folders, so the folder has to exist first.
    void SetUp() override {
        game = std::make_unique<Game>();
        fs::create_directories(prefs.gameFolder());
    }
    fs::path file(const char* name = "wyspa.txt") const { return prefs.gameFolder() / name; }

    // The record read from a file holding the text.
    Island loadText(const std::string& text) {
        // The load goes through the game's own record, so that record is overwritten too. The
        // caller gets a copy, which later loads leave alone.
        writeFile(file(), text);
        game::loadIsland(*game);
        return game->island;
    }

    // Declared before the game so that it outlives it: members are destroyed in reverse order, and
    // the folder is still there while the game is taken down.
    testsupport::TempPreferenceFolder prefs;
    std::unique_ptr<Game> game;
};

// Checks the round trip twice: line by line through parseLine, then as a whole file through
// IslandLineReader. A fault in the house lines shows in the first part, one in the header or the
// splitting into lines only in the second.
TEST(IslandText, ARandomHouseComesBackFromItsLines) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const HouseGrid grid = randomGrid(seed);
        const std::string text = grid.toText();
        HouseGrid back;
        std::istringstream lines(text);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            // getline drops the line feed; it is put back so that parseLine sees the line as it
            // stands in the text.
            back.parseLine(line + "\n");
            ++count;
        }
        // One line for each filled cell and none for empty ones. The count also catches a cell
        // written twice, which the comparison of the grids would not show.
        EXPECT_EQ(count, grid.countPieces());
        EXPECT_TRUE(back == grid) << "seed " << seed;

        // The whole record through the file's reader.
        Island island;
        island.visits = 12;
        island.upgrades[1] = 2;
        island.house = grid;
        Island read;
        game::IslandLineReader reader(read);
        // The whole text goes in with one feed; finish() must come before the record is compared,
        // as it ends the input.
        reader.feed(game::islandFileText(island));
        reader.finish();
        EXPECT_EQ(read.visits, 12);
        EXPECT_EQ(read.upgrades[1], 2);
        EXPECT_TRUE(read.house == grid);
    }
}

TEST_F(IslandFile, IsWrittenByteForByteInItsOrder) {
    game->island.loaded = true;
    game->island.version = 7;  // an old file's version is not kept: the file is always version 3
    game->island.visits = 5;
    game->island.upgrades[0] = 1;
    game->island.upgrades[1] = 2;
    game->island.upgrades[3] = 1;
    // The cells are set in a different order from the one expected in the file, so the order of
    // the golden text must come from the writer: by layer, then by storey, line and place on the
    // line.
    HouseGrid& h = game->island.house;
    *h.cell(kWallZ, 0, 32, 0) = 0x21;
    *h.cell(kWallX, 0, 32, 0) = 0x14;
    *h.cell(kWallX, 0, 0, 3) = 2;
    *h.cell(kStairs, 1, 4, 0) = 3;
    *h.cell(kFloor, 1, 4, 0) = 1;
    *h.cell(kFloor, 0, 31, 31) = 255;
    *h.cell(kFloor, 0, 5, 0) = 4;
    game::saveIsland(*game);

    // Levels of 0 are written, empty cells are not. Cell values are in decimal: the 0x14 set above
    // appears as 20 and 0x21 as 33.
    const std::string golden =
        "wyspa=3\n"
        "odwiedziny=5\n"
        "ulepszenie_statek=1\n"
        "ulepszenie_silnik=2\n"
        "ulepszenie_ogrod=0\n"
        "ulepszenie_kapliczka=1\n"
        "podloga 0 5 0 4\n"
        "podloga 0 31 31 255\n"
        "podloga 1 4 0 1\n"
        "schody 1 4 0 3\n"
        "scianax 0 0 3 2\n"
        "scianax 0 32 0 20\n"
        "scianaz 0 32 0 33\n";
    EXPECT_EQ(readFile(file()), golden);
    EXPECT_FALSE(fs::exists(file("wyspa.txt.tmp")));

    // The record is kept aside and the game's own one cleared, so the values checked below can
    // come only from the file. The version differs from the copy on purpose: 7 in memory, 3 after
    // the load.
    const Island before = game->island;
    game->island = Island{};
    game::loadIsland(*game);
    EXPECT_TRUE(game->island.loaded);
    EXPECT_EQ(game->island.version, 3);
    EXPECT_EQ(game->island.visits, 5);
    EXPECT_TRUE(game->island.house == before.house);
    EXPECT_TRUE(std::equal(std::begin(before.upgrades), std::end(before.upgrades), game->island.upgrades));
}

TEST_F(IslandFile, LoaderTakesWhatItCanAndSkipsTheRest) {
    // Two good lines in front of most cases. Their rows therefore expect version 3 and 4 visits,
    // which also shows that a bad line does not spoil those before it.
    const std::string header = "wyspa=3\nodwiedziny=4\n";
    // The rows are filled by position, so the order of these fields must match the rows of the
    // table.
    struct Case {
        const char* name;
        std::string text;
        std::int32_t version, visits;
        std::array<int, 4> upgrades;
        int pieces;                 // non-empty house cells
        int layer, f, a, b, value;  // one cell to check (value -1: none)
    };
    // 300 characters are read as a piece of 255 and one of 45. Neither is a known line, and the
    // stairs line after them must still be found.
    const std::string longLine(300, 'x');
    // Exactly one full piece, so the text put right after it, without a line feed, starts the next
    // piece and is taken as a line.
    const std::string filler(255, 'x');
    // Levels and visits out of range are held to the nearest limit: an engine level of 7 becomes
    // 2, a ship level of -3 becomes 0. House lines out of range are dropped instead, so a value of
    // 256 does not wrap to 0. In the NUL case the length of 16 keeps the characters behind the NUL
    // in the string; the reader then sees only three numbers after the word and skips the line.
    const Case cases[] = {
        {"an empty file", "", 3, 0, {0, 0, 0, 0}, 0, kFloor, 0, 0, 0, -1},
        {"levels held to their limits",
         header + "ulepszenie_silnik=7\nulepszenie_statek=-3\nulepszenie_ogrod=1\n",
         3,
         4,
         {0, 2, 1, 0},
         0,
         kFloor,
         0,
         0,
         0,
         -1},
        {"a key with a letter more, an unknown key, a level that is no number",
         header + "ulepszenie_statekx=1\nulepszenie_most=1\nulepszenie_kapliczka=abc\nulepszenie_ogrod\n",
         3,
         4,
         {0, 0, 0, 0},
         0,
         kFloor,
         0,
         0,
         0,
         -1},
        {"negative visits, a version of 7", "wyspa=7\nodwiedziny=-5\n", 7, 0, {0, 0, 0, 0}, 0, kFloor, 0, 0, 0, -1},
        {"visits beyond 32 bits", "odwiedziny=99999999999\n", 3, 2147483647, {0, 0, 0, 0}, 0, kFloor, 0, 0, 0, -1},
        {"house lines out of range",
         header + "podloga 3 0 0 1\npodloga 0 32 0 1\npodloga 0 0 0 256\nschody 0 0 32 1\nscianaz 0 33 0 1\n"
                  "scianax -1 0 0 1\npodloga 0 0 0 -1\n",
         3,
         4,
         {0, 0, 0, 0},
         0,
         kFloor,
         0,
         0,
         0,
         -1},
        {"a wall on the plot's last line",
         header + "scianax 2 32 31 18\n",
         3,
         4,
         {0, 0, 0, 0},
         1,
         kWallX,
         2,
         32,
         31,
         18},
        {"a later line wins, value 0 clears",
         header + "podloga 0 1 2 3\nschody 0 1 2 2\npodloga 0 1 2 0\n",
         3,
         4,
         {0, 0, 0, 0},
         1,
         kStairs,
         0,
         1,
         2,
         2},
        {"short and garbage lines",
         header + "podloga 0 1 2\npodloga\n\n   \nxyz 0 0 0 1\n=\npodloga a b c d\n"
                  "ulepszenie_\nPODLOGA 0 0 0 1\npodloga 0 1 1 2\n",
         3,
         4,
         {0, 0, 0, 0},
         1,
         kFloor,
         0,
         1,
         1,
         2},
        {"blanks, signs and carriage returns",
         " podloga  +0\t1  1 3\r\nwyspa= 4\r\nodwiedziny=+9\r\n",
         4,
         9,
         {0, 0, 0, 0},
         1,
         kFloor,
         0,
         1,
         1,
         3},
        {"a kind word of more than 15 letters",
         header + "podlogapodlogapodloga 0 1 1 3\n",
         3,
         4,
         {0, 0, 0, 0},
         0,
         kFloor,
         0,
         1,
         1,
         -1},
        {"a long line is read in pieces of 255",
         header + longLine + "\nschody 0 3 3 1\n",
         3,
         4,
         {0, 0, 0, 0},
         1,
         kStairs,
         0,
         3,
         3,
         1},
        {"the piece after 255 characters is a line of its own",
         header + filler + "podloga 0 2 2 4\n",
         3,
         4,
         {0, 0, 0, 0},
         1,
         kFloor,
         0,
         2,
         2,
         4},
        {"no line feed at the end", header + "scianaz 1 0 0 5", 3, 4, {0, 0, 0, 0}, 1, kWallZ, 1, 0, 0, 5},
        {"a NUL ends the line's text",
         header + std::string("podloga 0 4 4\0 1", 16) + "\n",
         3,
         4,
         {0, 0, 0, 0},
         0,
         kFloor,
         0,
         4,
         4,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same game serves all the cases. No row expects 77 visits or a shrine level of 1, so
        // either value found after the load would be a leftover.
        game->island.visits = 77;  // nothing of the record before stays
        game->island.upgrades[3] = 1;
        const Island island = loadText(c.text);
        EXPECT_TRUE(island.loaded);
        EXPECT_EQ(island.version, c.version);
        EXPECT_EQ(island.visits, c.visits);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(island.upgrades[i], c.upgrades[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(island.house.countPieces(), c.pieces);
        // Rows with -1 rely on the count of pieces alone; the other rows also prove that the piece
        // landed in the right cell.
        if (c.value >= 0) {
            EXPECT_EQ(*island.house.cell(c.layer, c.f, c.a, c.b), c.value);
        }
    }
}

TEST_F(IslandFile, AMissingFileGivesTheDefaultsAndOnlyThenTheTemporaryOneCounts) {
    game->island.visits = 5;
    // The folder is still empty here. The record counts as loaded even without a file, and the 5
    // visits set before are gone.
    game::loadIsland(*game);
    EXPECT_TRUE(game->island.loaded);
    EXPECT_EQ(game->island.visits, 0);
    EXPECT_EQ(game->island.house.countPieces(), 0);

    // A save that stopped after the old file went and before the new one took its name.
    writeFile(file("wyspa.txt.tmp"), "odwiedziny=6\npodloga 0 0 0 1\n");
    game::loadIsland(*game);
    EXPECT_EQ(game->island.visits, 6);
    EXPECT_EQ(game->island.house.countPieces(), 1);

    // Beside a main file the temporary one is a leftover.
    writeFile(file(), "odwiedziny=2\n");
    // The temporary file still holds 6 visits and one floor piece. Reading 2 visits and no piece
    // shows that the two files are not mixed.
    game::loadIsland(*game);
    EXPECT_EQ(game->island.visits, 2);
    EXPECT_EQ(game->island.house.countPieces(), 0);
}

// The largest file the game writes (every cell of the house taken) loads; a file far beyond it
// (a sparse one of 4 GiB, with a valid start) is not read at all and gives the defaults at once.
TEST_F(IslandFile, AFileFarLargerThanAnyIslandIsNotRead) {
    Island full;
    full.visits = 12;
    // 255 has three digits, the most a cell value can have, so both the number of lines and the
    // length of their values are at their largest.
    std::fill(full.house.cells.begin(), full.house.cells.end(), std::uint8_t{255});
    const std::string text = game::islandFileText(full);
    const Island back = loadText(text);
    EXPECT_EQ(back.visits, 12);
    EXPECT_TRUE(back.house == full.house) << text.size() << " bytes";

    writeFile(file(), "wyspa=3\nodwiedziny=7\npodloga 0 1 1 1\n");
    // Growing the file leaves its valid start in place, so 7 visits would show that it had been
    // read. The size is 2^32, whose low 32 bits are all zero: a size cut to 32 bits would look
    // like an empty file. The shift is done in uintmax_t because 4 << 30 does not fit a 32-bit
    // int.
    fs::resize_file(file(), std::uintmax_t{4} << 30);
    game::loadIsland(*game);
    EXPECT_TRUE(game->island.loaded);
    EXPECT_EQ(game->island.visits, 0);
    EXPECT_EQ(game->island.house.countPieces(), 0);
}

TEST_F(IslandFile, AFailedSaveLeavesTheOldFile) {
    writeFile(file(), "wyspa=3\nodwiedziny=8\n");
    // A folder under the temporary file's name makes opening that file for writing fail.
    fs::create_directories(file("wyspa.txt.tmp"));  // the temporary file cannot be written
    game->island.loaded = true;
    game->island.visits = 9;
    game::saveIsland(*game);
    EXPECT_EQ(readFile(file()), "wyspa=3\nodwiedziny=8\n");

    // remove() also deletes an empty folder. With the way clear the same save succeeds, and the
    // load after it would bring back 8 visits if it had not.
    fs::remove(file("wyspa.txt.tmp"));
    game::saveIsland(*game);
    game::loadIsland(*game);
    EXPECT_EQ(game->island.visits, 9);
}

// A visit is counted in the step; the file is written once the frame comes to it, with every
// visit counted since.
TEST_F(IslandFile, VisitsAreCountedAtOnceAndWrittenByTheFrame) {
    writeFile(file(), "odwiedziny=3\nulepszenie_ogrod=1\npodloga 0 0 0 2\n");
    game::countIslandVisit(*game);  // loads the file first
    EXPECT_EQ(game->island.visits, 4);
    game::countIslandVisit(*game);
    // The same bytes after two visits: a save would have added the version line that this file
    // lacks.
    EXPECT_EQ(readFile(file()), "odwiedziny=3\nulepszenie_ogrod=1\npodloga 0 0 0 2\n");
    EXPECT_TRUE(game->island.saveDue);
    game::saveIslandIfDue(*game);
    EXPECT_FALSE(game->island.saveDue);
    // Read into a separate record, so the 5 visits are those on the disk. The garden level and the
    // floor piece are still there because the file was loaded before the first visit was counted.
    Island saved;
    game::IslandLineReader reader(saved);
    reader.feed(readFile(file()));
    reader.finish();
    EXPECT_EQ(saved.visits, 5);
    EXPECT_EQ(saved.upgrades[2], 1);
    EXPECT_EQ(saved.house.countPieces(), 1);
}

// A change the last frame made before the program ends is not lost: shutdown writes it, and so
// does the system's notice that the program may end without another frame.
TEST_F(IslandFile, AChangeNotYetWrittenIsWrittenWhenTheProgramEnds) {
    testsupport::RecordingGl gl;
    for (const bool suspend : {false, true}) {
        SCOPED_TRACE(suspend ? "suspend" : "shutdown");
        // Without this the second pass would load the visit written by the first one and end with
        // 2.
        fs::remove(file());
        game = std::make_unique<Game>();
        game::countIslandVisit(*game);
        ASSERT_FALSE(fs::exists(file()));
        if (suspend)
            game->onSuspend();
        else
            game->shutdown();
        // rfind with position 0 can match only at the very start, so this compares the beginning
        // of the file without searching the rest.
        EXPECT_EQ(readFile(file()).rfind("wyspa=3\nodwiedziny=1\n", 0), 0u);
    }
}

TEST_F(IslandFile, TestsKeepToTheirOwnFile) {
    writeFile(file(), "odwiedziny=40\n");
    // The time is kept as well as the bytes, since a rewrite with the same content would show only
    // there.
    const auto written = fs::last_write_time(file());
    for (const bool islandTest : {false, true}) {
        SCOPED_TRACE(islandTest ? "island test" : "autotest");
        game = std::make_unique<Game>();
        // One switch is on in each pass, so each must lead to the test file by itself.
        game->testSwitches.autotest = !islandTest;
        game->testSwitches.islandTest = islandTest;
        // On the first pass there is no such file, and remove() just returns false. On the second
        // it clears the visit the first pass saved, which would make the count below 2.
        fs::remove(file("wyspa_test.txt"));
        game::countIslandVisit(*game);
        game::saveIslandIfDue(*game);
        // Starting from the player's 40 visits the count would be 41.
        EXPECT_EQ(game->island.visits, 1) << "the player's file is not read";
        EXPECT_TRUE(fs::exists(file("wyspa_test.txt")));
    }
    EXPECT_EQ(readFile(file()), "odwiedziny=40\n");
    EXPECT_EQ(fs::last_write_time(file()), written);
    EXPECT_EQ(game::islandFilePath(false), game::userFolder() + "wyspa.txt");
    EXPECT_EQ(game::islandFilePath(true), game::userFolder() + "wyspa_test.txt");
}

}  // namespace
