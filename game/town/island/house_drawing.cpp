// The house drawn from the live grid every frame: floor slabs with seams, stepped stairs, wall
// runs with door and window openings, frames and see-through panes. Storeys above the one that
// matters are hidden and walls between the camera and the hero inside are cut to a low sill, so
// the house never hides its owner.
#include "game/town/island/house_drawing.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

constexpr int kFloor = static_cast<int>(HouseLayer::Floor);
constexpr int kWallX = static_cast<int>(HouseLayer::WallX);
constexpr int kWallZ = static_cast<int>(HouseLayer::WallZ);

const glm::vec3 kStairsColour(0.72f, 0.68f, 0.62f);
const glm::vec3 kFrameColour(0.42f, 0.28f, 0.17f);
const glm::vec3 kGlassColour(0.7f, 0.86f, 1.0f);

// Coordinates outside the grid read as empty, so the callers need no bounds checks of their own.
std::uint8_t byteAt(const HouseGrid& house, int layer, int f, int a, int b) {
    const std::uint8_t* cell = house.cell(layer, f, a, b);
    return cell ? *cell : std::uint8_t{0};
}

// One wall piece between two points of local metres, along x or along z.
class WallPieces {
public:
    WallPieces(const HouseView& view, HouseBoxes& out) : view_(view), out_(out) {}

    // Emits the boxes of one piece. The byte's low four bits pick the material and its high bits
    // the kind: 0 is a plain wall, 1 a door, 2 a window with a pane.
    void piece(int f, glm::vec2 start, glm::vec2 end, std::uint8_t b, bool alongX) {
        start_ = start;
        end_ = end;
        alongX_ = alongX;
        length_ = alongX ? end.x - start.x : end.y - start.y;
        const float g = view_.ground;
        const float h = g + 3.0f * static_cast<float>(f);
        // The wall stops 2 cm below the next storey's floor surface: with h at 0 it ends at 3.10
        // and the floor lies at 3.12, so their top faces never coincide.
        const float m = g + 3.0f * static_cast<float>(f + 1) + 0.12f - 0.02f;
        float o = m;
        // Only the top visible storey is cut; lower ones keep their full height. Build mode lowers
        // each wall of that storey, otherwise just those crossing the line from camera to hero.
        if (f == view_.topStorey) {
            const bool crossesSight = !view_.inBuild && view_.heroInside &&
                                      segmentsCross(view_.origin + start, view_.origin + end, view_.eye, view_.hero);
            if (view_.inBuild || crossesSight) o = h + 0.7f;
        }
        colour_ = kWallMaterials[houseMaterialRow(b & 0x0F)].colour;
        if (b <= 15) {
            slab(h, o, 0.2f, colour_, 0.0f);
            return;
        }
        const int kind = b >> 4;
        // A door opens from the storey's base to 2.3 m, other kinds from 1.0 to 2.2 m.
        const float bottom = kind == 1 ? h : h + 1.0f;
        const float top = kind == 1 ? h + 2.3f : h + 2.2f;
        // The part below the opening. A door has bottom equal to h, so slab() drops it; under a
        // cut window the sill ends at 0.7 m instead of 1.0 m.
        slab(h, std::min(o, bottom), 0.2f, colour_, 0.0f);
        // The part above the opening. In a cut wall o lies below top, so this slab is empty and
        // dropped.
        slab(std::max(h, top), o, 0.2f, colour_, 0.0f);
        if (!(o > top)) return;  // the opening is cut away: neither frame nor glass
        const float mid = 0.5f * (bottom + top);
        // Each post is 0.12 m wide and centred 0.06 m from its end, which puts its outer face
        // flush with the end of the piece.
        for (const float at : {0.06f, length_ - 0.06f})
            box(at, mid, {0.12f, top - bottom, 0.26f}, kFrameColour, out_.solid);
        if (kind != 2) return;
        slab(bottom - 0.04f, bottom + 0.04f, 0.3f, kFrameColour, 0.0f);
        slab(top - 0.04f, top + 0.04f, 0.24f, kFrameColour, 0.0f);
        slab(mid - 0.025f, mid + 0.025f, 0.06f, kFrameColour, 0.0f);
        box(0.5f * length_, mid, {0.05f, top - bottom, 0.06f}, kFrameColour, out_.solid);
        // In a 1 m window the pane spans 0.1 to 0.9 m, reaching 2 cm into the posts, and the 0.08
        // m taken off its height makes it end at the faces of the rails.
        box(0.5f * length_, mid, {length_ - 0.2f, top - bottom - 0.08f, 0.03f}, kGlassColour, out_.glass);
        out_.glass.back().emissive = 0.1f;
    }

private:
    // A box at distance `along` from the piece's start, its size given as (along, up, across).
    void box(float along, float y, glm::vec3 size, const glm::vec3& colour, std::vector<HouseBox>& list) {
        const glm::vec2 local = alongX_ ? start_ + glm::vec2(along, 0.0f) : start_ + glm::vec2(0.0f, along);
        const glm::vec2 world = view_.origin + local;
        // Boxes are never rotated, so a piece along z swaps its length and thickness instead.
        const glm::vec3 oriented = alongX_ ? size : glm::vec3(size.z, size.y, size.x);
        list.push_back({{world.x, y, world.y}, oriented, colour, 0.0f});
    }

