// Props drawn by the game's own prop drawing in a real context: a row of box stand-ins for every
// kind (loaded through the prop model loader from a scratch asset folder), two shrines and the
// teleporter, and a tall prop between the camera and a marker where the hero stands. With the
// occlusion fade on, that prop turns see-through and the marker shows; elsewhere the picture
// stays the same. The pictures go to the screenshots folder to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/files/screenshot.h"
#include "engine/gfx/draw_math.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/world/ground_draw.h"
#include "game/world/ground_textures.h"
#include "game/world/props.h"
#include "support/box_models.h"
#include "support/gl_context.h"
#include "support/scratch_assets.h"

namespace {

using game::Game;
using game::PropKind;

constexpr int kWidth = 960;
constexpr int kHeight = 540;
const glm::vec3 kCamera(0.0f, 7.0f, 14.0f);
const glm::vec3 kHeroSpot(0.0f, 0.0f, 0.0f);
const glm::vec2 kWallAt(0.0f, 5.0f);  // the tall prop between the camera and the hero

class PropScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        game = std::make_unique<Game>();
        ASSERT_TRUE(loadScene());
    }

    void TearDown() override {
        if (game) {
            game->shutdown();  // the models, programs and ground it drew with
            game.reset();
        }
        GlContextTest::TearDown();
    }

    bool loadScene() {
        if (!game->loadShaders()) return false;
        game->gpu.shapeMeshes[0].makeSphere(12, 18);
        game->gpu.shapeMeshes[4].makeDisc(32, 6);
        game->sim.world.terrain.flat = 1;
        game->sim.world.groundDirty = true;
        for (game::TerrainPatch& patch : game->worldGround.groundRender->viewPatches) patch.createHeightTexture();
        game::loadGroundTextures(game->worldGround.groundTextures);

        // Box stand-ins sized by the kind table: as wide as the prop's nominal size, as high as
        // its collider (or its size when it has none, capped for the tall ones); a top step
        // narrower than the base shows which way each one is turned.
        for (int k = 0; k < game::kPropKindCount; ++k) {
            const game::PropKindInfo& info = game::propKindInfo(PropKind(k));
            const float half = std::max(0.25f, 0.7f * info.size);
            const float height = info.colliderHeight > 0.0f ? std::min(info.colliderHeight, 4.0f) : info.size;
            files.write(info.model, testsupport::boxGlb({-half, 0.0f, -half}, {half, height, half}, {}, 0.3f * half));
        }
        files.write("models/props/shrine_blood.glb",
                    testsupport::boxGlb({-0.6f, 0, -0.4f}, {0.6f, 2.3f, 0.4f}, {}, 0.2f));
        files.write("models/props/shrine_combat.glb",
                    testsupport::boxGlb({-0.6f, 0, -0.4f}, {0.6f, 2.3f, 0.4f}, {}, 0.2f));
        files.write("models/props/teleporter.glb",
                    testsupport::boxGlb({-3.0f, 0, -3.0f}, {3.0f, 0.4f, 3.0f}, {}, 1.2f));
        game::loadPropModelFiles(*game, files.name(""));

        // A row of every kind behind the hero, the shrines beside it, the teleporter far left.
        game->sim.world.props.clear();
        game->sim.world.propColliders.clear();
        for (int k = 0; k < game::kPropKindCount; ++k) {
            const float x = -19.0f + 1.52f * float(k);
            const float z = k % 2 == 0 ? -7.0f : -11.0f;
            game->placeProp(PropKind(k), {x, z}, 0.35f * float(k), 1.0f);
        }
        game->placeProp(PropKind::BurntHouse, kWallAt, 0.0f, 0.8f);  // the wall, 3.4 m high
        game->sim.world.shrines.resize(2);
        game->sim.world.shrines[0].position = {6.0f, -2.0f};
        game->sim.world.shrines[0].kind = 0;
        game->sim.world.shrines[0].glow = 1.0f;
        game->sim.world.shrines[1].position = {-6.0f, -2.0f};
        game->sim.world.shrines[1].kind = 1;
        game->sim.world.shrines[1].depleted = true;
        game->sim.world.teleporterPos = {-12.0f, 1.0f};
        game->sim.world.teleporterState = 1;
        game->sim.world.teleporterCharge = 0.5f;
        return true;
    }

    void drawFrame(bool fade) {
        Game& g = *game;
        const glm::mat4 proj = glm::perspective(glm::radians(50.0f), float(kWidth) / float(kHeight), 0.1f, 300.0f);
        const glm::mat4 viewProj = proj * glm::lookAt(kCamera, glm::vec3(0.0f, 1.0f, -3.0f), glm::vec3(0, 1, 0));
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glClearColor(0.12f, 0.12f, 0.16f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g.frameState.viewProj = viewProj;
        updateFrustum(g, viewProj);

        game::GroundViewDraw ground;
        ground.cameraPos = kCamera;
        ground.reduced = true;  // the detailed patch alone, without foliage
        game::drawWorldGround(g, ground);
        // The hero: a bright marker the wall hides.
        g.drawMesh(g.gpu.shapeMeshes[0], engine::modelMatrix(kHeroSpot + glm::vec3(0, 1.0f, 0), 0.0f, glm::vec3(1.6f)),
                   {1.0f, 0.2f, 0.1f}, 0.6f, 0.0f);

        g.setWorldFrameUniforms(*g.gpu.shaders.activeSkinned, kCamera, 0.0f, 0.0f);
        g.frameState.occlusionFadeOn = fade;
        g.frameState.viewFocus = kHeroSpot + glm::vec3(0.0f, 1.4f, 0.0f);
        g.frameState.viewEye = kCamera;
        g.frameState.viewHeroHead = kHeroSpot + glm::vec3(0.0f, 1.8f, 0.0f);
        g.frameState.drawCalls = 0;
        g.drawProps({kCamera.x, kCamera.z});
        glFinish();
    }

    std::vector<unsigned char> capture(const std::string& name) {
        std::vector<unsigned char> px = readPixels(0, 0, kWidth, kHeight);
        engine::ScreenshotJob job;
        job.path = engine::screenshotsDir() + name;
        job.width = kWidth;
        job.height = kHeight;
        job.pixels = px;
        engine::writeScreenshotPng(job);
        return px;
    }

    // Where a world point lands on the screen (pixels, bottom row 0).
    glm::ivec2 onScreen(const glm::vec3& p) const {
        const glm::vec4 clip = game->frameState.viewProj * glm::vec4(p, 1.0f);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        return {int((ndc.x * 0.5f + 0.5f) * kWidth), int((ndc.y * 0.5f + 0.5f) * kHeight)};
    }

    static glm::ivec3 at(const std::vector<unsigned char>& px, glm::ivec2 p) {
        const size_t i = (size_t(p.y) * kWidth + size_t(p.x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    std::unique_ptr<Game> game;
    testsupport::ScratchAssets files;
};

TEST_F(PropScene, EveryKindShrinesTeleporterAndTheFadedWall) {
    for (int k = 0; k < game::kPropKindCount; ++k) ASSERT_GT(game->gpu.propModels[k].indexCount, 0) << k;

    drawFrame(false);
    const std::vector<unsigned char> opaque = capture("propsy_bez_przenikania.png");
    EXPECT_EQ(game->frameState.drawCalls, game::kPropKindCount + 1 + 2 + 1) << "every prop, the wall, two shrines, the teleporter";
    EXPECT_TRUE(game->frameState.fadedProps.empty());

    drawFrame(true);
    const std::vector<unsigned char> faded = capture("propsy_przenikanie.png");
    ASSERT_EQ(game->frameState.fadedProps.size(), 1u);
    EXPECT_EQ(game->frameState.fadedProps[0].index, std::uint32_t(game::kPropKindCount));

    // Through the wall the red marker now shows; far from the wall nothing changed.
    const glm::ivec2 hero = onScreen(kHeroSpot + glm::vec3(0, 1.0f, 0));
    const glm::ivec3 before = at(opaque, hero);
    const glm::ivec3 after = at(faded, hero);
    EXPECT_GT(after.r - after.g, before.r - before.g + 40)
        << "before " << before.r << "," << before.g << " after " << after.r << "," << after.g;
    const glm::ivec2 aside = onScreen({-14.0f, 0.5f, -7.0f});
    EXPECT_EQ(at(opaque, aside), at(faded, aside));
}

}  // namespace
