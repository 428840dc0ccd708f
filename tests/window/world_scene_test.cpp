// A world scene drawn through the game object's drawing services: the sky, a ground with glowing
// rings, beams, the four hero classes wearing different looks (recoloured bodies, body sliders,
// base head, hair, headwear and beards), batches of effect models and one open portal showing a
// second view. The pictures go to the screenshots folder so that they can be looked at; the
// checks below catch a scene that draws nothing, parts that do not show and broken counting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/files/assets.h"
#include "engine/files/screenshot.h"
#include "engine/gfx/draw_math.h"
#include "engine/gfx/framebuffer.h"
#include "engine/gfx/portal.h"
#include "engine/gfx/texture.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "support/gl_context.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using game::Look;

constexpr int kWidth = 960;
constexpr int kHeight = 540;
const glm::vec3 kHeroPositions[4] = {{-3.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.3f}, {1.0f, 0.0f, 0.3f}, {3.0f, 0.0f, 0.0f}};

bool lookModelsPresent() {
    return engine::assetExists("models/look/glowa_bazowa.glb") && engine::assetExists("models/look/hair_0.glb");
}

bool anyFxModelPresent() {
    for (int i = 0; i < game::kFxModelCount; ++i) {
        const std::string path = std::string("models/fx/") + game::fxModelName(i) + ".glb";
        if (engine::assetExists(path.c_str())) return true;
    }
    return false;
}

// Four looks that together use every feature that survives validation.
void dressHeroes(Game& g) {
    Look& rogue = g.progress.looks[0];  // own head, only the cloth recoloured
    rogue.colour[0] = 8;                // "Turkus"

    Look& knight = g.progress.looks[1];  // horned helm over long hair and a long beard, gold armour
    knight.parts[0] = 3;
    knight.parts[1] = 1;
    knight.parts[2] = 2;
    knight.colour[0] = 1;  // "Szkarłat"
    knight.colour[2] = 1;  // "Złota"

    Look& mage = g.progress.looks[2];  // no headwear: a blue mohawk and a moustache, tall and broad
    mage.parts[0] = 1;
    mage.parts[1] = 4;
    mage.parts[2] = 3;
    mage.colour[3] = 8;  // "Niebieskie"
    mage.colour[4] = 7;  // "Blada (nieumarły)"
    mage.slider[0] = 10;
    mage.slider[1] = 6;

    Look& barbarian = g.progress.looks[3];  // braids and a braided beard in a custom colour
    barbarian.parts[0] = 1;
    barbarian.parts[1] = 6;
    barbarian.parts[2] = 5;
    barbarian.colour[3] = 255;
    barbarian.custom[3][0] = 230;
    barbarian.custom[3][1] = 120;
    barbarian.custom[3][2] = 30;
    barbarian.slider[2] = 10;  // big head
    barbarian.slider[4] = 10;  // thick arms
    barbarian.slider[5] = -6;  // short legs

    for (int slot = 0; slot < 4; ++slot) g.sim.heroClasses[slot] = std::uint8_t(slot);
}

using testsupport::Picture;

class WorldScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (!lookModelsPresent()) GTEST_SKIP() << "the look models are not in the assets yet";
        game = std::make_unique<Game>();
        ASSERT_TRUE(loadScene());
    }

    void TearDown() override {
        if (game) {
            game::releaseLookAssets(*game);
            game::releaseWorldDrawing(*game);
            for (auto& set : game->gpu.heroModelSets)
                for (auto& record : set) record.model.destroy();
            for (engine::Texture& mask : game->gpu.heroMasks) mask.destroy();
            game.reset();
        }
        portal.destroy();
        portalView.destroy();
        flatHeight.destroy();
        GlContextTest::TearDown();
    }

    bool loadScene() {
        if (!game->loadShaders()) return false;
        game->gpu.shaders.activeSkinned = &game->gpu.shaders.skinnedLookCut;
        glGenVertexArrays(1, &game->gpu.skyVao);
        game->gpu.shapeMeshes[0].makeSphere(12, 18);
        game->gpu.shapeMeshes[1].makeSphere(4, 6);
        game->gpu.shapeMeshes[2].makeCube(1.0f);
        game->gpu.shapeMeshes[3].makeDisc(24, 1);
        game->gpu.shapeMeshes[4].makeDisc(32, 6);
        flatHeight.makeSolid(0, 0, 0, 255);

        // The full-detail hero models, their records and masks, by the game's own loader.
        if (!game->loadHeroModels(0)) return false;
        game->loadLookAssets();
        game->loadFxModels();
        portal.loadShader();
        dressHeroes(*game);
        game->frameState.renderTime = 2.5f;
        game->sim.world.terrain.mainRadius = 60.0f;

        // Pose every hero in its idle clip, then let the body sliders reshape the pose.
        for (int slot = 0; slot < 4; ++slot) {
            const engine::Model& m = game->gpu.heroModelSets[0][slot].model;
            std::vector<glm::mat4> bones;
            m.samplePose(m.findAnimation("Idle"), 0.6f + 0.3f * float(slot), true, bones);
            bones.resize(engine::kMaxModelBones, glm::mat4(1.0f));
            applyBodySliders(*game, slot, bones);
            game->frameState.heroBones[slot] = bones;
        }
        return true;
    }

    // One view of the world through the game's services.
    void drawWorld(const glm::mat4& viewProj, const glm::vec3& camera, bool lookParts) {
        Game& g = *game;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g.frameState.viewProj = viewProj;
        updateFrustum(g, viewProj);
        drawSky(g, camera, viewProj);

        const engine::Shader& basic = g.gpu.shaders.basic;
        g.setWorldFrameUniforms(basic, camera, 0.0f, 0.0f);
        flatHeight.bind(3);
        glActiveTexture(GL_TEXTURE0);
        g.drawMesh(g.gpu.shapeMeshes[4], glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, -0.02f, 0.0f}), {60, 1, 60}),
                   {0.24f, 0.26f, 0.2f}, 0.0f, 0.0f);
        g.drawMesh(g.gpu.shapeMeshes[2], engine::modelMatrix({-5.5f, 0.5f, -2.5f}, 0.6f, glm::vec3(1.0f)),
                   {0.45f, 0.4f, 0.36f}, 0.0f, 0.0f);
        g.drawBeam({-6.0f, 0.6f, -4.0f}, {5.5f, 2.8f, -5.0f}, 0.12f, {0.3f, 0.8f, 1.0f});
        g.drawBeam({0.0f, 0.0f, -6.0f}, {0.0f, 6.0f, -6.0f}, 0.35f, {0.8f, 0.3f, 1.0f});
        // Glowing rings under the heroes.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        basic.setFloat("uShadow", 1.0f);
        for (int slot = 0; slot < 4; ++slot)
            g.drawGroundDisc(kHeroPositions[slot].x, kHeroPositions[slot].z, 0.8f, {0.4f, 0.7f, 1.0f}, 0.9f, 0.6f);
        basic.setFloat("uShadow", 0.0f);
        basic.setFloat("uRing", 0.0f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);

        // The heroes with their looks.
        const engine::Shader& skinned = *g.gpu.shaders.activeSkinned;
        g.setWorldFrameUniforms(skinned, camera, 0.0f, 0.0f);
        skinned.setFloat("uUseTexture", 1.0f);
        skinned.setInt("uAlbedo", 0);
        for (int slot = 0; slot < 4; ++slot) {
            const glm::vec3 position = kHeroPositions[slot];
            if (!g.sphereVisible(position + glm::vec3(0.0f, 1.0f, 0.0f), 1.3f)) continue;
            const glm::mat4 model = playerModelMatrix(g, slot, position, 0.15f * float(slot - 1));
            setLookUniforms(g, g.sim.heroClasses[slot], playerLook(g, slot));
            g.drawSkinned(g.gpu.heroModelSets[0][slot].model, model, g.frameState.heroBones[slot], glm::vec3(1.0f), 0.0f);
            if (lookParts) drawPlayerLook(g, slot, model, glm::vec3(1.0f), 0.0f, false);
        }
        skinned.setFloat("uLookCut", 0.0f);
        skinned.setFloat("uRecolor", 0.0f);

        // Effect models in a ring behind the heroes.
        g.setWorldFrameUniforms(g.gpu.shaders.instancedModel, camera, 0.0f, 0.0f);
        for (int i = 0; i < game::kFxModelCount; ++i) {
            const float a = 6.2831853f * float(i) / float(game::kFxModelCount);
            const glm::vec3 at(4.5f * std::sin(a), 1.2f + 0.4f * std::sin(3.0f * a), -4.0f + 1.5f * std::cos(a));
            g.pushFxInstance(i, engine::modelMatrix(at, a, glm::vec3(0.8f)), glm::vec3(1.0f), 0.0f);
        }
        drawFxBatches(g);
    }

    // The full frame: the portal's view first into its target, then the main view with the portal.
    void drawFrame(bool lookParts) {
        const glm::mat4 proj = glm::perspective(glm::radians(50.0f), float(kWidth) / float(kHeight), 0.1f, 200.0f);
        // Through the portal: the heroes seen from behind and above.
        const glm::vec3 behind(2.0f, 3.5f, -7.5f);
        const glm::mat4 viewBehind = glm::lookAt(behind, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0, 1, 0));
        ASSERT_TRUE(portalView.ensureSize(kWidth / 2, kHeight / 2));
        portalView.bind();
        glViewport(0, 0, portalView.width, portalView.height);
        drawWorld(glm::perspective(glm::radians(50.0f), float(kWidth) / float(kHeight), 0.1f, 200.0f) * viewBehind,
                  behind, lookParts);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);

        game->frameState.drawCalls = 0;
        const glm::vec3 camera(0.0f, 2.1f, 6.8f);
        const glm::mat4 viewProj = proj * glm::lookAt(camera, glm::vec3(0.0f, 1.25f, 0.0f), glm::vec3(0, 1, 0));
        drawWorld(viewProj, camera, lookParts);
        if (portal.program.program != 0) {
            engine::PortalDrawParams params;
            params.viewProj = viewProj;
            params.invTargetSize = glm::vec2(1.0f / float(portalView.width), 1.0f / float(portalView.height));
            params.targetTexture = portalView.colorTexture;
            params.open = 1.0f;
            params.show = 1.0f;
            params.time = 2.5f;
            params.colour = glm::vec3(0.7f, 0.4f, 1.0f);
            portal.draw(engine::makePortalFrame({-5.2f, 0.0f, -3.2f}, 0.5f, {1.0f, 1.6f}), params);
        }
        glFinish();
    }

    Picture capture(const std::string& name) { return testsupport::capturePicture(kWidth, kHeight, name); }

    // Where a point of a hero's head lands in the main view (pixels, bottom row 0).
    glm::ivec2 headOnScreen(int slot) const {
        const glm::mat4 proj = glm::perspective(glm::radians(50.0f), float(kWidth) / float(kHeight), 0.1f, 200.0f);
        const glm::vec3 camera(0.0f, 2.1f, 6.8f);
        const glm::mat4 viewProj = proj * glm::lookAt(camera, glm::vec3(0.0f, 1.25f, 0.0f), glm::vec3(0, 1, 0));
        const game::HeroModelSet& record = game->gpu.heroModelSets[0][slot];
        const glm::mat4 model = playerModelMatrix(*game, slot, kHeroPositions[slot], 0.15f * float(slot - 1));
        const glm::vec3 headPoint = engine::kLookHeadPlacement[slot].headOffset;
        const glm::vec4 clip =
            viewProj * model * game->frameState.heroBones[slot][size_t(record.headBone)] * glm::vec4(headPoint, 1.0f);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        return {int((ndc.x * 0.5f + 0.5f) * kWidth), int((ndc.y * 0.5f + 0.5f) * kHeight)};
    }

    std::unique_ptr<Game> game;
    engine::Portal portal;
    engine::Framebuffer portalView;
    engine::Texture flatHeight;
};

