#pragma once
// What a world scene test draws with, loaded as the game's start-up loads it and in its order:
// the world programs and the sky's vertex array, the full hero and enemy models, the looks, the
// props (only where asked: a scene with them shows the stage's objects), the effect models, the
// tornado, smoke and fire programs (the fire draws with the smoke's quad), the dogs, the
// post-processing, the shape meshes, the terrain patches' height textures, the ground textures
// and the foliage meshes. The game's shutdown releases all of it.
#include <gtest/gtest.h>

#include "engine/files/assets.h"
#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/ui/character_models.h"
#include "game/world/ground_textures.h"

namespace testsupport {

// The hero models and the two enemy models the scenes stand in front of are in the assets.
inline bool sceneModelsPresent() {
    for (const char* path : game::kHeroModelPaths)
        if (!engine::assetExists(path)) return false;
    return engine::assetExists("models/skeleton_meshy_basic.glb") && engine::assetExists("models/demon_imp.glb");
}

// Fails the test (fatally) when a piece that start-up cannot do without does not load.
inline void loadSceneGpu(game::Game& g, bool props = false) {
    ASSERT_TRUE(g.loadShaders());
    glGenVertexArrays(1, &g.skyVao);
    ASSERT_TRUE(g.loadHeroModels(0));
    ASSERT_TRUE(g.loadEnemyModels(0));
    g.loadLookAssets();
    if (props) g.loadPropModels();
    g.loadFxModels();
    g.loadTornadoShader();
    g.loadSmokeShader();
    g.loadFireShader();
    game::loadDogModels(g.dogModels);
    ASSERT_TRUE(g.post.loadShaders());
    g.post.bloomStrength = 1.1f;
    g.createShapeMeshes();
    game::GroundRender& ground = *g.groundRender;
    for (game::TerrainPatch& patch : ground.viewPatches) patch.createHeightTexture();
    for (game::TerrainPatch& patch : ground.portalPatches) patch.createHeightTexture();
    game::loadGroundTextures(g.groundTextures);
    ground.foliage.buildMeshes();
}

}  // namespace testsupport
