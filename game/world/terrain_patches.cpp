// Terrain patches and the whole-world mesh: sampling of the analytic ground into meshes and a
// height texture, rebuilt only when the terrain version changes or a view's focus crosses into
// another 12-unit cell.
#include "game/world/terrain_patches.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/texture_unit.h"
#include "engine/runner/gl_api.h"
#include "game/world/fog_heights_gpu.h"
#include "game/world/terrain.h"

namespace game {
namespace {

constexpr float kPatchHalf = kPatchSize * 0.5f;  // 72

// Normals by central differences over a square grid of heights, indices clamped to the grid;
// up is twice the spacing, so the normal is (dx, 2 x spacing, dz) normalised.
glm::vec3 gridNormal(const std::vector<float>& h, int side, int j, int k, float up) {
    // A neighbour beyond the border is replaced by the border sample itself, so edge and corner
    // samples need no separate case and no read leaves the array.
    const auto at = [&](int row, int column) {
        row = std::clamp(row, 0, side - 1);
        column = std::clamp(column, 0, side - 1);
        return h[static_cast<std::size_t>(row * side + column)];
    };
    // Each difference is the lower-index neighbour minus the higher one, so ground rising towards
    // +x gives a negative nx and the normal leans back from the climb. With spacing 1.5,
    // neighbours at 1 and 4 give nx = -3 against up = 3, a 45 degree tilt. A positive up also
    // keeps the length above zero on flat ground.
    const float nx = at(j, k - 1) - at(j, k + 1);
    const float nz = at(j - 1, k) - at(j + 1, k);
    const float length = std::sqrt(nx * nx + up * up + nz * nz);
    return glm::vec3(nx, up, nz) / length;
}

// Two triangles per cell, (d, d + side, d + 1) and (d + 1, d + side, d + side + 1).
void gridIndices(int side, std::vector<std::uint16_t>& indices) {
    // With side 97 the first cell gives (0, 97, 1) and (1, 97, 98), both counter-clockwise seen
    // from above. Indices are 16-bit, so side may not exceed 256; 151 samples reach 22800.
    indices.clear();
    indices.reserve(static_cast<std::size_t>((side - 1) * (side - 1) * 6));
    for (int l = 0; l < side - 1; ++l)
        for (int m = 0; m < side - 1; ++m) {
            const auto d = static_cast<std::uint16_t>(l * side + m);
            const auto s = static_cast<std::uint16_t>(side);
            indices.insert(indices.end(), {d, static_cast<std::uint16_t>(d + s), static_cast<std::uint16_t>(d + 1),
                                           static_cast<std::uint16_t>(d + 1), static_cast<std::uint16_t>(d + s),
                                           static_cast<std::uint16_t>(d + s + 1)});
        }
}

}  // namespace

// Works in two passes, because a normal needs the heights of samples that come later in the grid.
// Both edges are sampled: 96 steps of 1.5 put the last row and column exactly 144 from origin, so
// kPatchSamples, kPatchSpacing and kPatchSize must change together.
void samplePatch(const Terrain& terrain, glm::vec2 origin, std::vector<engine::MeshVertex>& vertices,
                 std::vector<std::uint16_t>& indices, std::vector<float>& texels) {
    constexpr int n = kPatchSamples;
    std::vector<float> heights(static_cast<std::size_t>(n * n), 0.0f);
    texels.assign(static_cast<std::size_t>(n * n * 2), 0.0f);
    vertices.assign(static_cast<std::size_t>(n * n), engine::MeshVertex{});
    for (int j = 0; j < n; ++j) {
        const float z = static_cast<float>(j) * kPatchSpacing + origin.y;
        for (int k = 0; k < n; ++k) {
            const float x = static_cast<float>(k) * kPatchSpacing + origin.x;
            const float h = terrain.height({x, z}, true);
            const std::size_t i = static_cast<std::size_t>(j * n + k);
            heights[i] = h;
            texels[2 * i] = h;
            texels[2 * i + 1] = fogGroundAt(terrain, {x, z}, h);
            vertices[i].position = {x, h, z};
        }
    }
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            vertices[static_cast<std::size_t>(j * n + k)].normal = gridNormal(heights, n, j, k, 2.0f * kPatchSpacing);
    gridIndices(n, indices);
}

// A radius of 400 gives an extent of 473 and a spacing of about 6.31. Below a radius of about 273
// the minimum takes over, as it does for a radius of 100000 or more, which counts as having no
// coast.
float islandMeshSpacing(const Terrain& terrain) {
    const float extent = terrain.mainRadius < 100000.0f ? terrain.mainRadius * 1.07f + 45.0f : 0.0f;
    return std::max(extent * 2.0f / 150.0f, kIslandMeshMinSpacing);
}

void sampleIslandMesh(const Terrain& terrain, float spacing, std::vector<engine::MeshVertex>& vertices,
                      std::vector<std::uint16_t>& indices) {
    constexpr int n = kIslandMeshSamples;
    // The 150 steps are centred on the world origin, so sample 75 falls on 0; a spacing of 4.5
    // covers -337.5 to 337.5.
    const float start = spacing * -150.0f * 0.5f;
    std::vector<float> heights(static_cast<std::size_t>(n * n), 0.0f);
    vertices.assign(static_cast<std::size_t>(n * n), engine::MeshVertex{});
    for (int j = 0; j < n; ++j) {
        const float z = static_cast<float>(j) * spacing + start;
        for (int k = 0; k < n; ++k) {
            const float x = static_cast<float>(k) * spacing + start;
            const float h = terrain.height({x, z}, true);
            const std::size_t i = static_cast<std::size_t>(j * n + k);
            heights[i] = h;
            vertices[i].position = {x, h - kIslandMeshDrop, z};
        }
    }
    // The normals come from the true heights, not the lowered ones.
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            vertices[static_cast<std::size_t>(j * n + k)].normal = gridNormal(heights, n, j, k, 2.0f * spacing);
    gridIndices(n, indices);
}

void TerrainPatch::createHeightTexture() {
    if (heightTexture == 0) glGenTextures(1, &heightTexture);
    glBindTexture(GL_TEXTURE_2D, heightTexture);
    // The default minifying filter expects mipmaps, and only level 0 is ever uploaded, so without
    // this the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    builtVersion = 0;
}

// The mesh, centre and builtVersion stay as they are. Call createHeightTexture before the next
// follow, since rebuild uploads into whatever name heightTexture holds.
void TerrainPatch::destroyHeightTexture() {
    if (heightTexture != 0) glDeleteTextures(1, &heightTexture);
    heightTexture = 0;
}

// A focus of 17 snaps to 12, while 18 snaps to 24 and -18 to -24. A caller using this without
// follow must do the build itself after true, because the next call already sees the window as
// current.
bool TerrainPatch::snapTo(const Terrain& terrain, glm::vec2 focus) {
    // std::round takes halves away from zero.
    const glm::vec2 c(kPatchSnap * std::round(focus.x / kPatchSnap), kPatchSnap * std::round(focus.y / kPatchSnap));
    // Exact comparison works here because every focus in the same step yields the same multiple of
    // 12.
    if (terrain.version == builtVersion && c == centre) return false;
    centre = c;
    origin = c - glm::vec2(kPatchHalf, kPatchHalf);
    builtVersion = terrain.version;
    return true;
}

void TerrainPatch::follow(const Terrain& terrain, glm::vec2 focus) {
    if (snapTo(terrain, focus)) rebuild(terrain);
}

// Reads origin, so snapTo has to run first.
void TerrainPatch::rebuild(const Terrain& terrain) {
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<float> texels;
    samplePatch(terrain, origin, vertices, indices, texels);
    mesh.upload(vertices, indices);
    glBindTexture(GL_TEXTURE_2D, heightTexture);
    // Unpack alignment is context-wide state that other uploads may have changed. A row takes 97 x
    // 8 = 776 bytes, a multiple of 4, so the tightly packed texels match it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG32F, kPatchSamples, kPatchSamples, 0, GL_RG, GL_FLOAT, texels.data());
}

glm::vec4 TerrainPatch::window(float margin) const {
    return {origin.x + margin, origin.y + margin, origin.x + kPatchSize - margin, origin.y + kPatchSize - margin};
}

void TerrainPatch::bindHeightTexture(int unit) const {
    engine::bindTexture2DOnUnit(heightTexture, unit);
}

// Nothing here depends on a view, so the version alone decides. The spacing is stored along with
// the build and so describes the uploaded mesh.
void IslandTerrainMesh::rebuild(const Terrain& terrain) {
    if (terrain.version == builtVersion) return;
    builtVersion = terrain.version;
    spacing = islandMeshSpacing(terrain);
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    sampleIslandMesh(terrain, spacing, vertices, indices);
    mesh.upload(vertices, indices);
}

}  // namespace game
