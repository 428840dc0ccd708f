// Stage objects drawn on the GPU through the game's own drawing: shrines standing in their
// fallback shapes (one used up), a bridge stretched and tilted over its span, an unlit and a lit
// barrel, a landmark and their ground glows. The models are small boxes written by the test.
// The picture goes to the screenshots folder; the checks catch objects drawn in the wrong place
// or colour.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/files/screenshot.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/world/ground_draw.h"
#include "game/world/ground_textures.h"
#include "game/world/world_helpers.h"
#include "support/gl_context.h"
#include "support/glb_fixture.h"
#include "support/scratch_assets.h"

namespace {

using game::Game;

constexpr int kWidth = 960;
constexpr int kHeight = 540;
// Held fixed because the gems bob with time: the same value goes into the frame's render time and
// into the test's own formula for where each gem hangs.
constexpr float kTime = 1.7f;

// A box of the given half extents around a centre, as one indexed primitive.
void addBox(testsupport::GlbPrimitive& p, const glm::vec3& centre, const glm::vec3& half) {
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // The helper axis must not be parallel to the normal, or the cross product below would be
        // zero; faces pointing up or down therefore take x and the others take y.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        // Taken before the face's own corners go in, so the indices stay right for later faces and
        // for further boxes added to the same primitive. Corners are not shared between faces, as
        // each face needs its own flat normal: 24 vertices and 36 indices a box.
        const auto base = static_cast<std::uint32_t>(p.positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            // The normal picks the face and the two signs pick the corner, each scaled by the half
            // extent on its axis. For the barrel's top (centre y 0.5, half 0.45, 0.5, 0.45) the
            // first corner is (-1, 1, 1) before scaling and lands at (-0.45, 1.0, 0.45).
            p.positions.push_back(centre + half * (n + c.x * u + c.y * v));
            p.normals.push_back(n);
        }
        // Counter-clockwise seen from outside.
        const bool flip = glm::dot(glm::cross(u, v), n) < 0.0f;
        const std::uint32_t order[6] = {0, 1, 2, 0, 2, 3};
        const std::uint32_t reversed[6] = {0, 2, 1, 0, 3, 2};
        for (std::uint32_t k : flip ? reversed : order) p.indices.push_back(base + k);
    }
}

// Packs all the boxes into one primitive of one mesh under a single node, so a model made of
// several boxes still loads as one piece.
std::vector<unsigned char> boxesGlb(const std::vector<std::pair<glm::vec3, glm::vec3>>& boxes) {
    testsupport::GlbDocument doc;
    testsupport::GlbPrimitive primitive;
    for (const auto& [centre, half] : boxes) addBox(primitive, centre, half);
    doc.meshes.push_back({{primitive}});
    testsupport::GlbNode node;
    node.mesh = 0;
    doc.nodes.push_back(node);
    return testsupport::writeGlb(doc);
}

