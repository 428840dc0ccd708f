// Generated stages drawn from above through the game's own drawing: stages 1 to 4 of one run,
// each generated (landmarks, chasms with bridges, caves, barrels) and furnished by the prop
// scatter, with the ground pads stage setup lays under landmarks and cave mouths, then the sky,
// the ground with its mask and foliage, the props and the stage objects. The view looks down on
// the first graveyard (the first hamlet on the ash lands, the whole lair on the final stage).
// The pictures go to the screenshots folder as etap_1.png to etap_4.png; the checks catch a
// stage that furnishes nothing or draws nothing of what it placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/files/screenshot.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/world/ground_draw.h"
#include "game/world/world_helpers.h"
#include "support/gl_context.h"
#include "support/scene_picture.h"
#include "support/stage_world.h"

namespace {

using game::Game;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::uint32_t kRunSeed = 20240611u;

using testsupport::Picture;

// What stage setup does between the generator and the scatter, as far as the picture needs it:
// flat pads under the arrival point, the landmarks and the cave mouths, the chasms laid again
// over them, and each landmark on the lowest ground around it.
void padTheGround(Game& g) {
    std::vector<game::Hill> hills = {{0.0f, 5.0f, 5.5f, 0.0f, 0.0f}};
    for (const game::Landmark& lm : g.sim.world.landmarks) hills.push_back({lm.position.x, lm.position.y, 6.5f, 0.0f, 0.0f});
    for (const game::Cave& cave : g.sim.world.caves)
        for (const game::CaveEntrance& e : cave.entrances)
            hills.push_back({e.position.x, e.position.y, 4.5f, 0.0f, 0.0f});
    g.sim.world.terrain.setHills(hills);
    std::vector<game::Chasm> chasms = g.sim.world.terrain.chasms;
    g.sim.world.terrain.setChasms(std::move(chasms));
    for (game::Landmark& lm : g.sim.world.landmarks) lm.baseY = g.groundHeight(lm.position) - 0.1f;
}

class StageScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        GlContextTest::SetUp();
        if (HasFatalFailure()) return;
        int w = 0, h = 0;
        window.drawableSize(w, h);
        if (w < kWidth || h < kHeight) GTEST_SKIP() << "window framebuffer is only " << w << "x" << h;
        game = std::make_unique<Game>();
        game::WorldShaders& s = game->gpu.shaders;
        ASSERT_TRUE(s.basic.load("shaders/basic.vert", "shaders/basic.frag", ""));
        ASSERT_TRUE(s.instanced.load("shaders/instanced.vert", "shaders/basic.frag", ""));
        ASSERT_TRUE(s.islandCut.load("shaders/basic.vert", "shaders/basic.frag", "#define ISLAND_CUT 1\n"));
        ASSERT_TRUE(s.skinned.load("shaders/skinned.vert", "shaders/basic.frag", ""));
        ASSERT_TRUE(s.sky.load("shaders/sky.vert", "shaders/sky.frag", ""));
        s.activeSkinned = &s.skinned;
        glGenVertexArrays(1, &game->gpu.skyVao);
        game->gpu.shapeMeshes[2].makeCube(1.0f);
        game->gpu.shapeMeshes[4].makeDisc(32, 6);
        game::loadGroundTextures(game->worldGround.groundTextures);
        game::GroundRender& ground = *game->worldGround.groundRender;
        for (game::TerrainPatch& patch : ground.viewPatches) patch.createHeightTexture();
        for (game::TerrainPatch& patch : ground.portalPatches) patch.createHeightTexture();
        ground.foliage.buildMeshes();
        game::loadPropModelFiles(*game, "");
        loadStageObjectModels(*game);
        game->frameState.renderTime = 3.0f;
    }

    void TearDown() override {
        if (game) {
            game->shutdown();  // releases every GPU object while the context is current
            game.reset();
        }
        GlContextTest::TearDown();
    }

    void buildStage(std::int32_t stage) {
        Game& g = *game;
        testsupport::layOutStage(g, stage, kRunSeed);
        g.sim.world.lighting = game::Lighting{};
        g.sim.world.lighting.fogStart = 70.0f;
        g.sim.world.lighting.fogDensity = 0.01f;
        g.generateStageWorld();
        padTheGround(g);
        g.scatterStageProps();
        g.sim.world.groundDirty = true;
    }

    // Where the camera looks: the first graveyard, the first hamlet, or the lair's centre.
    glm::vec2 focus() const {
        const Game& g = *game;
        if (g.sim.world.stage >= 4) return {0.0f, 0.0f};
        if (!g.sim.world.graveSites.empty()) return g.sim.world.graveSites[0].centre;
        for (const game::PropInstance& p : g.sim.world.props)
            if (p.kind == static_cast<std::uint8_t>(game::PropKind::BurntHouse)) return p.position;
        return g.sim.world.props.empty() ? glm::vec2(0.0f) : g.sim.world.props[0].position;
    }

    void draw(const glm::vec3& camera, const glm::vec3& target) {
        Game& g = *game;
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glClearColor(g.sim.world.lighting.fogColor.r, g.sim.world.lighting.fogColor.g, g.sim.world.lighting.fogColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 proj = glm::perspective(glm::radians(50.0f), float(kWidth) / float(kHeight), 0.5f, 700.0f);
        g.frameState.viewProj = proj * glm::lookAt(camera, target, glm::vec3(0, 1, 0));
        updateFrustum(g, g.frameState.viewProj);
        g.frameState.drawCalls = 0;
        drawSky(g, camera, g.frameState.viewProj);
        game::GroundViewDraw view;
        view.focus = {target.x, target.z};
        view.cameraPos = camera;
        view.fogCentre = {target.x, target.z};
        game::drawWorldGround(g, view);
        groundCalls = g.frameState.drawCalls;
        const engine::Shader& skinned = *g.gpu.shaders.activeSkinned;
        g.setWorldFrameUniforms(skinned, camera, target.x, target.z);
        skinned.setFloat("uUseTexture", 1.0f);
        skinned.setInt("uAlbedo", 0);
        g.drawProps({target.x, target.z});
        propCalls = g.frameState.drawCalls;
        drawStageObjects(g, {target.x, target.z});
        glFinish();
    }

    Picture capture(const std::string& name) { return testsupport::capturePicture(kWidth, kHeight, name); }

    std::unique_ptr<Game> game;
    int groundCalls = 0;
    int propCalls = 0;
};

