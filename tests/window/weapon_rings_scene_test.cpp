// The fight's areas on flat ground, drawn through the game's ring services as the scene pass
// draws them: pending meteors and hammers, a tornado, rune mines, a dread wave, a totem,
// consecrated ground, smoke, scorch marks and the glows under burning enemies. The picture goes
// to the screenshots folder; the checks catch rings that do not show or darken what they should
// light.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/texture.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/draw/world_draw.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/weapon_rings.h"
#include "support/gl_context.h"
#include "support/scene_picture.h"

namespace {

using game::Game;

// The size serves the window, the projection's aspect, screenOf and the captured pictures alike,
// so pixel coordinates agree among them.
constexpr int kWidth = 960;
constexpr int kHeight = 540;

// SetUp builds a bare game on flat ground, placeFight fills its state, and drawFrame draws it with
// or without rings, so a test can compare the same pixel in both pictures.
class WeaponRingsScene : public testsupport::GlContextTest {
protected:
    // The size and framebuffer wishes are set before the base SetUp runs, since that call prepares
    // the window.
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        // A fatal failure or skip in the base leaves only the base function, so it is checked
        // here; game then stays null, which TearDown allows for.
        if (HasFatalFailure() || IsSkipped()) return;
        game = std::make_unique<Game>();
        game->sim.world.terrain.flat = 1;
        game->sim.world.terrain.mainRadius = 1e6f;
        ASSERT_TRUE(game->loadShaders());
        // drawFrame uses this disc as the ground.
        game->gpu.shapeMeshes[4].makeDisc(32, 6);
        flatHeight.makeSolid(0, 0, 0, 255);
        game->frameState.renderTime = 1.2f;
        const glm::mat4 proj = glm::perspective(glm::radians(55.0f), float(kWidth) / float(kHeight), 0.1f, 200.0f);
        viewProj = proj * glm::lookAt(kCamera, glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(0, 1, 0));
        // The game and screenOf share one matrix; if they differed, the checks would read the
        // wrong pixels.
        game->frameState.viewProj = viewProj;
        updateFrustum(*game, viewProj);
    }

    // The GL resources go before the base TearDown, because deleting them needs a current context.
    void TearDown() override {
        if (game) {
            game::releaseWorldDrawing(*game);
            game.reset();
        }
        flatHeight.destroy();
        GlContextTest::TearDown();
    }

    // The expected decal count and the probed points in the test follow from what is placed here,
    // so the two change together.
    void placeFight() {
        Game& g = *game;
        game::WeaponStrike meteor;
        meteor.kind = game::strike::Meteor;
        meteor.position = {-4.5f, -1.5f};
        meteor.delay = 0.8f;
        meteor.timer = 0.2f;
        meteor.radius = 2.2f;
        // The hammer keeps the meteor's delay of 0.8, so its timer stands at half of it and the
        // meteor's at a quarter.
        game::WeaponStrike hammer = meteor;
        hammer.kind = game::strike::Hammer;
        hammer.position = {1.5f, 2.0f};
        hammer.timer = 0.4f;
        hammer.radius = 1.8f;
        g.sim.weaponStrikes = {meteor, hammer};
        game::Tornado tornado;
        tornado.position = {0.5f, -3.5f};
        tornado.radius = 1.4f;
        tornado.maxLife = 4.0f;
        tornado.life = 2.0f;
        g.sim.tornadoes.push_back(tornado);
        for (int i = 0; i < 3; ++i) {
            game::RuneMine mine;
            mine.position = {3.5f + 0.9f * float(i), -2.0f + 0.6f * float(i)};
            mine.armTimer = i == 0 ? 0.5f : 0.0f;
            g.sim.runeMines.push_back(mine);
        }
        game::DreadWave wave;
        wave.origin = {0.0f, 0.0f};
        wave.radius = 2.6f;
        wave.maxRadius = 7.0f;
        g.sim.dreadWaves.push_back(wave);
        game::Totem totem;
        totem.position = {-2.0f, 1.0f};
        totem.life = 4.0f;
        g.sim.totems.push_back(totem);
        game::GroundZone holy;
        holy.kind = game::ground_zone::Consecrated;
        holy.position = {5.0f, 2.5f};
        holy.radius = 2.2f;
        holy.duration = 5.0f;
        holy.life = 3.0f;
        // Smoke copies the radius, duration and life, and differs only in kind and place.
        game::GroundZone smoke = holy;
        smoke.kind = game::ground_zone::Smoke;
        smoke.position = {-5.0f, 2.5f};
        g.sim.groundZones = {holy, smoke};
        g.frameState.groundMarks.push_back({{-1.5f, 4.0f}, 0.8f, 1.6f, 0});
        g.frameState.groundMarks.push_back({{2.0f, 4.5f}, 4.5f, 1.6f, 0});
        for (int i = 0; i < 2; ++i) {
            game::EnemyState e;
            e.kind = static_cast<std::uint8_t>(game::EnemyKind::Skeleton);
            // Equal previous and current positions keep the enemy in place however the frame is
            // interpolated; the two stand at x = -3.5 and 3.5.
            e.position = e.prevPosition = {-3.5f + 7.0f * float(i), 5.5f};
            e.burnTime = 2.0f;
            e.id = i + 1;
            g.sim.enemies.push_back(e);
        }
    }

