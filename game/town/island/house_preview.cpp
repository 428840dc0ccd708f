// The build preview in the builder's view: the grid of the edited storey and a glowing box of
// what the mouse would build or erase.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/core/game.h"
#include "game/town/island/house_drawing.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

// Shows what the next click or drag would do, as a list of simple boxes. collectBuildPreview reads
// houseBuild without changing it, adds the grid lines first and then boxes for the current tool,
// and drawBuildPreview draws that list with one scaled mesh. Positions are grid metres plus
// houseGridOrigin, and heights start just above the edited storey's floor. The drag, wall and
// stairs fields are written by the mouse tools, so the preview matches an edit only if both read
// those fields by the same rules.
const glm::vec3 kGridColour(0.95f, 0.92f, 0.8f);
const glm::vec3 kFitColour(1.0f, 0.78f, 0.35f);
const glm::vec3 kMisfitColour(1.0f, 0.3f, 0.25f);
const glm::vec3 kEraseColour(1.0f, 0.35f, 0.3f);
const glm::vec3 kDoorColour(0.42f, 0.28f, 0.17f);
const glm::vec3 kWindowColour(0.7f, 0.86f, 1.0f);

// The float is limited before the cast because a float outside the range of int has no defined
// conversion. Thus 1000 becomes 40 and then 31, and -0.4 floors to -1 and ends as 0.
int hoverCell(float v) { return std::clamp(static_cast<int>(std::floor(std::clamp(v, -1.0f, 40.0f))), 0, 31); }
// Rounds to the nearest grid line, so 4.4 gives 4 and 4.6 gives 5. The upper end is 32, as 32
// cells have 33 lines.
int hoverPoint(float v) { return std::clamp(static_cast<int>(std::lround(std::clamp(v, -1.0f, 40.0f))), 0, 32); }

}  // namespace

void collectBuildPreview(const Game& game, std::vector<HouseBox>& out) {
    const HouseBuildState& b = game.houseBuild;
    const glm::vec2 o = houseGridOrigin();
    const float y0 = game.houseFloorHeight(b.floor) + 0.02f;
    for (int i = 0; i <= kHouseCellsPerSide; ++i) {
        // Every fourth line is twice as wide, which makes distances easy to count.
        const float w = i % 4 == 0 ? 0.05f : 0.025f;
        const float at = static_cast<float>(i);
        out.push_back({{o.x + at, y0, o.y + 16.0f}, {w, 0.01f, 32.0f}, kGridColour, 0.35f});
        out.push_back({{o.x + 16.0f, y0, o.y + at}, {32.0f, 0.01f, w}, kGridColour, 0.35f});
    }
    // Without a valid hover the grid still shows, but the tool fields may be stale and get no box.
    if (b.hoverValid == 0) return;
    const glm::vec2 p = b.hoverPoint;
    switch (b.tool) {
        case HouseTool::Floor:
        case HouseTool::Eraser: {
            glm::ivec2 lo(hoverCell(p.x), hoverCell(p.y));
            glm::ivec2 hi = lo;
            // A drag can run in either direction, so its corners are sorted for each axis.
            if (b.dragMode != 0) {
                lo = glm::min(b.dragStart, b.dragEnd);
                hi = glm::max(b.dragStart, b.dragEnd);
            }
            // Both end cells belong to the rectangle, hence the + 1. Cells 3 to 5 give a size of 3
            // and a centre at 3 + 1.5 = 4.5.
            const glm::vec2 size(hi - lo + 1);
            const bool building = b.tool == HouseTool::Floor && b.dragMode != 2;
            const glm::vec3 colour =
                building ? kFloorMaterials[houseMaterialRow(b.floorMaterial)].colour : kEraseColour;
            out.push_back({{o.x + static_cast<float>(lo.x) + 0.5f * size.x, y0 + 0.04f,
                            o.y + static_cast<float>(lo.y) + 0.5f * size.y},
                           {size.x, 0.06f, size.y},
                           colour,
                           0.6f});
            break;
        }
        case HouseTool::Wall: {
            glm::ivec2 s(hoverPoint(p.x), hoverPoint(p.y));
            glm::ivec2 e = s;
            if (b.dragMode != 0) {
                s = b.dragStart;
                // The longer axis wins and a tie goes to x, the same choice buildDragEdits makes.
                // From (2, 3) to (5, 9) the differences are 3 and 6, so the wall ends at (2, 9).
                e = std::abs(b.dragEnd.x - s.x) < std::abs(b.dragEnd.y - s.y) ? glm::ivec2(s.x, b.dragEnd.y)
                                                                              : glm::ivec2(b.dragEnd.x, s.y);
            }
            const glm::vec2 mid = 0.5f * glm::vec2(s + e);
            const glm::vec2 span = glm::abs(glm::vec2(e - s));
            const glm::vec3 colour =
                b.dragMode == 2 ? kEraseColour : kWallMaterials[houseMaterialRow(b.wallMaterial)].colour;
            // The minimum of 0.24 gives the wall its thickness and turns a drag of zero length
            // into a visible post.
            out.push_back({{o.x + mid.x, y0 + 1.5f, o.y + mid.y},
                           {std::max(0.24f, span.x), 3.0f, std::max(0.24f, span.y)},
                           colour,
                           0.5f});
            break;
        }
        case HouseTool::Door:
        case HouseTool::Window: {
            const bool door = b.tool == HouseTool::Door;
            const float height = door ? 2.3f : 1.2f;
            // The door box reaches from y0 to y0 + 2.3, the window box from y0 + 1.0 to y0 + 2.2.
            const float y = door ? y0 + 1.15f : y0 + 1.6f;
            const float line = static_cast<float>(b.wallLine);
            const float cell = static_cast<float>(b.wallCell) + 0.5f;
            const glm::vec3 centre =
                b.wallAlongX ? glm::vec3(o.x + cell, y, o.y + line) : glm::vec3(o.x + line, y, o.y + cell);
            const glm::vec3 size = b.wallAlongX ? glm::vec3(1.0f, height, 0.3f) : glm::vec3(0.3f, height, 1.0f);
            const glm::vec3 colour = b.wallExists == 0 ? kMisfitColour : (door ? kDoorColour : kWindowColour);
            out.push_back({centre, size, colour, 0.6f});
            break;
        }
        case HouseTool::Stairs: {
            const int d = b.stairsDirection & 3;
            for (int k = 0; k < 4; ++k) {
                const float x = static_cast<float>(b.stairsCell.x + k * kStairStepX[d]) + 0.5f;
                const float z = static_cast<float>(b.stairsCell.y + k * kStairStepZ[d]) + 0.5f;
                // The blocks are 0.75, 1.5, 2.25 and 3.0 high, and centring each at half its
                // height stands them all on y0.
                const float h = static_cast<float>(k + 1) * 0.75f;
                out.push_back({{o.x + x, y0 + 0.5f * h, o.y + z},
                               {0.92f, h, 0.92f},
                               b.stairsValid ? kFitColour : kMisfitColour,
                               0.5f});
            }
            break;
        }
    }
}

void drawBuildPreview(Game& game) {
    std::vector<HouseBox> boxes;
    collectBuildPreview(game, boxes);
    const engine::Mesh& cube = game.gpu.shapeMeshes[2];
    for (const HouseBox& box : boxes)
        game.drawMesh(cube, boxTransform(box.centre, box.size), box.colour, box.emissive, 0.0f);
}

}  // namespace game