    // A slab along the whole piece; thick ones reach 0.1 m past each end and close the corners.
    void slab(float bottom, float top, float thickness, const glm::vec3& colour, float emissive) {
        // An empty slab must return here, before the last line sets emissive on the box just
        // added; otherwise it would change some earlier box.
        if (bottom >= top) return;
        const float ext = thickness > 0.15f ? 0.2f : 0.0f;
        box(0.5f * length_, 0.5f * (bottom + top), {length_ + ext, top - bottom, thickness}, colour, out_.solid);
        out_.solid.back().emissive = emissive;
    }

    // Held by reference: the view and the output lists must outlive this object.
    const HouseView& view_;
    HouseBoxes& out_;
    // State of the current piece, set by piece() before box() and slab() read it.
    glm::vec2 start_{0.0f};
    glm::vec2 end_{0.0f};
    bool alongX_ = true;
    float length_ = 1.0f;
    glm::vec3 colour_{1.0f};
};

// Merges equal neighbouring tiles of a row along x into one slab, so a row of one material costs a
// single box plus its seams.
void collectFloors(const HouseGrid& house, const HouseView& view, int f, HouseBoxes& out) {
    const float y = view.ground + 3.0f * static_cast<float>(f) + 0.12f;
    // Slabs hang down from the walking surface. On the ground storey that surface is 0.12 m up, so
    // 0.17 m of thickness sinks the slab 5 cm into the ground.
    const float thickness = f == 0 ? 0.17f : 0.25f;
    for (int z = 0; z < kHouseCellsPerSide; ++z) {
        int t = 0;
        while (t < kHouseCellsPerSide) {
            const std::uint8_t v = byteAt(house, kFloor, f, t, z);
            // Empty cells are grouped by the same scan and then skipped as one run.
            int l = t + 1;
            while (l < kHouseCellsPerSide && byteAt(house, kFloor, f, l, z) == v) ++l;
            if (v != 0) {
                const glm::vec3 material = kFloorMaterials[houseMaterialRow(v)].colour;
                // One shade for the whole run, chosen by the parity of its row and first cell.
                const float shade = (z + t) % 2 == 1 ? 0.97f : 1.0f;
                const float run = static_cast<float>(l - t);
                out.solid.push_back({{view.origin.x + static_cast<float>(t) + 0.5f * run, y - 0.5f * thickness,
                                      view.origin.y + static_cast<float>(z) + 0.5f},
                                     {run, thickness, 1.0f},
                                     material * shade,
                                     0.0f});
                // Seams mark only the cell borders inside a run: a run of 4 tiles gets 3. They
                // span 1 to 5 mm above the surface, clear of the slab's top face.
                for (int k = t + 1; k < l; ++k)
                    out.solid.push_back({{view.origin.x + static_cast<float>(k), y + 0.003f,
                                          view.origin.y + static_cast<float>(z) + 0.5f},
                                         {0.025f, 0.004f, 1.0f},
                                         material * 0.75f,
                                         0.0f});
            }
            t = l;
        }
    }
}

