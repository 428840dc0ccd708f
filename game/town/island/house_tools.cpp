// The builder's mouse tools: the pointer's ray meets the edited storey's floor plane, and the
// current tool turns clicks and drags into edit lists. Floors, walls and the eraser drag a
// rectangle or a line, doors and windows are set into existing walls by a click, stairs are
// placed by a click and cut their stairwell into the floor above. Every change is undoable.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "game/core/game.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

// Turns the pointer into lists of house edits. pickHouseCell finds the grid point under the mouse,
// and editHouseByMouse takes a pointer holding such a point. Doors, windows and stairs act at once
// on a click, while floors, walls and the eraser keep a drag in houseBuild until its button is up
// and then take their list from buildDragEdits. In dragMode 0 is no drag, 1 a left drag and 2 a
// right drag that erases. All changes leave through editHouseWithUndo, and the hover fields are
// refreshed before a click uses them.
constexpr int kFloor = static_cast<int>(HouseLayer::Floor);
constexpr int kWallX = static_cast<int>(HouseLayer::WallX);
constexpr int kWallZ = static_cast<int>(HouseLayer::WallZ);
constexpr int kStairs = static_cast<int>(HouseLayer::Stairs);

// A cell outside the grid reads as 0, the same as an empty one, so callers need no null check.
std::uint8_t byteAt(const HouseGrid& house, int layer, int f, int a, int b) {
    const std::uint8_t* cell = house.cell(layer, f, a, b);
    return cell ? *cell : std::uint8_t{0};
}

// The casts drop high bits without notice, so coordinates must already lie inside the grid; -1
// would become 255.
HouseEdit edit(int layer, int f, int a, int b, int value) {
    return {static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(f), static_cast<std::uint8_t>(a),
            static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(value)};
}

// Has to agree with the preview's own rounding, or the box would show a different cell from the
// one edited.
int clampedCell(float v) { return std::clamp(static_cast<int>(std::floor(std::clamp(v, -1.0f, 40.0f))), 0, 31); }
int clampedPoint(float v) { return std::clamp(static_cast<int>(std::lround(std::clamp(v, -1.0f, 40.0f))), 0, 32); }

// Doors and windows: the wall edge nearest the pointer, then a click sets or clears the opening.
void doorOrWindowTool(Game& game, const HousePointer& pointer) {
    HouseBuildState& b = game.houseBuild;
    const int cx = clampedCell(pointer.point.x);
    const int cz = clampedCell(pointer.point.y);
    const float fx = pointer.point.x - static_cast<float>(cx);
    const float fz = pointer.point.y - static_cast<float>(cz);
    // Distance to the nearer of the cell's two x lines; ez is the same for the z lines.
    const float ex = std::min(fx, 1.0f - fx);
    const float ez = std::min(fz, 1.0f - fz);
    if (ex > ez) {
        b.wallLine = cz + (fz >= 0.5f ? 1 : 0);
        b.wallCell = cx;
        b.wallAlongX = 1;
    } else {
        b.wallLine = cx + (fx >= 0.5f ? 1 : 0);
        b.wallCell = cz;
        b.wallAlongX = 0;
    }
    const std::uint8_t* cell =
        game.sim.islandRun.liveHouse.cell(b.wallAlongX ? kWallX : kWallZ, b.floor, b.wallLine, b.wallCell);
    // Set without a click too, because the preview picks its colour by it.
    b.wallExists = cell != nullptr && *cell != 0;
    if (cell == nullptr || *cell == 0) return;
    const std::uint8_t w = *cell;
    if (pointer.leftClicked) {
        // The new kind replaces the high four bits and the material stays, so a window byte 0x23
        // becomes 0x13 for a door.
        const std::uint8_t kind = b.tool == HouseTool::Door ? kWallDoor : kWallWindow;
        setHoveredWallValue(game, static_cast<std::uint8_t>(kind | (w & 0x0F)));
    } else if (pointer.rightClicked && w >= 16) {
        // From 16 up the high bits hold an opening. Removing it leaves the plain wall, 0x13
        // becoming 0x03.
        setHoveredWallValue(game, static_cast<std::uint8_t>(w & 0x0F));
    }
}

