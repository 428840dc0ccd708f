#pragma once
// A window test that draws the game's own world and interface: a 1280 x 720 window with a full
// framebuffer, the interface, and a game with its fonts, interface atlases and the world's GPU side
// loaded in start-up order. Progress saving stays off; the game is shut down (releasing what it
// loaded) before the window closes. Derived fixtures call GameSceneTest::SetUp() first and return
// when it failed or skipped.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/runner/imgui_glue.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "support/gl_context.h"
#include "support/language_switch.h"
#include "support/progress_save_switch.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"

namespace testsupport {

class GameSceneTest : public GlContextTest {
protected:
    static constexpr int kSceneWidth = 1280;
    static constexpr int kSceneHeight = 720;

    void SetUp() override {
        windowWidth = kSceneWidth;
        windowHeight = kSceneHeight;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (!sceneModelsPresent()) GTEST_SKIP() << "the character models are not in the assets yet";
        ASSERT_TRUE(engine::initImGui(window.window, window.context));
        imguiUp = true;
        game = std::make_unique<game::Game>();
        game->loadFonts();
        game->gpu.uiAtlases.load();
        loadSceneGpu(*game, true);
    }

    void TearDown() override {
        if (game) {
            game->shutdown();
            game.reset();
        }
        if (imguiUp) engine::shutdownImGui();
        GlContextTest::TearDown();
    }

    // Frames of the world with the game's interface over it; the last one is read back and written
    // under the name. A stride above 1 draws a wait for the camera in fewer frames (see
    // drawWorldFrames).
    Picture drawGameFrames(const std::string& name, int frames, int stride = 1) {
        return drawWorldFrames(
            *game, kSceneWidth, kSceneHeight, name, [this](const engine::FrameInfo& frame) { game->drawUi(frame); },
            frames, stride);
    }

    ProgressSaveSwitch saves{false};
    std::unique_ptr<game::Game> game;
    bool imguiUp = false;
};

// A scene read in English, whose texts the tests look for; the language the process had comes back
// after the test.
class EnglishSceneTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        english_.emplace(engine::kLanguageEnglish);
    }
    void TearDown() override {
        english_.reset();
        GameSceneTest::TearDown();
    }

private:
    std::optional<LanguageSwitch> english_;
};

}  // namespace testsupport
