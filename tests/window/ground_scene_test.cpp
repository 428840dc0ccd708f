// The ground of a world drawn through the game's own ground steps: a stage-like terrain set up by
// hand (hills, a chasm with a bridge, a coast) with its terrain patch, far mesh, ground mask,
// foliage and the sky; the town camp's floating ground with cliffs and floating isles; and the
// full map with the fog partly lifted. The pictures go to the screenshots folder so that they
// can be looked at; the checks catch a ground that draws nothing, decoration rebuilt more than
// once, foliage that does not show and a map without its terrain.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/files/assets.h"
#include "engine/files/screenshot.h"
#include "engine/runner/imgui_glue.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/world/ground_draw.h"
#include "support/gl_context.h"
#include "support/scene_picture.h"

namespace {

using game::Game;

constexpr int kWidth = 960;
constexpr int kHeight = 540;

using testsupport::Picture;

// A stage-like world: a coast at 75, rolling relief, pads under the arrival point, two shrines
// and a landmark, a chasm crossed by a bridge, graves, lanterns and candles for bare ground and
// moss, and a few colliders the foliage keeps away from. The light is the default night with the
// distance fog pushed back, as a stage palette may do, so that the coast shows.
void buildStage(Game& g) {
    g.sim.runSeed = 20240611;
    g.sim.world.stage = 1;
    g.sim.world.inTown = false;
    g.sim.world.lighting = game::Lighting{};
    g.sim.world.lighting.fogStart = 30.0f;
    g.sim.world.lighting.fogDensity = 0.02f;
    game::Terrain& t = g.sim.world.terrain;
    t.reset(1 * 7919 + 20240611);
    t.mainRadius = 75.0f;
    t.flat = 0;
    t.islandMode = 0;
    t.setHills({{0.0f, 5.0f, 5.5f, 0.0f, 0.0f},
                {25.0f, -15.0f, 4.0f, 2.5f, 0.0f},
                {-30.0f, -35.0f, 6.0f, 4.0f, 0.0f},
                {35.0f, 25.0f, 5.0f, 1.5f, 0.0f}});
    game::Chasm chasm;
    chasm.points = {{-55.0f, 0.0f}, {-30.0f, -8.0f}, {-8.0f, -22.0f}, {10.0f, -50.0f}};
    chasm.maxHalfWidth = 4.2f;
    game::Bridge bridge;
    bridge.centre = chasm.points[1] + (chasm.points[2] - chasm.points[1]) * 0.5f;
    bridge.across = glm::normalize(chasm.points[2] - chasm.points[1]);
    bridge.along = {-bridge.across.y, bridge.across.x};
    bridge.halfWidth = 1.7f;
    bridge.halfLength = 6.5f;
    chasm.bridges.push_back(bridge);
    t.setChasms({chasm});

    game::Shrine shrine;
    shrine.position = {25.0f, -15.0f};
    g.sim.world.shrines = {shrine};
    shrine.position = {35.0f, 25.0f};
    shrine.kind = 1;
    g.sim.world.shrines.push_back(shrine);
    game::Landmark landmark;
    landmark.position = {-30.0f, -35.0f};
    g.sim.world.landmarks = {landmark};
    g.sim.world.props.clear();
    g.sim.world.propColliders.clear();
    const auto place = [&](game::PropKind kind, glm::vec2 at, float rotation, float collider) {
        game::PropInstance p;
        p.kind = static_cast<std::uint8_t>(kind);
        p.position = at;
        p.rotation = rotation;
        g.sim.world.props.push_back(p);
        if (collider > 0.0f) {
            game::PropCollider c;
            c.x = at.x;
            c.z = at.y;
            c.radius = collider;
            g.sim.world.propColliders.push_back(c);
        }
    };
    for (int i = 0; i < 6; ++i)
        place(game::PropKind::GravestoneRound, {-14.0f + 2.2f * float(i), 14.0f + 1.3f * float(i % 2)}, 0.0f, 0.38f);
    place(game::PropKind::LanternPost, {8.0f, 10.0f}, 0.0f, 0.3f);
    place(game::PropKind::Candles, {-12.0f, 19.0f}, 0.0f, 0.0f);
    place(game::PropKind::Crypt, {18.0f, 22.0f}, 3.4f, 2.6f);
    place(game::PropKind::DeadTree, {-6.0f, 26.0f}, 0.0f, 0.32f);
    g.sim.world.groundDirty = true;
}

// The town camp: a small flat island floating over the sea of clouds, with its islets around it.
void buildTown(Game& g) {
    g.sim.world.inTown = true;
    g.sim.world.stage = 2;
    g.sim.world.lighting = game::Lighting{};
    g.sim.world.lighting.fogStart = 40.0f;
    g.sim.world.lighting.fogDensity = 0.015f;
    game::Terrain& t = g.sim.world.terrain;
    t.reset(2 * 104729 + 20240611);
    t.flat = 1;
    t.islandMode = 1;
    t.mainRadius = 28.0f;
    t.isles = {{52.0f, -20.0f, 10.0f, 1.0f},
               {-48.0f, -30.0f, 9.0f, -1.5f},
               {-10.0f, -62.0f, 8.0f, 0.5f},
               {40.0f, 40.0f, 8.5f, 2.0f},
               {-50.0f, 35.0f, 11.0f, 0.0f}};
    t.version += 4;
    g.sim.world.shrines.clear();
    g.sim.world.landmarks.clear();
    g.sim.world.props.clear();
    g.sim.world.propColliders.clear();
    g.sim.world.terrain.chasms.clear();
    g.sim.world.groundDirty = true;
}

class GroundScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        game = std::make_unique<Game>();
        ASSERT_TRUE(game->loadShaders());
        glGenVertexArrays(1, &game->gpu.skyVao);
        game::loadGroundTextures(game->worldGround.groundTextures);
        game::GroundRender& ground = *game->worldGround.groundRender;
        for (game::TerrainPatch& patch : ground.viewPatches) patch.createHeightTexture();
        for (game::TerrainPatch& patch : ground.portalPatches) patch.createHeightTexture();
        ground.foliage.buildMeshes();
        // The floating isles' trees, once the prop models are in the assets.
        const char* tree = "models/props/raj_drzewo.glb";
        if (engine::assetExists(tree))
            game->gpu.propModels[static_cast<int>(game::PropKind::TownTree)].load(tree, engine::ModelLoadOptions{});
        game->frameState.renderTime = 4.0f;
    }

    void TearDown() override {
        if (game) {
            game->shutdown();  // releases every GPU object while the context is current
            game.reset();
        }
        GlContextTest::TearDown();
    }

    // One local view: the sky, then the ground steps of the scene pass.
    void drawView(const glm::vec3& camera, const glm::vec3& target, float fov) {
        Game& g = *game;
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glClearColor(g.sim.world.lighting.fogColor.r, g.sim.world.lighting.fogColor.g, g.sim.world.lighting.fogColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 proj = glm::perspective(glm::radians(fov), float(kWidth) / float(kHeight), 0.1f, 600.0f);
        g.frameState.viewProj = proj * glm::lookAt(camera, target, glm::vec3(0, 1, 0));
        updateFrustum(g, g.frameState.viewProj);
        g.frameState.drawCalls = 0;
        drawSky(g, camera, g.frameState.viewProj);
        game::GroundViewDraw view;
        view.view = 0;
        view.focus = {target.x, target.z};
        view.cameraPos = camera;
        view.fogCentre = {target.x, target.z};
        game::drawWorldGround(g, view);
        if (g.sim.world.terrain.islandMode) {
            g.setWorldFrameUniforms(*g.gpu.shaders.activeSkinned, camera, target.x, target.z);
            g.drawIsleTrees();
        }
        glFinish();
    }

    Picture capture(const std::string& name) { return testsupport::capturePicture(kWidth, kHeight, name); }

    std::unique_ptr<Game> game;
};

