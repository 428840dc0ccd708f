// The island's scenery: the house, the building plot's border, the altar with its floating
// crystal, the pier, and once bought the garden with its fountain, the hero shrine and the flying
// ship; and the glowing rings at its two portals. Every piece is the shared cube or sphere,
// scaled, coloured and moved with the render clock. Drawing only.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

// A ground prop finds its point, gives up early if a sphere round it is out of view, builds one
// matrix and places its parts as offsets inside it. drawIsland draws the house, then calls
// drawIslandProps, then adds the plot's border; drawIslandPortalRings is a separate entry. All
// three first ask islandShown. The run's upgradesInEffect decide whether garden, shrine and ship
// appear, and shipPoseAt blends the ship's last two simulated poses for the frame being drawn.
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kStone{0.7f, 0.68f, 0.66f};
constexpr glm::vec3 kDarkStone{0.45f, 0.43f, 0.46f};
constexpr glm::vec3 kWood{0.42f, 0.27f, 0.16f};
constexpr glm::vec3 kHull{0.36f, 0.22f, 0.14f};
constexpr glm::vec3 kBrass{0.95f, 0.75f, 0.32f};
constexpr glm::vec3 kRope{0.3f, 0.25f, 0.2f};
// drawGarden wraps its index with % 4, so a change of length here must be made there too.
constexpr glm::vec3 kFlowerColours[4] = {
    {0.95f, 0.45f, 0.65f}, {1.0f, 0.85f, 0.35f}, {0.7f, 0.5f, 1.0f}, {1.0f, 0.55f, 0.35f}};

// Borrows the meshes from game.gpu by reference, so it must not outlive the Game it came from.
struct Shapes {
    const engine::Mesh& sphere;
    const engine::Mesh& cube;
};

Shapes shapes(const Game& game) { return {game.gpu.shapeMeshes[0], game.gpu.shapeMeshes[2]}; }

// A negative islet number means that this terrain holds no player island; a menu backdrop hides
// the island even where it exists.
bool islandShown(const Game& game) {
    return playerIslandIslet(game.sim.world.terrain) >= 0 && game.sim.menuBackdrop == 0;
}

// A prop's frame: on the ground under the point, lifted, turned by yaw (local +z faces the yaw).
glm::mat4 islandPropTransform(const Game& game, glm::vec2 point, float yaw, float lift) {
    // The height is sampled once, at the prop's own point, so all its parts share one level and do
    // not follow a slope. Translating before rotating makes the prop turn about that point and not
    // about the world's origin.
    const glm::mat4 at = glm::translate(glm::mat4(1.0f), {point.x, game.groundHeight(point) + lift, point.y});
    return glm::rotate(at, yaw, kUp);
}

void drawIslandPropPart(Game& game, const engine::Mesh& mesh, const glm::mat4& frame, const glm::vec3& offset,
                        const glm::vec3& size, const glm::vec3& colour, float emissive = 0.0f) {
    // The scale stands last in the product, so size stretches the mesh alone and offset stays in
    // the frame's units. The numbers suit a mesh one unit across and centred on its origin: offset
    // 0.15 with height 0.3 spans 0 to 0.3.
    game.drawMesh(mesh, glm::scale(glm::translate(frame, offset), size), colour, emissive, 0.0f);
}

// The radius has to cover the prop's furthest part, or the prop vanishes while its edge is still
// on screen.
bool visible(const Game& game, glm::vec2 p, float lift, float radius) {
    return game.sphereVisible({p.x, game.groundHeight(p) + lift, p.y}, radius);
}

