#pragma once
// The ground-rendering record of one world: its ground mask and the mask's texture, its foliage,
// the terrain patches (one per local view and one per portal view), the whole-island mesh and the
// whole world's heights for the low fog.
// The game's WorldGround holds the live world's record, the world set aside behind a portal owns
// the other; swapping the worlds swaps the records, so each keeps the caches of its own terrain.
// Its GPU objects are released by the owner's shutdown while the context is current; the record
// itself is freed by its owner.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "game/world/fog_heights_gpu.h"
#include "game/world/foliage.h"
#include "game/world/ground_mask.h"
#include "game/world/terrain_patches.h"

namespace game {

inline constexpr int kViewPatchCount = 4;
inline constexpr int kPortalPatchCount = 8;

struct GroundRender {
    std::vector<std::uint8_t> mask;  // 1024 x 1024 texels of R, G, B, A; empty until the first build
    std::uint32_t maskTexture = 0;   // 0 until the first upload
    Foliage foliage;
    TerrainPatch viewPatches[kViewPatchCount];
    TerrainPatch portalPatches[kPortalPatchCount];
    IslandTerrainMesh islandMesh;
    WorldFogHeights fogHeights;

    // Uploads the mask as an RGBA8 texture (linear, no mipmaps, clamped), creating it on first
    // use; nothing while the mask is empty. The texture stays bound on the active unit.
    void uploadMask();
    // Binds the mask texture on GL_TEXTURE0 + unit, then makes unit 0 active again.
    void bindMask(int unit) const;
    // Deletes the texture when there is one; the name becomes 0.
    void destroyMask();
    // The texel holding (x, z) as four values in [0, 1], unfiltered; the nearest border texel
    // outside the covered square; zeros while the mask is empty.
    glm::vec4 sampleMask(float x, float z) const;
    // Releases every GPU object of the record (height, fog height and mask textures, the patch,
    // island and foliage meshes); needs the context. The names become 0.
    void releaseGpu();
};

// Frees a record and its CPU-side parts (nothing for a missing one). The textures must have been
// released before, while the context was current.
void destroyGroundRender(std::unique_ptr<GroundRender>& record);

}  // namespace game
