#pragma once
// What a world scene test draws with, loaded as the game's start-up loads it and in its order:
// the world programs and the sky's vertex array, the full hero and enemy models, the looks, the
// props (only where asked: a scene with them shows the stage's objects), the effect models, the
// tornado, smoke and fire programs (the fire draws with the smoke's quad), the dogs, the
// post-processing, the shape meshes, the terrain patches' height textures, the ground textures
// and the foliage meshes. The game's shutdown releases all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/files/assets.h"
#include "engine/runner/gl_api.h"
#include "engine/runner/imgui_glue.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/draw/character_models.h"
#include "game/world/ground_textures.h"
#include "support/scene_picture.h"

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
    glGenVertexArrays(1, &g.gpu.skyVao);
    ASSERT_TRUE(g.loadHeroModels(0));
    ASSERT_TRUE(g.loadEnemyModels(0));
    g.loadLookAssets();
    if (props) g.loadPropModels();
    g.loadFxModels();
    g.loadTornadoShader();
    g.loadSmokeShader();
    g.loadFireShader();
    game::loadDogModels(g.gpu.dogModels);
    ASSERT_TRUE(g.gpu.post.loadShaders());
    g.gpu.post.bloomStrength = 1.1f;
    createShapeMeshes(g);
    game::GroundRender& ground = *g.worldGround.groundRender;
    for (game::TerrainPatch& patch : ground.viewPatches) patch.createHeightTexture();
    for (game::TerrainPatch& patch : ground.portalPatches) patch.createHeightTexture();
    game::loadGroundTextures(g.worldGround.groundTextures);
    ground.foliage.buildMeshes();
}

// What the portal views draw with: the world behind a portal gets a ground renderer of its own
// (with its patches' height textures and foliage), and the portal surfaces and views their
// programs. Fails the test (fatally) when a program does not build.
inline void loadPortalViewGpu(game::Game& g) {
    g.sim.travel.portalWorld_.ground = std::make_unique<game::GroundRender>();
    for (game::TerrainPatch& patch : g.sim.travel.portalWorld_.ground->viewPatches) patch.createHeightTexture();
    for (game::TerrainPatch& patch : g.sim.travel.portalWorld_.ground->portalPatches) patch.createHeightTexture();
    g.sim.travel.portalWorld_.ground->foliage.buildMeshes();
    ASSERT_TRUE(g.gpu.transitionPortalRenderer.loadShader());
    ASSERT_TRUE(g.gpu.portalViewRenderer.loadShader());
}

// Frames of the game's own world drawing with an interface over it (Dear ImGui set up on the
// window); the last one is read back and written as name. The render clock cycles over four
// frames from 10 s, and the camera eases toward its place over the frames, so a first picture
// takes long enough for it to settle. The camera and the views' blends ease by the time a frame
// steps alone (each as exp(-rate t)), so with a stride above 1 the wait is drawn in fewer frames
// of that many 60 Hz steps each; the last four keep the 60 Hz step, and the picture the render
// clock of the frame count.
inline Picture drawWorldFrames(game::Game& g, int width, int height, const std::string& name,
                               const std::function<void(const engine::FrameInfo&)>& drawInterface, int frames,
                               int stride = 1) {
    engine::FrameInfo frame;
    frame.width = width;
    frame.height = height;
    frame.alpha = 1.0f;
    const int still = std::min(frames, 4);
    int stepped = 0;  // 60 Hz steps drawn so far
    while (stepped < frames) {
        const int step = stepped < frames - still ? std::min(std::max(stride, 1), frames - still - stepped) : 1;
        stepped += step;
        frame.dt = float(step) / 60.0f;
        g.frameState.renderTime = 10.0f + float((stepped - 1) % 4) / 60.0f;
        glViewport(0, 0, width, height);
        g.render(frame);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        engine::beginImGuiFrame();
        drawInterface(frame);
        engine::renderImGui();
    }
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return capturePicture(width, height, name);
}

}  // namespace testsupport
