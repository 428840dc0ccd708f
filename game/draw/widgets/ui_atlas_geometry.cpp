// The arithmetic of the UI atlas drawing (presentation only: the C library's trigonometry is
// fine here).
#include "game/draw/widgets/ui_atlas_geometry.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Works out where pieces of the atlas images lie in UV space and where they land on screen. It
// holds no mutable state and draws nothing. The two grid functions each compute four edges per
// axis for screen and texture, and gridFromEdges pairs them into nine pieces; the rest locate
// icons, place button rows, turn a square and pack a tint.
constexpr int kSheetRows[3] = {4, 3, 5};
// Rows of eight give the sheets 32, 24 and 40 icons, hence these first indices. The limits in
// iconCell repeat 32 and 56 and must change with them.
constexpr int kSheetFirst[3] = {0, 32, 56};

// Nine pieces from four x edges and four y edges against four u and four v edges.
SliceGrid gridFromEdges(const float (&x)[4], const float (&y)[4], const float (&u)[4], const float (&v)[4]) {
    SliceGrid grid;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            SlicePiece& piece = grid[std::size_t(row * 3 + column)];
            piece.min = {x[column], y[row]};
            piece.max = {x[column + 1], y[row + 1]};
            piece.uvMin = {u[column], v[row]};
            piece.uvMax = {u[column + 1], v[row + 1]};
        }
    }
    return grid;
}

}  // namespace

bool iconCell(int index, IconCell& out) {
    if (index < 0 || index >= kNoIcon) return false;
    const int sheet = index < 32 ? 0 : index < 56 ? 1 : 2;
    const int local = index - kSheetFirst[sheet];
    const int rows = kSheetRows[sheet];
    out.sheet = sheet;
    out.column = local % kIconColumns;
    out.row = local / kIconColumns;
    // Index 60 is local 4 on sheet 2: column 4, row 0, so UV 0.5 to 0.625 across and 0 to 0.2
    // down.
    out.uv.left = float(out.column) / float(kIconColumns);
    out.uv.top = float(out.row) / float(rows);
    out.uv.right = out.uv.left + 1.0f / float(kIconColumns);
    out.uv.bottom = out.uv.top + 1.0f / float(rows);
    return true;
}

SliceGrid nineSliceGrid(glm::vec2 uv0, glm::vec2 uv1, glm::vec2 cellSize, glm::vec2 cornerPx, glm::vec2 destMin,
                        glm::vec2 destMax, float scale) {
    // Capping at half the rectangle keeps opposite corners from overlapping. A 20-unit corner in a
    // 30-unit width becomes 15 and the middle column vanishes; the UV cuts ignore the cap, so the
    // corner art is squeezed, not cropped.
    const float cx = std::min((destMax.x - destMin.x) / 2.0f, cornerPx.x * scale);
    const float cy = std::min((destMax.y - destMin.y) / 2.0f, cornerPx.y * scale);
    const float ux = (uv1.x - uv0.x) * cornerPx.x / cellSize.x;
    const float uy = (uv1.y - uv0.y) * cornerPx.y / cellSize.y;
    const float x[4] = {destMin.x, destMin.x + cx, destMax.x - cx, destMax.x};
    const float y[4] = {destMin.y, destMin.y + cy, destMax.y - cy, destMax.y};
    const float u[4] = {uv0.x, uv0.x + ux, uv1.x - ux, uv1.x};
    const float v[4] = {uv0.y, uv0.y + uy, uv1.y - uy, uv1.y};
    return gridFromEdges(x, y, u, v);
}

SliceGrid frameGrid(glm::vec2 destMin, glm::vec2 destMax, float corner) {
    // One size serves both axes, taken from the shorter side, so the corners stay square on
    // screen.
    const float c = std::min(std::min(destMax.x - destMin.x, destMax.y - destMin.y) / 2.0f, corner);
    const float x[4] = {destMin.x, destMin.x + c, destMax.x - c, destMax.x};
    const float y[4] = {destMin.y, destMin.y + c, destMax.y - c, destMax.y};
    const float cut[4] = {0.0f, 0.22f, 0.78f, 1.0f};
    return gridFromEdges(x, y, cut, cut);
}

bool buttonSkinPlacement(int textureWidth, int textureHeight, int state, glm::vec2 min, glm::vec2 max,
                         ButtonSkin& out) {
    const float cellHeight = float(textureHeight) / 4.0f;
    // The rows' 12 margin pixels leave nothing to scale by: no skin rather than a division by 0.
    if (textureWidth <= 0 || cellHeight - 12.0f <= 0.0f) return false;
    // The row without its margins is fitted to the rectangle's height. For a texture 448 high the
    // row is 112, so a button 50 high gets s = 50 / 100 = 0.5 and grows by 3 on each side to 56,
    // the whole row at that scale.
    const float s = (max.y - min.y) / (cellHeight - 12.0f);
    out.scale = s;
    out.destMin = min - glm::vec2(6.0f * s);
    out.destMax = max + glm::vec2(6.0f * s);
    out.uv0 = {0.0f, float(state) / 4.0f};
    out.uv1 = {1.0f, float(state + 1) / 4.0f};
    out.cellSize = {float(textureWidth), cellHeight};
    out.cornerPx = {44.0f, 50.0f};
    return true;
}

float cardAspectOf(int textureWidth, int textureHeight) {
    if (textureWidth <= 0 || textureHeight <= 0) return 0.56f;
    return (float(textureWidth) / 4.0f) / float(textureHeight);
}

std::array<glm::vec2, 4> rotatedSquare(glm::vec2 centre, float halfSize, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float r = halfSize;
    const glm::vec2 offsets[4] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
    std::array<glm::vec2, 4> corners;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 o = offsets[i];
        // With y pointing down, a positive angle turns clockwise on screen: at a quarter turn the
        // top left corner lands at the top right.
        corners[std::size_t(i)] = centre + glm::vec2(o.x * c - o.y * s, o.x * s + o.y * c);
    }
    return corners;
}

std::uint32_t alphaTint(float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    // Alpha goes in the top byte over white, which leaves the image's colours as they are: 0.5
    // gives 127, so 0x7FFFFFFF. The clamp keeps the value within that byte.
    return (std::uint32_t(int(a * 255.0f)) << 24) | 0xFFFFFFu;
}

}  // namespace game