TEST_F(StageScene, StagesOneToFourFromAbove) {
    int stageObjectCalls = 0;  // bridges, barrels, landmarks and cave mouths within the views
    for (std::int32_t stage = 1; stage <= 4; ++stage) {
        SCOPED_TRACE(stage);
        buildStage(stage);
        const glm::vec2 f = focus();
        const glm::vec3 target(f.x, game->groundHeight(f), f.y);
        // Higher over the small lair, so that all of it shows.
        const glm::vec3 camera = target + (stage >= 4 ? glm::vec3(0.0f, 95.0f, 55.0f) : glm::vec3(0.0f, 62.0f, 34.0f));
        draw(camera, target);
        const Picture picture = capture("etap_" + std::to_string(stage) + ".png");

        ASSERT_GT(game->sim.world.props.size(), stage >= 4 ? 20u : 400u);
        EXPECT_FALSE(game->sim.world.groundDirty);
        // The props around the view drew something.
        EXPECT_GT(propCalls - groundCalls, 25);
        stageObjectCalls += game->frameState.drawCalls - propCalls;
        EXPECT_GT(picture.meanLuma, 0.03);
        EXPECT_LT(picture.meanLuma, 0.8);
        EXPECT_GT(picture.distinctColours, 300);
    }
    EXPECT_GT(stageObjectCalls, 0);
}

}  // namespace
