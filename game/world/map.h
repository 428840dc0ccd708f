#pragma once
// The map of a world: a 128 x 128 grid of ground heights and land depths over a square that holds
// the island and its isles, a fog of war over the same grid uncovered around the heroes, and the
// projection shared by the full-screen map and the turning minimap.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

struct ImDrawList;

namespace game {

// The 128 x 128 map and fog-of-war grids of a world.
inline constexpr int kMapGridSize = 128;
inline constexpr int kMapCells = kMapGridSize * kMapGridSize;
inline constexpr float kMapChasmHeight = -1000.0f;  // the height a chasm cell is marked with
inline constexpr std::uint8_t kMapExplored = 128;   // fog from which a cell counts as explored

// Column and row of a world point on a grid of half size H (truncated toward zero; far points
// saturate instead of overflowing); the cell exists when both lie in 0..127.
struct MapCell {
    std::int32_t column = 0;
    std::int32_t row = 0;
    bool exists() const { return column >= 0 && column < kMapGridSize && row >= 0 && row < kMapGridSize; }
    std::int32_t index() const { return row * kMapGridSize + column; }
};
MapCell mapCellOf(float halfSize, glm::vec2 point);

// How a view puts world points on the screen.
struct MapView {
    float centreX = 0.0f;  // screen position of the view centre (pixels)
    float centreY = 0.0f;
    float halfSize = 0.0f;      // half side (square) or radius (round), pixels
    bool square = true;         // the full map, or the round minimap
    float worldCentreX = 0.0f;  // world point at the view centre
    float worldCentreZ = 0.0f;
    float rightX = 1.0f;  // world direction pointing right on the screen
    float rightZ = 0.0f;
    float upX = 0.0f;  // world direction pointing up on the screen
    float upZ = -1.0f;
    float scale = 1.0f;        // pixels per world unit
    float markerScale = 1.0f;  // size factor of the markers

    glm::vec2 toScreen(glm::vec2 world) const;
    // Inside by more than margin pixels: |offset| per axis for the square, the radius for the round.
    bool contains(glm::vec2 screen, float margin) const;
};

// Rows r0..r1 and columns c0..c1 of the grid (inclusive).
struct MapCellRange {
    std::int32_t r0 = 0, r1 = -1, c0 = 0, c1 = -1;
};

// Emits, for every 2 x 2 block of neighbouring cell centres inside the range, a quad fanned
// around its centre vertex (mean position, mean colour) unless all four colours are transparent.
void emitMapCells(ImDrawList* list, const MapCellRange& range, const std::vector<glm::vec2>& points,
                  const std::vector<std::uint32_t>& colours);
// An arrow on the rim of the view (2 px inside) pointing at a world point beyond it.
void drawMapEdgeArrow(ImDrawList* list, const MapView& view, glm::vec2 world, std::uint32_t colour, float size);

}  // namespace game
