// The live portal views on stage 1: the gate nearest to the hero holds the gate portal to the
// town, which shows the town through the transition portal's view; another gate shows the town
// through its own gate view. Each picture is drawn once with the portal views on and once with
// them off (portals setting 0, a plain glowing surface), and the opening must differ between the
// two. The pictures go to the screenshots folder so that they can be looked at.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/runner/imgui_glue.h"
#include "game/core/game.h"
#include "game/town/travel/portal_geometry.h"
#include "game/town/town_helpers.h"
#include "support/game_scene_test.h"
#include "support/gl_context.h"
#include "support/progress_save_switch.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using testsupport::Picture;
using testsupport::regionDifference;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265358979f;

class PortalViews : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        Game& g = *game;
        // The world behind a portal has its own ground renderer, and the surfaces their program.
        testsupport::loadPortalViewGpu(g);
        if (HasFatalFailure()) return;
        g.sim.requestedSeed = 626262;
        g.startRun();
    }

    // The hero 9 m in front of a gate (on the side it faces), the camera looking at it.
    void standBefore(glm::vec2 gate) {
        game::HeroState& hero = game->sim.heroes[0];
        hero.position = hero.prevPosition = gate + glm::vec2(0.0f, -9.0f);
        hero.height = hero.prevHeight = hero.floorHeight = game->groundHeight(hero.position);
        hero.facing = {0.0f, 1.0f};
        game->frameState.heroCameras[0].yaw = kPi;  // looks along +z, at the gate's face
        game->frameState.heroCameras[0].focus = {hero.position.x, hero.height + 1.4f, hero.position.y};
    }

    // The waits here are for the camera to ease to its place: four 60 Hz steps a frame.
    Picture draw(const std::string& name, int frames) { return drawGameFrames(name, frames, 4); }

    // Simulation steps alone, with the hero kept alive and the live input moving it.
    void steps(int count, glm::vec2 move, bool jump, bool (*until)(const Game&) = nullptr) {
        Game& g = *game;
        for (int i = 0; i < count && (until == nullptr || !until(g)); ++i) {
            g.commandLatch.input.move = move;
            g.commandLatch.input.jumpHeld = jump;
            g.sim.heroes[0].invulnerable = 5.0f;
            g.fixedStep(kDt, g.commandLatch.input);
        }
    }

    // Played frames as the engine runs them (frame update, one step, the drawn world and the
    // interface), the world small to be quick; the camera follows and the portal views are
    // rendered as in the game.
    void play(int frames, glm::vec2 move, const std::function<void(int)>& afterFrame) {
        Game& g = *game;
        engine::FrameInfo frame;
        frame.width = 320;
        frame.height = 180;
        frame.alpha = 1.0f;
        frame.dt = kDt;
        for (int i = 0; i < frames; ++i) {
            g.commandLatch.input.move = move;
            g.frameUpdate(g.commandLatch.input, kDt);
            g.sim.heroes[0].invulnerable = 5.0f;
            g.fixedStep(kDt, g.commandLatch.input);
            if (g.sim.simMode == game::SimMode::LevelUpChoice && g.sim.levelUp.levelUpOffers[0].open)
                g.applyLevelUpChoice(0, &g.sim.levelUp.levelUpOffers[0].offers[0]);
            glViewport(0, 0, frame.width, frame.height);
            g.render(frame);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            engine::beginImGuiFrame();
            g.drawUi(frame);
            engine::renderImGui();
            afterFrame(i);
        }
    }

    // The opening's rectangle on screen in pixels (x0, y0, x1, y1, rows from the top as the
    // picture comparison takes them), from the last frame's camera.
    glm::ivec4 openingPixels(const engine::PortalFrame& frame) const {
        glm::vec4 r;
        if (!frame.screenRect(game->frameState.heroViewProj[0], r, 0.0f)) return {0, 0, 0, 0};
        const auto px = [](float ndc, int size) {
            return std::clamp(static_cast<int>((ndc * 0.5f + 0.5f) * static_cast<float>(size)), 0, size);
        };
        return {px(r.x, kWidth), kHeight - px(r.w, kHeight), px(r.z, kWidth), kHeight - px(r.y, kHeight)};
    }
};

