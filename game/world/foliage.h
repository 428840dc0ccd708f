#pragma once
// The small vegetation and litter of one world: grass tufts, bushes, bones, mushrooms and fallen
// leaves (charred grass and bushes, bones and embers on the burnt stage). Six procedural meshes
// are built once at start; the instances are scattered, seeded and reproducible, at every ground
// decoration rebuild (the grass over the worker pool); each view draws one instanced call per
// kind from a list of the instances near it, rebuilt only when the view moved, the instances
// changed or the density setting changed. Decoration only: nothing collides with foliage and the
// simulation never reads it.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/instanced_mesh.h"
#include "engine/gfx/mesh.h"

namespace engine {
struct Shader;
}

namespace game {

struct GroundRender;
struct Terrain;

inline constexpr int kFoliageKindCount = 6;   // grass, bush, bone, mushroom stem, cap, leaf
inline constexpr int kFoliageViewSlots = 2;   // view 0, and every other view
inline constexpr int kFoliageChunkSide = 38;  // chunks of 16 units over [-300, 308)
inline constexpr int kFoliageChunkCount = kFoliageChunkSide * kFoliageChunkSide;
inline constexpr float kFoliageViewRange = 58.0f;  // instances drawn within this of the focus
inline constexpr int kFoliageGrassJobs = 16;

// Chunk index of a point: cz x 38 + cx; points outside the grid fall into the border chunks.
std::int32_t foliageChunk(glm::vec2 p);

struct FoliageKind {
    engine::Mesh mesh;
    engine::InstancedMesh views[kFoliageViewSlots];  // each slot's visible instances
    std::vector<engine::Instance> instances;         // every scattered instance
    std::vector<std::vector<std::uint32_t>> chunks;  // 1444 lists of instance indices once scattered
    float sway = 0.0f;                               // "uSway" while the kind is drawn
    float foliage = 0.0f;                            // "uFoliage" while the kind is drawn

    // Releases the instanced meshes and the mesh (needs the GL context) and empties the lists.
    void destroy();
};

struct Foliage {
    FoliageKind kinds[kFoliageKindCount];
    glm::vec2 lastCamera[kFoliageViewSlots] = {{1e9f, 1e9f}, {1e9f, 1e9f}};
    std::uint32_t changeCounter = 0;  // bumped when the instances or the density change
    std::uint32_t builtCounter[kFoliageViewSlots] = {0, 0};
    float density = 1.0f;  // share of the instances drawn, 0 to 1

    // Builds the six meshes, sets the sway values and creates the instanced meshes; GL context.
    void buildMeshes();
    // Replaces every instance: a reproducible scatter over the island from the seed, the terrain,
    // the freshly built mask of ground and the obstacles (points and radii, same length). threads
    // > 0 overrides the pool's thread count for the grass (the result is the same for any count).
    void scatter(const Terrain& terrain, const GroundRender& ground, const std::vector<glm::vec2>& obstaclePoints,
                 const std::vector<float>& obstacleRadii, std::int32_t seed, bool burnt, int threads = 0);
    // Draws the kinds for a view with the instanced program in use; returns the kinds drawn (6),
    // or 0 when the density is 0.
    std::int32_t draw(std::int32_t view, const engine::Shader& shader, glm::vec2 focus);
    // The CPU half of draw: true when the slot's visible lists must be rebuilt for this focus.
    bool visibleListsStale(std::int32_t slot, glm::vec2 focus) const;
    // Rebuilds a slot's visible lists around the focus and uploads them.
    void rebuildVisible(std::int32_t slot, glm::vec2 focus);
    // The instances of one kind that a slot at this focus shows (no OpenGL).
    void visibleInstances(std::int32_t kind, glm::vec2 focus, std::vector<engine::Instance>& out) const;
    void setDensity(float value);
    // Appends one instance of a kind standing at p and files it under its chunk.
    void add(std::int32_t kind, glm::vec2 p, const engine::Instance& instance);
    // Total instances over the kinds.
    std::size_t instanceCount() const;
};

// The obstacle points of one scatter, with a grid of 6-unit cells over [-300, 306) for the
// blocking test.
struct FoliageObstacles {
    std::vector<glm::vec2> points;
    std::vector<float> radii;
    float largestRadius = 0.0f;
    std::vector<std::vector<std::uint32_t>> cells;  // 101 x 101, obstacles whose centre lies in the cell

    FoliageObstacles(const std::vector<glm::vec2>& obstaclePoints, const std::vector<float>& obstacleRadii);
    // True when p lies strictly within margin + radius of an obstacle.
    bool blocks(glm::vec2 p, float margin) const;
};

// An instance standing on the terrain at p, its up axis turned onto the ground normal, then
// tilted about x, turned by yaw and scaled; colour and glow go into the instance's extra vec4.
engine::Instance foliageInstance(const Terrain& terrain, glm::vec2 p, float yOffset, float yaw, const glm::vec3& scale,
                                 const glm::vec3& colour, float glow, float tilt);

// Mesh builders appending 24-byte vertices and 16-bit indices.
void addTube(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices, glm::vec3 p0, float r0,
             glm::vec3 p1, float r1, int sides);
void addEllipsoid(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices, glm::vec3 centre,
                  glm::vec3 radii, int stacks, int slices, float jitter, std::int32_t seed, float floor);
// The CPU half of Foliage::buildMeshes for one kind (replacing the arrays' contents).
void buildFoliageMesh(std::int32_t kind, std::vector<engine::MeshVertex>& vertices,
                      std::vector<std::uint16_t>& indices);

}  // namespace game
