// The floating shop icons drawn on a recording GL table: which goods draw, how strongly at
// 30, 36 and 42 m, and the state left for the rest of the world pass.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "support/flat_world.h"
#include "support/imgui_frame.h"
#include "support/recording_gl.h"

namespace {

using game::ShopItem;

class ShopIconsTest : public testsupport::FlatWorldTest {
protected:
    void TearDown() override {
        game->gpu.uiAtlases.icons.id = 0;  // the recorded names are no textures of a real context
        game->gpu.shopIconProgram.program = 0;
        game->gpu.shopIconQuad = engine::Mesh{};
    }

    // A camera 1.55 m above the flat ground (the icons' height) at the origin, looking down -z.
    void lookAlongMinusZ() {
        game::Game& g = *game;
        eye = glm::vec3(0.0f, g.groundHeight({0.0f, 0.0f}) + 1.55f, 0.0f);
        const glm::mat4 viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 300.0f) *
                                   glm::lookAt(eye, eye + glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        g.frameState.viewProj = viewProj;
        updateFrustum(g, viewProj);
    }

    // An item good straight ahead at a distance, its bob at 0 (render time 0, x = 0).
    static ShopItem ahead(float metres) {
        ShopItem good;
        good.position = {0.0f, -metres};
        good.item = 2;
        return good;
    }

    glm::vec3 eye{0.0f};
    testsupport::ImGuiFrames imgui;  // the icons keep clear of the HUD on the interface's display
};

TEST_F(ShopIconsTest, FadeWithDistanceAndRestoreThePassState) {
    game::Game& g = *game;
    testsupport::RecordingGl gl;
    g.sim.world.inTown = true;
    g.frameState.renderTime = 0.0f;
    g.gpu.uiAtlases.icons.id = 900;
    lookAlongMinusZ();
    ShopItem sold = ahead(10.0f);
    sold.sold = true;
    ShopItem spring = ahead(12.0f);
    spring.kind = 1;
    spring.place = 255;
    ShopItem behind = ahead(-10.0f);
    g.sim.world.shopItems = {ahead(30.0f), ahead(36.0f), ahead(42.0f), sold, spring, behind};
    g.frameState.drawCalls = 0;
    g.drawShopIcons(eye);

    // Two goods draw, each a glow and an icon: 30 m at full strength, 36 m at half.
    ASSERT_EQ(gl.draws.size(), 4u);
    EXPECT_EQ(g.frameState.drawCalls, 4);
    const float strengths[2] = {1.0f, 0.5f};
    for (int i = 0; i < 2; ++i) {
        const testsupport::GlDraw& glow = gl.draws[std::size_t(2 * i)];
        const testsupport::GlDraw& icon = gl.draws[std::size_t(2 * i + 1)];
        EXPECT_EQ(glow.uniforms.at("uGlow")[0], 1.0f);
        EXPECT_NEAR(glow.uniforms.at("uColor")[3], 0.45f * strengths[i], 1e-3f) << i;
        EXPECT_EQ(icon.uniforms.at("uGlow")[0], 0.0f);
        EXPECT_NEAR(icon.uniforms.at("uColor")[3], strengths[i], 1e-3f) << i;
        EXPECT_EQ(icon.textures.at(0), 900u);
        EXPECT_FALSE(glow.cullFace);
    }

    // Afterwards the pass's own state: depth test, culling and depth writes on, blending off,
    // no icon texture left on unit 0, the basic program bound.
    bool depthTest = false, culling = false, blending = true, depthWrites = false;
    GLuint bound = 0;
    for (const testsupport::GlEvent& e : gl.events) {
        if (e.what == "enable" || e.what == "disable") {
            const bool on = e.what == "enable";
            if (GLenum(e.values[0]) == GL_DEPTH_TEST) depthTest = on;
            if (GLenum(e.values[0]) == GL_CULL_FACE) culling = on;
            if (GLenum(e.values[0]) == GL_BLEND) blending = on;
        }
        if (e.what == "depthMask") depthWrites = e.values[0] != 0.0f;
        if (e.what == "use") bound = GLuint(e.values[0]);
    }
    EXPECT_TRUE(depthTest);
    EXPECT_TRUE(culling);
    EXPECT_FALSE(blending);
    EXPECT_TRUE(depthWrites);
    EXPECT_EQ(bound, g.gpu.shaders.basic.program);
    EXPECT_EQ(gl.textures[0], 0u);
}

TEST_F(ShopIconsTest, NothingWithoutTheIconSheetOrOutsideTheTown) {
    game::Game& g = *game;
    testsupport::RecordingGl gl;
    lookAlongMinusZ();
    g.sim.world.shopItems = {ahead(10.0f)};
    g.sim.world.inTown = true;
    g.drawShopIcons(eye);  // no icon sheet: the goods show spinning cubes instead
    g.gpu.uiAtlases.icons.id = 900;
    g.sim.world.inTown = false;
    g.drawShopIcons(eye);
    EXPECT_TRUE(gl.draws.empty());
    EXPECT_TRUE(gl.events.empty());
}

}  // namespace