// Over the bridge toward the north-western coast and the rim beyond it.
const glm::vec3 kStageTarget(-30.0f, 2.0f, -40.0f);
const glm::vec3 kStageCamera(12.0f, 20.0f, 14.0f);
// The game's top view: 22 units from the focus at 55 degrees, over the graves and the crypt.
const glm::vec3 kTopTarget(-2.0f, 0.0f, 16.0f);
const glm::vec3 kTopCamera = kTopTarget + glm::vec3(0.0f, 22.0f * 0.819152f, 22.0f * 0.573576f);

TEST_F(GroundScene, StageGroundWithMaskFoliageAndSky) {
    buildStage(*game);
    drawView(kStageCamera, kStageTarget, 60.0f);
    const Picture stage = capture("grunt_etap.png");
    const game::GroundRender& ground = *game->worldGround.groundRender;
    // The decoration was built for this world and uploaded.
    EXPECT_FALSE(game->sim.world.groundDirty);
    EXPECT_EQ(ground.mask.size(), game::kMaskBytes);
    EXPECT_NE(ground.maskTexture, 0u);
    EXPECT_EQ(ground.foliage.changeCounter, 1u);
    EXPECT_GT(ground.foliage.kinds[0].instances.size(), 1500u);
    // Sky, the patch, the far ground and one instanced draw per foliage kind.
    EXPECT_EQ(game->frameState.drawCalls, 1 + 1 + 1 + game::kFoliageKindCount);
    EXPECT_GT(stage.meanLuma, 0.03);
    EXPECT_LT(stage.meanLuma, 0.7);
    EXPECT_GT(stage.distinctColours, 200);

    // Raising the flag twice before the next draw rebuilds once; close up, the foliage shows.
    game->sim.world.groundDirty = true;
    game->sim.world.groundDirty = true;
    drawView(kTopCamera, kTopTarget, 35.0f);
    const Picture grown = capture("");
    EXPECT_EQ(ground.foliage.changeCounter, 2u);
    game->worldGround.groundRender->foliage.setDensity(0.0f);
    drawView(kTopCamera, kTopTarget, 35.0f);
    const Picture bare = capture("");
    EXPECT_EQ(ground.foliage.changeCounter, 3u);
    EXPECT_EQ(game->frameState.drawCalls, 1 + 1 + 1);
    int changed = 0;
    for (size_t i = 0; i + 3 < bare.pixels.size(); i += 4) {
        const int d = std::abs(int(bare.pixels[i]) - int(grown.pixels[i])) +
                      std::abs(int(bare.pixels[i + 1]) - int(grown.pixels[i + 1])) +
                      std::abs(int(bare.pixels[i + 2]) - int(grown.pixels[i + 2]));
        changed += d > 24 ? 1 : 0;
    }
    EXPECT_GT(changed, kWidth * kHeight / 400);
}