void drawAltar(Game& game, float t) {
    const glm::vec2 p = altarPosition();
    if (!visible(game, p, 1.5f, 3.0f)) return;
    const Shapes s = shapes(game);
    const glm::mat4 frame = islandPropTransform(game, p, 0.6f, 0.0f);
    drawIslandPropPart(game, s.cube, frame, {0.0f, 0.15f, 0.0f}, {1.9f, 0.3f, 1.9f}, kDarkStone);
    drawIslandPropPart(game, s.cube, frame, {0.0f, 0.75f, 0.0f}, {1.0f, 0.9f, 1.0f}, kStone);
    drawIslandPropPart(game, s.cube, frame, {0.0f, 1.25f, 0.0f}, {1.4f, 0.14f, 1.4f}, kDarkStone);
    // The crystal's centre bobs between 1.83 and 2.07. At its lowest its tip is at 1.83 - 0.475 =
    // 1.355, just clear of the slab's top at 1.32, so a larger bob would sink it into the altar.
    const glm::mat4 moving =
        glm::rotate(glm::translate(frame, {0.0f, 1.95f + 0.12f * std::sin(1.8f * t), 0.0f}), 0.9f * t, kUp);
    drawIslandPropPart(game, s.sphere, moving, glm::vec3(0.0f), {0.45f, 0.95f, 0.45f}, {0.72f, 0.5f, 1.0f}, 0.9f);
    drawIslandPropPart(game, s.sphere, moving, glm::vec3(0.0f), {0.75f, 0.12f, 0.75f}, {0.85f, 0.75f, 1.0f}, 0.6f);
}

void drawPier(Game& game) {
    const glm::vec2 p = shipHomePosition();
    if (!visible(game, p, 0.0f, 6.0f)) return;
    const Shapes s = shapes(game);
    // Sharing the ship's home position and yaw keeps the deck's long side, local z, in line with
    // the ship waiting there.
    const glm::mat4 frame = islandPropTransform(game, p, shipHomeYaw(), 0.0f);
    drawIslandPropPart(game, s.cube, frame, {0.0f, 0.35f, 0.0f}, {3.4f, 0.16f, 6.4f}, {0.6f, 0.43f, 0.27f});
    const glm::vec3 post{0.42f, 0.27f, 0.16f};
    for (const float x : {-1.55f, 1.55f}) {
        for (const float z : {-2.9f, 0.0f, 2.9f})
            drawIslandPropPart(game, s.cube, frame, {x, 0.55f, z}, {0.22f, 1.1f, 0.22f}, post);
        // The rail's 6.0 length spans the outer posts, whose centres are 5.8 apart.
        drawIslandPropPart(game, s.cube, frame, {x, 0.95f, 0.0f}, {0.1f, 0.1f, 6.0f}, post);
    }
}

void drawGarden(Game& game, float t) {
    const glm::vec2 p = gardenPosition();
    if (!visible(game, p, 1.0f, 6.0f)) return;
    const Shapes s = shapes(game);
    const glm::mat4 frame = islandPropTransform(game, p, 0.0f, 0.0f);
    // Brings the sine from -1..1 to 0..1, so the jet below only grows from its base size.
    const float u = 0.5f + 0.5f * std::sin(3.0f * t);
    drawIslandPropPart(game, s.sphere, frame, {0.0f, 0.2f, 0.0f}, {4.6f, 0.9f, 4.6f}, kStone);
    drawIslandPropPart(game, s.sphere, frame, {0.0f, 0.5f, 0.0f}, {4.0f, 0.12f, 4.0f}, {0.3f, 0.6f, 0.85f}, 0.25f);
    drawIslandPropPart(game, s.cube, frame, {0.0f, 1.0f, 0.0f}, {0.45f, 1.5f, 0.45f}, kStone);
    drawIslandPropPart(game, s.sphere, frame, {0.0f, 1.9f, 0.0f}, {0.9f, 0.5f, 0.9f}, kStone);
    // The centre rises by half of what the height gains, which keeps the jet's foot at 1.95 while
    // its top moves from 2.55 to 2.75. The foot stays hidden inside the upper bowl, which reaches
    // 2.15.
    drawIslandPropPart(game, s.sphere, frame, {0.0f, 2.25f + 0.1f * u, 0.0f}, {0.5f, 0.6f + 0.2f * u, 0.5f},
                       {0.6f, 0.85f, 1.0f}, 0.5f);
    for (int k = 0; k < 12; ++k) {
        // One twelfth of a turn, so the twelve beds close the circle evenly.
        const float a = 0.5235988f * static_cast<float>(k);
        const glm::vec3 bed{3.6f * std::cos(a), 0.15f, 3.6f * std::sin(a)};
        drawIslandPropPart(game, s.sphere, frame, bed, {1.2f, 0.45f, 1.2f}, {0.25f, 0.5f, 0.2f});
        for (int j = 0; j < 3; ++j) {
            // 2.1 radians is about a third of a turn. The first flower points straight out from
            // the fountain, and the other two share the rest of the bed.
            const float b = a + 2.1f * static_cast<float>(j);
            const glm::vec3 flower{bed.x + 0.35f * std::cos(b), 0.42f, bed.z + 0.35f * std::sin(b)};
            // Bed 0 takes colours 0, 1, 2 and bed 1 takes 1, 2, 3: no bed repeats a colour, and
            // neighbours differ.
            drawIslandPropPart(game, s.sphere, frame, flower, glm::vec3(0.26f), kFlowerColours[(k + j) % 4], 0.1f);
        }
    }
}