TEST_F(PortalViews, AGateShowsTheTownThroughItsPortalAndTheGatePortalThroughTheTransitionView) {
    Game& g = *game;
    ASSERT_FALSE(g.sim.world.inTown);
    ASSERT_GE(g.sim.world.stageGates.size(), 1u);
    // The gate portal stands open at gate 0, where the run starts.
    for (int i = 0; i < 120; ++i) {
        g.sim.heroes[0].invulnerable = 5.0f;
        g.fixedStep(kDt, g.commandLatch.input);
    }
    ASSERT_EQ(g.sim.travel.portalTransition.kind, static_cast<std::uint8_t>(game::TransitionKind::GateToTown));
    ASSERT_EQ(g.sim.travel.portalTransition.phase, static_cast<std::uint8_t>(game::PortalPhase::Open));
    const int holder = g.sim.travel.openGateIndex;
    ASSERT_GE(holder, 0);
    g.sim.enemies.clear();  // nothing in front of the camera

    // The town through the transition portal at the gate that holds it.
    standBefore(g.sim.world.stageGates[static_cast<std::size_t>(holder)].position);
    const Picture live = draw("brama_portal_do_miasta.png", 90);
    const glm::ivec4 opening = openingPixels(transitionPortalFrame(g, 0, false));
    ASSERT_GT(opening.z - opening.x, 40) << "the opening is in view";
    EXPECT_EQ(g.portalViews.transitionViewReady, 1);
    EXPECT_GT(live.distinctColours, 400);
    g.progress.settings.portals = 0;
    const Picture plain = draw("brama_portal_bez_widoku.png", 8);
    g.progress.settings.portals = 2;
    EXPECT_EQ(g.portalViews.transitionViewReady, 0);
    EXPECT_GT(regionDifference(live, plain, opening.x, opening.y, opening.z, opening.w), 0.03)
        << "the town shows through the opening";

    // Another gate shows the town through its own view.
    int other = -1;
    for (std::size_t i = 0; i < g.sim.world.stageGates.size(); ++i)
        if (static_cast<int>(i) != holder) other = static_cast<int>(i);
    if (other < 0) GTEST_SKIP() << "this stage has a single gate";
    standBefore(g.sim.world.stageGates[static_cast<std::size_t>(other)].position);
    const Picture gateView = draw("brama_widok_miasta.png", 90);
    EXPECT_EQ(findPortalViewSlot(g, 1000 + other), 0) << "the nearest gate view takes slot 0";
    // The view's record names the opening it looks out of, the town portal, and the eye behind it
    // there, so that the town's price tags are kept to what that opening shows.
    const game::PortalViewRecord& record = g.portalViews.portalViewRecords[0][0];
    ASSERT_EQ(record.valid, 1);
    const engine::PortalFrame townPortal = transitionPortalFrame(g, 1, false);
    EXPECT_EQ(record.opening.transform, townPortal.transform);
    EXPECT_EQ(record.opening.halfSize, townPortal.halfSize);
    EXPECT_LT(townPortal.signedDistance(record.eye), 0.0f);
    const glm::ivec4 gateOpening =
        openingPixels(gatePortalFrame(g, g.sim.world.stageGates[static_cast<std::size_t>(other)]));
    ASSERT_GT(gateOpening.z - gateOpening.x, 40);
    g.progress.settings.portals = 0;
    const Picture gatePlain = draw("brama_bez_widoku.png", 8);
    g.progress.settings.portals = 2;
    EXPECT_EQ(findPortalViewSlot(g, 1000 + other), -1);
    EXPECT_GT(regionDifference(gateView, gatePlain, gateOpening.x, gateOpening.y, gateOpening.z, gateOpening.w), 0.03);
}