void stairsTool(Game& game, const HousePointer& pointer) {
    HouseBuildState& b = game.houseBuild;
    const int sx = clampedCell(pointer.point.x);
    const int sz = clampedCell(pointer.point.y);
    b.stairsCell = {sx, sz};
    const int d = b.stairsDirection & 3;
    const int ux = kStairStepX[d];
    const int uz = kStairStepZ[d];
    // Four cells are three steps apart from first to last. Along +x a start at 28 ends at 31 and
    // fits, while 29 would end at 32.
    const int endX = sx + 3 * ux;
    const int endZ = sz + 3 * uz;
    // A run climbs into the storey above, so it cannot start on the top one, storey 2.
    bool valid = b.floor <= 1 && endX >= 0 && endX <= 31 && endZ >= 0 && endZ <= 31;
    for (int k = 0; valid && k < 4; ++k)
        if (isStairCell(game, b.floor, sx + k * ux, sz + k * uz)) valid = false;
    b.stairsValid = valid ? 1 : 0;

    if (pointer.leftClicked && valid) {
        // The stairs and the tiles they cut go into one list and one call, so neither is applied
        // without the other being asked for.
        std::vector<HouseEdit> edits{edit(kStairs, b.floor, sx, sz, b.stairsDirection + 1)};
        // The stairwell is cut into the floor above.
        for (int k = 0; k < 4; ++k)
            if (byteAt(game.sim.islandRun.liveHouse, kFloor, b.floor + 1, sx + k * ux, sz + k * uz) != 0)
                edits.push_back(edit(kFloor, b.floor + 1, sx + k * ux, sz + k * uz, 0));
        editHouseWithUndo(game, edits);
    } else if (pointer.rightClicked) {
        // The grid holds a run's byte at its start cell alone, so a click on any of the four cells
        // must first find the run. A run from (4, 2) along +z covers z 2 to 5, and a click on (4,
        // 5) clears (4, 2).
        for (const HouseStair& run : game.sim.islandRun.houseStairs) {
            if (run.floor != b.floor) continue;
            const int rd = run.direction & 3;
            bool covers = false;
            for (int k = 0; k < 4; ++k)
                covers = covers || (run.x + k * kStairStepX[rd] == sx && run.z + k * kStairStepZ[rd] == sz);
            if (!covers) continue;
            editHouseWithUndo(game, {edit(kStairs, b.floor, run.x, run.z, 0)});
            // One click removes at most one run, and the list is not walked further once the house
            // has been edited.
            break;
        }
    }
}

}  // namespace

// Casts a ray through the mouse and cuts it with the edited storey's floor plane. The point is
// relative to the grid's origin but not limited to the plot, so callers clamp it. When the result
// is false, out is left as it was.
bool pickHouseCell(const Game& game, glm::vec2 mouse, glm::vec2 display, glm::vec2& out) {
    const glm::vec4 rect = game.frameState.viewRects[0];
    // Written as negated comparisons so that NaN fails as well as zero, before the divisions
    // below.
    if (!(display.x > 0.0f) || !(display.y > 0.0f) || !(rect.z > 0.0f) || !(rect.w > 0.0f)) return false;
    // Maps the view's part of the window to -1..1. With a view of x 0 and width 0.5, a mouse at a
    // quarter of the window gives 0.25 / 0.5 * 2 - 1 = 0, the view's middle.
    const float nx = (mouse.x / display.x - rect.x) / rect.z * 2.0f - 1.0f;
    const float ny = (1.0f - mouse.y / display.y - rect.y) / rect.w * 2.0f - 1.0f;
    if (!(nx >= -1.0f && nx <= 1.0f && ny >= -1.0f && ny <= 1.0f)) return false;
    const int hero = localPlayer(game.netSession.netMode, game.netSession.localSlot);
    const glm::mat4 inverse = glm::inverse(game.frameState.heroViewProj[hero]);
    // The same screen point at both depth ends, taken back to the world, gives two points on the
    // ray.
    const glm::vec4 n4 = inverse * glm::vec4(nx, ny, -1.0f, 1.0f);
    const glm::vec4 f4 = inverse * glm::vec4(nx, ny, 1.0f, 1.0f);
    if (n4.w == 0.0f || f4.w == 0.0f) return false;
    const glm::vec3 n = glm::vec3(n4) / n4.w;
    const glm::vec3 f = glm::vec3(f4) / f4.w;
    const float y = game.houseFloorHeight(game.houseBuild.floor);
    // A ray almost level with the floor would divide by nearly zero.
    if (std::fabs(f.y - n.y) < 1e-5f) return false;
    const float t = (y - n.y) / (f.y - n.y);
    // A negative t means the plane lies behind the ray's near point.
    if (!(t >= 0.0f)) return false;
    const glm::vec3 hit = n + t * (f - n);
    out = glm::vec2(hit.x, hit.z) - houseGridOrigin();
    return true;
}

// Relies on the wall fields doorOrWindowTool has just set. An unchanged value makes no edit, so
// repeating a click adds nothing to undo.
void setHoveredWallValue(Game& game, std::uint8_t value) {
    const HouseBuildState& b = game.houseBuild;
    const int layer = b.wallAlongX ? kWallX : kWallZ;
    const std::uint8_t* cell = game.sim.islandRun.liveHouse.cell(layer, b.floor, b.wallLine, b.wallCell);
    if (cell != nullptr && *cell == value) return;
    editHouseWithUndo(game, {edit(layer, b.floor, b.wallLine, b.wallCell, value)});
}