void drawShrine(Game& game, float t) {
    const glm::vec2 p = shrinePosition();
    if (!visible(game, p, 2.0f, 4.0f)) return;
    const Shapes s = shapes(game);
    // Local +z faces the island's centre, so the bar and brass crosspiece at z 0.4 stand in front
    // of the figure, whose body ends at 0.25.
    const glm::mat4 frame = islandPropTransform(game, p, yawToward(p, islandCentre()), 0.0f);
    drawIslandPropPart(game, s.cube, frame, {0.0f, 0.4f, 0.0f}, {2.0f, 0.8f, 2.0f}, kDarkStone);
    drawIslandPropPart(game, s.cube, frame, {0.0f, 1.45f, 0.0f}, {0.75f, 1.3f, 0.5f}, kStone);
    drawIslandPropPart(game, s.sphere, frame, {0.0f, 2.35f, 0.0f}, glm::vec3(0.55f), kStone);
    drawIslandPropPart(game, s.cube, frame, {0.0f, 1.9f, 0.4f}, {0.12f, 1.9f, 0.12f}, {0.8f, 0.8f, 0.85f});
    drawIslandPropPart(game, s.cube, frame, {0.0f, 1.25f, 0.4f}, {0.6f, 0.1f, 0.14f}, kBrass);
    const glm::mat4 halo = glm::rotate(glm::translate(frame, {0.0f, 2.75f, 0.0f}), 0.5f * t, kUp);
    drawIslandPropPart(game, s.sphere, halo, glm::vec3(0.0f), {0.95f, 0.07f, 0.95f}, kBrass, 0.9f);
}

