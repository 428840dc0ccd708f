// The world's coarse ground heights for the low fog: sampling and the texture.
#include "game/world/fog_heights_gpu.h"

#include "engine/gfx/texture_unit.h"
#include "engine/runner/gl_api.h"
#include "game/world/ground_mesh.h"
#include "game/world/terrain.h"
#include "game/world/terrain_patches.h"

namespace game {
namespace {

// 151 samples leave 150 gaps, so the grid reaches 75 spacings to each side of the origin and
// sample 75 lies exactly on it.
constexpr float kHalfSamples = static_cast<float>(kFogHeightSamples - 1) * 0.5f;  // 75

}  // namespace

float fogGroundAt(const Terrain& terrain, glm::vec2 p, float height) {
    if (terrain.islandMode == 0) return 1.0f;
    // The cut is tested first, so landDepth is asked only for points that are not already below
    // it.
    return height < kIslandCutHeight || terrain.landDepth(p) < 0.0f ? 0.0f : 1.0f;
}

void sampleFogHeights(const Terrain& terrain, float spacing, std::vector<float>& texels) {
    constexpr int n = kFogHeightSamples;
    const float start = -kHalfSamples * spacing;
    // Sets the size whatever the caller's vector held before: 151 x 151 x 2 = 45602 floats.
    texels.assign(static_cast<std::size_t>(n * n * 2), 0.0f);
    for (int j = 0; j < n; ++j) {
        const float z = static_cast<float>(j) * spacing + start;
        for (int k = 0; k < n; ++k) {
            const float x = static_cast<float>(k) * spacing + start;
            const float h = terrain.height({x, z}, true);
            const std::size_t i = static_cast<std::size_t>(j * n + k) * 2;
            texels[i] = h;
            texels[i + 1] = fogGroundAt(terrain, {x, z}, h);
        }
    }
}

void WorldFogHeights::rebuild(const Terrain& terrain) {
    // The texture test is needed as well as the version: builtVersion starts at 0, so a terrain of
    // version 0 would otherwise pass for already built.
    if (texture != 0 && terrain.version == builtVersion) return;
    builtVersion = terrain.version;
    spacing = islandMeshSpacing(terrain);
    std::vector<float> texels;
    sampleFogHeights(terrain, spacing, texels);
    if (texture == 0) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A row is 151 x 8 = 1208 bytes, a multiple of 4, so the rows are read without padding, as the
    // vector holds them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG32F, kFogHeightSamples, kFogHeightSamples, 0, GL_RG, GL_FLOAT, texels.data());
    // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

glm::vec3 WorldFogHeights::info() const {
    const float origin = -kHalfSamples * spacing;
    return {origin, origin, spacing};
}

void WorldFogHeights::bind(int unit) const {
    engine::bindTexture2DOnUnit(texture, unit);
}

void WorldFogHeights::destroy() {
    // Needs the GL context that owns the texture to be current.
    if (texture != 0) glDeleteTextures(1, &texture);
    texture = 0;
    builtVersion = 0;
    spacing = 0.0f;
}

}  // namespace game
