// The full-screen map and the round minimap, drawn with Dear ImGui draw lists from the map grids:
// the explored terrain fading in with the fog, chasms, bridges, visited caves, landmarks, shrines,
// pickups, enemies, the boss, the teleporter, the exit portal and the heroes, with arrows on the
// rim for the few markers that lie outside the view. Presentation only; the pulses use the
// C library's sine, the minimap's turn the deterministic one like the camera.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "engine/math/det_math.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/world/map.h"
#include "game/world/world_helpers.h"

namespace game {

static void drawMapTerrain(Game& game, ImDrawList* list, const MapView& view);
static void drawMapChasmsAndCaves(Game& game, ImDrawList* list, const MapView& view);
static void drawMapContents(Game& game, ImDrawList* list, const MapView& view, bool fullMap);
namespace {

constexpr float kPi = 3.1415927f;
// Added to the yaw before detSin to get the cosine, since cos(y) = sin(y + pi/2); that way both
// come from the same deterministic routine.
constexpr double kHalfPi = 1.5707963267948966;
const ImU32 kOutline = IM_COL32(20, 16, 24, 255);
const ImU32 kArrowOutline = IM_COL32(15, 12, 20, 255);
const ImU32 kDark = IM_COL32(15, 12, 20, 255);
constexpr std::uint8_t kTeleporterPortalOpen = 2;  // the teleporter state whose exit portal stands open

ImVec2 iv(glm::vec2 p) { return ImVec2(p.x, p.y); }

// The negated test also sends NaN to the lower bound, and both limits keep the cast defined, as
// converting a float outside the integer's range is not. They lie far beyond the 0..127 grid, so a
// caller's clamp afterwards still lands on the proper edge.
std::int32_t saturatedInt(float v) {
    if (!(v >= -1e6f)) return -1000000;
    if (v >= 1e6f) return 1000000;
    return static_cast<std::int32_t>(v);
}

// Takes one of ImGui's IM_COL32_x_SHIFT values as the shift, so the result does not depend on the
// byte order ImGui was built with.
std::uint32_t channel(ImU32 colour, int shift) { return (colour >> shift) & 0xFFu; }

// A filled upper half disc (screen y points down).
void upperHalfDisc(ImDrawList* list, glm::vec2 centre, float radius, ImU32 colour) {
    // From pi to 2 pi the arc passes 3/2 pi, where the sine is -1; with y growing downward that is
    // the top. The fill closes the arc along its diameter and empties the path for the next shape.
    list->PathArcTo(iv(centre), radius, kPi, 2.0f * kPi);
    list->PathFillConvex(colour);
}

// The arch of a cave mouth: a half disc over a dark opening, both centred at c.
void arch(ImDrawList* list, glm::vec2 c, float radius, float opening, ImU32 colour) {
    // The dark opening has to come second, or the larger coloured half disc would cover it.
    // Sharing one centre puts both flat edges on the same line, so the opening reaches the ground.
    upperHalfDisc(list, c, radius, colour);
    upperHalfDisc(list, c, opening, kDark);
}

void diamond(ImDrawList* list, glm::vec2 p, float halfWidth, float halfHeight, ImU32 colour, bool outlined) {
    // The corners run top, right, bottom, left, so that neighbours in the list share an edge and
    // neither the fill nor the outline crosses itself.
    const ImVec2 a(p.x, p.y - halfHeight), b(p.x + halfWidth, p.y), c(p.x, p.y + halfHeight), d(p.x - halfWidth, p.y);
    list->AddQuadFilled(a, b, c, d, colour);
    if (outlined) list->AddQuad(a, b, c, d, kOutline, 1.5f);
}

// Text of the given size whose top centre lies at (x, y), with a shadow offset by shadowOffset.
void centredText(ImDrawList* list, float size, float x, float y, ImU32 colour, ImU32 shadow, float shadowOffset,
                 const char* text) {
    ImFont* font = ImGui::GetFont();
    // Measured with the same font and size as the drawing below, otherwise the half-width shift
    // would not centre it. FLT_MAX leaves the width unlimited. The shadow is added first so that
    // the text lies over it.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    const ImVec2 at(x - extent.x * 0.5f, y);
    list->AddText(font, size, ImVec2(at.x + shadowOffset, at.y + shadowOffset), shadow, text);
    list->AddText(font, size, at, colour, text);
}

float textWidth(float size, const char* text) { return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text).x; }

// The legend's icons, centred at (x, y) with half size a.
enum class LegendIcon { Triangle, Disc, UpTriangle, Arch, Diamond, Gate };

void legendIcon(ImDrawList* list, LegendIcon icon, float x, float y, float a, ImU32 colour) {
    switch (icon) {
        case LegendIcon::Triangle:
            list->AddTriangleFilled(ImVec2(x, y - a), ImVec2(x - a, y + a), ImVec2(x + a, y + a), colour);
            break;
        case LegendIcon::Disc: list->AddCircleFilled(ImVec2(x, y), 0.8f * a, colour, 12); break;
        case LegendIcon::UpTriangle:
            list->AddTriangleFilled(ImVec2(x, y - a), ImVec2(x - 0.9f * a, y + 0.7f * a),
                                    ImVec2(x + 0.9f * a, y + 0.7f * a), colour);
            break;
        // An arch fills only the space above its centre. Lowering the centre by 0.6 a spreads it
        // from 0.4 a above y to 0.6 a below, close to the middle of the row.
        case LegendIcon::Arch: arch(list, {x, y + 0.6f * a}, a, 0.45f * a, colour); break;
        case LegendIcon::Diamond: diamond(list, {x, y}, 0.75f * a, a, colour, false); break;
        case LegendIcon::Gate:
            // The arc ends at its right end, so the lower right corner must follow and then the
            // lower left one; the fill closes the left side. The result is a doorway 1.6 a wide,
            // round at the top and flat at y + a.
            list->PathArcTo(ImVec2(x, y), 0.8f * a, kPi, 2.0f * kPi);
            list->PathLineTo(ImVec2(x + 0.8f * a, y + a));
            list->PathLineTo(ImVec2(x - 0.8f * a, y + a));
            list->PathFillConvex(colour);
            break;
    }
}

struct LegendEntry {
    const char* text;
    LegendIcon icon;
    ImU32 colour;
};

// The texts are translation keys, passed through tr() at each drawing, so the table itself stays
// constant. The colours for enemies, elites, the boss and the teleporter are written out again in
// drawMapContents; a change here needs the same change there.
const LegendEntry kLegend[] = {
    {"Ty", LegendIcon::Triangle, IM_COL32(120, 240, 160, 255)},
    {"Wróg", LegendIcon::Disc, IM_COL32(230, 60, 55, 255)},
    {"Elita", LegendIcon::Disc, IM_COL32(255, 150, 40, 255)},
    {"Boss", LegendIcon::Disc, IM_COL32(220, 60, 240, 255)},
    {"Teleporter", LegendIcon::Disc, IM_COL32(180, 120, 255, 255)},
    {"Kapliczka", LegendIcon::UpTriangle, IM_COL32(255, 210, 80, 255)},
    {"Jaskinia", LegendIcon::Arch, IM_COL32(175, 160, 140, 255)},
    {"Punkt orientacyjny", LegendIcon::Diamond, IM_COL32(240, 200, 95, 255)},
    {"Portal do miasta", LegendIcon::Gate, IM_COL32(240, 200, 95, 255)},
};

ImU32 pickupColour(std::uint8_t kind) {
    switch (kind) {
        case 0: return IM_COL32(255, 70, 90, 255);    // heart
        case 1: return IM_COL32(120, 200, 255, 255);  // magnet
        case 2: return IM_COL32(255, 160, 60, 255);   // bomb
        case 3: return IM_COL32(150, 230, 255, 255);  // frost star
        default: return IM_COL32(255, 205, 80, 255);  // purse and every later kind
    }
}

}  // namespace

