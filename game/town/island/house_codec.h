#pragma once
// The house grid in the compact form the run stream carries: per layer, in the grid's order, a
// 16-bit count of its non-empty cells, then for each of them its 16-bit index within the layer and
// its byte, indices ascending (numbers little-endian). An empty grid is 8 bytes; each piece adds 3.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/town/island/island.h"

namespace game {

std::vector<std::uint8_t> encodeHouseGrid(const HouseGrid& grid);
// Reads the four layers into grid; false when the bytes end inside a layer. On false the layers
// before the short one are filled, the short one is cleared and those after it are untouched, so
// callers decode into a scratch grid. Indices beyond a layer are skipped; bytes after the fourth
// layer are left unread.
bool decodeHouseGrid(HouseGrid& grid, const std::uint8_t* bytes, std::size_t length);

// One layer of `size` cells (3072 or 3168): appended to out, or read from bytes at `at`, which
// moves past what was read.
void encodeHouseLayer(std::vector<std::uint8_t>& out, const std::uint8_t* layer, std::size_t size);
bool decodeHouseLayer(std::uint8_t* layer, std::size_t size, const std::uint8_t* bytes, std::size_t length,
                      std::size_t& at);

}  // namespace game
