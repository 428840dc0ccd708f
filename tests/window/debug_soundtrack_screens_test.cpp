// The debug panel and the soundtrack overlay in a real window, each over a drawn run: a small
// stage on flat ground with four heroes and a few enemies, then the interface of the frame on
// top. The pictures go to the screenshots folder so that they can be looked at; the checks catch
// an overlay that draws nothing or nothing where its window should stand.
#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

#include <glm/common.hpp>

#include <functional>
#include <memory>
#include <string>

#include "engine/files/assets.h"
#include "engine/runner/imgui_glue.h"
#include "game/core/game.h"
#include "game/draw/character_models.h"
#include "game/ui/menus/menus_helpers.h"
#include "support/gl_context.h"
#include "support/pixel_counts.h"
#include "support/progress_save_switch.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using testsupport::Picture;
using testsupport::regionDifference;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class DebugAndSoundtrack : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (!testsupport::sceneModelsPresent()) GTEST_SKIP() << "the character models are not in the assets yet";
        ASSERT_TRUE(engine::initImGui(window.window, window.context));
        imguiUp = true;
        game = std::make_unique<Game>();
        Game& g = *game;
        g.loadFonts();
        g.gpu.uiAtlases.load();
        testsupport::loadSceneGpu(g);
        if (HasFatalFailure()) return;

        g.screen = game::Screen::InRun;
        g.sim.simMode = game::SimMode::Running;
        g.sim.runSeed = 4242;
        g.sim.world.stage = 1;
        g.sim.world.terrain.reset(7919 + 4242);
        g.sim.world.terrain.mainRadius = 1e6f;
        g.sim.world.terrain.flat = 1;
        g.sim.world.groundDirty = true;
        for (int i = 0; i < 4; ++i) {
            game::HeroState& hero = g.sim.heroes[i];
            hero.joined = true;
            hero.heroClass = static_cast<std::uint8_t>(i);
            g.sim.heroClasses[i] = static_cast<std::uint8_t>(i);
            hero.position = hero.prevPosition = {-3.0f + 2.0f * float(i), 0.0f};
            hero.facing = {0.0f, -1.0f};
        }
        for (int i = 0; i < 30; ++i) {
            game::EnemyState e;
            e.kind = static_cast<std::uint8_t>(i % 4);
            e.id = i + 1;
            e.hp = 10.0f;
            e.position = e.prevPosition = {-12.0f + 0.9f * float(i), -8.0f - float(i % 3) * 1.5f};
            e.facing = {0.0f, 1.0f};
            g.sim.enemies.push_back(e);
        }
    }

    void TearDown() override {
        if (game) {
            game->shutdown();
            game.reset();
        }
        if (imguiUp) engine::shutdownImGui();
        GlContextTest::TearDown();
    }

    // Frames of the world and the interface over it; the last one is read back. A long wait for
    // the camera is drawn in frames of four 60 Hz steps.
    Picture draw(const std::string& name, const std::function<void(const engine::FrameInfo&)>& drawInterface,
                 int frames = 4) {
        return testsupport::drawWorldFrames(*game, kWidth, kHeight, name, drawInterface, frames, 4);
    }

    testsupport::ProgressSaveSwitch saves{false};
    std::unique_ptr<Game> game;
    bool imguiUp = false;
};

// Both overlays in one test: Dear ImGui's OpenGL backend loads its entry points once per process.
TEST_F(DebugAndSoundtrack, DebugPanelOverARunThenTheSoundtrackOverlay) {
    Game& g = *game;
    g.heroesInvulnerable = true;
    const Picture plain = draw(
        "przebieg_bez_nakladek.png", [&](const engine::FrameInfo& frame) { g.drawUi(frame); }, 240);
    const Picture panel = draw("panel_debug.png", [&](const engine::FrameInfo& frame) {
        g.drawUi(frame);
        g.drawDebugPanel(frame);
    });
    // The panel stands at (10, 130), 360 wide at most; the world beside it is the same picture.
    EXPECT_GT(regionDifference(panel, plain, 14, 140, 280, 700), 0.05);
    EXPECT_LT(regionDifference(panel, plain, 900, 140, 1270, 700), 0.02);

    // While a recording plays the panel's world controls are dimmed, with a line that says why.
    g.replays.replayPlayer.playing = true;
    const Picture playing = draw("panel_debug_powtorka.png", [&](const engine::FrameInfo& frame) {
        g.drawUi(frame);
        g.drawDebugPanel(frame);
    });
    g.replays.replayPlayer.playing = false;
    EXPECT_GT(regionDifference(playing, panel, 14, 140, 280, 560), 0.01);

    g.setTrackRating(0, 5);
    g.setTrackRating(1, 1);
    g.playSoundtrackTrack(2);  // pinned: it has no file here, so nothing plays
    g.menus.soundtrackOverlay = true;
    g.menus.menuIndex = 2;
    g.menus.soundtrackScrollTo = 2;
    const Picture list = draw("sciezka_dzwiekowa.png", [&](const engine::FrameInfo&) {
        game::MenuNav nav;
        drawSoundtrackScreen(g, nav);
    });
    EXPECT_TRUE(g.menus.soundtrackOverlay);
    EXPECT_EQ(g.pinnedTrackIndex(), 2);
    // The centred window with its rows, and the world dimmed at the sides.
    EXPECT_GT(regionDifference(list, plain, 300, 150, 980, 570), 0.05);
    EXPECT_LT(testsupport::meanLumaIn(list, 0, 150, 240, 570), 0.8 * testsupport::meanLumaIn(plain, 0, 150, 240, 570));
    EXPECT_GT(list.distinctColours, 100);

    // Damage numbers of every kind over the horde, and the stage boss far behind the camera:
    // the overlay shows the arrow that points toward him.
    g.menus.soundtrackOverlay = false;
    g.frameState.showDamageNumbers = true;
    for (std::size_t i = 0; i < g.sim.enemies.size() && i < 14; ++i) {
        const game::EnemyState& e = g.sim.enemies[i];
        g.addFloatingNumber(e.position, 2.2f, 7.0f + 13.0f * float(i), static_cast<game::FloatingNumberKind>(i % 7), 0);
    }
    g.addFloatingNumber(g.sim.heroes[0].position, 2.4f, 12.0f, game::FloatingNumberKind::HeroDamage, 0);
    g.addFloatingNumber(g.sim.heroes[1].position, 2.4f, 8.0f, game::FloatingNumberKind::HeroHeal, 0);
    ASSERT_FALSE(g.sim.enemies.empty());
    game::EnemyState boss = g.sim.enemies.front();
    boss.kind = 4;  // the boss of the first family
    for (const game::EnemyState& e : g.sim.enemies) boss.id = std::max(boss.id, e.id + 1);
    boss.position = boss.prevPosition = {8.0f, 45.0f};  // behind the camera, to the right
    boss.hp = 1500.0f;
    g.sim.enemies.push_back(boss);
    g.sim.boss.bossId = boss.id;
    g.sim.boss.bossMaxHp = 2500.0f;
    const Picture numbers = draw(
        "liczby_i_strzalka_bossa.png", [&](const engine::FrameInfo& frame) { g.drawUi(frame); }, 2);
    EXPECT_NE(g.trackedBoss(), nullptr);
    EXPECT_GT(regionDifference(numbers, plain, 200, 150, 1080, 560), 0.005) << "the numbers over the horde";
}

}  // namespace
