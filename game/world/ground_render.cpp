// The ground-rendering record: the mask texture, mask lookups and the release of the record.
#include "game/world/ground_render.h"

#include "engine/gfx/texture_unit.h"
#include "engine/runner/gl_api.h"

namespace game {

// Moves the CPU mask into a texture for the shaders, answers point lookups from the CPU bytes, and
// tears the record down. Lookups need no GL context and see a new mask before it is uploaded.
// Teardown has two steps in a fixed order: releaseGpu while the context is current, then
// destroyGroundRender, which does not delete the mask texture.
void GroundRender::uploadMask() {
    if (mask.empty()) return;
    if (maskTexture == 0) glGenTextures(1, &maskTexture);
    glBindTexture(GL_TEXTURE_2D, maskTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kMaskSize, kMaskSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, mask.data());
    // The default minifying filter expects mipmaps; with only level 0 present the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GroundRender::bindMask(int unit) const {
    engine::bindTexture2DOnUnit(maskTexture, unit);
}

void GroundRender::destroyMask() {
    if (maskTexture != 0) glDeleteTextures(1, &maskTexture);
    maskTexture = 0;
}

glm::vec4 GroundRender::sampleMask(float x, float z) const {
    if (mask.size() < kMaskBytes) return glm::vec4(0.0f);
    // Out-of-range coordinates (including far or broken ones) take the border texel.
    const auto texel = [](float v) {
        const float t = (v / (2.0f * kMaskHalfSize) + 0.5f) * static_cast<float>(kMaskSize);
        // The negated test also catches NaN, whose conversion to int is undefined. For example, v
        // = 0 gives texel 512, and v = 300 gives 1024, which becomes 1023.
        if (!(t >= 0.0f)) return 0;
        if (t >= static_cast<float>(kMaskSize)) return kMaskSize - 1;
        return static_cast<int>(t);
    };
    // Rows run along z and columns along x, four bytes per texel.
    const std::size_t i = (static_cast<std::size_t>(texel(z)) * kMaskSize + static_cast<std::size_t>(texel(x))) * 4;
    return glm::vec4(mask[i], mask[i + 1], mask[i + 2], mask[i + 3]) / 255.0f;
}

void GroundRender::releaseGpu() {
    for (TerrainPatch& patch : viewPatches) {
        patch.destroyHeightTexture();
        patch.mesh.destroy();
    }
    for (TerrainPatch& patch : portalPatches) {
        patch.destroyHeightTexture();
        patch.mesh.destroy();
    }
    destroyMask();
    fogHeights.destroy();
    islandMesh.mesh.destroy();
    for (FoliageKind& kind : foliage.kinds) {
        for (engine::InstancedMesh& view : kind.views) view.destroy();  // before the mesh they draw
        kind.mesh.destroy();
    }
}

void destroyGroundRender(std::unique_ptr<GroundRender>& record) {
    if (!record) return;
    record->islandMesh.mesh.destroy();
    for (TerrainPatch& patch : record->portalPatches) patch.mesh.destroy();
    for (TerrainPatch& patch : record->viewPatches) patch.mesh.destroy();
    for (FoliageKind& kind : record->foliage.kinds) kind.destroy();
    record->mask.clear();
    record->mask.shrink_to_fit();
    record.reset();
}

}  // namespace game