// Draws each flight as 12 blocks standing on its storey's floor, each a third of a metre deep and
// 0.25 m taller than the last, which follows the 4 m long, 3 m high ramp used for collision.
void collectStairs(const std::vector<HouseStair>& stairs, const HouseView& view, HouseBoxes& out) {
    for (const HouseStair& run : stairs) {
        if (run.floor > view.topStorey) continue;
        const int d = run.direction & 3;
        const float a = view.ground + 3.0f * static_cast<float>(run.floor) + 0.12f;
        const float x0 = view.origin.x + static_cast<float>(run.x);
        const float z0 = view.origin.y + static_cast<float>(run.z);
        for (int i = 0; i < 12; ++i) {
            const float rise = static_cast<float>(i + 1) * 0.25f;
            const float along = (static_cast<float>(i) + 0.5f) / 3.0f;
            // Half the block's height, lowered by 1 cm: the last block, 3 m tall, ends at 2.99 m,
            // just under the upper floor's surface.
            glm::vec3 centre(x0 + 0.5f, a + static_cast<float>(i + 1) * 0.125f - 0.01f, z0 + 0.5f);
            glm::vec3 size(0.96f, rise, 1.0f / 3.0f);
            switch (d) {
                case 0: centre.z = z0 + along; break;
                case 1:
                    centre.x = x0 + along;
                    size = {1.0f / 3.0f, rise, 0.96f};
                    break;
                // Directions 2 and 3 climb towards smaller coordinates, so they measure from the
                // far edge of the starting cell, as the collision ramp does.
                case 2: centre.z = z0 + 1.0f - along; break;
                default:
                    centre.x = x0 + 1.0f - along;
                    size = {1.0f / 3.0f, rise, 0.96f};
                    break;
            }
            out.solid.push_back({centre, size, kStairsColour * (i % 2 == 1 ? 0.95f : 1.0f), 0.0f});
        }
    }
}

// Walks each grid line once per wall layer. In both layers the first index is the line and the
// second the cell along it, so one loop serves both directions.
void collectWalls(const HouseGrid& house, const HouseView& view, int f, HouseBoxes& out) {
    WallPieces pieces(view, out);
    for (int j = 0; j < kHouseGridLines; ++j) {
        for (int layer : {kWallX, kWallZ}) {
            const bool alongX = layer == kWallX;
            int k = 0;
            while (k < kHouseCellsPerSide) {
                const std::uint8_t w = byteAt(house, layer, f, j, k);
                if (w == 0) {
                    ++k;
                    continue;
                }
                int n = k + 1;
                // Equal plain walls merge into one piece; doors and windows stand alone.
                if (w < 16)
                    while (n < kHouseCellsPerSide && byteAt(house, layer, f, j, n) == w) ++n;
                // A run of cells 2 to 4 has k = 2 and n = 5 and becomes one 3 m piece. The sight
                // test runs once per piece, so a merged run is cut or kept as a whole.
                const float line = static_cast<float>(j);
                const glm::vec2 start =
                    alongX ? glm::vec2(static_cast<float>(k), line) : glm::vec2(line, static_cast<float>(k));
                const glm::vec2 end =
                    alongX ? glm::vec2(static_cast<float>(n), line) : glm::vec2(line, static_cast<float>(n));
                pieces.piece(f, start, end, w, alongX);
                k = n;
            }
        }
    }
}

}  // namespace

glm::mat4 boxTransform(const glm::vec3& centre, const glm::vec3& size) {
    // The scale applies to the cube first and the translation after it, so the size does not
    // stretch the centre's position.
    return glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
}

// Solves a + t * r = c + u * s with 2D cross products. For (0,0)-(2,0) and (1,-1)-(1,1), denom is
// 4 and both t and u come out as 0.5, a crossing.
bool segmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    const glm::vec2 r = b - a;
    const glm::vec2 s = d - c;
    const float denom = r.x * s.y - r.y * s.x;
    if (denom == 0.0f) return false;  // parallel segments do not cross
    const glm::vec2 q = c - a;
    const float t = (q.x * s.y - q.y * s.x) / denom;
    const float u = (q.x * r.y - q.y * r.x) / denom;
    // Strict bounds: segments that merely touch at an end point do not count.
    return t > 0.0f && t < 1.0f && u > 0.0f && u < 1.0f;
}

