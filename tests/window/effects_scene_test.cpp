// The world pass's characters and effects on flat ground, drawn through Game::drawScene with a
// fixed camera: the ten enemy kinds in rows (plain, elite, burning with the fire pass's flames,
// stunned), then a close view of a hero with six spinning skulls, coins and crystals of each
// size and one enemy projectile of each kind. The pictures go to the screenshots folder to be
// looked at; the checks catch a crowd, flames or effects that do not show.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/files/assets.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/draw/character_models.h"
#include "game/ui/render/render_helpers.h"
#include "support/gl_context.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using testsupport::Picture;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class EffectsScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (!testsupport::sceneModelsPresent()) GTEST_SKIP() << "the character models are not in the assets yet";
        game = std::make_unique<Game>();
        Game& g = *game;
        testsupport::loadSceneGpu(g);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(g.gpu.fireShaderLoaded);
        g.sim.world.terrain.flat = 1;
        g.sim.world.terrain.mainRadius = 1e6f;
        g.sim.world.terrain.version += 1;
        g.progress.settings.viewDistance = 0;
        g.sim.world.lighting.fogStart = 40.0f;
        g.sim.world.lighting.fogDensity = 0.01f;
        g.screen = game::Screen::InRun;
        g.sim.world.stage = 1;
        g.sim.world.teleporterHidden = true;  // the teleporter has not woken on this stage yet
        g.sim.world.groundDirty = false;
        g.frameState.renderTime = 3.0f;
        g.frameState.fireClock = 3.0f;
        g.frameState.renderAlpha = 1.0f;
    }

    void TearDown() override {
        if (game) {
            game->shutdown();
            game.reset();
        }
        GlContextTest::TearDown();
    }

    // One view from eye to focus, straight to the window's framebuffer (no post-processing).
    Picture draw(const glm::vec3& eye, const glm::vec3& focus, const std::string& name) {
        Game& g = *game;
        poseHeroes(g, 0.0f);
        for (int i = 0; i < game::kHeroSlots; ++i) g.frameState.heroDrawPos[i] = g.sim.heroes[i].position;
        g.frameState.viewProj = glm::perspective(glm::radians(50.0f), float(kWidth) / float(kHeight), 0.2f, 300.0f) *
                     glm::lookAt(eye, focus, glm::vec3(0, 1, 0));
        g.frameState.drawCalls = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        engine::FrameInfo frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.alpha = 1.0f;
        g.drawScene(frame, 0, {focus.x, focus.z}, {focus.x, focus.z}, eye);
        glFinish();
        return testsupport::capturePicture(kWidth, kHeight, name);
    }

    // Where a world point lands on the screen (pixels, bottom row 0).
    glm::ivec2 screenOf(const glm::vec3& p) const {
        const glm::vec4 clip = game->frameState.viewProj * glm::vec4(p, 1.0f);
        return {int((clip.x / clip.w * 0.5f + 0.5f) * kWidth), int((clip.y / clip.w * 0.5f + 0.5f) * kHeight)};
    }

    std::unique_ptr<Game> game;
};

TEST_F(EffectsScene, EnemyKindsInTheirStatesAndTheEffectsAroundAHero) {
    Game& g = *game;
    // Rows from the back: plain, elite, burning, stunned; the ten kinds from left to right.
    for (int row = 0; row < 4; ++row)
        for (int kind = 0; kind < game::kEnemyKindCount; ++kind) {
            game::EnemyState e;
            e.kind = static_cast<std::uint8_t>(kind);
            e.id = 1 + row * 10 + kind;
            e.hp = 10.0f;
            e.position = e.prevPosition = {3.4f * (float(kind) - 4.5f), -9.0f + 5.5f * float(row)};
            e.facing = {0.0f, 1.0f};
            if (row == 1) e.elite = static_cast<std::uint8_t>(1 + kind % 4);
            if (row == 2) e.burnTime = 3.0f;
            if (row == 3) e.stunTime = 2.0f;
            g.sim.enemies.push_back(e);
        }
    const Picture crowd = draw({0.0f, 19.0f, 27.0f}, {0.0f, 0.0f, -1.5f}, "efekty_wrogowie.png");
    std::size_t drawn = 0;
    for (const auto& set : g.frameState.enemyInstances)
        for (const auto& list : set) drawn += list.size();
    EXPECT_EQ(drawn, 40u) << "every enemy of the grid is in view";
    EXPECT_GT(g.frameState.fireSorted.size(), 10u) << "the burning row has flames";
    EXPECT_GT(crowd.distinctColours, 300);

    // The close view: a hero with evolved skulls at level 5 (six of them), coins and crystals of
    // each size, and a shot of each enemy kind flying past.
    g.sim.enemies.clear();
    game::HeroState& hero = g.sim.heroes[0];
    hero = game::HeroState{};
    hero.joined = true;
    hero.facing = {0.0f, 1.0f};
    hero.weapons[game::weapon::SpinningSkulls].level = 5;
    hero.weapons[game::weapon::SpinningSkulls].evolved = true;
    hero.skullPhase = 0.3f;
    const int values[5][2] = {{1, 5}, {1, 15}, {0, 1}, {0, 5}, {0, 25}};  // kind (1 coin), value
    for (int i = 0; i < 5; ++i) {
        game::XpGem gem;
        gem.kind = static_cast<std::uint8_t>(values[i][0]);
        gem.value = values[i][1];
        gem.position = gem.prevPosition = {-3.0f + 1.5f * float(i), 3.0f};
        g.sim.xpGems.push_back(gem);
    }
    for (int k = 0; k < 4; ++k) {
        game::EnemyProjectile shot;
        shot.kind = static_cast<std::uint8_t>(k);
        shot.direction = {1.0f, 0.0f};
        shot.position = shot.prevPosition = {-3.0f + 2.0f * float(k), -3.0f};
        g.sim.enemyProjectiles.push_back(shot);
    }
    const Picture close = draw({0.0f, 6.5f, 9.5f}, {0.0f, 0.5f, 0.0f}, "efekty_bohater.png");
    EXPECT_GT(close.distinctColours, 200);
    // The large crystal and the Ash Lord's bolt glow brighter than the ground around them.
    for (const glm::vec3 p : {glm::vec3(3.0f, 0.55f, 3.0f), glm::vec3(3.0f, 1.05f, -3.0f)}) {
        const glm::ivec2 s = screenOf(p);
        const glm::ivec3 c = close.at(s.x, s.y);
        const glm::ivec2 side = screenOf(p + glm::vec3(0.0f, -p.y, 1.2f));
        const glm::ivec3 ground = close.at(side.x, side.y);
        EXPECT_GT(c.x + c.y + c.z, ground.x + ground.y + ground.z + 60) << p.x << " " << p.z;
    }
}

}  // namespace
