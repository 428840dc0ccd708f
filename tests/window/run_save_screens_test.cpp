// The run save's screens in a real window: the title with the saved-run panel (a save that can
// be continued, a damaged one and one of another version), the resume screen, and the pause
// menu with its save entry and with the line of a failed save. The pictures go to the
// screenshots folder so that they can be looked at; the checks catch a panel that draws nothing.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "game/core/game.h"
#include "game/ui/menus/pause_menu.h"
#include "support/interface_screens.h"
#include "support/temp_folders.h"

namespace {

using game::Game;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Red-dominated pixels (the error lines) in a rectangle.
int reddish(const std::vector<unsigned char>& pixels, int x0, int x1, int y0, int y1) {
    return testsupport::countPixelsIn(pixels, kWidth, kHeight, x0, y0, x1, y1,
                                      [](const unsigned char* c) { return c[0] > 200 && c[1] < 150 && c[2] < 140; });
}

class RunSaveScreens : public testsupport::InterfaceScreenTest {
protected:
    std::vector<unsigned char> draw(const std::string& name) {
        return drawInterface(name, glm::vec3(0.16f, 0.2f, 0.24f));
    }

    testsupport::TempPreferenceFolder preferences;
};

// One test for all screens: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(RunSaveScreens, TitlePanelResumeScreenAndPauseEntry) {
    Game& g = *game;
    g.screen = game::Screen::Title;
    g.runSaveState.runSave.exists = true;
    g.runSaveState.runSave.compatible = true;
    g.runSaveState.runSave.setup.version = "0.112.3";
    g.runSaveState.runSave.setup.heroClasses[0] = 2;
    g.runSaveState.runSave.setup.stage = 3;
    g.runSaveState.runSave.setup.runTime = 754.0f;
    g.runSaveState.runSave.heroLevel = 17;
    g.menus.menuIndex = 9;
    const auto compatible = draw("zapis_wyprawy_panel.png");
    // The panel stands in the right column, top-right at (W - 30, 0.08 H).
    const int panelTop = int(0.08f * kHeight);
    EXPECT_GT(brightIn(compatible, kWidth - 458, panelTop, kWidth - 30, panelTop + 260), 1500);
    // Only the frame's corner gems are red while the save can be continued.
    const int gems = reddish(compatible, kWidth - 458, kWidth - 30, panelTop, panelTop + 260);
    EXPECT_LT(gems, 50);

    g.runSaveState.runSave.compatible = false;
    g.runSaveState.runSave.setup.version = "0.110.0";
    g.menus.menuIndex = 9;
    const auto foreign = draw("zapis_wyprawy_inna_wersja.png");
    EXPECT_GT(reddish(foreign, kWidth - 458, kWidth - 30, panelTop, panelTop + 260), gems + 100);

    g.runSaveState.runSave.corrupt = true;
    g.menus.abandonConfirm = true;
    const auto corrupt = draw("zapis_wyprawy_uszkodzony.png");
    EXPECT_GT(reddish(corrupt, kWidth - 458, kWidth - 30, panelTop, panelTop + 200), gems + 100);

    // The resume: the whole display dark but for its window in the middle.
    g.runSaveState.runSave = {};
    g.screen = game::Screen::InRun;
    g.runSaveState.resuming = true;
    g.runSaveState.resumeTargetSteps = 1500;
    g.replays.replayPlayer.stepCounter = 600;
    g.sim.world.stage = 2;
    g.sim.runTime = 10.0f;
    const auto resume = draw("wczytywanie_wyprawy.png");
    EXPECT_GT(brightIn(resume, 360, 250, 920, 470), 1500);
    EXPECT_EQ(brightIn(resume, 0, 0, 300, kHeight), 0);
    g.runSaveState.resuming = false;

    // The pause of a run that may be saved, then after saving failed.
    g.sim.heroes[0].joined = true;
    g.runSaveState.runSavable = true;
    g.replays.replayRecorder.recording = true;
    g.sim.simMode = game::SimMode::Paused;
    g.sim.pausedSimMode = game::SimMode::Running;
    g.menus.menuIndex = 3;
    ASSERT_TRUE(g.canSaveRun());
    const auto pause = draw("pauza_zapis.png");
    const game::PauseLayout layout = game::pauseLayout(float(kWidth));
    const int menuLeft = int(layout.left);
    const int menuRight = int(layout.left + layout.menu);
    // The frame's gems are red; the failed save adds its red line.
    const int pauseGems = reddish(pause, menuLeft, menuRight, 0, kHeight);
    g.runSaveState.runSaveMessage = game::kPauseSaveFailedText;
    const auto failed = draw("pauza_zapis_nieudany.png");
    EXPECT_GT(reddish(failed, menuLeft, menuRight, 0, kHeight), pauseGems + 100);

    // Nothing of this stand-in run is saved when the game shuts down.
    g.runSaveState.runSavable = false;
}

}  // namespace