void emitMapCells(ImDrawList* list, const MapCellRange& range, const std::vector<glm::vec2>& points,
                  const std::vector<std::uint32_t>& colours) {
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // The range is inclusive but both loops stop one short, because a block also uses row r + 1
    // and column c + 1: the full range 0..127 gives 127 x 127 blocks. A range of a single row or
    // column emits nothing. Points and colours are indexed by the whole grid, yet are read only
    // inside the range.
    for (std::int32_t r = range.r0; r < range.r1; ++r)
        for (std::int32_t c = range.c0; c < range.c1; ++c) {
            // The corners go round the block instead of row by row. The index loop below relies on
            // this, as it joins each corner with the next one to form a triangle.
            const std::size_t corner[4] = {static_cast<std::size_t>(r * kMapGridSize + c),
                                           static_cast<std::size_t>(r * kMapGridSize + c + 1),
                                           static_cast<std::size_t>((r + 1) * kMapGridSize + c + 1),
                                           static_cast<std::size_t>((r + 1) * kMapGridSize + c)};
            bool visible = false;
            // One corner with some alpha is enough to keep the block, so the edge of the explored
            // ground fades out across it; blocks without any alpha cost no vertices.
            for (const std::size_t i : corner) visible = visible || channel(colours[i], IM_COL32_A_SHIFT) != 0;
            if (!visible) continue;
            glm::vec2 mid(0.0f);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (const std::size_t i : corner) {
                mid += points[i];
                sum[0] += channel(colours[i], IM_COL32_R_SHIFT);
                sum[1] += channel(colours[i], IM_COL32_G_SHIFT);
                sum[2] += channel(colours[i], IM_COL32_B_SHIFT);
                sum[3] += channel(colours[i], IM_COL32_A_SHIFT);
            }
            mid /= 4.0f;
            // Adding 2 before dividing by 4 rounds to the nearest value. Alphas 255, 255, 255 and
            // 254 sum to 1019, which gives 255; plain division would give 254.
            const ImU32 midColour = IM_COL32((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4, (sum[3] + 2) / 4);
            // Four triangles of three indices over one centre and four corners. The writes below
            // must add exactly these numbers, since ImGui sizes its buffers from the reservation.
            list->PrimReserve(12, 5);
            // Read after the reservation: a long mesh continues in a new command with its own offset.
            const auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
            // Each vertex written advances the list's current index, so base has to be taken
            // before this write; it then names the centre, and base + 1 to base + 4 name the
            // corners.
            list->PrimWriteVtx(iv(mid), uv, midColour);
            for (const std::size_t i : corner) list->PrimWriteVtx(iv(points[i]), uv, colours[i]);
            // Triangle k joins the centre with corners k and k + 1. The remainder closes the fan:
            // for k = 3 the indices are base, base + 4 and base + 1.
            for (int k = 0; k < 4; ++k) {
                list->PrimWriteIdx(base);
                list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + k));
                list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + (k + 1) % 4));
            }
        }
}

void drawMapEdgeArrow(ImDrawList* list, const MapView& view, glm::vec2 world, std::uint32_t colour, float size) {
    const glm::vec2 screen = view.toScreen(world);
    const glm::vec2 offset(screen.x - view.centreX, screen.y - view.centreY);
    // The lower limit on the length keeps this division finite for a point at the view centre. The
    // callers in this file draw an arrow only after contains() has turned the point down.
    const glm::vec2 u = offset / std::max(std::sqrt(offset.x * offset.x + offset.y * offset.y), 0.001f);
    // A unit step along u reaches a square's side after halfSize divided by its larger component.
    // With halfSize 200 and u = (0.6, 0.8) that is 250, or 248 after the 2 px inset, which puts
    // the tip at (148.8, 198.4) from the centre. In the round view the distance is the radius in
    // every direction.
    const float reach = (view.square ? view.halfSize / std::max(std::fabs(u.x), std::fabs(u.y)) : view.halfSize) - 2.0f;
    const glm::vec2 tip = glm::vec2(view.centreX, view.centreY) + u * reach;
    // The base lies two sizes behind the tip and extends one size to either side, so an arrow of
    // size 5 is 10 px long and 10 px wide.
    const glm::vec2 base = tip - u * (2.0f * size);
    const glm::vec2 side(-u.y * size, u.x * size);
    list->AddTriangleFilled(iv(tip), iv(base + side), iv(base - side), colour);
    list->AddTriangle(iv(tip), iv(base + side), iv(base - side), kArrowOutline, 1.5f);
}

