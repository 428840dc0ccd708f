// The house grid's cell addressing.
#include <algorithm>

#include "game/town/island/island.h"

namespace game {

namespace {

// Where each layer starts in HouseGrid::cells.
constexpr std::size_t kLayerStart[kHouseLayerCount] = {
    0, kHouseCellLayerSize, kHouseCellLayerSize + kHouseWallLayerSize, kHouseCellLayerSize + 2 * kHouseWallLayerSize};

// The cell's index within its layer, or -1 when it lies outside the grid.
long cellIndex(int layer, int f, int a, int b) {
    if (layer < 0 || layer >= kHouseLayerCount) return -1;
    if (f < 0 || f >= kHouseStoreys || a < 0 || b < 0 || b >= kHouseCellsPerSide) return -1;
    const bool wall = layer == static_cast<int>(HouseLayer::WallX) || layer == static_cast<int>(HouseLayer::WallZ);
    if (wall) {
        if (a >= kHouseGridLines) return -1;
        return static_cast<long>(f) * kHouseGridLines * kHouseCellsPerSide + a * kHouseCellsPerSide + b;
    }
    // Floor tiles and stairs: a is the x cell, b the z cell.
    if (a >= kHouseCellsPerSide) return -1;
    return static_cast<long>(f) * kHouseCellsPerSide * kHouseCellsPerSide + b * kHouseCellsPerSide + a;
}

}  // namespace

std::uint8_t* HouseGrid::cell(int layer, int f, int a, int b) {
    const long index = cellIndex(layer, f, a, b);
    return index < 0 ? nullptr : layerCells(layer) + index;
}

const std::uint8_t* HouseGrid::cell(int layer, int f, int a, int b) const {
    const long index = cellIndex(layer, f, a, b);
    return index < 0 ? nullptr : layerCells(layer) + index;
}

std::uint8_t* HouseGrid::layerCells(int layer) { return cells.data() + kLayerStart[layer]; }

const std::uint8_t* HouseGrid::layerCells(int layer) const { return cells.data() + kLayerStart[layer]; }

std::int32_t HouseGrid::countPieces() const {
    return static_cast<std::int32_t>(std::count_if(cells.begin(), cells.end(), [](std::uint8_t v) { return v != 0; }));
}

void HouseGrid::clear() { std::fill(cells.begin(), cells.end(), std::uint8_t{0}); }

}  // namespace game
