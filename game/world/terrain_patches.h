#pragma once
// The GPU side of the analytic terrain: a detailed height window that follows each view, with a
// height texture the shaders read to lay things on the ground, and one coarse mesh of the whole
// world drawn as the far ground. Both sample Terrain::height with bridge decks lowered (the
// bridge models cover them) and rebuild only when the terrain changes or the view moves on.
// Drawing only: nothing here is simulation state, and everything runs on the main thread.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/gfx/mesh.h"

namespace game {

struct Terrain;

inline constexpr int kPatchSamples = 97;        // per side of a patch
inline constexpr float kPatchSpacing = 1.5f;    // between samples
inline constexpr float kPatchSize = 144.0f;     // side of the window
inline constexpr float kPatchSnap = 12.0f;      // the window follows its focus in these steps
inline constexpr int kIslandMeshSamples = 151;  // per side of the whole-world mesh
inline constexpr float kIslandMeshMinSpacing = 4.5f;
// How far below the true ground the far mesh lies, so that the detailed patch covers it where
// the two meet at the edge of the hole.
inline constexpr float kIslandMeshDrop = 0.35f;

// The CPU halves of the builders (vertex, index and texel arrays, no OpenGL), replacing the
// arrays' contents. A patch has 97 x 97 vertices and 55296 indices; its height texture's texels
// are (height, ground) pairs row by row (z), the same order as the vertices, ground as the low
// fog's (fogGroundAt).
void samplePatch(const Terrain& terrain, glm::vec2 origin, std::vector<engine::MeshVertex>& vertices,
                 std::vector<std::uint16_t>& indices, std::vector<float>& texels);
// Grid spacing of the whole-world mesh: max(2 x extent / 150, 4.5), the extent being the main
// island's radius x 1.07 + 45 (0 without a coast).
float islandMeshSpacing(const Terrain& terrain);
// 151 x 151 vertices lowered by kIslandMeshDrop, 135000 indices.
void sampleIslandMesh(const Terrain& terrain, float spacing, std::vector<engine::MeshVertex>& vertices,
                      std::vector<std::uint16_t>& indices);

// A 144 x 144 window of terrain around a view's focus, sampled every 1.5 units.
struct TerrainPatch {
    engine::Mesh mesh;
    std::uint32_t heightTexture = 0;  // 97 x 97 RG32F (height, ground); 0 = none
    glm::vec2 centre{1e9f, 1e9f};     // the snapped focus of the last build; never a real focus at first
    glm::vec2 origin{0.0f, 0.0f};     // centre - (72, 72): the window's minimum corner (x, z)
    std::uint32_t builtVersion = 0;   // Terrain::version of the last build; 0 never matches

    // Creates the height texture (nearest filtering, clamped) and forces the next follow to build.
    void createHeightTexture();
    // Deletes the texture when there is one; the name becomes 0.
    void destroyHeightTexture();
    // Snaps the focus to the 12-unit grid (halves away from zero) and rebuilds when the snapped
    // centre or the terrain version changed.
    void follow(const Terrain& terrain, glm::vec2 focus);
    // The bookkeeping half of follow, without OpenGL: true when the window moved or the terrain
    // changed, in which case centre, origin and the built version are already updated.
    bool snapTo(const Terrain& terrain, glm::vec2 focus);
    // Samples the window and uploads the mesh and the heights.
    void rebuild(const Terrain& terrain);
    // (min x, min z, max x, max z) of the window shrunk by margin on every side.
    glm::vec4 window(float margin) const;
    // Binds the height texture on GL_TEXTURE0 + unit, then makes unit 0 active again.
    void bindHeightTexture(int unit) const;
};

// The coarse mesh of the whole world around the origin, drawn as the far ground.
struct IslandTerrainMesh {
    engine::Mesh mesh;
    std::uint32_t builtVersion = 0;
    float spacing = kIslandMeshMinSpacing;

    // Rebuilds when the terrain version differs from the one it was built for.
    void rebuild(const Terrain& terrain);
};

}  // namespace game