// Fills two colour layers over one set of screen points, the island's outline and the fogged
// terrain, then emits them in that order. Both views share the scratch buffers, so their contents
// hold only for the current call and only inside the range.
static void drawMapTerrain(Game& game, ImDrawList* list, const MapView& view) {
    // Has to run before the heights, depths and height limits are read below. It returns at once
    // unless the grids are stale, so calling it for every drawing costs little.
    buildMapGrids(game);  // the first drawing after the world changed
    const float half = game.sim.world.mapHalfSize;
    const float cell = 2.0f * half / static_cast<float>(kMapGridSize);
    MapCellRange range{0, kMapGridSize - 1, 0, kMapGridSize - 1};
    // The full map always spans the whole grid. The minimap sees a small part of it, so its loops
    // are cut down to the square around its circle, with two cells to spare for the fading rim.
    if (!view.square) {
        // The cells whose centres lie within the view's reach on each axis.
        const float reach = view.halfSize / std::max(view.scale, 1e-4f) + 2.0f * cell;
        // Inverts the cell centre formula (c + 0.5) * cell - half, rounding up here and down in
        // last. With half 64, cell 1, centre 0 and reach 10, first gives 53.5 rounded up to 54,
        // whose centre is -9.5, and last gives 73, whose centre is 9.5. Saturation comes before
        // the clamp so that distant centres still convert.
        const auto first = [&](float centre) {
            return std::clamp(saturatedInt(std::ceil((centre - reach + half) / cell - 0.5f)), 0, kMapGridSize - 1);
        };
        const auto last = [&](float centre) {
            return std::clamp(saturatedInt(std::floor((centre + reach + half) / cell - 0.5f)), 0, kMapGridSize - 1);
        };
        // Rows come from the world's z and columns from its x, in the member order r0, r1, c0, c1;
        // swapping the pairs would draw the wrong part of the grid.
        range = {first(view.worldCentreZ), last(view.worldCentreZ), first(view.worldCentreX), last(view.worldCentreX)};
    }

    MapScratch& s = game.frameState.mapScratch;
    // Sized for the whole grid even when the minimap fills a fraction of it, so that one index i
    // serves the points, both colour layers, the fog and the terrain grids. After the first
    // drawing the size no longer changes.
    s.points.resize(kMapCells);
    s.silhouette.resize(kMapCells);
    s.terrain.resize(kMapCells);
    const glm::vec2 centre(view.centreX, view.centreY);
    // buildMapGrids sets the highest at least half a unit above the lowest when there is ordinary
    // land, so even a perfectly flat island does not make the height fraction below divide by
    // zero.
    const float span = game.sim.world.mapMaxHeight - game.sim.world.mapMinHeight;
    bool anySilhouette = false;
    for (std::int32_t r = range.r0; r <= range.r1; ++r)
        for (std::int32_t c = range.c0; c <= range.c1; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * kMapGridSize + c);
            const glm::vec2 p = view.toScreen(
                {(static_cast<float>(c) + 0.5f) * cell - half, (static_cast<float>(r) + 0.5f) * cell - half});
            s.points[i] = p;
            const float depth = game.sim.world.mapLandDepth[i];
            const float height = game.sim.world.mapHeights[i];
            float shape = 0.0f;   // C: how much of the island's outline shows
            float border = 1.0f;  // B: the round view's rim fade
            // The outline is ramped across 0.6 of a cell around the shore: a depth of -0.3 cells
            // gives 0, the shore itself 0.5, and +0.3 cells gives 1. The round view leaves shape
            // at 0, so unexplored land never shows there.
            if (view.square) {
                shape = std::clamp(depth / (0.6f * cell) + 0.5f, 0.0f, 1.0f);
            } else {
                const glm::vec2 d = p - centre;
                // Alpha falls to zero at the rim over three quarters of a cell, or 2 px if that is
                // wider. This takes the place of clipping: drawMinimap sets no clip rectangle, and
                // points outside the circle get no alpha.
                border = std::clamp(
                    (view.halfSize - std::sqrt(d.x * d.x + d.y * d.y)) / std::max(0.75f * cell * view.scale, 2.0f),
                    0.0f, 1.0f);
            }
            const auto silhouetteAlpha = static_cast<std::uint32_t>(shape * 255.0f * border);
            anySilhouette = anySilhouette || silhouetteAlpha > 0;
            s.silhouette[i] = IM_COL32(46, 41, 60, silhouetteAlpha);

            // Fog up to 20 % shows nothing and from 80 % shows everything, with a smooth step
            // between. At 128, the value from which a cell counts as explored, f is about 0.503
            // and alpha comes to 128 away from the rim, so explored ground begins at half
            // strength.
            const float f =
                std::clamp((static_cast<float>(game.sim.world.fogOfWar[i]) / 255.0f - 0.2f) / 0.6f, 0.0f, 1.0f);
            const auto alpha = static_cast<std::uint32_t>(f * f * (3.0f - 2.0f * f) * border * 255.0f);
            // Depth is tested first, as height matters only on land. The chasm mark must be caught
            // before the height ramp: at -1000 it would clamp to 0 there and take the colour of
            // the lowest ordinary ground.
            if (depth <= 0.0f) {
                s.terrain[i] = IM_COL32(58, 52, 66, alpha);
            } else if (height <= kMapChasmHeight) {
                s.terrain[i] = IM_COL32(14, 11, 18, alpha);
            } else {
                // The lowest land gets (84, 92, 70) and the highest (154, 154, 114), so height
                // reads as brightness whatever the range of the world is.
                const float q = std::clamp((height - game.sim.world.mapMinHeight) / span, 0.0f, 1.0f);
                s.terrain[i] = IM_COL32(static_cast<std::uint32_t>(84.0f + 70.0f * q),
                                        static_cast<std::uint32_t>(92.0f + 62.0f * q),
                                        static_cast<std::uint32_t>(70.0f + 44.0f * q), alpha);
            }
        }
    // The island's outline first, so that it shows on the full map before it is explored.
    if (anySilhouette) emitMapCells(list, range, s.points, s.silhouette);
    emitMapCells(list, range, s.points, s.terrain);
}

