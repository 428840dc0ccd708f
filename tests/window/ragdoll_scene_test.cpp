// Enemies killed around a hero fall as ragdolls, drawn through Game::render on flat night
// ground: a picture while they fly and one once they lie on the ground go to the screenshots
// folder. The checks catch ragdolls that are not made by a kill, not drawn (the frame with them
// must differ from the same frame without them, and their triangles must count), corpses drawn
// under their ragdolls, and ragdolls that move while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/assets.h"
#include "game/core/game.h"
#include "game/draw/character_models.h"
#include "game/ui/render/ragdolls.h"
#include "game/ui/render/render_helpers.h"
#include "support/gl_context.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using testsupport::Picture;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kVictims = 12;
// Skeletons of every ordinary kind and the demons' imp, hound and cultist.
constexpr std::uint8_t kVictimKinds[6] = {0, 1, 2, 3, 5, 6};

class RagdollScene : public testsupport::GlContextTest {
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

        g.sim.runSeed = 777;
        g.sim.world.stage = 1;
        g.sim.world.inTown = false;
        g.sim.world.lighting = game::Lighting{};
        g.sim.world.terrain.reset(7919 + 777);
        g.sim.world.terrain.flat = 1;
        g.sim.world.terrain.mainRadius = 1e6f;
        g.sim.world.terrain.version += 1;
        g.sim.world.groundDirty = true;
        g.progress.settings.ragdolls = true;
        g.progress.settings.shadows = true;
        g.screen = game::Screen::InRun;
        g.sim.simMode = game::SimMode::Running;

        game::HeroState& hero = g.sim.heroes[0];
        hero.joined = true;
        hero.heroClass = 1;
        g.sim.heroClasses[0] = 1;
        hero.position = hero.prevPosition = {0.0f, 0.0f};
        hero.facing = {0.0f, -1.0f};
        g.frameState.renderTime = 5.0f;
    }

    void TearDown() override {
        if (game) {
            game->shutdown();
            game.reset();
        }
        GlContextTest::TearDown();
    }

    // A ring of enemies in front of the hero, every one at 0 hit points and last hit by him; the
    // step's removal of the dead kills them all.
    void killRing() {
        Game& g = *game;
        for (int i = 0; i < kVictims; ++i) {
            const float a = -2.6f + 2.0f * float(i) / float(kVictims - 1);
            const float r = 3.0f + 1.5f * float(i % 3);
            game::EnemyState e;
            e.id = 500 + i;
            e.kind = kVictimKinds[i % 6];
            e.position = e.prevPosition = {r * std::cos(a), r * std::sin(a)};
            e.facing = glm::normalize(-e.position);
            e.lastHitter = 0;
            e.hp = 0.0f;
            if (i == 4) e.elite = 1;
            g.sim.enemies.push_back(e);
        }
        g.removeDeadEnemies();
    }

    void placeCamera() {
        game::HeroCamera& camera = game->frameState.heroCameras[0];
        camera.topView = 0;
        camera.yaw = 0.2f;
        camera.pitch = 0.5f;
        camera.distance = game->frameState.cameraTuning.followDistance;
        camera.focus = glm::vec3(0.0f, 1.4f, 0.0f);
    }

    void frames(int count) {
        engine::FrameInfo frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.alpha = 1.0f;
        frame.dt = 1.0f / 60.0f;
        for (int i = 0; i < count; ++i) {
            placeCamera();
            game->render(frame);
        }
        glFinish();
    }

    Picture capture(const std::string& name) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return testsupport::capturePicture(kWidth, kHeight, name);
    }

    std::unique_ptr<Game> game;
};

std::size_t differingPixels(const Picture& a, const Picture& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 2 < a.pixels.size(); i += 4)
        n += std::abs(int(a.pixels[i]) - int(b.pixels[i])) + std::abs(int(a.pixels[i + 1]) - int(b.pixels[i + 1])) > 30
                 ? 1
                 : 0;
    return n;
}

TEST_F(RagdollScene, KilledEnemiesFlyAndFallAsRagdolls) {
    Game& g = *game;
    killRing();
    ASSERT_EQ(g.sim.ragdolls.size(), std::size_t(kVictims));
    ASSERT_EQ(g.sim.corpses.size(), std::size_t(kVictims));
    for (const game::Corpse& corpse : g.sim.corpses) EXPECT_TRUE(hasRagdoll(g, corpse.enemyId));

    frames(18);  // 0.3 s: in the air
    const Picture flying = capture("ragdolle_w_locie.png");
    const double withRagdolls = g.frameState.trianglesDrawn;
    float highest = 0.0f;
    for (const game::Ragdoll& r : g.sim.ragdolls) highest = std::max(highest, game::ragdollRoot(g, r).y);
    EXPECT_GT(highest, 0.5f) << "some bodies are still in the air";

    // The same frame without them: neither the ragdolls nor their corpses show.
    std::vector<game::Ragdoll> kept = std::move(g.sim.ragdolls);
    g.sim.ragdolls.clear();
    g.sim.corpses.clear();
    g.sim.ragdollClock = 0.0f;
    frames(1);
    const Picture empty = capture("ragdolle_puste.png");
    EXPECT_GT(withRagdolls, g.frameState.trianglesDrawn) << "the ragdolls' triangles are counted";
    EXPECT_GT(differingPixels(flying, empty), std::size_t(kWidth * kHeight / 200)) << "the ragdolls are drawn";
    g.sim.ragdolls = std::move(kept);

    frames(60);  // 1.3 s: on the ground, about to sink
    const Picture lying = capture("ragdolle_na_ziemi.png");
    ASSERT_FALSE(g.sim.ragdolls.empty());
    for (const game::Ragdoll& r : g.sim.ragdolls) EXPECT_LT(game::ragdollRoot(g, r).y, 0.6f) << r.enemyId;
    EXPECT_GT(differingPixels(flying, lying), std::size_t(kWidth * kHeight / 400)) << "the bodies moved";
    for (const Picture* p : {&flying, &lying}) {
        EXPECT_GT(p->meanLuma, 0.02);
        EXPECT_GT(p->distinctColours, 100);
    }
}

TEST_F(RagdollScene, FreezeWhileTheGameIsPausedOrACardIsChosen) {
    Game& g = *game;
    killRing();
    frames(5);
    const glm::vec3 before = g.sim.ragdolls.at(0).points[0];
    for (game::SimMode mode : {game::SimMode::Paused, game::SimMode::LevelUpChoice}) {
        g.sim.simMode = mode;
        frames(10);
        EXPECT_EQ(g.sim.ragdolls.at(0).points[0], before) << int(mode);
    }
    g.sim.simMode = game::SimMode::Running;
    g.screen = game::Screen::Settings;
    frames(3);
    EXPECT_EQ(g.sim.ragdolls.at(0).points[0], before) << "another screen";
    g.screen = game::Screen::InRun;
    g.sim.hitStop = 0.5f;  // the simulation's hit-stop does not hold them
    frames(3);
    EXPECT_NE(g.sim.ragdolls.at(0).points[0], before);
}

}  // namespace
