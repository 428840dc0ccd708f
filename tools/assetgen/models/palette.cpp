/*
 * Hands out atlas cells for flat colours and paints them into a colour image and a mask with the
 * same layout. cells_ and taken_ grow together, indexed by row * 8 + column, and a slot can exist
 * without being taken. The PNG writers show only what has been taken so far, so they belong after
 * the last request.
 */
#include "tools/assetgen/models/palette.h"

#include "tools/assetgen/image.h"

namespace assetgen::models {

std::uint8_t toByte(float v) {
    // The negated test also sends NaN to 0, which must not reach the integer cast.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return std::uint8_t(v * 255.0f + 0.5f);
}

namespace {

bool sameBytes(const glm::vec3& a, const glm::vec3& b) {
    return toByte(a.x) == toByte(b.x) && toByte(a.y) == toByte(b.y) && toByte(a.z) == toByte(b.z);
}

}  // namespace

int Palette::cell(const glm::vec3& colour, int channel, bool headGear) {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        // Colours match by stored byte, so 0.5 and 0.501 (both 128) share a cell, which keeps the
        // first one's floats.
        if (taken_[i] && sameBytes(cells_[i].colour, colour) && cells_[i].channel == channel &&
            cells_[i].headGear == headGear)
            return int(i);
    }
    for (std::size_t i = 0; i < std::size_t(kCells * kCells); ++i) {
        if (i >= cells_.size()) {
            cells_.resize(i + 1);
            taken_.resize(i + 1, false);
        }
        if (!taken_[i]) {
            cells_[i] = Cell{colour, channel, headGear};
            taken_[i] = true;
            return int(i);
        }
    }
    return -1;
}

// column must be 0 to 7, or the index lands in another row. The search for a match ignores channel
// and headGear, while a new cell gets 0 and false.
int Palette::cellInColumn(int column, const glm::vec3& colour) {
    for (int row = 0; row < kCells; ++row) {
        const std::size_t i = std::size_t(row * kCells + column);
        if (i < cells_.size() && taken_[i] && sameBytes(cells_[i].colour, colour)) return int(i);
    }
    for (int row = 0; row < kCells; ++row) {
        const std::size_t i = std::size_t(row * kCells + column);
        if (i >= cells_.size()) {
            // Column 3 of an empty palette grows both vectors to 4 and leaves slots 0 to 2 free
            // for cell() to fill later.
            cells_.resize(i + 1);
            taken_.resize(i + 1, false);
        }
        if (!taken_[i]) {
            cells_[i] = Cell{colour, 0, false};
            taken_[i] = true;
            return int(i);
        }
    }
    return -1;
}

glm::vec2 Palette::uv(int cell) const {
    // The -1 of a failed request falls back to cell 0. Otherwise cell 10 is column 2, row 1, with
    // its centre at (0.3125, 0.1875).
    if (cell < 0) cell = 0;
    const int cx = cell % kCells;
    const int cy = cell / kCells;
    return {(float(cx) + 0.5f) / float(kCells), (float(cy) + 0.5f) / float(kCells)};
}

std::vector<std::uint8_t> Palette::colourPng() const {
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::size_t i = std::size_t((y / kCellSize) * kCells + x / kCellSize);
            glm::vec3 c(0.0f);
            // A free slot holds the default white of Cell, so the taken_ test is what keeps it
            // black here.
            if (i < cells_.size() && taken_[i]) c = cells_[i].colour;
            image.set(x, y, {c.x, c.y, c.z}, 1.0f);
        }
    }
    return encodePng(image, 3);
}

std::vector<std::uint8_t> Palette::maskPng() const {
    return maskPng(std::vector<bool>(std::size_t(kCells * kCells), true));
}

std::vector<std::uint8_t> Palette::maskPng(const std::vector<bool>& usedCells) const {
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::size_t i = std::size_t((y / kCellSize) * kCells + x / kCellSize);
            float r = 0.0f, g = 0.0f;
            // Cells beyond the end of usedCells count as unused, so a short list is allowed.
            if (i < cells_.size() && taken_[i] && i < usedCells.size() && usedCells[i]) {
                r = float(32 * cells_[i].channel) / 255.0f;
                g = cells_[i].headGear ? 1.0f : 0.0f;
            }
            image.set(x, y, {r, g, 0.0f}, 1.0f);
        }
    }
    return encodePng(image, 4);
}

}  // namespace assetgen::models
