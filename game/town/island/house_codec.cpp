/*
 * Packs a house grid into bytes and unpacks it through one function per layer. The decoder passes
 * a single read position from layer to layer, so both directions must walk the layers in the same
 * order and with the same sizes. Counts and cell indices must fit in 16 bits, since the writer
 * drops higher bits.
 */
#include "game/town/island/house_codec.h"

#include <algorithm>

namespace game {

namespace {

void appendU16(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

std::size_t readU16(const std::uint8_t* bytes) {
    return static_cast<std::size_t>(bytes[0]) | (static_cast<std::size_t>(bytes[1]) << 8);
}

}  // namespace

void encodeHouseLayer(std::vector<std::uint8_t>& out, const std::uint8_t* layer, std::size_t size) {
    const std::size_t count =
        static_cast<std::size_t>(std::count_if(layer, layer + size, [](std::uint8_t v) { return v != 0; }));
    appendU16(out, count);
    for (std::size_t i = 0; i < size; ++i) {
        if (layer[i] == 0) continue;
        appendU16(out, i);
        out.push_back(layer[i]);
    }
}

bool decodeHouseLayer(std::uint8_t* layer, std::size_t size, const std::uint8_t* bytes, std::size_t length,
                      std::size_t& at) {
    std::fill(layer, layer + size, std::uint8_t{0});
    // Compared before subtracting, because length - at is unsigned and would wrap to a huge value.
    if (at > length || length - at < 2) return false;
    const std::size_t count = readU16(bytes + at);
    // Dividing the remaining bytes avoids overflow and checks the whole layer before an entry is
    // read: with 8 bytes after the count, 8 / 3 = 2, so a count of 3 fails.
    if ((length - at - 2) / 3 < count) return false;
    at += 2;
    for (std::size_t n = 0; n < count; ++n, at += 3) {
        const std::size_t index = readU16(bytes + at);
        if (index < size) layer[index] = bytes[at + 2];
    }
    return true;
}

std::vector<std::uint8_t> encodeHouseGrid(const HouseGrid& grid) {
    std::vector<std::uint8_t> out;
    out.reserve(8 + 3 * static_cast<std::size_t>(grid.countPieces()));
    for (int layer = 0; layer < kHouseLayerCount; ++layer)
        encodeHouseLayer(out, grid.layerCells(layer), kHouseLayerSizes[layer]);
    return out;
}

bool decodeHouseGrid(HouseGrid& grid, const std::uint8_t* bytes, std::size_t length) {
    std::size_t at = 0;
    for (int layer = 0; layer < kHouseLayerCount; ++layer)
        if (!decodeHouseLayer(grid.layerCells(layer), kHouseLayerSizes[layer], bytes, length, at)) return false;
    return true;
}

}  // namespace game