// Adds the fixed features from the ground up: chasms, their bridges, caves, cave mouths and
// landmarks. Later shapes cover earlier ones, so moving a block changes what stays visible where
// features meet.
static void drawMapChasmsAndCaves(Game& game, ImDrawList* list, const MapView& view) {
    const float b = view.markerScale;
    for (const Chasm& chasm : game.sim.world.terrain.chasms) {
        if (chasm.points.size() < 2) continue;
        // Works in pieces of 3 units so that a chasm is uncovered bit by bit and ends near the rim
        // of the round view instead of crossing it. The last piece is cut to fit: a length of 7
        // gives 0-3, 3-6 and 6-7. One explored end is enough to show a piece.
        for (float s = 0.0f; s < chasm.length; s += 3.0f) {
            const float e = std::min(s + 3.0f, chasm.length);
            const glm::vec2 w0 = chasm.pointAt(s), w1 = chasm.pointAt(e);
            if (!game.isExplored(w0) && !game.isExplored(w1)) continue;
            const glm::vec2 p0 = view.toScreen(w0), p1 = view.toScreen(w1);
            if (!view.contains(p0, 2.0f) || !view.contains(p1, 2.0f)) continue;
            // Never thinner than 1.5 px, so that a narrow chasm stays visible when a large world
            // makes the scale small.
            const float thickness = std::max(1.5f, 2.0f * chasm.widthAt((s + e) * 0.5f) * view.scale);
            list->AddLine(iv(p0), iv(p1), IM_COL32(8, 6, 10, 255), thickness);
        }
        // Bridges follow their chasm's line so that they lie across it. The fog at the centre
        // decides for the whole bridge, while both ends must be inside the view.
        for (const Bridge& bridge : chasm.bridges) {
            if (!game.isExplored(bridge.centre)) continue;
            const glm::vec2 p0 = view.toScreen(bridge.centre - bridge.along * bridge.halfLength);
            const glm::vec2 p1 = view.toScreen(bridge.centre + bridge.along * bridge.halfLength);
            if (!view.contains(p0, 3.0f) || !view.contains(p1, 3.0f)) continue;
            list->AddLine(iv(p0), iv(p1), IM_COL32(176, 122, 70, 255),
                          std::max(2.0f, 1.6f * bridge.halfWidth * view.scale));
        }
    }

    // Visited caves, above ground where their mouths are: the outline pass, then the fill.
    const std::size_t caveCount = std::min(game.sim.world.caves.size(), game.sim.world.terrain.caveAreas.size());
    // Each pass goes over all the caves before the next begins. With outline and fill drawn piece
    // by piece, the outline of one tunnel would cut through the fill of a chamber or tunnel it
    // joins.
    for (int pass = 0; pass < 2; ++pass) {
        const float pad = pass == 0 ? 1.0f : 0.0f;
        const float least = pass == 0 ? 3.0f : 1.5f;
        const ImU32 colour = pass == 0 ? IM_COL32(38, 30, 30, 235) : IM_COL32(112, 92, 76, 235);
        for (std::size_t k = 0; k < caveCount; ++k) {
            if (!game.sim.world.caves[k].visited) continue;
            const CaveArea& area = game.sim.world.terrain.caveAreas[k];
            // Undoes the 5000 unit offset of the caves, the same shift mapPoint applies to a hero
            // underground, so that hero and tunnel line up on the map.
            const glm::vec2 west(-5000.0f, 0.0f);
            for (const CaveTunnel& tunnel : area.tunnels)
                for (std::size_t i = 0; i + 1 < tunnel.points.size(); ++i) {
                    const glm::vec2 p0 = view.toScreen(tunnel.points[i] + west);
                    const glm::vec2 p1 = view.toScreen(tunnel.points[i + 1] + west);
                    if (!view.contains(p0, 3.0f) || !view.contains(p1, 3.0f)) continue;
                    // A segment without a width of its own counts as 0 wide and is still drawn,
                    // since the least thickness of the pass applies.
                    const float width = i < tunnel.widths.size() ? tunnel.widths[i] : 0.0f;
                    list->AddLine(iv(p0), iv(p1), colour, std::max(least, (pad + width) * 2.0f * view.scale));
                }
            for (const CaveChamber& chamber : area.chambers) {
                const glm::vec2 p = view.toScreen(glm::vec2(chamber.x, chamber.z) + west);
                const float radius = std::max(2.0f, (pad + chamber.radius) * view.scale);
                // The whole disc plus 2 px must fit, so a chamber near the minimap's rim is left
                // out entirely instead of spilling over the frame.
                if (!view.contains(p, radius + 2.0f)) continue;
                list->AddCircleFilled(iv(p), radius, colour);
            }
        }
    }

    for (std::size_t k = 0; k < game.sim.world.caves.size(); ++k)
        for (const CaveEntrance& entrance : game.sim.world.caves[k].entrances) {
            // A visited cave shows all its mouths, including those in ground nobody has uncovered;
            // otherwise a mouth waits for the fog.
            if (!game.isExplored(entrance.position) && !game.sim.world.caves[k].visited) continue;
            const glm::vec2 p = view.toScreen(entrance.position);
            if (!view.contains(p, 6.0f * b)) continue;
            // The centre is moved down by half the arch's height: the half disc is 5 b tall, so it
            // now reaches 2.5 b above and below the entrance.
            arch(list, {p.x, p.y + 2.5f * b}, 5.0f * b, 2.25f * b, IM_COL32(175, 160, 140, 255));
        }

    // Landmarks are drawn without asking the fog, so they can guide players from the start;
    // discovery only changes the colour from dull to bright.
    for (const Landmark& landmark : game.sim.world.landmarks) {
        const glm::vec2 p = view.toScreen(landmark.position);
        if (!view.contains(p, 7.0f * b)) continue;
        diamond(list, p, 4.5f * b, 6.0f * b,
                landmark.discovered ? IM_COL32(240, 200, 95, 255) : IM_COL32(170, 145, 90, 235), true);
    }
}

