// The title's saved-run panel driven through frames (the abandon button's confirmation and what
// abandoning a damaged save leaves), and the resume screen's progress bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/text/translate.h"
#include "game/records/records_helpers.h"
#include "game/ui/menus/run_save_panel.h"
#include "support/menu_harness.h"
#include "support/temp_folders.h"

namespace {

using game::Screen;
using testsupport::navConfirm;
using testsupport::navDown;
using testsupport::navUp;

TEST(ResumeProgress, ShareOfTheSavedStepsAndFullForAnEmptySave) {
    EXPECT_FLOAT_EQ(game::resumeProgressFraction(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(game::resumeProgressFraction(5, 0), 1.0f);
    EXPECT_FLOAT_EQ(game::resumeProgressFraction(0, 400), 0.0f);
    EXPECT_FLOAT_EQ(game::resumeProgressFraction(100, 400), 0.25f);
    EXPECT_FLOAT_EQ(game::resumeProgressFraction(500, 400), 1.0f);
}

class RunSavePanel : public ::testing::Test {
protected:
    void SetUp() override {
        g.screen = Screen::Title;
        std::filesystem::create_directories(preferences.gameFolder());
        std::ofstream(runSavePath(g), std::ios::binary) << "uszkodzony";
        g.loadRunSave();
    }

    testsupport::TempPreferenceFolder preferences;
    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(RunSavePanel, ADamagedSaveOffersOnlyAbandoningWhichAsksTwice) {
    ASSERT_TRUE(g.runSaveState.runSave.exists);
    ASSERT_TRUE(g.runSaveState.runSave.corrupt);
    g.menus.menuIndex = 0;
    menu.screenFrame(navUp());
    EXPECT_EQ(g.menus.menuIndex, 9);  // the abandon button is the panel's only entry
    menu.heard();

    menu.screenFrame(navConfirm());
    EXPECT_TRUE(g.menus.abandonConfirm);
    EXPECT_EQ(menu.heardCount(engine::SfxId::UiMove), 1);
    // Moving away cancels the confirmation; the button asks again when the cursor comes back.
    menu.screenFrame(navDown());
    menu.screenFrame();
    EXPECT_FALSE(g.menus.abandonConfirm);
    menu.screenFrame(navUp());
    menu.screenFrame(navConfirm());
    EXPECT_TRUE(g.menus.abandonConfirm);
    EXPECT_TRUE(g.runSaveState.runSave.exists);

    menu.heard();
    menu.screenFrame(navConfirm());
    EXPECT_FALSE(g.menus.abandonConfirm);
    EXPECT_FALSE(g.runSaveState.runSave.exists);
    EXPECT_FALSE(std::filesystem::exists(runSavePath(g)));
    EXPECT_EQ(g.runSaveState.runSaveMessage, engine::tr("Uszkodzony zapis wyprawy został usunięty."));
    EXPECT_EQ(g.menus.menuIndex, 0);
    EXPECT_EQ(g.progress.runs, 0);  // a damaged save earns nothing
    EXPECT_EQ(menu.heardCount(engine::SfxId::UiSelect), 1);
    menu.screenFrame();  // without a save the panel is gone
    EXPECT_EQ(g.screen, Screen::Title);
}

TEST_F(RunSavePanel, ChangingTheScreenCancelsTheConfirmation) {
    g.menus.menuIndex = 9;
    menu.screenFrame(navConfirm());
    ASSERT_TRUE(g.menus.abandonConfirm);
    g.setScreen(Screen::Title);
    EXPECT_FALSE(g.menus.abandonConfirm);
    EXPECT_TRUE(g.runSaveState.runSave.exists);  // entering the title reads the file again
}

}  // namespace