TEST_F(WorldScene, HeroesWithLooksSkyBeamsAndPortal) {
    for (int c = 0; c < 4; ++c) ASSERT_GE(game->gpu.heroModelSets[0][c].headBone, 0) << game::kHeroModelPaths[c];
    ASSERT_TRUE(game->gpu.lookAssetsLoaded);
    ASSERT_TRUE(game->gpu.baseHeadLoaded);

    drawFrame(false);
    const Picture bare = capture("swiat_bohaterowie_bez_czesci.png");
    const int bareCalls = game->frameState.drawCalls;
    drawFrame(true);
    const Picture dressed = capture("swiat_bohaterowie_wyglad.png");

    // Sky, ground, two beams, four rings, four bodies; the fx batches add one draw per model kind.
    int fxKinds = 0;
    for (int i = 0; i < game::kFxModelCount; ++i) fxKinds += game->gpu.fxLoaded[i] ? 1 : 0;
    EXPECT_EQ(bareCalls, 1 + 2 + 2 + 4 + 4 + fxKinds);
    // The look parts: knight base head, hair, helm and beard; the mage and the barbarian base
    // head, hair and beard (no headwear model for "Brak"); the rogue keeps its own head.
    int partCalls = 0;
    const auto loaded = [&](int row, int option) {
        const int k = option - engine::kLookParts[row].firstModelOption;
        return k >= 0 && k < int(game->gpu.lookPartLoaded[row].size()) && game->gpu.lookPartLoaded[row][size_t(k)] ? 1 : 0;
    };
    partCalls += 1 + loaded(1, 1) + loaded(0, 3) + loaded(2, 2);
    partCalls += 1 + loaded(1, 4) + loaded(2, 3);
    partCalls += 1 + loaded(1, 6) + loaded(2, 5);
    EXPECT_EQ(game->frameState.drawCalls, bareCalls + partCalls);

    EXPECT_GT(dressed.meanLuma, 0.03);
    EXPECT_LT(dressed.meanLuma, 0.8);
    EXPECT_GT(dressed.distinctColours, 200);

    // The parts change what is seen round the dressed heroes' heads, and only there.
    for (int slot = 0; slot < 4; ++slot) {
        const glm::ivec2 head = headOnScreen(slot);
        ASSERT_TRUE(head.x > 12 && head.x < kWidth - 12 && head.y > 12 && head.y < kHeight - 12) << slot;
        int changed = 0;
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx) {
                const glm::ivec3 d = glm::abs(dressed.at(head.x + dx, head.y + dy) - bare.at(head.x + dx, head.y + dy));
                changed += d.x + d.y + d.z > 24 ? 1 : 0;
            }
        if (slot == 0)
            EXPECT_EQ(changed, 0) << "the rogue wears its own head";
        else
            EXPECT_GT(changed, 40) << "slot " << slot;
    }
}

TEST_F(WorldScene, EffectBatchesShowEveryLoadedModel) {
    if (!anyFxModelPresent()) GTEST_SKIP() << "the effect models are not in the assets yet";
    drawFrame(true);
    capture("swiat_efekty.png");
    int fxKinds = 0;
    for (int i = 0; i < game::kFxModelCount; ++i) fxKinds += game->gpu.fxLoaded[i] ? 1 : 0;
    EXPECT_GT(fxKinds, 0);
    for (int i = 0; i < game::kFxModelCount; ++i) EXPECT_TRUE(game->frameState.fxBatches[i].empty()) << i;
}

}  // namespace
