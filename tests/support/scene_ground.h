#pragma once
// The ground of the scene tests that draw their own meshes and models: a flat grid and the
// graveyard's ground textures for the graphics core's own scenes, and what the game's ground,
// sky and blob-shadow passes draw with for scenes that use those passes.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/gfx/mesh.h"
#include "engine/gfx/texture.h"
#include "engine/runner/gl_api.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/world/ground_textures.h"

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

// A flat stage ground, and what the game's ground, sky and blob-shadow passes draw with, loaded
// as start-up loads it: the basic, instanced and sky programs, the shape meshes with their
// instanced disc, the view patches' height textures and the ground textures. False when a
// program does not load; the game's shutdown releases it all.
inline bool loadGroundPasses(game::Game& g) {
    g.sim.world.terrain.flat = 1;
    g.sim.world.terrain.islandMode = 0;
    g.sim.world.groundDirty = true;
    game::WorldShaders& programs = g.gpu.shaders;
    if (!programs.basic.load("shaders/basic.vert", "shaders/basic.frag", "")) return false;
    if (!programs.instanced.load("shaders/instanced.vert", "shaders/basic.frag", "")) return false;
    if (!programs.sky.load("shaders/sky.vert", "shaders/sky.frag", "")) return false;
    glGenVertexArrays(1, &g.gpu.skyVao);
    game::createShapeMeshes(g);
    for (game::TerrainPatch& patch : g.worldGround.groundRender->viewPatches) patch.createHeightTexture();
    game::loadGroundTextures(g.worldGround.groundTextures);
    return true;
}

}  // namespace testsupport