// Back from the clouds to a waiting run, the party lands before the gate it left by with the
// cameras looking away from it into the stage, and the gate portal opens behind them. Walking
// backwards and sideways past the gate and then standing still, the view must stay on the stage
// with the hero: the camera eye never counts as being in the town while its hero is not, and it
// keeps before the gate's frame on the hero's side.
TEST_F(PortalViews, BackFromTheCloudsBeforeTheGateTheViewStaysOnTheStageWithTheHero) {
    Game& g = *game;
    game::HeroState& hero = g.sim.heroes[0];
    steps(120, {0.0f, 0.0f}, false);
    ASSERT_EQ(g.sim.travel.openGateIndex, 0);
    ASSERT_EQ(g.sim.travel.portalTransition.kind, static_cast<std::uint8_t>(game::TransitionKind::GateToTown));
    const glm::vec2 gate = g.sim.world.stageGates[0].position;
    const game::PortalFrameGeometry plane = game::portalFrameAt(gate, g.sim.world.stageGates[0].yaw);

    // Back through the gate into the town; the run waits.
    hero.position = hero.prevPosition = gate + 1.5f * plane.normal;
    g.frameState.heroCameras[0].yaw = game::cameraYawAlong(plane.normal);
    steps(300, {0.0f, -1.0f}, false, [](const Game& gm) { return gm.sim.world.inTown != 0; });
    ASSERT_TRUE(g.sim.world.inTown);
    ASSERT_EQ(g.sim.travel.runWaiting, 1);

    // Off the island's edge into the clouds, and down again before the gate.
    steps(120, {0.0f, 0.0f}, false);
    hero.position = hero.prevPosition = {24.0f, 0.0f};
    g.frameState.heroCameras[0].yaw = kPi / 2.0f;
    steps(900, {0.0f, 1.0f}, true, [](const Game& gm) { return gm.sim.world.inTown == 0; });
    ASSERT_FALSE(g.sim.world.inTown);
    ASSERT_EQ(g.sim.travel.runWaiting, 0);
    steps(400, {0.0f, 0.0f}, false, [](const Game& gm) { return gm.sim.heroes[0].grounded; });
    ASSERT_TRUE(hero.grounded);
    ASSERT_GT(plane.signedDistance(hero.position), 0.0f) << "the party stands before the gate";

    // Settle, walk back and right for two seconds, then stand.
    int beyondFrames = 0;
    const auto watch = [&](int) {
        if (g.frameState.eyeBeyondPortal != 0) ++beyondFrames;
    };
    play(30, {0.0f, 0.0f}, watch);
    play(120, {0.7071f, -0.7071f}, watch);
    play(120, {0.0f, 0.0f}, watch);
    ASSERT_FALSE(g.sim.world.inTown) << "the walk stays on the stage";

    EXPECT_EQ(beyondFrames, 0) << "the view never showed the town while the hero stood on the stage";
    EXPECT_EQ(g.portalViews.portalEyeRecords[0].passed, 0);
    const float heroSide = plane.signedDistance(hero.position);
    const float eyeSide = plane.signedDistance({g.frameState.viewEye.x, g.frameState.viewEye.z});
    const float eyeLateral = std::abs(plane.lateralOffset({g.frameState.viewEye.x, g.frameState.viewEye.z}));
    EXPECT_TRUE(heroSide * eyeSide > 0.0f || eyeLateral > game::kPortalPostOffset + 1.3f)
        << "the eye is not behind the gate's frame while the hero stands before it";
    draw("brama_po_powrocie_z_chmur.png", 4);
}

// Through the town's portal onto stage 1: the party comes out at gate 0, and once the hero has
// landed and stands a few metres before the gate the camera is through after it instead of staying
// inside the arch. (Whether the eye trails in the town for a frame while the hero is already out
// depends on the hero's speed; which world each of those frames shows is the gate walk test's.)
TEST_F(PortalViews, ThroughTheTownsPortalTheCameraFollowsTheHeroOutOfTheArch) {
    Game& g = *game;
    game::HeroState& hero = g.sim.heroes[0];
    g.startTownRun();
    steps(30, {0.0f, 0.0f}, false);
    hero.position = hero.prevPosition = game::townPortalPosition() + glm::vec2(0.0f, 4.5f);
    g.frameState.heroCameras[0].yaw = 0.0f;  // looking north, at the portal
    g.frameState.heroCameras[0].focus = {hero.position.x, hero.height + 1.4f, hero.position.y};

    for (int i = 0; i < 20 && (g.sim.world.inTown || g.sim.world.stage != 1); ++i) play(6, {0.0f, 1.0f}, [](int) {});
    ASSERT_FALSE(g.sim.world.inTown);
    ASSERT_EQ(g.sim.world.stage, 1);
    play(180, {0.0f, 0.0f}, [](int) {});

    ASSERT_GE(g.sim.travel.openGateIndex, 0);
    const game::StageGate& gate = g.sim.world.stageGates[static_cast<std::size_t>(g.sim.travel.openGateIndex)];
    const game::PortalFrameGeometry plane = game::portalFrameAt(gate.position, gate.yaw);
    EXPECT_EQ(g.frameState.eyeBeyondPortal, 0) << "not left inside the arch";
    EXPECT_GT(plane.signedDistance(hero.position), 0.0f);
    EXPECT_GT(plane.signedDistance({g.frameState.viewEye.x, g.frameState.viewEye.z}), 0.0f) << "the eye before the gate, with the hero";
    draw("brama_przybycie_na_etap.png", 4);
}

}  // namespace