TEST_F(GroundScene, TownCampFloatsWithCliffsAndFloatingIsles) {
    buildTown(*game);
    drawView({18.0f, 30.0f, 70.0f}, {0.0f, -4.0f, 0.0f}, 55.0f);
    const Picture town = capture("grunt_miasto.png");
    EXPECT_EQ(game->worldGround.groundMeshVersion, game->sim.world.terrain.version);
    EXPECT_EQ(game->worldGround.floatingIsles.size(), 9u);
    EXPECT_GT(game->gpu.cliffMesh.indexCount, 0);
    for (int k = 0; k < 5; ++k) EXPECT_GT(game->gpu.isleCliffMeshes[k].indexCount, 0) << k;
    // Sky, patch, far ground, the main cliff, at least some isle cliffs and floating isles, foliage.
    EXPECT_GE(game->frameState.drawCalls, 1 + 1 + 1 + 1 + 3 + 3 + game::kFoliageKindCount);
    EXPECT_GT(town.meanLuma, 0.03);
    EXPECT_GT(town.distinctColours, 300);
}

TEST_F(GroundScene, FullMapWithFogPartlyLifted) {
    buildStage(*game);
    game->buildMapImage();
    ASSERT_TRUE(engine::initImGui(window.window, window.context));
    game->loadFonts();

    // The hero walked from the arrival point past the shrine toward the chasm; a friend scouted
    // the north-east.
    game::HeroState& hero = game->sim.heroes[0];
    hero.joined = true;
    for (float s = 0.0f; s <= 1.0f; s += 0.02f) {
        hero.position = glm::vec2(0.0f, 5.0f) + (glm::vec2(-40.0f, -30.0f) - glm::vec2(0.0f, 5.0f)) * s;
        game->revealFog();
    }
    hero.position = {-40.0f, -30.0f};
    hero.facing = glm::normalize(glm::vec2(-0.6f, -0.8f));
    game->sim.heroes[1].joined = true;
    game->sim.heroes[1].position = {45.0f, 35.0f};
    game->revealFog();
    game->sim.heroes[1].facing = {0.0f, 1.0f};
    for (int i = 0; i < 24; ++i) {
        game::EnemyState e;
        e.position = {-60.0f + 5.0f * float(i % 8), -55.0f + 30.0f * float(i / 8)};
        e.kind = static_cast<std::uint8_t>(i % 3);
        e.elite = i == 5 ? 1 : 0;
        game->sim.enemies.push_back(e);
    }
    game::EnemyState boss;
    boss.position = {60.0f, -40.0f};
    boss.id = 99;
    game->sim.boss.bossId = 99;
    game->sim.enemies.push_back(boss);
    game::Pickup heart;
    heart.position = {-20.0f, -12.0f};
    game->sim.pickups = {heart};
    game::Cave cave;
    cave.entrances = {{{-22.0f, -20.0f}, 0.6f, 0}};
    game->sim.world.caves = {cave};
    game->sim.world.landmarks[0].discovered = 1;

    engine::beginImGuiFrame();
    game->drawMap();
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    engine::renderImGui();
    glFinish();
    const Picture map = capture("mapa.png");
    engine::shutdownImGui();

    // Explored ground shows in the land colours, the rest only as the island's outline.
    EXPECT_GT(map.distinctColours, 60);
    EXPECT_GT(map.meanLuma, 0.05);
    int explored = 0, outlined = 0;
    for (std::size_t i = 0; i < game->sim.world.fogOfWar.size(); ++i) {
        if (game->sim.world.mapLandDepth[i] <= 0.0f) continue;
        (game->sim.world.fogOfWar[i] >= 128 ? explored : outlined) += 1;
    }
    EXPECT_GT(explored, 300);
    EXPECT_GT(outlined, explored);
}

}  // namespace
