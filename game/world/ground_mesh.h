#pragma once
// The floating ground of island mode (the town hub): the cliff and rocky underside of the main
// island and of each isle, and nine small floating isles bobbing around them, some with trees.
// The meshes are built procedurally from rings of 72 points whenever the terrain changes; all of
// it is drawing only, on the main thread.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/gfx/mesh.h"

namespace game {

class Game;

struct Terrain;

inline constexpr int kRingPoints = 72;
inline constexpr int kFloatingIsleCount = 9;
inline constexpr int kFloatingIsleShapes = 3;
inline constexpr int kIsleCliffMeshes = 5;  // isles beyond the fifth get no cliff
inline constexpr int kIsleCutCount = 8;     // isles beyond the eighth do not cut the terrain
// The island ground is not drawn below this height: lower lies the void under the floating land.
inline constexpr float kIslandCutHeight = -3.5f;

// A small isle floating around the island world.
struct FloatingIsle {
    glm::vec3 position{0.0f};
    float size = 1.0f;  // uniform scale of its mesh
    float yaw = 0.0f;
    std::int32_t mesh = 0;   // which of the three shapes
    std::int32_t trees = 0;  // 0, 1 or 2
};

using Ring = std::vector<glm::vec3>;  // kRingPoints points

// The lowbias32 integer hash mapped to [0, 1).
float groundMeshHash(std::int32_t n);

// A mesh under construction: vertices whose normals accumulate the face normals of the triangles
// that use them, and 16-bit indices.
struct RingMeshBuilder {
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    bool upFacing = true;

    // Appends one triangle, flipped when its normal points against the facing direction (up, or
    // out from the y axis and slightly down), and adds its normal to its three vertices.
    void addOrientedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
};

// Appends the optional top point, the rings and the optional bottom point, fans the top to the
// first ring, joins consecutive rings and fans the last ring to the bottom; then normalises the
// normals of the vertices it appended.
void buildRingMesh(RingMeshBuilder& mesh, const std::vector<Ring>& rings, const glm::vec3* top, const glm::vec3* bottom,
                   bool upFacing);
// Appends twelve narrowing rings and a tip below the last of rings and builds the mesh of them all.
void buildUnderside(RingMeshBuilder& mesh, std::vector<Ring> rings, float depth, std::int32_t seed);

// The CPU halves of rebuildGroundMesh (ground_mesh.cpp).
void buildMainCliff(const Terrain& terrain, RingMeshBuilder& mesh);
// False when the isle does not exist.
bool buildIsleCliff(const Terrain& terrain, std::int32_t isle, RingMeshBuilder& mesh);
void buildFloatingIsleShape(std::int32_t shape, RingMeshBuilder& mesh);
std::vector<FloatingIsle> placeFloatingIsles(const Terrain& terrain);

// Island-mode ground: cliffs and floating isles. The frame arguments go on to
// setWorldFrameUniforms; simplified views skip the far ground.
void drawGround(Game& game, const glm::vec3& cameraPos, float fogCentreX, float fogCentreZ, bool simplified);

}  // namespace game
