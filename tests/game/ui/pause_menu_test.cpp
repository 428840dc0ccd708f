// The pause screen: the leave button by situation, the layout, the hero whose panels it shows,
// and, driven through frames, resuming into the mode the pause interrupted and the way into the
// settings and soundtrack and back to the entry that opened them.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/ui/pause_menu.h"
#include "support/menu_harness.h"
#include "support/temp_folders.h"

namespace {

using game::PauseLeaveAction;
using game::Screen;
using game::SimMode;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navDown;
using testsupport::navUp;

TEST(PauseLeaveButton, BySituation) {
    struct Case {
        bool network, startTown, townRun;
        const char* label;
        PauseLeaveAction action;
    } const cases[] = {
        {false, true, true, "Menu główne", PauseLeaveAction::EndRunToTitle},
        {false, false, true, "Wróć do miasta", PauseLeaveAction::EndRunToTown},
        {false, false, false, "Porzuć wyprawę", PauseLeaveAction::EndRunToTitle},
        {true, true, true, "Opuść pokój", PauseLeaveAction::EndRunToTown},
        {true, false, true, "Opuść grę i wróć do miasta", PauseLeaveAction::EndRunToTown},
    };
    for (const Case& c : cases) {
        const game::PauseLeaveButton b = game::pauseLeaveButton(c.network, c.startTown, c.townRun);
        EXPECT_STREQ(b.label, c.label);
        EXPECT_EQ(b.action, c.action) << c.label;
    }
    EXPECT_EQ(game::pauseEntryCount(false), 4);
    EXPECT_EQ(game::pauseLeaveEntry(false), 3);
    EXPECT_EQ(game::pauseEntryCount(true), 5);
    EXPECT_EQ(game::pauseLeaveEntry(true), 4);
}

TEST(PauseLayout, WidthsClampToTheirRanges) {
    const game::PauseLayout wide = game::pauseLayout(1920.0f);
    EXPECT_FLOAT_EQ(wide.row, 1500.0f);
    EXPECT_FLOAT_EQ(wide.menu, 360.0f);
    EXPECT_FLOAT_EQ(wide.statistics, 400.0f);
    EXPECT_FLOAT_EQ(wide.left, 210.0f);
    const game::PauseLayout narrow = game::pauseLayout(1024.0f);
    EXPECT_FLOAT_EQ(narrow.row, 976.0f);
    EXPECT_FLOAT_EQ(narrow.menu, 280.0f);
    EXPECT_FLOAT_EQ(narrow.statistics, 300.0f);
    EXPECT_FLOAT_EQ(narrow.left, 24.0f);
}

TEST(PauseInventoryHero, LocalPlayerOnlineAndSlotZeroForAnAbsentHero) {
    const bool joined[4] = {true, false, true, true};
    EXPECT_EQ(game::pauseInventoryHero(2, false, 3, joined), 2);
    EXPECT_EQ(game::pauseInventoryHero(2, true, 3, joined), 3);
    EXPECT_EQ(game::pauseInventoryHero(1, false, 0, joined), 0);
    EXPECT_EQ(game::pauseInventoryHero(0, true, 1, joined), 0);
    EXPECT_EQ(game::pauseInventoryHero(7, false, 0, joined), 0);
    EXPECT_EQ(game::pauseInventoryHero(-1, false, 0, joined), 0);
}

class PauseFlow : public ::testing::Test {
protected:
    void SetUp() override {
        g.startRun();
        g.pausedSimMode = SimMode::Running;
        g.simMode = SimMode::Paused;
        g.menuIndex = 0;
    }
    void frame(const game::MenuNav& nav = {}) {
        menu.press(nav);
        menu.frames.next();
        g.drawPauseMenu(nav);
    }

    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(PauseFlow, BackResumesIntoTheLevelUpChoiceAndDropsTheUsePresses) {
    g.pausedSimMode = SimMode::LevelUpChoice;
    g.usePressed[0] = 1;
    g.usePressed[3] = 1;
    g.menuIndex = 2;
    frame();
    EXPECT_EQ(g.simMode, SimMode::Paused);
    frame(navBack());
    EXPECT_EQ(g.simMode, SimMode::LevelUpChoice);
    EXPECT_EQ(g.usePressed[0], 0);
    EXPECT_EQ(g.usePressed[3], 0);
    EXPECT_EQ(g.menuIndex, 0);

    // "Wznów" itself does the same.
    g.pausedSimMode = SimMode::Running;
    g.simMode = SimMode::Paused;
    frame(navConfirm());
    EXPECT_EQ(g.simMode, SimMode::Running);
}

TEST_F(PauseFlow, InANetworkGameResumeOnlyClosesTheOverlay) {
    g.netMode = game::NetMode::Host;
    g.simMode = SimMode::Running;
    g.netMenuOpen = true;
    g.usePressed[1] = 1;
    g.heroes[2].joined = true;
    g.localSlot = 2;
    frame();
    EXPECT_EQ(g.inventoryHero, 2);
    frame(navBack());
    EXPECT_FALSE(g.netMenuOpen);
    EXPECT_EQ(g.simMode, SimMode::Running);
    EXPECT_EQ(g.usePressed[1], 1);
    g.netMode = game::NetMode::None;
}

TEST_F(PauseFlow, SettingsAndSoundtrackReturnToTheEntryThatOpenedThem) {
    g.menuIndex = 1;
    g.settingsSection = 2;
    frame(navConfirm());
    EXPECT_TRUE(g.settingsOverlay);
    EXPECT_EQ(g.settingsSection, -1);
    EXPECT_EQ(g.menuIndex, 0);
    frame();
    EXPECT_TRUE(g.settingsOverlay);
    EXPECT_EQ(g.simMode, SimMode::Paused);  // the settings' Back is not the pause's
    frame(navBack());
    EXPECT_FALSE(g.settingsOverlay);
    EXPECT_EQ(g.menuIndex, 1);
    EXPECT_EQ(g.simMode, SimMode::Paused);

    frame(navDown());
    EXPECT_EQ(g.menuIndex, 2);
    frame(navConfirm());
    EXPECT_TRUE(g.soundtrackOverlay);
    EXPECT_EQ(g.menuIndex, g.pinnedTrackIndex() + 1);  // the pinned track's row ("Auto" is 0)
    frame(navBack());
    EXPECT_FALSE(g.soundtrackOverlay);
    EXPECT_EQ(g.menuIndex, 2);
    EXPECT_EQ(g.simMode, SimMode::Paused);
}

TEST_F(PauseFlow, WithoutARunSaveTheLeaveButtonIsEntryThreeAndEndsTheRun) {
    g.runSavable = false;  // a run started while a save existed
    frame(navUp());
    EXPECT_EQ(g.menuIndex, 3);  // four entries: the cursor wraps onto the leave button
    frame(navDown());
    EXPECT_EQ(g.menuIndex, 0);
    frame(navUp());
    frame(navConfirm());  // "Porzuć wyprawę"
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_TRUE(g.runEnded);
    EXPECT_EQ(g.progress.runs, 1);
}

TEST_F(PauseFlow, AFailedSaveAndQuitKeepsTheRunPausedWithAnErrorLine) {
    testsupport::TempPreferenceFolder preferences;
    g.runSavable = true;
    g.replayRecorder.recording = true;  // a local run being recorded may be saved
    ASSERT_TRUE(g.canSaveRun());
    std::filesystem::create_directories(g.runSavePath() + ".tmp");  // the write cannot start

    frame(navUp());
    EXPECT_EQ(g.menuIndex, 4);  // five entries: the leave button is last
    frame(navUp());
    frame(navConfirm());  // "Zapisz i wyjdź do menu"
    EXPECT_EQ(g.screen, Screen::InRun);
    EXPECT_EQ(g.simMode, SimMode::Paused);
    EXPECT_FALSE(g.runEnded);
    EXPECT_EQ(g.progress.runs, 0);
    EXPECT_EQ(g.runSaveMessage, game::kPauseSaveFailedText);
    frame();  // the pause is still there, with the line, until it is resumed
    EXPECT_EQ(g.runSaveMessage, game::kPauseSaveFailedText);
    frame(navBack());
    EXPECT_EQ(g.simMode, SimMode::Running);
    EXPECT_TRUE(g.runSaveMessage.empty());
}

}  // namespace