// SetUp loads shaders and models and fills the world, drawFrame renders it once with the fixed
// camera, and pixelAt looks up world points in the picture read back, using the same matrix as the
// drawing.
class StageObjectScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        // A fatal failure or a skip in the base class returns only from the base function, so it
        // has to be asked about here. Leaving now keeps game null, which TearDown checks for.
        if (HasFatalFailure() || IsSkipped()) return;
        game = std::make_unique<Game>();
        game->sim.world.terrain.flat = 1;
        game->sim.world.terrain.version += 1;
        game->sim.world.groundDirty = true;
        ASSERT_TRUE(game->loadShaders());
        game->gpu.shapeMeshes[2].makeCube(1.0f);
        game->gpu.shapeMeshes[4].makeDisc(32, 6);
        for (game::TerrainPatch& patch : game->worldGround.groundRender->viewPatches) patch.createHeightTexture();
        game::loadGroundTextures(game->worldGround.groundTextures);

        // A plank deck with two rails, 12 long along z; a barrel; a tall obelisk.
        const std::string bridge = files.write("bridge.glb", boxesGlb({{{0.0f, 0.0f, 0.0f}, {1.7f, 0.1f, 6.0f}},
                                                                       {{-1.6f, 0.5f, 0.0f}, {0.08f, 0.4f, 6.0f}},
                                                                       {{1.6f, 0.5f, 0.0f}, {0.08f, 0.4f, 6.0f}}}));
        // The centre sits half the height above the origin, so the barrel stands on y = 0 and
        // reaches 1; the obelisk below likewise runs from 0 to 10.
        const std::string barrel = files.write("barrel.glb", boxesGlb({{{0.0f, 0.5f, 0.0f}, {0.45f, 0.5f, 0.45f}}}));
        const std::string obelisk = files.write("obelisk.glb", boxesGlb({{{0.0f, 5.0f, 0.0f}, {1.0f, 5.0f, 1.0f}}}));
        ASSERT_TRUE(game->gpu.bridgeModel.load(bridge.c_str(), {}));
        ASSERT_TRUE(game->gpu.barrelModel.load(barrel.c_str(), {}));
        // Set before the load because it picks the model slot; placeObjects gives the landmark the
        // same number, so the two must agree.
        obeliskKind = static_cast<int>(game::LandmarkKind::GhostlyObelisk);
        ASSERT_TRUE(game->gpu.landmarkModels[obeliskKind].load(obelisk.c_str(), {}));
        placeObjects();
    }

    void TearDown() override {
        if (game) {
            game->gpu.bridgeModel.destroy();
            game->gpu.barrelModel.destroy();
            game->gpu.landmarkModels[obeliskKind].destroy();
            // The GPU objects go while the context still exists, hence before the base TearDown.
            game->shutdown();
            game.reset();
        }
        GlContextTest::TearDown();
    }

    void placeObjects() {
        Game& g = *game;
        const game::ShrineKind kinds[3] = {game::ShrineKind::Blood, game::ShrineKind::Combat,
                                           game::ShrineKind::Challenge};
        for (int i = 0; i < 3; ++i) {
            game::Shrine shrine;
            shrine.kind = static_cast<std::uint8_t>(kinds[i]);
            // Puts the shrines at x = -4, 0 and 4, the same places the test looks for their gems.
            shrine.position = {-4.0f + 4.0f * float(i), 0.0f};
            g.sim.world.shrines.push_back(shrine);
        }
        g.sim.world.shrines[1].glow = 1.0f;
        g.sim.world.shrines[2].depleted = 1;

        game::Chasm chasm;
        game::Bridge bridge;
        // The span runs from x = -7 to 7 at z = -10, 14 long against the model's 12, and climbs 3
        // over that length. The model lies along z, so the drawing has to turn, stretch and tilt
        // it.
        bridge.centre = {0.0f, -10.0f};
        bridge.along = {1.0f, 0.0f};
        bridge.halfLength = 7.0f;
        bridge.startHeight = 0.0f;  // rising towards +x
        bridge.endHeight = 3.0f;
        chasm.bridges.push_back(bridge);
        g.sim.world.terrain.chasms.push_back(chasm);

        game::Barrel unlit;
        unlit.position = {-7.5f, 2.0f};
        g.sim.world.barrels.push_back(unlit);
        game::Barrel lit = unlit;
        lit.position = {7.5f, 2.0f};
        lit.fuse = 0.3f;
        g.sim.world.barrels.push_back(lit);

        game::Landmark landmark;
        landmark.kind = static_cast<std::uint8_t>(obeliskKind);
        landmark.position = {0.0f, -24.0f};
        g.sim.world.landmarks.push_back(landmark);
        g.frameState.renderTime = kTime;
    }

    void drawFrame() {
        Game& g = *game;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The matrix pixelAt projects with; drawing through any other would make the checks read
        // the wrong pixels.
        g.frameState.viewProj = viewProj;
        updateFrustum(g, viewProj);

        game::GroundViewDraw ground;
        ground.focus = {0.0f, -10.0f};
        ground.cameraPos = camera;
        ground.reduced = true;  // the detailed patch alone, without foliage
        game::drawWorldGround(g, ground);
        const engine::Shader& basic = g.gpu.shaders.basic;
        g.drawShrineFallbacks();

        const engine::Shader& skinned = *g.gpu.shaders.activeSkinned;
        g.setWorldFrameUniforms(skinned, camera, 0.0f, 0.0f);
        skinned.setFloat("uUseTexture", 1.0f);
        skinned.setInt("uAlbedo", 0);
        drawStageObjects(g, {0.0f, 0.0f});

        g.setWorldFrameUniforms(basic, camera, 0.0f, 0.0f);
        // Glows add their light to what is already in the picture, so they come after the solid
        // objects. Depth is still tested, which lets nearer objects hide them, but not written, so
        // overlapping glows do not cut each other out.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        g.drawLandmarkGlows();
        basic.setFloat("uRing", 0.0f);
        // Depth writes must be back on before another frame, since glClear leaves the depth buffer
        // untouched while they are off.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glFinish();
    }

    // The pixel a world point lands on (rows bottom to top, as read back).
    glm::ivec3 pixelAt(const std::vector<unsigned char>& pixels, const glm::vec3& point) const {
        // Dividing by w gives -1 to 1, which is then mapped to pixels: the point the camera looks
        // at lands on (480, 270). There is no bounds check, so the point must lie in front of the
        // camera and inside the picture.
        const glm::vec4 clip = viewProj * glm::vec4(point, 1.0f);
        const int x = int((clip.x / clip.w * 0.5f + 0.5f) * kWidth);
        const int y = int((clip.y / clip.w * 0.5f + 0.5f) * kHeight);
        // Four bytes a pixel, with alpha left out of the result. Row 0 is the bottom one, so y
        // needs no flipping.
        const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    testsupport::ScratchAssets files;
    std::unique_ptr<Game> game;
    int obeliskKind = 0;
    const glm::vec3 camera{0.0f, 7.0f, 13.0f};
    // Built from camera, which must stay declared above it because members are initialised in
    // order of declaration.
    const glm::mat4 viewProj = glm::perspective(glm::radians(55.0f), float(kWidth) / float(kHeight), 0.1f, 300.0f) *
                               glm::lookAt(camera, glm::vec3(0.0f, 1.5f, -8.0f), glm::vec3(0.0f, 1.0f, 0.0f));
};

