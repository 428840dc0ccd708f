#pragma once
// The arithmetic behind the UI atlas drawing, apart from Dear ImGui: where an icon sits on its
// sheet, how a rectangle is cut into nine pieces, where a button skin goes and how the rotated
// HUD quarter turns. Positions are interface units; texture coordinates run 0..1.
#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

namespace game {

// Icons are numbered over the three sheets: 0-31 on icons (8 x 4), 32-55 on icons2 (8 x 3),
// 56-95 on icons3 (8 x 5). Callers of the bar and the stat row pass this for "no icon".
inline constexpr int kNoIcon = 96;
inline constexpr int kIconColumns = 8;

struct UvRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct IconCell {
    int sheet = 0;  // 0 icons, 1 icons2, 2 icons3
    int column = 0;
    int row = 0;
    UvRect uv;
};

// The sheet and cell of an icon; false for an index outside 0 .. 95 (there is no such cell).
bool iconCell(int index, IconCell& out);

// One piece of a sliced image: a destination rectangle and its texture rectangle.
struct SlicePiece {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};
// Rows top to bottom, left to right within a row; piece 4 is the centre.
using SliceGrid = std::array<SlicePiece, 9>;
inline constexpr int kSliceCentre = 4;

// The general nine-slice: the sub-rectangle uv0..uv1 of a texture, cellSize pixels large, with
// corners of cornerPx sub-rectangle pixels, drawn over dest at the given scale. The corners
// shrink to half the destination when it is too small for them; edges and centre stretch.
SliceGrid nineSliceGrid(glm::vec2 uv0, glm::vec2 uv1, glm::vec2 cellSize, glm::vec2 cornerPx, glm::vec2 destMin,
                        glm::vec2 destMax, float scale);

// The ornamental frame: the image cut at 0.22 and 0.78 both ways, drawn with corners of the
// wanted size (at most half the smaller side of the destination).
SliceGrid frameGrid(glm::vec2 destMin, glm::vec2 destMax, float corner);

// Where one state row of the button skin goes for a button rectangle. Each row is a quarter of
// the image, with a 6-pixel transparent margin at its top and bottom that must fall outside the
// rectangle: the pixel scale is the rectangle's height over the row height less 12.
struct ButtonSkin {
    glm::vec2 destMin{0.0f};
    glm::vec2 destMax{0.0f};
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{0.0f};
    glm::vec2 cellSize{0.0f};
    glm::vec2 cornerPx{44.0f, 50.0f};
    float scale = 0.0f;
};
// False when the image's rows are no taller than their margins (a tiny or empty image): such a
// skin has no drawable scale.
bool buttonSkinPlacement(int textureWidth, int textureHeight, int state, glm::vec2 min, glm::vec2 max, ButtonSkin& out);

// Width over height of one of the four card columns; 0.56 without a usable card image.
float cardAspectOf(int textureWidth, int textureHeight);

// The corners of a square of half side halfSize around centre turned by angle (radians), in the
// order (-r, -r), (r, -r), (r, r), (-r, r) before the turn.
std::array<glm::vec2, 4> rotatedSquare(glm::vec2 centre, float halfSize, float angle);

// White with the alpha (clamped to 0..1) as a packed interface colour.
std::uint32_t alphaTint(float alpha);

}  // namespace game
