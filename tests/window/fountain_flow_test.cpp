// The hero fountain reached from the title by the keyboard alone, in a real window, frame by frame
// as the runner drives the game: Enter on "Singleplayer" starts the run in the town, W walks the
// hero up to the spring, E opens the fountain, the down arrow and Enter choose the next class and
// Escape closes the panel, leaving the new hero on the square. The pictures of each stage go to the
// screenshots folder so that they can be looked at; the checks catch a flow that stops anywhere.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/runner/imgui_glue.h"
#include "engine/runner/input.h"
#include "game/core/game.h"
#include "game/town/market/fountain.h"
#include "game/town/town_helpers.h"
#include "support/game_scene_test.h"
#include "support/temp_folders.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using testsupport::Picture;
using testsupport::regionDifference;

constexpr float kDt = 1.0f / 60.0f;

class FountainFlow : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        keys.assign(SDL_SCANCODE_COUNT, false);
        game->sim.requestedSeed = 515151;
        game->menus.menuHeroClass[0] = 0;
        game->setScreen(game::Screen::Title);
    }

    // One frame as the runner makes it: the key presses become the input record (and Dear ImGui's
    // key events), the frame update and a fixed step run, and the world and interface are drawn.
    void frame(std::initializer_list<SDL_Keycode> pressed = {}) {
        engine::Input& in = input;
        in.beginFrame();
        for (SDL_Keycode key : pressed) {
            SDL_Event event{};
            event.type = SDL_EVENT_KEY_DOWN;
            event.key.key = key;
            in.handleEvent(event);
        }
        in.endFrame(reinterpret_cast<const bool*>(keys.data()), static_cast<int>(keys.size()), kDt);
        in.valid = true;
        game->frameUpdate(in, kDt);
        game->fixedStep(kDt, in);

        engine::FrameInfo info;
        info.width = kSceneWidth;
        info.height = kSceneHeight;
        info.alpha = 1.0f;
        info.dt = kDt;
        game->frameState.renderTime += kDt;
        glViewport(0, 0, kSceneWidth, kSceneHeight);
        game->render(info);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kSceneWidth, kSceneHeight);
        engine::beginImGuiFrame();
        game->drawUi(info);
        engine::renderImGui();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    Picture picture(const std::string& name) {
        glFinish();
        return testsupport::capturePicture(kSceneWidth, kSceneHeight, name);
    }

    // The flow's own user folder: a run save another test leaves in the shared one would put the
    // title's cursor on the saved run.
    testsupport::TempPreferenceFolder prefs;
    engine::Input input;
    std::vector<char> keys;  // held keys by scancode (bool-sized)
};

TEST_F(FountainFlow, FromTheTitleToTheSpringAndBackOnTheSquareWithAnotherHero) {
    Game& g = *game;
    frames(3);
    const Picture title = picture("fontanna_01_tytul.png");
    EXPECT_GT(title.distinctColours, 50);
    ASSERT_EQ(g.screen, game::Screen::Title);
    ASSERT_EQ(g.menus.menuIndex, 0) << "the cursor starts on Singleplayer";

    // Enter on "Singleplayer": the run starts in the town.
    frame({SDLK_RETURN});
    ASSERT_EQ(g.screen, game::Screen::InRun);
    ASSERT_TRUE(g.sim.world.inTown);
    ASSERT_EQ(g.sim.world.stage, 0);
    frames(60);
    const Picture square = picture("fontanna_02_miasto.png");
    const int startClass = g.sim.heroes[0].heroClass;

    // W toward the fountain in the middle of the square until the hero stands at the spring.
    keys[SDL_SCANCODE_W] = true;
    for (int i = 0; i < 240 && !atHeroSpring(g); ++i) frame();
    keys[SDL_SCANCODE_W] = false;
    ASSERT_TRUE(atHeroSpring(g)) << "the hero did not reach the spring, at " << g.sim.heroes[0].position.x << ", "
                                 << g.sim.heroes[0].position.y;
    frames(40);
    picture("fontanna_03_przy_zrodle.png");

    // E opens the fountain on the hero's class.
    frame({SDLK_E});
    ASSERT_EQ(g.menus.fountainOpen, 1);
    frames(20);
    const Picture panel = picture("fontanna_04_panel.png");
    EXPECT_GT(regionDifference(square, panel, 60, 60, 560, 660), 0.03) << "the panel covers the left side";

    // Down to the next class, Enter chooses it; the step makes the change.
    frame({SDLK_DOWN});
    const int chosen = (startClass + 1) % game::kHeroClassCount;
    EXPECT_EQ(g.menus.fountainClass, chosen);
    frame({SDLK_RETURN});
    frames(2);
    EXPECT_EQ(g.sim.heroes[0].heroClass, chosen);
    frames(20);
    const Picture changed = picture("fontanna_05_nowa_klasa.png");
    EXPECT_GT(regionDifference(panel, changed, 60, 60, 560, 660), 0.001) << "the panel shows the new class";

    // Escape closes the panel: the new hero stands on the square, the pause screen stays shut.
    frame({SDLK_ESCAPE});
    EXPECT_EQ(g.menus.fountainOpen, 0);
    EXPECT_EQ(g.sim.simMode, game::SimMode::Running);
    frames(60);
    const Picture back = picture("fontanna_06_z_powrotem.png");
    EXPECT_LT(regionDifference(square, back, 0, 0, 560, 720), regionDifference(panel, back, 0, 0, 560, 720))
        << "without the panel the left side shows the square again";
    EXPECT_EQ(g.sim.heroes[0].heroClass, chosen);
    EXPECT_TRUE(g.sim.world.inTown);
    EXPECT_EQ(g.menus.menuHeroClass[0], chosen) << "the next run from the menu keeps the class";
}

}  // namespace
