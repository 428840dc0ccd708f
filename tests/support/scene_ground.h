#pragma once
// The ground of the scene tests that draw their own meshes and models: a flat grid and the
// graveyard's ground textures.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/gfx/mesh.h"
#include "engine/gfx/texture.h"

namespace testsupport {

// A flat ground of n x n quads over [-half, half] in x and z, facing up.
inline void buildFlatGround(engine::Mesh& mesh, int n, float half) {
    std::vector<engine::MeshVertex> v;
    std::vector<uint16_t> idx;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back({{-half + 2.0f * half * x / n, 0.0f, -half + 2.0f * half * z / n}, {0, 1, 0}});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const uint16_t a = uint16_t(z * (n + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + n + 1),
                           d = uint16_t(c + 1);
            idx.insert(idx.end(), {a, c, d, a, d, b});  // counter-clockwise seen from above
        }
    mesh.upload(v, idx);
}

// The graveyard ground set, repeat-wrapped; false when one of them cannot be loaded.
inline bool loadGroundTextures(engine::Texture& grass, engine::Texture& dirt, engine::Texture& path,
                               engine::Texture& moss) {
    for (auto [tex, name] : {std::pair{&grass, "textures/ground/grass.png"},
                             {&dirt, "textures/ground/dirt.png"},
                             {&path, "textures/ground/path.png"},
                             {&moss, "textures/ground/moss.png"}}) {
        if (!tex->load(name)) return false;
        tex->setRepeat();
    }
    return true;
}

}  // namespace testsupport