// The landmarks' names on the full map, under their diamonds; where a gate's pin stands there, over
// the diamond, else beside it to the right or the left (a name under a pin could not be read).
static void drawLandmarkNames(Game& game, ImDrawList* list, const MapView& view, const std::vector<UiRect>& pins) {
    if (!view.square) return;
    const float b = view.markerScale;
    // The names grow with the markers only up to a factor of 1.5, so they range from 13 to 19.5 px
    // while the diamonds go on growing to 2.2.
    const float size = std::min(b, 1.5f) * 13.0f;
    ImFont* font = ImGui::GetFont();
    for (const Landmark& landmark : game.sim.world.landmarks) {
        const glm::vec2 p = view.toScreen(landmark.position);
        // The kind indexes kLandmarkKinds on the next line, so a value beyond the table has to be
        // skipped here. Its diamond is still drawn, as that needs no entry.
        if (!view.contains(p, 7.0f * b) || landmark.kind >= kLandmarkKindCount) continue;
        const char* name = engine::tr(kLandmarkKinds[landmark.kind].name);
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, name);
        // In order of preference: under, over, right and left. The distances are the diamond's
        // half height 6 b or half width 4.5 b plus a small gap, so they must follow any change to
        // the diamond's size.
        const glm::vec2 spots[] = {{p.x - 0.5f * extent.x, p.y + 6.0f * b + 2.0f},
                                   {p.x - 0.5f * extent.x, p.y - 6.0f * b - 2.0f - extent.y},
                                   {p.x + 4.5f * b + 3.0f, p.y - 0.5f * extent.y},
                                   {p.x - 4.5f * b - 3.0f - extent.x, p.y - 0.5f * extent.y}};
        // Stands when every spot meets a pin: the name then goes under the diamond as usual and is
        // never dropped.
        glm::vec2 at = spots[0];
        for (const glm::vec2& spot : spots) {
            // The text with its shadow, a pixel clear.
            const UiRect box{spot.x - 1.0f, spot.y - 1.0f, spot.x + extent.x + 2.0f, spot.y + extent.y + 2.0f};
            // Only the gates' pins are checked, not the other names, so two landmarks close
            // together can have overlapping names.
            if (std::none_of(pins.begin(), pins.end(), [&](const UiRect& pin) { return pin.overlaps(box); })) {
                at = spot;
                break;
            }
        }
        list->AddText(font, size, ImVec2(at.x + 1.0f, at.y + 1.0f), IM_COL32(0, 0, 0, 220), name);
        list->AddText(font, size, ImVec2(at.x, at.y), IM_COL32(240, 215, 150, 255), name);
    }
}