void drawShip(Game& game, float t) {
    const ShipState& ship = game.sim.islandRun.ship;
    const bool piloted = ship.pilot >= 0;
    const ShipPose pose = shipPoseAt(ship, game.frameState.renderAlpha);
    // The idle bob is added to the drawn height alone; ship.height keeps its simulated value. A
    // piloted ship is drawn without it.
    const float height = pose.height + (piloted ? 0.0f : 0.12f * std::sin(1.3f * t));
    // Roll is taken as it stands, not blended between steps like the pose; the sway adds at most
    // 0.03 radians.
    const float bank = ship.roll + 0.03f * std::sin(1.1f * t);
    if (!game.sphereVisible({pose.position.x, height + 2.0f, pose.position.y}, 6.0f)) return;
    const Shapes s = shapes(game);
    glm::mat4 frame = glm::translate(glm::mat4(1.0f), {pose.position.x, height, pose.position.y});
    // Yaw is applied outside bank, so the ship rolls about its own length. The other order would
    // roll it about the world's z axis.
    frame = glm::rotate(glm::rotate(frame, pose.yaw, kUp), bank, kForward);

    const auto cube = [&](glm::vec3 offset, glm::vec3 size, glm::vec3 colour, float glow = 0.0f) {
        drawIslandPropPart(game, s.cube, frame, offset, size, colour, glow);
    };
    const auto sphere = [&](glm::vec3 offset, glm::vec3 size, glm::vec3 colour, float glow = 0.0f) {
        drawIslandPropPart(game, s.sphere, frame, offset, size, colour, glow);
    };
    cube({0.0f, -0.45f, 0.0f}, {1.9f, 0.9f, 4.2f}, kHull);
    // This colour is kHull times 0.85, written out, so it does not follow a change to kHull.
    cube({0.0f, -0.85f, 0.0f}, {1.2f, 0.4f, 3.6f}, {0.306f, 0.187f, 0.119f});
    cube({0.0f, -0.35f, 2.45f}, {1.3f, 0.7f, 0.9f}, kHull);
    cube({0.0f, -0.25f, 3.0f}, {0.6f, 0.5f, 0.5f}, kHull);
    cube({0.0f, 0.25f, -1.75f}, {1.9f, 0.5f, 0.8f}, kHull);
    cube({0.0f, 0.02f, 0.2f}, {1.75f, 0.06f, 3.6f}, {0.62f, 0.46f, 0.3f});
    for (const float side : {-1.0f, 1.0f}) {
        cube({0.95f * side, 0.12f, 0.2f}, {0.09f, 0.22f, 4.0f}, kBrass);
        cube({1.05f * side, 0.45f, -1.3f}, {0.06f, 0.9f, 1.2f}, {0.9f, 0.84f, 0.7f});
        // The ropes run from 0.2 up to 3.6. At this distance from the middle the balloon's
        // underside lies near 3.58, so they just reach into it; a smaller balloon would leave them
        // loose.
        cube({0.8f * side, 1.9f, 1.3f}, {0.04f, 3.4f, 0.04f}, kRope);
        cube({0.8f * side, 1.9f, -0.9f}, {0.04f, 3.4f, 0.04f}, kRope);
    }
    cube({0.0f, 1.3f, 0.3f}, {0.14f, 2.6f, 0.14f}, kHull);
    sphere({0.0f, 4.3f, 0.2f}, {2.6f, 2.1f, 5.6f}, {0.58f, 0.13f, 0.15f});
    // Both bands are slightly larger than the balloon, 2.68 against 2.6 across and 2.18 against
    // 2.1 high, because otherwise they would be hidden inside it.
    sphere({0.0f, 4.3f, 0.2f}, {2.68f, 0.28f, 5.68f}, kBrass);
    sphere({0.0f, 4.3f, 0.2f}, {0.22f, 2.18f, 5.66f}, {0.855f, 0.675f, 0.288f});
    cube({0.0f, 4.6f, -2.6f}, {0.06f, 1.4f, 1.0f}, {0.522f, 0.117f, 0.135f});
    // The hub and both blades share this frame, which spins about the ship's length behind the
    // stern.
    const glm::mat4 spinning =
        glm::rotate(glm::translate(frame, {0.0f, 0.1f, -2.35f}), (piloted ? 18.0f : 2.0f) * t, kForward);
    drawIslandPropPart(game, s.sphere, spinning, glm::vec3(0.0f), glm::vec3(0.3f), kBrass);
    drawIslandPropPart(game, s.cube, spinning, glm::vec3(0.0f), {1.5f, 0.18f, 0.05f}, kWood);
    drawIslandPropPart(game, s.cube, spinning, glm::vec3(0.0f), {0.18f, 1.5f, 0.05f}, kWood);
    sphere({0.0f, 0.55f, 2.9f}, glm::vec3(0.3f), {1.0f, 0.8f, 0.45f}, 1.0f);
}

}  // namespace