void collectHouseBoxes(const HouseGrid& house, const std::vector<HouseStair>& stairs, const HouseView& view,
                       HouseBoxes& out) {
    // Keeps both storey loops inside the grid whatever the view asks for.
    const int top = std::clamp(view.topStorey, 0, kHouseStoreys - 1);
    for (int f = 0; f <= top; ++f) collectFloors(house, view, f, out);
    collectStairs(stairs, view, out);
    for (int f = 0; f <= top; ++f) collectWalls(house, view, f, out);
}

HouseView houseViewFor(const Game& game) {
    const HouseBuildState& b = game.houseBuild;
    const int local = localPlayer(game.netSession.netMode, game.netSession.localSlot);
    HouseView view;
    view.ground = islandGroundHeight(game);
    view.origin = houseGridOrigin();
    view.inBuild = b.on != 0 && b.viewIndex == local;
    // The clamp keeps the array reads below in range even when the view index names no hero slot.
    const int hero = std::clamp(b.viewIndex, 0, kHeroSlots - 1);
    view.hero = game.frameState.heroDrawPos[hero];
    view.eye = {game.frameState.viewEye.x, game.frameState.viewEye.z};
    const glm::vec2 l = view.hero - view.origin;
    // Half a metre of margin around the built box: bounds of 10 and 14 count as inside from 9.5 to
    // 14.5, ends excluded.
    const glm::vec2 lo = glm::vec2(game.sim.islandRun.houseMin) - 0.5f;
    const glm::vec2 hi = glm::vec2(game.sim.islandRun.houseMax) + 0.5f;
    view.heroInside = game.sim.islandRun.hasHouse != 0 && l.x > lo.x && l.x < hi.x && l.y > lo.y && l.y < hi.y;
    if (view.inBuild)
        view.topStorey = b.floor;
    else if (view.heroInside)
        view.topStorey = storeyAtHeight(game.sim.heroes[hero].height - view.ground);
    else
        view.topStorey = 2;
    return view;
}

void drawHouse(Game& game) {
    if (playerIslandIslet(game.sim.world.terrain) < 0) return;
    const HouseView view = houseViewFor(game);
    // With nothing built there is still the preview to draw in build mode.
    if (game.sim.islandRun.hasHouse == 0 && !view.inBuild) return;
    const glm::vec2 c = islandCentre();
    // The plot's corners lie 16 * sqrt(2), about 22.6 m, from its centre, so the sphere reaches
    // past them.
    if (!game.sphereVisible({c.x, view.ground + 4.0f, c.y}, 25.6f)) return;

    HouseBoxes boxes;
    collectHouseBoxes(game.sim.islandRun.liveHouse, game.sim.islandRun.houseStairs, view, boxes);
    const engine::Mesh& cube = game.gpu.shapeMeshes[2];
    for (const HouseBox& box : boxes.solid)
        game.drawMesh(cube, boxTransform(box.centre, box.size), box.colour, box.emissive, 0.0f);
    // Glass follows the solid boxes so that it blends over what is already drawn behind it.
    if (!boxes.glass.empty()) {
        const engine::Shader& program = game.gpu.shaders.basic;
        glEnable(GL_BLEND);
        // Colour is mixed by alpha, while the zero and one factors leave the target's own alpha
        // unchanged.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Panes write no depth, so one pane cannot hide another drawn after it.
        glDepthMask(GL_FALSE);
        program.setFloat("uAlpha", 0.28f);
        for (const HouseBox& box : boxes.glass)
            game.drawMesh(cube, boxTransform(box.centre, box.size), box.colour, box.emissive, 0.0f);
        // Uniforms and GL state persist between draws; without this reset the preview and later
        // meshes would inherit the glass settings.
        program.setFloat("uAlpha", 1.0f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (view.inBuild) drawBuildPreview(game);
}

}  // namespace game