// The order of the blocks is the stacking order, with the heroes on top. fullMap decides which
// enemies show and how they are sized; the rest follows the view's shape and marker scale.
static void drawMapContents(Game& game, ImDrawList* list, const MapView& view, bool fullMap) {
    const float b = view.markerScale;
    drawMapChasmsAndCaves(game, list, view);
    // The gates are drawn while this argument is evaluated, before any name is placed, and the
    // pins it returns are what the names avoid. In the round view the gates are still drawn,
    // though the names return at once.
    drawLandmarkNames(game, list, view, game.drawGatesOnMap(list, view));

    for (const Shrine& shrine : game.sim.world.shrines) {
        if (!game.isExplored(shrine.position)) continue;
        const glm::vec2 p = view.toScreen(shrine.position);
        if (!view.contains(p, 5.0f * b)) continue;
        // Depletion is tested before the kind, so a used shrine is grey whichever kind it is.
        const ImU32 colour = shrine.depleted    ? IM_COL32(110, 110, 120, 255)
                             : shrine.kind != 0 ? IM_COL32(255, 130, 50, 255)
                                                : IM_COL32(220, 50, 60, 255);
        const ImVec2 apex(p.x, p.y - 5.5f * b), left(p.x - 5.0f * b, p.y + 4.0f * b),
            right(p.x + 5.0f * b, p.y + 4.0f * b);
        list->AddTriangleFilled(apex, left, right, colour);
        list->AddTriangle(apex, left, right, kOutline, 1.5f);
    }

    for (const Pickup& pickup : game.sim.pickups) {
        // A pickup in its last 6 s of life blinks here (skipped while fmod(renderTime, 0.4) < 0.2)
        // once pickups carry their life, with the pickups themselves.
        const glm::vec2 p = view.toScreen(pickup.position);
        if (!view.contains(p, 3.0f * b)) continue;
        list->AddCircleFilled(iv(p), 3.0f * b, pickupColour(pickup.kind), 12);
        list->AddCircle(iv(p), 3.0f * b, kOutline, 12, 1.5f);
    }

    const EnemyState* boss = nullptr;
    for (const EnemyState& enemy : game.sim.enemies) {
        // The boss is only remembered here and drawn after the portal and teleporter, so that no
        // crowd hides it. An id of 0 means there is no boss and must not match an enemy.
        if (game.sim.boss.bossId != 0 && enemy.id == game.sim.boss.bossId) {
            boss = &enemy;
            continue;
        }
        // The full map shows all enemies, the minimap only those on explored ground, elites
        // included. The boss has left the loop by now and is shown regardless of the fog.
        if (!fullMap && !game.isExplored(enemy.position)) continue;
        const glm::vec2 p = view.toScreen(enemy.position);
        if (enemy.elite != static_cast<std::uint8_t>(EliteKind::None)) {
            if (!view.contains(p, 3.5f * b)) continue;
            list->AddCircleFilled(iv(p), 3.5f * b, IM_COL32(255, 150, 40, 255), 12);
            list->AddCircle(iv(p), 3.5f * b, kOutline, 12, 1.5f);
            continue;
        }
        const bool large = enemy.kind == static_cast<std::uint8_t>(EnemyKind::SkeletonWarrior) ||
                           enemy.kind == static_cast<std::uint8_t>(EnemyKind::HornedBrute);
        // A marker scale enlarges the dots on the full map alone: at b = 2 they have a radius of 3
        // px, or 4.4 for the two large kinds, against 1.5 and 2.2 on the minimap.
        const float radius = (fullMap ? b : 1.0f) * (large ? 2.2f : 1.5f);
        if (!view.contains(p, radius)) continue;
        list->AddCircleFilled(iv(p), radius, IM_COL32(230, 60, 55, fullMap ? 235 : 170), 6);
    }

    // The exit portal to the town while it stands open on a stage.
    bool exitShown = false;
    if (!game.sim.world.inTown && game.sim.world.teleporterState == kTeleporterPortalOpen &&
        game.sim.travel.portalTransition.phase != 0 && game.sim.travel.portalTransition.kind == 1) {
        // Set even when the portal is out of view and gets only an arrow, because the teleporter's
        // marker below must give way to it in both cases.
        exitShown = true;
        // Runs between 0 and 1. The ring grows from 10 b to 15 b while its alpha falls from 230 to
        // 80, so it seems to spread and fade; the same value swells the arrow from 6.5 to 8.
        const float pulse = 0.5f * std::sin(4.0f * game.frameState.renderTime) + 0.5f;
        const glm::vec2 p = view.toScreen(game.sim.travel.portalTransition.position);
        if (view.contains(p, 10.0f * b)) {
            list->AddCircle(iv(p), (5.0f * pulse + 10.0f) * b,
                            IM_COL32(220, 170, 255, static_cast<std::uint32_t>(230.0f - 150.0f * pulse)), 24, 2.5f);
            list->AddCircleFilled(iv(p), 7.5f * b, IM_COL32(200, 140, 255, 255));
            list->AddCircle(iv(p), 7.5f * b, IM_COL32(255, 255, 255, 240), 0, 2.0f);
            list->AddCircleFilled(iv(p), 3.0f * b, IM_COL32(255, 255, 255, 255));
        } else {
            drawMapEdgeArrow(list, view, game.sim.travel.portalTransition.position, IM_COL32(200, 140, 255, 255),
                             1.5f * pulse + 6.5f);
        }
    }

    if (!exitShown && game.teleporterOnMap()) {
        const glm::vec2 at = game.teleporterMapPoint();
        const glm::vec2 p = view.toScreen(at);
        if (view.contains(p, 7.0f * b)) {
            list->AddCircleFilled(iv(p), 6.5f * b, IM_COL32(180, 120, 255, 255));
            list->AddCircle(iv(p), 6.5f * b, IM_COL32(255, 255, 255, 220), 16, 1.5f);
        } else {
            drawMapEdgeArrow(list, view, at, IM_COL32(180, 120, 255, 255), 5.0f);
        }
    }

    if (boss) {
        // As for the portal but faster: the ring goes from 9 b to 14 b and its alpha from 220 to
        // 70. The two dark dots set on the disc afterwards tell the boss from other round markers.
        const float pulse = 0.5f * std::sin(5.0f * game.frameState.renderTime) + 0.5f;
        const glm::vec2 p = view.toScreen(boss->position);
        if (view.contains(p, 8.0f * b)) {
            list->AddCircle(iv(p), (5.0f * pulse + 9.0f) * b,
                            IM_COL32(255, 90, 255, static_cast<std::uint32_t>(220.0f - 150.0f * pulse)), 0, 2.5f);
            list->AddCircleFilled(iv(p), 7.0f * b, IM_COL32(220, 60, 240, 255));
            list->AddCircle(iv(p), 7.0f * b, IM_COL32(255, 255, 255, 235), 0, 2.0f);
            for (const float side : {-1.0f, 1.0f})
                list->AddCircleFilled(ImVec2(p.x + side * 2.4f * b, p.y - 0.8f * b), 1.5f * b,
                                      IM_COL32(25, 10, 30, 255));
        } else {
            drawMapEdgeArrow(list, view, boss->position, IM_COL32(220, 60, 240, 255), 1.5f * pulse + 6.5f);
        }
    }

    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const HeroState& hero = game.sim.heroes[slot];
        if (!hero.joined) continue;
        // mapPoint brings a hero in a cave back above ground; the raw position would lie some 5000
        // units outside the map and the hero would vanish.
        const glm::vec2 p = view.toScreen(mapPoint(game, hero.position));
        if (!view.contains(p, 4.0f * b)) continue;
        glm::vec2 dir(0.0f, -1.0f);  // the view's up
        const glm::vec2 f = hero.facing;
        // Below a length of 0.01 the facing has no usable direction, and the arrow keeps pointing
        // up instead of being divided by almost nothing.
        if (f.x * f.x + f.y * f.y >= 1e-4f) {
            // The same projection as toScreen, without offset and scale, so the arrow turns with
            // the minimap. The minus sign is for screen y pointing down: with up = (0, -1), a
            // facing of (0, -1) becomes (0, -1) on the screen, which is upward.
            dir = glm::vec2(f.x * view.rightX + f.y * view.rightZ, -(f.x * view.upX + f.y * view.upZ));
            dir /= std::max(std::sqrt(dir.x * dir.x + dir.y * dir.y), 1e-6f);
        }
        const float k = 1.15f * b;
        const glm::vec2 side(-dir.y, dir.x);
        const glm::vec2 tip = p + dir * (7.0f * k);
        const glm::vec2 base = p - dir * (4.0f * k);
        // Being down outranks the slot, so a fallen hero is grey; otherwise slot 0 is green and
        // the others orange.
        const ImU32 colour = hero.down   ? IM_COL32(150, 150, 150, 255)
                             : slot == 0 ? IM_COL32(120, 240, 160, 255)
                                         : IM_COL32(255, 170, 90, 255);
        list->AddTriangleFilled(iv(tip), iv(base + side * (4.5f * k)), iv(base - side * (4.5f * k)), colour);
        list->AddTriangle(iv(tip), iv(base + side * (4.5f * k)), iv(base - side * (4.5f * k)),
                          IM_COL32(15, 12, 20, 255), 1.5f);
    }
}

