// A cave interior drawn through the game's own drawing: the floor, the rock walls with their rim,
// the glowing crystals and an entrance chamber's door frame with its steps, lit by the hero's
// lantern. Drawn into a render target of its own and written to the screenshots folder
// ("jaskinia.png" from the entrance chamber, "jaskinia_z_gory.png" from above).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/files/assets.h"
#include "engine/files/screenshot.h"
#include "engine/gfx/framebuffer.h"
#include "engine/gfx/texture.h"
#include "game/ui/render/render_helpers.h"
#include "game/world/caves.h"
#include "game/world/world_helpers.h"
#include "support/cave_world.h"
#include "support/flat_world.h"
#include "support/gl_context.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

// The prop models the interior borrows, when the asset tool has made them.
const std::pair<game::PropKind, const char*> kCaveProps[] = {
    {game::PropKind::RockLarge, "models/props/rock_large.glb"},
    {game::PropKind::RocksSmall, "models/props/rocks_small.glb"},
    {game::PropKind::BonePile, "models/props/bone_pile.glb"},
    {game::PropKind::Candles, "models/props/candles.glb"},
};

class CaveScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        GlContextTest::SetUp();
        if (HasFatalFailure()) return;
        game = testsupport::makeFlatWorldGame();
        testsupport::addTestCave(*game);
        ASSERT_TRUE(game->loadShaders());
        for (const auto& [kind, path] : kCaveProps) {
            if (!engine::assetExists(path)) continue;
            game->gpu.propModels[static_cast<int>(kind)].load(path, engine::ModelLoadOptions{});
        }
        flatHeight.makeSolid(0, 0, 0, 255);
        ASSERT_TRUE(target.ensureSize(kWidth, kHeight));
        game->frameState.renderTime = 1.3f;
        game->frameState.viewedHero = 0;
        game->sim.heroes[0].joined = true;
    }
    void TearDown() override {
        if (game) {
            game::releaseCaveDecor(game->sim.world.caveDecor);
            game::releaseWorldDrawing(*game);
            for (engine::Model& model : game->gpu.propModels) model.destroy();
        }
        flatHeight.destroy();
        target.destroy();
        GlContextTest::TearDown();
    }

    int loadedProps() const {
        int n = 0;
        for (const auto& entry : kCaveProps) n += game->gpu.propModels[static_cast<int>(entry.first)].indexCount > 0;
        return n;
    }

    // The interior seen from eye toward look, the hero (and its lantern) standing at `hero`.
    std::vector<unsigned char> draw(glm::vec3 eye, glm::vec3 look, glm::vec2 hero) {
        game::Game& g = *game;
        g.sim.heroes[0].position = hero;
        target.bind();
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g.frameState.viewProj = glm::perspective(glm::radians(60.0f), float(kWidth) / float(kHeight), 0.1f, 400.0f) *
                     glm::lookAt(eye, look, glm::vec3(0.0f, 1.0f, 0.0f));
        updateFrustum(g, g.frameState.viewProj);
        g.frameState.drawCalls = 0;

        g.setWorldFrameUniforms(g.gpu.shaders.basic, eye, hero.x, hero.y);
        flatHeight.bind(3);
        glActiveTexture(GL_TEXTURE0);
        g.drawCaveDecor(hero);
        g.setWorldFrameUniforms(g.gpu.shaders.skinned, eye, hero.x, hero.y);
        game::drawCaveInterior(g, hero);
        glFinish();
        std::vector<unsigned char> pixels = readPixels(0, 0, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    void save(const std::vector<unsigned char>& pixels, const std::string& name) {
        engine::ScreenshotJob job;
        job.path = engine::screenshotsDir() + name;
        job.width = kWidth;
        job.height = kHeight;
        job.pixels = pixels;
        engine::writeScreenshotPng(job);
        EXPECT_TRUE(std::filesystem::exists(engine::screenshotsDir() + name)) << name;
    }

    // Mean luma over a square of pixels around a point (rows bottom to top).
    static double lumaAround(const std::vector<unsigned char>& px, int x, int y, int r) {
        double sum = 0.0;
        int n = 0;
        for (int yy = y - r; yy <= y + r; ++yy)
            for (int xx = x - r; xx <= x + r; ++xx) {
                const std::size_t i = (std::size_t(yy) * kWidth + std::size_t(xx)) * 4;
                sum += (0.299 * px[i] + 0.587 * px[i + 1] + 0.114 * px[i + 2]) / 255.0;
                ++n;
            }
        return sum / n;
    }

    std::unique_ptr<game::Game> game;
    engine::Texture flatHeight;
    engine::Framebuffer target;
};

TEST_F(CaveScene, EntranceChamberWithItsDoorFrameStepsWallsAndCrystals) {
    const game::CaveArea& area = game->sim.world.terrain.caveAreas[0];
    const glm::vec2 centre = testsupport::testChamberCentre(*game, 2);
    const glm::vec2 dir = caveExitDirection(area, 2);
    // From the tunnel, 9 behind the chamber's centre, looking back at the door frame.
    const glm::vec2 eye = centre + 9.0f * dir;
    const glm::vec2 frame = centre - 2.6f * dir;
    const std::vector<unsigned char> pixels = draw({eye.x, 2.6f, eye.y}, {frame.x, 1.2f, frame.y}, centre + 2.0f * dir);
    save(pixels, "jaskinia.png");

    // Built once, on the first drawing, with every list filled.
    ASSERT_EQ(game->sim.world.caveDecor.size(), 1u);
    EXPECT_FALSE(game->sim.world.caveDecorDirty);
    const game::CaveDecor& decor = game->sim.world.caveDecor[0];
    int meshes = 0;
    for (const std::vector<engine::Mesh>* list :
         {&decor.walls, &decor.wallTops, &decor.floor, &decor.crystals, &decor.doorFrames}) {
        EXPECT_FALSE(list->empty());
        for (const engine::Mesh& mesh : *list) {
            EXPECT_NE(mesh.vao, 0u);
            EXPECT_GT(mesh.indexCount, 0);
        }
        meshes += static_cast<int>(list->size());
    }
    EXPECT_GE(game->frameState.drawCalls, meshes);
    if (loadedProps() == 0) {
        EXPECT_EQ(game->frameState.drawCalls, meshes);
    }

    // The glowing frame stands out of the dark in the middle of the picture.
    const double frameLuma = lumaAround(pixels, kWidth / 2, kHeight / 2, 4);
    const double cornerLuma = lumaAround(pixels, 8, kHeight - 9, 4);  // top left: beyond the rim
    EXPECT_GT(frameLuma, 0.3);
    EXPECT_LT(cornerLuma, frameLuma);
}

TEST_F(CaveScene, WholeCaveFromAboveAndRebuiltWhenTheCavesChange) {
    const glm::vec2 treasure = testsupport::testChamberCentre(*game, testsupport::kTestTreasureChamber);
    const std::vector<unsigned char> pixels =
        draw({treasure.x - 5.0f, 22.0f, treasure.y + 15.0f}, {treasure.x - 5.0f, 0.0f, treasure.y}, treasure);
    save(pixels, "jaskinia_z_gory.png");
    ASSERT_EQ(game->sim.world.caveDecor.size(), 1u);
    const std::size_t walls = game->sim.world.caveDecor[0].walls.size();

    // A new stage's caves: rebuilt on the next drawing, the old meshes released first.
    game->sim.world.terrain.setCaveAreas({});
    game->sim.world.caves.clear();
    game->sim.world.caveDecorDirty = true;
    draw({treasure.x, 75.0f, treasure.y + 30.0f}, {treasure.x, 0.0f, treasure.y}, treasure);
    EXPECT_TRUE(game->sim.world.caveDecorDirty) << "nothing to draw without cave areas";
    testsupport::addTestCave(*game);
    draw({treasure.x, 75.0f, treasure.y + 30.0f}, {treasure.x, 0.0f, treasure.y}, treasure);
    EXPECT_FALSE(game->sim.world.caveDecorDirty);
    ASSERT_EQ(game->sim.world.caveDecor.size(), 1u);
    EXPECT_EQ(game->sim.world.caveDecor[0].walls.size(), walls);
    // Outside the cave zone nothing of the interior is drawn.
    draw({0.0f, 10.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f});
    EXPECT_EQ(game->frameState.drawCalls, 0);
}

}  // namespace