// Lists just the cells whose byte would change, so the result may be empty.
std::vector<HouseEdit> buildDragEdits(const Game& game, bool erase) {
    const HouseBuildState& b = game.houseBuild;
    const HouseGrid& house = game.sim.islandRun.liveHouse;
    const int f = b.floor;
    std::vector<HouseEdit> edits;
    if (b.tool == HouseTool::Wall) {
        const glm::ivec2 s = b.dragStart;
        const glm::ivec2 e = b.dragEnd;
        const int v = erase ? 0 : (b.wallMaterial & 0x0F);
        if (std::abs(e.x - s.x) < std::abs(e.y - s.y)) {
            // The ends are grid points, not cells, so the upper one is left out. Points 3 to 9
            // give the six cells 3 to 8, and equal points give none.
            for (int z = std::min(s.y, e.y); z < std::max(s.y, e.y); ++z)
                if (byteAt(house, kWallZ, f, s.x, z) != v) edits.push_back(edit(kWallZ, f, s.x, z, v));
        } else {
            // A wall with a door differs from the plain material byte, so building over it also
            // takes the door out.
            for (int x = std::min(s.x, e.x); x < std::max(s.x, e.x); ++x)
                if (byteAt(house, kWallX, f, s.y, x) != v) edits.push_back(edit(kWallX, f, s.y, x, v));
        }
        return edits;
    }
    const int x0 = std::min(b.dragStart.x, b.dragEnd.x);
    const int x1 = std::max(b.dragStart.x, b.dragEnd.x);
    const int z0 = std::min(b.dragStart.y, b.dragEnd.y);
    const int z1 = std::max(b.dragStart.y, b.dragEnd.y);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            if (b.tool == HouseTool::Eraser) {
                // Everything in the rectangle, the walls on its inner and border lines included.
                const auto clear = [&](int layer, int a, int c) {
                    if (byteAt(house, layer, f, a, c) != 0) edits.push_back(edit(layer, f, a, c, 0));
                };
                clear(kFloor, x, z);
                // Removes a run when its start cell lies in the rectangle, as its byte is stored
                // there.
                clear(kStairs, x, z);
                clear(kWallX, z, x);
                clear(kWallZ, x, z);
                if (z == z1) clear(kWallX, z1 + 1, x);
                if (x == x1) clear(kWallZ, x1 + 1, z);
                continue;
            }
            const int v = erase ? 0 : b.floorMaterial;
            // Building keeps the stairwell of the storey below open.
            if (!erase && f > 0 && isStairCell(game, f - 1, x, z)) continue;
            if (byteAt(house, kFloor, f, x, z) == v) continue;
            edits.push_back(edit(kFloor, f, x, z, v));
        }
    return edits;
}

void editHouseByMouse(Game& game, const HousePointer& pointer) {
    HouseBuildState& b = game.houseBuild;
    if (b.pointerOverPanel != 0 || b.orbiting != 0 || !pointer.picked) {
        b.hoverValid = 0;
        // A drag whose pointer left the grid goes on while its button is down, else it is dropped.
        if (pointer.leftDown || pointer.rightDown) return;
        b.dragMode = 0;
        return;
    }
    b.hoverValid = 1;
    b.hoverPoint = pointer.point;
    // Walls run between grid points, while the other tools work on whole cells.
    const glm::ivec2 p = b.tool == HouseTool::Wall
                             ? glm::ivec2(clampedPoint(pointer.point.x), clampedPoint(pointer.point.y))
                             : glm::ivec2(clampedCell(pointer.point.x), clampedCell(pointer.point.y));
    if (b.tool == HouseTool::Door || b.tool == HouseTool::Window) {
        doorOrWindowTool(game, pointer);
        return;
    }
    if (b.tool == HouseTool::Stairs) {
        stairsTool(game, pointer);
        return;
    }
    // The first button pressed sets the mode, and the other is ignored until the drag ends.
    if (b.dragMode == 0 && pointer.leftClicked) {
        b.dragMode = 1;
        b.dragStart = p;
    } else if (b.dragMode == 0 && pointer.rightClicked) {
        b.dragMode = 2;
        b.dragStart = p;
    }
    if (b.dragMode == 0) return;
    b.dragEnd = p;
    // While the drag's own button is held, just dragEnd follows the pointer.
    if (b.dragMode == 1 ? pointer.leftDown : pointer.rightDown) return;
    // Must be worked out before dragMode is reset, since buildDragEdits is told of erasing through
    // its argument.
    const bool erase = b.dragMode == 2 || b.tool == HouseTool::Eraser;
    b.dragMode = 0;
    editHouseWithUndo(game, buildDragEdits(game, erase));
}

}  // namespace game
