// The house grid: which cells exist, and its compact form in the run stream (golden bytes, a
// random grid there and back, and how short or long data decodes).
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "game/town/island/house_codec.h"
#include "game/town/island/island.h"

namespace {

using game::HouseGrid;
using game::HouseLayer;

constexpr int kFloor = static_cast<int>(HouseLayer::Floor);
constexpr int kWallX = static_cast<int>(HouseLayer::WallX);
constexpr int kWallZ = static_cast<int>(HouseLayer::WallZ);
constexpr int kStairs = static_cast<int>(HouseLayer::Stairs);

// A grid with about one cell in `every` set in every layer, the edge lines 0 and 32 included.
HouseGrid randomGrid(std::uint32_t seed, int every) {
    std::mt19937 rng(seed);
    HouseGrid grid;
    for (std::uint8_t& v : grid.cells)
        if (static_cast<int>(rng() % static_cast<unsigned>(every)) == 0) v = static_cast<std::uint8_t>(1 + rng() % 255);
    for (int f = 0; f < 3; ++f)
        for (int b = 0; b < 32; ++b) {
            *grid.cell(kWallX, f, 32, b) = static_cast<std::uint8_t>(0x21 + b);
            *grid.cell(kWallZ, f, 0, b) = static_cast<std::uint8_t>(0x12);
        }
    return grid;
}

TEST(HouseGrid, CellsExistOnlyInsideTheirLayer) {
    struct Case {
        int layer, f, a, b;
        bool exists;
    };
    const Case cases[] = {
        {kWallX, 2, 32, 31, true}, {kWallZ, 0, 32, 0, true},  {kFloor, 2, 31, 31, true}, {kStairs, 0, 0, 0, true},
        {kFloor, 0, 32, 0, false}, {kFloor, 0, 0, 32, false}, {kStairs, 3, 0, 0, false}, {kWallZ, 0, 33, 0, false},
        {kWallX, 0, 0, 32, false}, {4, 0, 0, 0, false},       {-1, 0, 0, 0, false},      {kFloor, -1, 0, 0, false},
        {kWallX, 0, -1, 0, false}, {kWallZ, 0, 0, -1, false},
    };
    HouseGrid grid;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " f " << c.f << " a " << c.a << " b " << c.b);
        EXPECT_EQ(grid.cell(c.layer, c.f, c.a, c.b) != nullptr, c.exists);
    }
    // Each cell is its own byte: the last wall of the top storey is the grid's last wall byte, and
    // a floor tile is addressed x first.
    *grid.cell(kFloor, 1, 2, 3) = 4;
    EXPECT_EQ(grid.layerCells(kFloor)[1 * 1024 + 3 * 32 + 2], 4);
    *grid.cell(kWallZ, 2, 32, 31) = 9;
    EXPECT_EQ(grid.layerCells(kWallZ)[3167], 9);
    EXPECT_EQ(grid.countPieces(), 2);
}

TEST(HouseCodec, GoldenBytes) {
    HouseGrid grid;
    EXPECT_EQ(game::encodeHouseGrid(grid), std::vector<std::uint8_t>(8, 0));

    *grid.cell(kFloor, 1, 2, 3) = 4;
    const std::vector<std::uint8_t> oneTile = {0x01, 0x00, 0x62, 0x04, 0x04, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(game::encodeHouseGrid(grid), oneTile);

    // Entries go by ascending index, each layer after the one before.
    *grid.cell(kStairs, 0, 1, 0) = 2;
    *grid.cell(kWallX, 0, 0, 5) = 0x23;
    *grid.cell(kWallX, 0, 0, 3) = 0x11;
    const std::vector<std::uint8_t> mixed = {0x01, 0x00, 0x62, 0x04, 0x04,                    // floor
                                             0x02, 0x00, 0x03, 0x00, 0x11, 0x05, 0x00, 0x23,  // walls along x
                                             0x00, 0x00,                                      // walls along z
                                             0x01, 0x00, 0x01, 0x00, 0x02};                   // stairs
    EXPECT_EQ(game::encodeHouseGrid(grid), mixed);
}

TEST(HouseCodec, RandomAndFullGridsComeBackWhole) {
    for (const int every : {1, 3, 40}) {
        SCOPED_TRACE(every);
        const HouseGrid grid = randomGrid(0x5eed0000u + static_cast<std::uint32_t>(every), every);
        const std::vector<std::uint8_t> bytes = game::encodeHouseGrid(grid);
        EXPECT_EQ(bytes.size(), 8u + 3u * static_cast<std::size_t>(grid.countPieces()));
        HouseGrid back = randomGrid(99, 2);  // whatever was there goes
        ASSERT_TRUE(game::decodeHouseGrid(back, bytes.data(), bytes.size()));
        EXPECT_TRUE(back == grid);
    }
    HouseGrid full;
    std::fill(full.cells.begin(), full.cells.end(), std::uint8_t{7});
    EXPECT_EQ(game::encodeHouseGrid(full).size(), 37448u);
}

TEST(HouseCodec, ShortDataFailsLongDataAndStrayIndicesDoNot) {
    HouseGrid grid;
    *grid.cell(kFloor, 0, 1, 1) = 1;
    *grid.cell(kWallX, 0, 4, 4) = 2;
    *grid.cell(kWallX, 0, 4, 5) = 3;
    *grid.cell(kStairs, 1, 7, 7) = 4;
    std::vector<std::uint8_t> bytes = game::encodeHouseGrid(grid);

    // Cut inside the second layer's entries: the first layer is read, the second cleared, the
    // later ones left as they were.
    HouseGrid out;
    *out.cell(kWallX, 1, 0, 0) = 9;
    *out.cell(kStairs, 2, 0, 0) = 9;
    ASSERT_FALSE(game::decodeHouseGrid(out, bytes.data(), 5 + 2 + 3));
    EXPECT_EQ(*out.cell(kFloor, 0, 1, 1), 1);
    EXPECT_EQ(*out.cell(kWallX, 1, 0, 0), 0);
    EXPECT_EQ(*out.cell(kStairs, 2, 0, 0), 9);
    // Cut inside a count, and every other length short of the whole.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        HouseGrid scratch;
        EXPECT_FALSE(game::decodeHouseGrid(scratch, bytes.data(), n)) << n;
    }

    // Bytes after the fourth layer are not read.
    std::vector<std::uint8_t> longer = bytes;
    longer.insert(longer.end(), {0xFF, 0xFF, 0x01});
    HouseGrid back;
    ASSERT_TRUE(game::decodeHouseGrid(back, longer.data(), longer.size()));
    EXPECT_TRUE(back == grid);

    // An index beyond its layer is skipped, the entries around it still count.
    const std::vector<std::uint8_t> stray = {0x03, 0x00, 0x00, 0x0C, 0x05,  // index 3072: one past the floor
                                             0x01, 0x00, 0x06, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    HouseGrid s;
    ASSERT_TRUE(game::decodeHouseGrid(s, stray.data(), stray.size()));
    EXPECT_EQ(s.countPieces(), 1);
    EXPECT_EQ(s.layerCells(kFloor)[1], 6);
}

}  // namespace
