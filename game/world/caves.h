#pragma once
// Caves: the doors between a cave mouth and its interior, the guards a first visit wakes, and the
// interior drawn from the cave area's signed distance (floor, rock walls with a rim, rocks,
// glowing crystals, and a door frame with steps in every entrance chamber). The `Cave` and
// `CaveEntrance` records are with the other stage objects (stage_objects.h); the cave-zone
// queries are in world_queries.cpp.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/mesh.h"
#include "game/combat/enemy.h"

namespace game {

class Game;
struct CaveArea;
struct Terrain;

inline constexpr float kCaveDoorReach = 3.0f;             // a door is used from within this distance
inline constexpr float kCaveDoorCooldown = 0.8f;          // seconds before the same hero may use a door again
inline constexpr float kCaveDoorStandOff = 4.5f;          // how far from a mouth or chamber centre a door puts a hero
inline constexpr float kCaveFadePerSecond = 1.6f;         // the black after a door clears in 0.625 s
inline constexpr std::size_t kMeshChunkVertices = 64000;  // keeps every chunk addressable by 16-bit indices

// A rock standing along a cave wall, drawn with a rock prop model.
struct CaveDecorItem {
    glm::vec2 position{0.0f, 0.0f};
    float yaw = 0.0f;
    float scale = 1.0f;
    std::uint8_t large = 0;  // the large rock model, else the small rocks
};

// The drawn interior of one cave area. The meshes are GPU objects: releaseCaveDecor frees them.
struct CaveDecor {
    std::vector<engine::Mesh> walls;
    std::vector<engine::Mesh> wallTops;
    std::vector<engine::Mesh> floor;
    std::vector<engine::Mesh> crystals;
    std::vector<engine::Mesh> doorFrames;
    std::vector<CaveDecorItem> rocks;
};

// Geometry in chunks of at most kMeshChunkVertices vertices each, every chunk with its own
// 16-bit indices; there is always at least one (possibly empty) chunk.
struct MeshChunks {
    std::vector<std::vector<engine::MeshVertex>> vertices{1};
    std::vector<std::vector<std::uint16_t>> indices{1};

    // Starts a new chunk when n more vertices would not fit into the current one.
    void reserve(std::size_t n);
    // One triangle with its face normal, turned to the side of the hint; a degenerate triangle
    // is dropped.
    void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 hint);
    // A box of the given half extents turned by yaw about the vertical axis, 24 vertices with
    // flat face normals, every face counter-clockwise seen from outside.
    void addBox(glm::vec3 centre, glm::vec3 halfExtents, float yaw);
};

// The CPU side of one CaveDecor, built before its meshes are uploaded.
struct CaveDecorGeometry {
    MeshChunks walls;
    MeshChunks wallTops;
    MeshChunks floor;
    MeshChunks crystals;
    MeshChunks doorFrames;
    std::vector<CaveDecorItem> rocks;
};

// One guard a first visit wakes, in the order they are raised.
struct CaveGuard {
    EnemyKind kind = EnemyKind::Skeleton;
    glm::vec2 position{0.0f, 0.0f};
    float riseTimer = 0.0f;  // the guards climb out of the floor one after another
    bool elite = false;      // the treasure chamber's first guard
};

// ---- Doors and guards (caves_doors.cpp) ----
// The three cave steps of the stage's world-object update, in order: the door cooldowns fall,
// heroes who fell through the floor are put back onto it, and heroes pressing use at a mouth or
// an exit chamber go through its door.
void updateCaves(Game& game, float dt);
// The guards of a cave's first visit: three in every chamber that is no entrance chamber, stage
// + 5 in the treasure chamber.
std::vector<CaveGuard> caveGuardPlan(const CaveArea& area, std::int32_t treasureChamber, std::int32_t stage);

// ---- Interior geometry (caves_geometry.cpp) ----
// A value in [0, 1] hashed from a point on a 1/8-unit lattice and a channel: every random-looking
// choice of the interior comes from it, so the same cave area always gives the same interior.
float caveNoise(glm::vec2 point, std::uint32_t channel);
// Unit direction from the cave floor into the rock at a wall point, (1, 0) where flat.
glm::vec2 caveWallNormal(const Terrain& terrain, glm::vec2 point);
// Ring r (0 at the floor to 4 at the top) of the wall above a wall point.
glm::vec3 caveWallVertex(glm::vec2 point, glm::vec2 normal, int ring);
// The wall bands, the rim, and perhaps a rock and crystals along one wall segment.
void buildCaveWallSegment(const Terrain& terrain, glm::vec2 a, glm::vec2 b, CaveDecorGeometry& out);
// The wall segments of one grid cell (corners e at (x0, z0), f at (x1, z0), c at (x1, z1), d at
// (x0, z1)) on the level; returns 0, 1 or 2 segments written as point pairs into out.
int caveCellSegments(float e, float f, float c, float d, glm::vec2 min, glm::vec2 max, float level, glm::vec2 out[4]);
// The whole interior of one cave area of the game's terrain.
CaveDecorGeometry buildCaveDecorGeometry(const Game& game, std::size_t area);
// Frees every mesh of the records and empties the list; needs the GL context.
void releaseCaveDecor(std::vector<CaveDecor>& decor);

// ---- Drawing (caves_drawing.cpp) ----
// The rocks of the cave around the view point and the treasure chamber's bones and candles, with
// the prop models (the skinned program bound); the interior part of the stage objects' drawing.
void drawCaveInterior(Game& game, glm::vec2 viewPoint);
// Once per frame: the black after a door clears.
void advanceCaveFade(Game& game, float dt);

}  // namespace game
