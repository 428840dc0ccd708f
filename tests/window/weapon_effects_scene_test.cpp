// Every weapon's effects on flat ground: for each of the 28 weapons a run with one hero holding
// only that weapon (evolved) and a few sturdy enemies is stepped until the weapon has fired, and
// its records are drawn as the scene pass draws them: the weapon effects, the sphere batch, the
// effect-model batches, the tornado funnels and the smoke clouds. The hero is a green pillar, the
// enemies red ones. Two pictures, one per half of the weapon table, go to the screenshots folder:
// the top two rows show 14 weapons with the effect models and programs, the bottom two rows the
// same moments without them (the sphere fallbacks). The checks catch weapons whose effects do
// not show at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/texture.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/run_entities.h"
#include "game/draw/world_draw.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/smoke_tornado.h"
#include "support/flat_world.h"
#include "support/gl_context.h"
#include "support/scene_picture.h"
#include "tools/weapon_harness/weapon_harness.h"

namespace {

using game::Game;

constexpr int kColumns = 7;
constexpr int kRows = 4;
constexpr int kCellWidth = 320;
constexpr int kCellHeight = 240;
constexpr int kWidth = kColumns * kCellWidth;
constexpr int kHeight = kRows * kCellHeight;
constexpr float kStep = 1.0f / 60.0f;

// The weapons whose effects are drawn by the scene pass itself (bolts, skulls, the plague aura's
// ring, lightning, sword swings, fire): their cells show only the hero and the enemies here.
bool drawnElsewhere(int weapon) {
    using namespace game::weapon;
    return weapon == Crossbow || weapon == SpinningSkulls || weapon == PlagueCircle || weapon == StormsWrath ||
           weapon == Sword || weapon == Hellfire || weapon == DreadWave;
}

// Steps after which each weapon shows best: thrown things just after their first throw (at
// 0.3 s), meteors and hammers while they fall, objects and zones once they stand.
int stepsFor(int weapon) {
    using namespace game::weapon;
    switch (weapon) {
        case Daggers:
        case SpearOfLight:
        case PoisonDarts:
        case ShieldThrow:
        case ThrowingAxes:
        case SpikedChain: return 22;
        case BoneBoomerang:
        case WillOWisps:
        case CursedRune:
        case IceSpikes: return 30;
        case MeteorShower: return 56;
        case HammerOfJudgment: return 40;
        case SmokeBomb: return 90;
        default: return 60;
    }
}

class WeaponEffectsScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        view = testsupport::makeFlatWorldGame();
        ASSERT_TRUE(view->loadShaders());
        createShapeMeshes(*view);
        flatHeight.makeSolid(0, 0, 0, 255);
    }

    void TearDown() override {
        if (view) {
            view->gpu.sphereInstanced.destroy();
            view->gpu.smallSphereInstanced.destroy();
            view->gpu.discInstanced.destroy();
            game::releaseSmokeAndTornado(*view);
            game::releaseWorldDrawing(*view);
            view.reset();
        }
        flatHeight.destroy();
        GlContextTest::TearDown();
    }

    // The effect models and programs are loaded once; the fallback cells switch their flags off.
    void useEffects(bool on) {
        for (int i = 0; i < game::kFxModelCount; ++i) view->gpu.fxLoaded[i] = on && modelLoaded[i];
        view->gpu.smokeLoaded = on && smokeLoaded;
        view->gpu.tornadoLoaded = on && tornadoLoaded;
    }

    // A run with one hero holding only this weapon, evolved, and six enemies around it that do
    // not die, stepped until the weapon has shown.
    std::unique_ptr<Game> stepWeapon(int weapon) {
        std::unique_ptr<Game> run = weapon_harness::startFlatRun(1, 6);
        game::HeroState& hero = run->sim.heroes[0];
        weapon_harness::equipHero(hero, {static_cast<std::uint8_t>(weapon), weapon_harness::Setup::Evolved, -1});
        for (int i = 0; i < 6; ++i) {
            const float a = 6.2831855f * float(i) / 6.0f + 0.4f;
            run->spawnEnemy(game::kRoleBasic, hero.position + 4.5f * glm::vec2(std::cos(a), std::sin(a)));
            run->sim.enemies.back().hp = 1e6f;
        }
        for (int step = 0; step < stepsFor(weapon); ++step) run->fixedStep(kStep, run->commandLatch.input);
        return run;
    }

    // The run's records drawn into one cell, the camera looking down at the hero from the south.
    void drawCell(const Game& run, int cell) {
        Game& g = *view;
        const int column = cell % kColumns;
        const int row = kRows - 1 - cell / kColumns;
        glViewport(column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight);
        glScissor(column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight);
        glEnable(GL_SCISSOR_TEST);
        glClearColor(0.05f, 0.05f, 0.08f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        static_cast<game::RunEntities&>(g.sim) = static_cast<const game::RunEntities&>(run.sim);
        for (int i = 0; i < game::kHeroSlots; ++i) g.sim.heroes[i] = run.sim.heroes[i];
        g.frameState.renderTime = run.sim.runTime;
        const glm::vec2 centre = run.sim.heroes[0].position;
        const glm::vec3 focus(centre.x, 0.8f, centre.y);
        const glm::vec3 eye = focus + glm::vec3(0.0f, 6.5f, 7.0f);
        const glm::mat4 proj =
            glm::perspective(glm::radians(60.0f), float(kCellWidth) / float(kCellHeight), 0.1f, 200.0f);
        g.frameState.viewProj = proj * glm::lookAt(eye, focus, glm::vec3(0, 1, 0));
        updateFrustum(g, g.frameState.viewProj);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        game::WorldShaders& s = g.gpu.shaders;
        for (engine::Shader* program : {&s.instanced, &s.instancedModel, &s.tornado, &s.smoke, &s.basic})
            if (program->program != 0) g.setWorldFrameUniforms(*program, eye, centre.x, centre.y);
        flatHeight.bind(3);
        glActiveTexture(GL_TEXTURE0);

        // The ground, the hero and the enemies (the basic program is bound last above).
        g.drawMesh(g.gpu.shapeMeshes[4],
                   glm::scale(glm::translate(glm::mat4(1.0f), {centre.x, -0.02f, centre.y}), {120, 1, 120}),
                   {0.32f, 0.34f, 0.28f}, 0.0f, 0.0f);
        g.drawMesh(g.gpu.shapeMeshes[2],
                   glm::scale(glm::translate(glm::mat4(1.0f), {centre.x, 0.8f, centre.y}), {0.5f, 1.6f, 0.5f}),
                   {0.3f, 0.8f, 0.4f}, 0.0f, 0.0f);
        for (const game::EnemyState& e : run.sim.enemies)
            g.drawMesh(
                g.gpu.shapeMeshes[2],
                glm::scale(glm::translate(glm::mat4(1.0f), {e.position.x, 0.7f, e.position.y}), {0.6f, 1.4f, 0.6f}),
                {0.75f, 0.2f, 0.18f}, 0.0f, 0.0f);

        // As the scene pass: the effects, the sphere batch, the models, the funnels, the smoke.
        g.frameState.sphereBatch.clear();
        drawWeaponEffects(g, 1.0f);
        effectInstances += g.frameState.sphereBatch.size();
        for (const std::vector<engine::Instance>& batch : g.frameState.fxBatches) effectInstances += batch.size();
        if (!g.frameState.sphereBatch.empty()) {
            s.instanced.use();
            g.gpu.sphereInstanced.draw(g.frameState.sphereBatch);
            g.frameState.sphereBatch.clear();
        }
        drawFxBatches(g);
        g.frameState.tornadoDark.clear();
        g.frameState.tornadoBright.clear();
        g.frameState.smokeInstances.clear();
        drawTornadoes(g, 1.0f);
        drawSmokeClouds(g, eye);
        if (g.gpu.tornadoLoaded) effectInstances += g.frameState.tornadoDark.size() + g.frameState.tornadoBright.size();
        if (g.gpu.smokeLoaded) effectInstances += g.frameState.smokeInstances.size();
        glDisable(GL_SCISSOR_TEST);
    }

    // One picture per half of the weapon table; answers each cell's effect instance count, with
    // the models (cells 0..13) and without (14..27).
    std::vector<std::size_t> drawGrid(int firstWeapon, const std::string& name) {
        std::vector<std::size_t> counts(2 * 14);
        for (int i = 0; i < 14; ++i) {
            const std::unique_ptr<Game> run = stepWeapon(firstWeapon + i);
            for (int fallback = 0; fallback < 2; ++fallback) {
                useEffects(fallback == 0);
                effectInstances = 0;
                drawCell(*run, i + 14 * fallback);
                counts[std::size_t(i + 14 * fallback)] = effectInstances;
            }
        }
        useEffects(true);
        glViewport(0, 0, kWidth, kHeight);
        glFinish();
        testsupport::capturePicture(kWidth, kHeight, name);
        return counts;
    }

    std::unique_ptr<Game> view;  // holds the GPU objects; each cell copies a run's records into it
    engine::Texture flatHeight;
    std::size_t effectInstances = 0;
    bool modelLoaded[game::kFxModelCount] = {};
    bool smokeLoaded = false;
    bool tornadoLoaded = false;
};

TEST_F(WeaponEffectsScene, EveryWeaponShowsItsEffects) {
    view->loadFxModels();
    view->loadSmokeShader();
    view->loadTornadoShader();
    EXPECT_TRUE(view->gpu.smokeLoaded);
    EXPECT_TRUE(view->gpu.tornadoLoaded);
    for (int i = 0; i < game::kFxModelCount; ++i) modelLoaded[i] = view->gpu.fxLoaded[i];
    smokeLoaded = view->gpu.smokeLoaded;
    tornadoLoaded = view->gpu.tornadoLoaded;
    for (int half = 0; half < 2; ++half) {
        const std::vector<std::size_t> counts = drawGrid(14 * half, "bron_efekty_" + std::to_string(half + 1) + ".png");
        for (int cell = 0; cell < 28; ++cell) {
            const int weapon = 14 * half + cell % 14;
            if (drawnElsewhere(weapon)) continue;
            EXPECT_GT(counts[std::size_t(cell)], 0u)
                << "weapon " << weapon << (cell < 14 ? "" : " (fallbacks)") << " shows nothing";
        }
    }
}

}  // namespace