// Returns the title's box as left, top, right and bottom, including its shadow, or all zeros when
// no map has been built and nothing is drawn.
glm::vec4 Game::drawMap(float titleTop, float left, float right) {
    if (sim.world.mapHalfSize <= 0.0f) return glm::vec4(0.0f);
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float width = display.x, height = display.y;
    list->AddRectFilled(ImVec2(0.0f, 0.0f), display, IM_COL32(4, 3, 8, 225));
    // A right edge not beyond the left one means no limit on that side, and the display's width
    // takes its place.
    if (right <= left) right = width;

    // The title's band, then the square under it: a title pushed down (below the HUD's top bar)
    // takes the square down with it, so that nothing of the HUD stands over the square. The
    // square keeps 10 px of frame inside the band it is given and stays centred where it can.
    const float title = std::max(0.05f * height, 28.0f);
    const float legend = std::max(0.04f * height, 24.0f);
    const float top = std::max(titleTop, 8.0f) - 8.0f + title + 16.0f;
    // For 1920 x 1080 with titleTop 8 and no side limits, title is 54, legend 43.2 and top 70, so
    // the height leaves 942.8 px, less than the two width limits of 1766.4 and 1900.
    const float side = std::min({height - top - legend - 24.0f, 0.92f * width, right - left - 20.0f});
    MapView view;
    view.markerScale = std::clamp(side / 520.0f, 1.0f, 2.2f);
    view.halfSize = side / 2.0f;
    // The clamp needs its lower bound not to exceed the upper one. That holds because side is at
    // most right - left - 20, which leaves 10 px on both sides.
    view.centreX = std::clamp(width / 2.0f, left + 10.0f + side / 2.0f, right - 10.0f - side / 2.0f);
    view.centreY = top + side / 2.0f;
    view.square = true;
    view.worldCentreX = 0.0f;
    view.worldCentreZ = 0.0f;
    view.rightX = 1.0f;
    view.rightZ = 0.0f;
    view.upX = 0.0f;
    view.upZ = -1.0f;  // north (-z) is up
    // The world's half size maps onto half the square, so the grid fills it exactly.
    view.scale = view.halfSize / sim.world.mapHalfSize;

    const ImVec2 low(view.centreX - view.halfSize, view.centreY - view.halfSize);
    const ImVec2 high(view.centreX + view.halfSize, view.centreY + view.halfSize);
    list->AddRectFilled(ImVec2(low.x - 6.0f, low.y - 6.0f), ImVec2(high.x + 6.0f, high.y + 6.0f),
                        IM_COL32(8, 6, 12, 240), 6.0f);
    // Terrain quads and pulsing rings can reach past the square; the clip cuts them off there. It
    // must be popped before the frame, which lies outside.
    list->PushClipRect(low, high, true);
    drawMapTerrain(*this, list, view);
    drawMapContents(*this, list, view, true);
    list->PopClipRect();

    // The atlas frame 10 px around the map with the HUD art; a plain outline without it.
    frameState.hudRects.map = {low.x - 10.0f, low.y - 10.0f, high.x + 10.0f, high.y + 10.0f};
    if (gpu.uiAtlases.hud.id != 0) {
        gpu.uiAtlases.drawFrame(list, ImVec2(low.x - 10.0f, low.y - 10.0f), ImVec2(high.x + 10.0f, high.y + 10.0f), 26.0f,
                            1.0f);
    } else {
        list->AddRect(ImVec2(low.x - 6.0f, low.y - 6.0f), ImVec2(high.x + 6.0f, high.y + 6.0f),
                      IM_COL32(185, 152, 85, 255), 6.0f, 0, 2.0f);
    }

    char heading[96];
    // The translated text serves as the format, so every translation must keep exactly one %d. The
    // size limit cuts a longer heading instead of overrunning the buffer.
    std::snprintf(heading, sizeof heading, engine::tr("MAPA  Wrogowie: %d"), static_cast<int>(sim.enemies.size()));
    const float titleSize = 0.75f * title;
    // Centred on the display, not on the map, which the side limits may have pushed off the
    // middle.
    centredText(list, titleSize, width / 2.0f, titleTop, IM_COL32(240, 199, 94, 255), IM_COL32(0, 0, 0, 220), 1.5f,
                heading);
    const float titleWidth = textWidth(titleSize, heading);
    const glm::vec4 titleBox(width / 2.0f - titleWidth / 2.0f, titleTop, width / 2.0f + titleWidth / 2.0f + 1.5f,
                             titleTop + titleSize + 1.5f);
    {
        const float size = 0.8f * titleSize;
        list->AddText(ImGui::GetFont(), size, ImVec2(view.centreX - textWidth(size, "N") * 0.5f, low.y + 4.0f),
                      IM_COL32(240, 220, 170, 220), "N");
    }

    // The legend row under the map, entries then the close hint, centred on the map.
    const float textSize = std::max(0.62f * legend, 13.0f);
    const float icon = 0.9f * textSize;
    const float a = 0.45f * icon;
    const char* hint =
        commandLatch.input.touchSeen ? engine::tr("Dotknij Mapa, aby zamknąć") : engine::tr("M / Tab / LB: zamknij");
    float total = textWidth(textSize, hint);
    // Must add the same advances as the drawing loop below, or the row would no longer be centred.
    // The hint comes last and so needs no gap after it.
    for (const LegendEntry& entry : kLegend)
        total += icon + 6.0f + textWidth(textSize, engine::tr(entry.text)) + 1.4f * textSize;
    float x = view.centreX - total / 2.0f;
    const float textTop = high.y + 14.0f + (legend - textSize) / 2.0f;
    for (const LegendEntry& entry : kLegend) {
        const char* text = engine::tr(entry.text);
        legendIcon(list, entry.icon, x + icon / 2.0f, textTop + textSize / 2.0f, a, entry.colour);
        list->AddText(ImGui::GetFont(), textSize, ImVec2(x + icon + 6.0f, textTop), IM_COL32(225, 215, 195, 255), text);
        x += icon + 6.0f + textWidth(textSize, text) + 1.4f * textSize;
    }
    list->AddText(ImGui::GetFont(), textSize, ImVec2(x, textTop), IM_COL32(170, 160, 140, 255), hint);
    return titleBox;
}