// Alpha 0 gives the previous step's pose and 1 the current one.
ShipPose shipPoseAt(const ShipState& ship, float alpha) {
    ShipPose pose;
    pose.position = ship.prevPosition + (ship.position - ship.prevPosition) * alpha;
    pose.height = ship.prevHeight + (ship.height - ship.prevHeight) * alpha;
    // Wrapping the difference makes the ship turn the short way: from 3.1 to -3.1 the raw
    // difference is -6.2, the wrapped one about 0.083. The blended yaw itself is not wrapped again
    // and may pass pi.
    pose.yaw = ship.prevYaw + wrapAngle(ship.yaw - ship.prevYaw) * alpha;
    return pose;
}

void drawIslandProps(Game& game) {
    if (!islandShown(game)) return;
    const float t = game.frameState.renderTime;
    drawAltar(game, t);
    drawPier(game);
    // The levels come from the run's state, not from the saved island record, so an upgrade shows
    // once the run has it in effect.
    if (game.sim.islandRun.upgradesInEffect[2] > 0) drawGarden(game, t);
    if (game.sim.islandRun.upgradesInEffect[3] > 0) drawShrine(game, t);
    if (game.sim.islandRun.upgradesInEffect[0] > 0 && game.sim.islandRun.ship.spawned) drawShip(game, t);
}

void drawIsland(Game& game) {
    if (!islandShown(game)) return;
    // House and props come before the view test below, since its early return concerns the border
    // alone.
    drawHouse(game);
    drawIslandProps(game);
    const glm::vec2 c = islandCentre();
    const float ground = game.groundHeight(c);
    // The border's outer corners lie 16.15 * sqrt(2), about 22.8, from the centre, so 24 covers
    // them; a wider plot needs a larger radius.
    if (!game.sphereVisible({c.x, ground, c.y}, 24.0f)) return;
    const Shapes s = shapes(game);
    const glm::mat4 frame = glm::translate(glm::mat4(1.0f), {c.x, ground, c.y});
    const glm::vec3 curb{0.86f, 0.82f, 0.74f};
    for (const float side : {-16.0f, 16.0f}) {
        // The length is 2 * 16 plus the strip's own width of 0.3, so that crossing strips fill the
        // corners.
        drawIslandPropPart(game, s.cube, frame, {0.0f, 0.07f, side}, {32.3f, 0.14f, 0.3f}, curb);
        drawIslandPropPart(game, s.cube, frame, {side, 0.07f, 0.0f}, {0.3f, 0.14f, 32.3f}, curb);
    }
    for (const float x : {-16.0f, 16.0f})
        for (const float z : {-16.0f, 16.0f})
            drawIslandPropPart(game, s.cube, frame, {x, 0.45f, z}, {0.22f, 0.9f, 0.22f}, {0.5f, 0.34f, 0.2f});
}

void drawIslandPortalRings(Game& game) {
    if (!islandShown(game)) return;
    const float p = engine::detSinf(2.0f * game.frameState.renderTime + 7.0f);
    // Turns the sine into an opacity between 0.25 and 0.40, shared by both rings so that they
    // pulse together.
    const float alpha = (0.5f * p + 0.5f) * 0.15f + 0.25f;
    const glm::vec2 town = townIslandPortalPosition();
    const glm::vec2 landing = islandLandingPoint();
    // The two ring colours repeat kTownPortalColour and kLandingColour of island_place.cpp and
    // island_labels.cpp; change them together.
    game.drawGroundDisc(town.x, town.y, 2.4f, {1.0f, 0.78f, 0.42f}, alpha, 1.0f);
    game.drawGroundDisc(landing.x, landing.y, 2.4f, {1.0f, 0.86f, 0.55f}, alpha, 1.0f);
}

}  // namespace game
