#pragma once
// Interface screens in a real 1280 x 720 window: Dear ImGui set up on it, a game object with the
// interface fonts and the UI images loaded, and a few frames of a screen drawn over a plain
// background, the last one read back and written to the screenshots folder.
//
// One test per fixture and process: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/files/screenshot.h"
#include "engine/runner/imgui_glue.h"
#include "game/core/game.h"
#include "support/gl_context.h"
#include "support/pixel_counts.h"
#include "support/progress_save_switch.h"

namespace testsupport {

class InterfaceScreenTest : public GlContextTest {
protected:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;

    InterfaceScreenTest() {
        windowWidth = kScreenWidth;
        windowHeight = kScreenHeight;
    }
    void SetUp() override {
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(engine::initImGui(window.window, window.context));
        game = std::make_unique<game::Game>();
        game->loadFonts();
        game->gpu.uiAtlases.load();
    }
    void TearDown() override {
        if (game) {
            game->shutdown();
            game.reset();
            engine::shutdownImGui();
        }
        GlContextTest::TearDown();
    }

    // Frames of the drawing (windows that size themselves settle after the first) over the
    // background colour; the last one is read back (rows bottom to top) and written as name.
    std::vector<unsigned char> drawFrames(const std::string& name, const std::function<void()>& ui,
                                          glm::vec3 background, int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            engine::beginImGuiFrame();
            ui();
            glViewport(0, 0, kScreenWidth, kScreenHeight);
            glClearColor(background.r, background.g, background.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            engine::renderImGui();
        }
        glFinish();
        std::vector<unsigned char> pixels = readPixels(0, 0, kScreenWidth, kScreenHeight);
        engine::ScreenshotJob job;
        job.path = engine::screenshotsDir() + name;
        job.width = kScreenWidth;
        job.height = kScreenHeight;
        job.pixels = pixels;
        engine::writeScreenshotPng(job);
        return pixels;
    }

    // The whole interface as the runner draws it.
    std::vector<unsigned char> drawInterface(const std::string& name, glm::vec3 background) {
        engine::FrameInfo frame;
        frame.width = kScreenWidth;
        frame.height = kScreenHeight;
        return drawFrames(
            name, [&] { game->drawUi(frame); }, background);
    }

    // Bright pixels in a rectangle of a picture of the window, window pixels from the top left.
    static int brightIn(const std::vector<unsigned char>& pixels, int x0, int y0, int x1, int y1,
                        double above = 150.0) {
        return brightPixelsIn(pixels, kScreenWidth, kScreenHeight, x0, y0, x1, y1, above);
    }

    ProgressSaveSwitch saves{false};
    std::unique_ptr<game::Game> game;
};

// A hero well into a run, as the HUD pictures show one: level, wounds, stat upgrades and a row of
// item tiles.
inline void equipHero(game::HeroState& hero, int heroClass, int level) {
    hero.joined = true;
    hero.heroClass = static_cast<std::uint8_t>(heroClass);
    hero.level = level;
    hero.xp = level * 3;
    hero.maxHp = 140.0f;
    hero.hp = 63.0f;
    hero.lives = 2;
    hero.gold = 1275;
    hero.stats[0] = 3;
    hero.stats[1] = 1;
    hero.stats[6] = 2;
    hero.items[1] = 1;
    hero.items[3] = 2;
    hero.items[14] = 1;
    hero.items[20] = 3;
}

}  // namespace testsupport