// Returns the height taken from top downward for the frame and a 6 px gap, without the hint.
float Game::drawMinimap(float top) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The diameter is 26 % of the display height within 120 to 240 px: a height of 720 gives a
    // radius of 93.6, and 1080 reaches the limit of 120.
    const float radius = std::clamp(0.26f * display.y, 120.0f, 240.0f) / 2.0f;
    const bool hudArt = gpu.uiAtlases.hud.id != 0;
    // With the art, the disc and its 3 px border take 64 % of the frame's radius, so a radius of
    // 120 needs a frame of about 192 px; without it, the border is the frame.
    const float frame = hudArt ? (radius + 3.0f) / 0.64f : radius + 3.0f;
    // The same height as with a map, so whatever the caller places underneath does not move when a
    // world appears.
    if (sim.world.mapHalfSize <= 0.0f) return 2.0f * frame + 6.0f;
    ImDrawList* list = ImGui::GetBackgroundDrawList();

    // Without a network session the view follows slot 0. The local slot is clamped because it
    // indexes both the cameras and the heroes.
    const int viewed = netSession.netMode != NetMode::None ? std::clamp(netSession.localSlot, 0, kHeroSlots - 1) : 0;
    const float yaw = frameState.heroCameras[viewed].yaw;
    const auto sinYaw = static_cast<float>(engine::detSin(static_cast<double>(yaw)));
    const auto cosYaw = static_cast<float>(engine::detSin(static_cast<double>(yaw) + kHalfPi));

    // Ordinary walking is followed exactly; a long jump (a teleport) glides.
    const glm::vec2 target = mapPoint(*this, sim.heroes[viewed].position);
    const glm::vec2 gap = target - frameState.minimapCentre;
    // The limit is 3 units, compared as a square. The first drawing snaps to the hero, as there is
    // no earlier centre to glide from. A glide covers about 12 % of the remaining gap per frame at
    // 60 frames a second, and the cap at 1 stops a long frame from overshooting.
    if (!frameState.minimapCentreSet || gap.x * gap.x + gap.y * gap.y <= 9.0f)
        frameState.minimapCentre = target;
    else
        frameState.minimapCentre += gap * std::min(7.0f * ImGui::GetIO().DeltaTime, 1.0f);
    frameState.minimapCentreSet = true;

    MapView view;
    view.centreX = display.x - 10.0f - frame;
    view.centreY = frame + top;
    view.halfSize = radius;
    view.square = false;
    view.worldCentreX = frameState.minimapCentre.x;
    view.worldCentreZ = frameState.minimapCentre.y;
    // Two perpendicular unit vectors turned by the yaw. At yaw 0 right is +x and up is -z, as on
    // the full map; at a quarter turn up becomes +x, so the top of the minimap follows the camera.
    view.rightX = cosYaw;
    view.rightZ = sinYaw;
    view.upX = sinYaw;
    view.upZ = -cosYaw;
    view.scale = radius / 85.0f;  // 85 world units from the centre to the rim
    view.markerScale = 1.0f;

    const ImVec2 centre(view.centreX, view.centreY);
    // Covers the world behind the circle, since unexplored terrain and the fading rim are
    // transparent.
    list->AddCircleFilled(centre, radius + 3.0f, IM_COL32(8, 6, 12, 255));
    drawMapTerrain(*this, list, view);
    // The HUD art's frame ring turns with the view (north stays where the map's north is); a
    // plain ring without it.
    if (hudArt)
        gpu.uiAtlases.drawHudRotated(list, centre, frame, -yaw, 1.0f);
    else
        list->AddCircle(centre, radius + 3.0f, IM_COL32(140, 110, 70, 255), 0, 2.0f);
    drawMapContents(*this, list, view, false);

    // The HUD's reduced mode, when it comes with the HUD, also hides this hint.
    float bottom = top + 2.0f * frame + 6.0f;
    // The hint names a key, so it is left out once touch input has been seen.
    if (!commandLatch.input.touchSeen) {
        const char* hint = engine::tr("M: mapa");
        const float size = 0.8f * ImGui::GetFontSize();
        const float textHeight = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, hint).y;
        // Outlined, at full strength: it stands on whatever the world shows under the map.
        const float width = textWidth(size, hint);
        const float hintTop = view.centreY + frame - 0.2f * textHeight;
        drawOutlinedText(list, ImGui::GetFont(), size, {view.centreX - 0.5f * width, hintTop},
                         IM_COL32(220, 200, 160, 255), hint);
        // The hint's outline reaches 1.5 units below its line.
        bottom = std::max(bottom, hintTop + textHeight + 1.5f);
    }
    // The ring with its hint, which may reach below the height the minimap reports.
    frameState.hudRects.minimap = {view.centreX - frame, top, view.centreX + frame, bottom};
    return 2.0f * frame + 6.0f;
}

}  // namespace game
