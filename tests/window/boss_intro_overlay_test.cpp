// The boss intro's overlay in a real window, drawn by Game::drawUi in the middle of the intro with
// the interface fonts: letterbox bars, the boss's name and title, and the skip hint. The picture
// goes to the screenshots folder; the checks catch missing bars or a title drawn nowhere near its
// place.
#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <vector>

#include "engine/files/screenshot.h"
#include "engine/runner/imgui_glue.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/gl_context.h"
#include "support/progress_save_switch.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class BossIntroOverlay : public testsupport::GlContextTest {
protected:
    BossIntroOverlay() {
        windowWidth = kWidth;
        windowHeight = kHeight;
    }
    void SetUp() override {
        GlContextTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(engine::initImGui(window.window, window.context));
        game = std::make_unique<game::Game>();
        game->loadFonts();
    }
    void TearDown() override {
        if (game) {
            game->shutdown();
            game.reset();
            engine::shutdownImGui();
        }
        GlContextTest::TearDown();
    }

    testsupport::ProgressSaveSwitch saves{false};
    std::unique_ptr<game::Game> game;
};

TEST_F(BossIntroOverlay, BarsNameTitleAndHint) {
    game->screen = game::Screen::InRun;
    game->sim.world.stage = 2;
    const int boss = testsupport::placeEnemy(*game, game::EnemyKind::LordOfAshes, {0.0f, 0.0f});
    game->sim.boss.bossId = game->sim.enemies[static_cast<std::size_t>(boss)].id;
    startBossIntro(*game);
    game->sim.boss.bossIntro.time = 3.0f;

    engine::FrameInfo frame;
    frame.width = kWidth;
    frame.height = kHeight;
    for (int i = 0; i < 3; ++i) {
        engine::beginImGuiFrame();
        game->drawUi(frame);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.3f, 0.32f, 0.36f, 1.0f);  // a grey stand-in for the world
        glClear(GL_COLOR_BUFFER_BIT);
        engine::renderImGui();
    }
    glFinish();
    const std::vector<unsigned char> pixels = readPixels(0, 0, kWidth, kHeight);
    engine::ScreenshotJob job;
    job.path = engine::screenshotsDir() + "boss_wejscie_nakladka.png";
    job.width = kWidth;
    job.height = kHeight;
    job.pixels = pixels;
    engine::writeScreenshotPng(job);

    // Rows are stored bottom to top. The bars are 0.11 of the height: black within them, the
    // world's grey just inside them.
    const auto at = [&](int x, int yFromTop) {
        return &pixels[(static_cast<std::size_t>(kHeight - 1 - yFromTop) * kWidth + static_cast<std::size_t>(x)) * 4];
    };
    const int bar = static_cast<int>(0.11f * kHeight);
    for (const int y : {2, bar - 2, kHeight - bar + 2, kHeight - 3}) EXPECT_LT(at(400, y)[0], 8) << "row " << y;
    EXPECT_GT(at(400, bar + 3)[0], 60);
    // Golden name pixels (red well above blue) in the band below 0.7 of the height.
    int golden = 0;
    for (int y = static_cast<int>(0.7f * kHeight); y < static_cast<int>(0.7f * kHeight) + 40; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* c = at(x, y);
            if (c[0] > 200 && c[1] > 150 && c[2] < 130) ++golden;
        }
    EXPECT_GT(golden, 200);
}

}  // namespace