    // The ground, then the rings as the pass's decal step draws them.
    void drawFrame(bool rings) {
        Game& g = *game;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const engine::Shader& basic = g.gpu.shaders.basic;
        g.setWorldFrameUniforms(basic, kCamera, 0.0f, 0.0f);
        flatHeight.bind(3);
        // Binding to unit 3 may leave that unit active, so later texture binds are pointed back at
        // unit 0.
        glActiveTexture(GL_TEXTURE0);
        // The ground lies 0.02 below zero so that rings at ground height pass the GL_LESS depth
        // test.
        g.drawMesh(g.gpu.shapeMeshes[4], glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, -0.02f, 0.0f}), {60, 1, 60}),
                   {0.3f, 0.32f, 0.26f}, 0.0f, 0.0f);
        // Zeroed after the ground is drawn, so the count covers the rings alone.
        g.frameState.drawCalls = 0;
        if (rings) {
            glEnable(GL_BLEND);
            // Overlapping rings must blend, so they test depth but do not write it; otherwise an
            // earlier ring could reject a later one.
            glDepthMask(GL_FALSE);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
            basic.setFloat("uShadow", 1.0f);
            basic.setFloat("uConform", 0.06f);
            g.drawMarkRings(1.0f);
            g.drawWeaponAreaRings();
            basic.setFloat("uShadow", 0.0f);
            basic.setFloat("uRing", 0.0f);
            basic.setFloat("uConform", 0.0f);
            basic.setFloat("uAlpha", 1.0f);
            // glClear obeys the depth mask, so leaving it off would keep the next frame from
            // clearing its depth.
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        glFinish();
    }

    // Where a ground point lands on the screen (pixels, bottom row 0).
    glm::ivec2 screenOf(glm::vec2 ground) const {
        // The ground's second coordinate is world z. The camera's target, ground point (0, 0.5),
        // lands at about pixel (480, 270).
        const glm::vec4 clip = viewProj * glm::vec4(ground.x, 0.0f, ground.y, 1.0f);
        return {int((clip.x / clip.w * 0.5f + 0.5f) * kWidth), int((clip.y / clip.w * 0.5f + 0.5f) * kHeight)};
    }

    // The weights sum to 1000, so the result stays in the channels' range: (255, 128, 0) gives
    // 151.
    static int luma(glm::ivec3 c) { return (299 * c.x + 587 * c.y + 114 * c.z) / 1000; }

    static constexpr glm::vec3 kCamera{0.0f, 11.0f, 12.0f};
    std::unique_ptr<Game> game;
    engine::Texture flatHeight;
    glm::mat4 viewProj{1.0f};
};

TEST_F(WeaponRingsScene, RingsZonesScorchesAndBurnGlowsShowOnTheGround) {
    placeFight();
    drawFrame(false);
    const testsupport::Picture ground = testsupport::capturePicture(kWidth, kHeight, "bron_kregi_ziemia.png");
    drawFrame(true);
    const testsupport::Picture fight = testsupport::capturePicture(kWidth, kHeight, "bron_kregi.png");

    std::vector<game::GroundDecal> decals;
    // The collectors append to one list, and its size must equal the draw calls counted in
    // drawFrame, one per decal. The zones are collected separately here, though drawFrame has no
    // separate call for them.
    game::collectMarkRings(*game, 1.0f, decals);
    game::collectWeaponAreaRings(*game, decals);
    game::collectGroundZoneRings(*game, decals);
    EXPECT_EQ(game->frameState.drawCalls, static_cast<int>(decals.size()));
    // The terms add up to 17.
    EXPECT_EQ(decals.size(), 2u + 1u + 2u + 1u + 2u + 3u + 1u + 1u + 2u + 1u + 1u);

    // A fresh scorch darkens the ground at its middle; the consecrated ground and the burn glow
    // light it, the glow in orange.
    const glm::ivec2 scorch = screenOf({-1.5f, 4.0f});
    EXPECT_LT(luma(fight.at(scorch.x, scorch.y)), luma(ground.at(scorch.x, scorch.y)));
    // The point lies 0.1 inside the zone's edge, as its radius is 2.2. The margin of 20 keeps a
    // barely visible change from passing.
    const glm::ivec2 holyRim = screenOf({5.0f + 2.1f, 2.5f});
    EXPECT_GT(luma(fight.at(holyRim.x, holyRim.y)), luma(ground.at(holyRim.x, holyRim.y)) + 20);
    // This is the second burning enemy's position.
    const glm::ivec2 glow = screenOf({3.5f, 5.5f});
    const glm::ivec3 lit = fight.at(glow.x, glow.y);
    EXPECT_GT(lit.x, ground.at(glow.x, glow.y).x + 20);
    // More red than blue tells an orange glow from a plain brightening.
    EXPECT_GT(lit.x, lit.z);
    EXPECT_GT(fight.distinctColours, ground.distinctColours + 20);
}

}  // namespace