TEST_F(StageObjectScene, ShrinesBridgeBarrelsLandmarkAndGlows) {
    drawFrame();
    const std::vector<unsigned char> pixels = readPixels(0, 0, kWidth, kHeight);
    engine::ScreenshotJob job;
    job.path = engine::screenshotsDir() + "obiekty_etapu.png";
    job.width = kWidth;
    job.height = kHeight;
    job.pixels = pixels;
    // Written before the checks, so a failing run still leaves its picture to look at.
    engine::writeScreenshotPng(job);

    // The gems float in their kind's colour; the used-up shrine has none.
    const auto gemAt = [](float x) { return glm::vec3(x, 2.3f + 0.15f * std::sin(2.2f * kTime + x), 0.0f); };
    const glm::ivec3 blood = pixelAt(pixels, gemAt(-4.0f));
    EXPECT_GT(blood.r, blood.g + 40) << blood.r << " " << blood.g << " " << blood.b;
    EXPECT_GT(blood.r, blood.b + 40);
    const glm::ivec3 combat = pixelAt(pixels, gemAt(0.0f));
    EXPECT_GT(combat.r, combat.b + 40) << combat.r << " " << combat.g << " " << combat.b;
    const glm::ivec3 none = pixelAt(pixels, gemAt(4.0f));
    // The third shrine is the depleted one, so the spot where its gem would hang must not be
    // strongly blue.
    EXPECT_LT(none.b, 120) << none.r << " " << none.g << " " << none.b;

    // The deck climbs from its start end to its far end: near each end the deck is lit, and a
    // point well above the low end shows the ground behind it.
    const glm::ivec3 low = pixelAt(pixels, {-5.5f, (3.0f * 1.5f / 14.0f) + 0.02f, -10.0f});
    const glm::ivec3 high = pixelAt(pixels, {5.5f, 3.0f - (3.0f * 1.5f / 14.0f) + 0.02f, -10.0f});
    // Over the low end but near the height of the high one: a bridge tilted the wrong way would
    // pass at about 2.68 here and brighten this pixel.
    const glm::ivec3 aboveLow = pixelAt(pixels, {-5.5f, 2.6f, -10.0f});
    // The weights add up to 1, so brightness stays on the 0 to 255 scale and the margin of 40 is
    // in the same units as the colour checks.
    const auto luma = [](const glm::ivec3& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
    EXPECT_GT(luma(low), luma(aboveLow) + 40.0);
    EXPECT_GT(luma(high), luma(aboveLow) + 40.0);
}

}  // namespace
