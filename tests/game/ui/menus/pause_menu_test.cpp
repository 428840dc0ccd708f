// The pause screen: the leave button by situation, the layout, the hero whose panels it shows,
// and, driven through frames, resuming into the mode the pause interrupted and the way into the
// settings and soundtrack and back to the entry that opened them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <imgui_internal.h>

#include "engine/text/translate.h"
#include "game/records/records_helpers.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/pause_menu.h"
#include "support/language_scope.h"
#include "support/menu_harness.h"
#include "support/temp_folders.h"

namespace {

// The language for one test, and the one before it back at the end.
using testsupport::LanguageScope;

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
        // Only the starting town has no run under way to lose.
        EXPECT_EQ(b.endsRun, !c.startTown) << c.label;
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
        g.sim.pausedSimMode = SimMode::Running;
        g.sim.simMode = SimMode::Paused;
        g.menus.menuIndex = 0;
    }
    void frame(const game::MenuNav& nav = {}) {
        menu.press(nav);
        menu.frames.next();
        drawPauseMenu(g, nav);
    }
    // A frame whose printed texts (not the buttons' labels, which are drawn) are returned.
    std::string loggedFrame(const game::MenuNav& nav = {}) {
        menu.press(nav);
        menu.frames.next();
        ImGui::LogToBuffer();
        drawPauseMenu(g, nav);
        const std::string text = ImGui::GetCurrentContext()->LogBuffer.c_str();
        ImGui::LogFinish();
        return text;
    }

    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(PauseFlow, BackResumesIntoTheLevelUpChoiceAndDropsTheUsePresses) {
    g.sim.pausedSimMode = SimMode::LevelUpChoice;
    g.commandLatch.usePressed[0] = 1;
    g.commandLatch.usePressed[3] = 1;
    g.menus.menuIndex = 2;
    frame();
    EXPECT_EQ(g.sim.simMode, SimMode::Paused);
    frame(navBack());
    EXPECT_EQ(g.sim.simMode, SimMode::LevelUpChoice);
    EXPECT_EQ(g.commandLatch.usePressed[0], 0);
    EXPECT_EQ(g.commandLatch.usePressed[3], 0);
    EXPECT_EQ(g.menus.menuIndex, 0);

    // "Wznów" itself does the same.
    g.sim.pausedSimMode = SimMode::Running;
    g.sim.simMode = SimMode::Paused;
    frame(navConfirm());
    EXPECT_EQ(g.sim.simMode, SimMode::Running);
}

TEST_F(PauseFlow, InANetworkGameResumeOnlyClosesTheOverlay) {
    g.netSession.netMode = game::NetMode::Host;
    g.sim.simMode = SimMode::Running;
    g.netSession.netMenuOpen = true;
    g.commandLatch.usePressed[1] = 1;
    g.sim.heroes[2].joined = true;
    g.netSession.localSlot = 2;
    frame();
    EXPECT_EQ(g.menus.inventoryHero, 2);
    frame(navBack());
    EXPECT_FALSE(g.netSession.netMenuOpen);
    EXPECT_EQ(g.sim.simMode, SimMode::Running);
    EXPECT_EQ(g.commandLatch.usePressed[1], 1);
    g.netSession.netMode = game::NetMode::None;
}

TEST_F(PauseFlow, SettingsAndSoundtrackReturnToTheEntryThatOpenedThem) {
    g.menus.menuIndex = 1;
    g.menus.settingsSection = 2;
    frame(navConfirm());
    EXPECT_TRUE(g.menus.settingsOverlay);
    EXPECT_EQ(g.menus.settingsSection, -1);
    EXPECT_EQ(g.menus.menuIndex, 0);
    frame();
    EXPECT_TRUE(g.menus.settingsOverlay);
    EXPECT_EQ(g.sim.simMode, SimMode::Paused);  // the settings' Back is not the pause's
    frame(navBack());
    EXPECT_FALSE(g.menus.settingsOverlay);
    EXPECT_EQ(g.menus.menuIndex, 1);
    EXPECT_EQ(g.sim.simMode, SimMode::Paused);

    frame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 2);
    frame(navConfirm());
    EXPECT_TRUE(g.menus.soundtrackOverlay);
    EXPECT_EQ(g.menus.menuIndex, g.pinnedTrackIndex() + 1);  // the pinned track's row ("Auto" is 0)
    frame(navBack());
    EXPECT_FALSE(g.menus.soundtrackOverlay);
    EXPECT_EQ(g.menus.menuIndex, 2);
    EXPECT_EQ(g.sim.simMode, SimMode::Paused);
}

TEST_F(PauseFlow, WithoutARunSaveTheLeaveButtonIsEntryThreeAndEndsTheRun) {
    g.runSaveState.runSavable = false;  // a run started while a save existed
    frame(navUp());
    EXPECT_EQ(g.menus.menuIndex, 3);  // four entries: the cursor wraps onto the leave button
    frame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 0);
    frame(navUp());
    frame(navConfirm());  // "Porzuć wyprawę" asks first
    EXPECT_EQ(g.screen, Screen::InRun);
    frame(navConfirm());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.progress.runs, 1);  // ended and counted before the title cleared it away
}

// Leaving a run under way loses its level, gold and weapons: the first press only asks and says
// so, moving away takes the question back, and the second press on the button leaves.
TEST_F(PauseFlow, LeavingARunTakesASecondPressAndSaysWhatIsLost) {
    LanguageScope polish(engine::kLanguagePolish);
    g.runSaveState.runSavable = false;
    g.sim.heroes[0].level = 7;
    g.sim.heroes[0].gold = 345;
    char loss[160];
    std::snprintf(loss, sizeof loss, game::kPauseLeaveLossText, 7, 345);

    g.menus.menuIndex = 3;
    EXPECT_NE(loggedFrame(navConfirm()).find(loss), std::string::npos);  // the line comes with the question
    EXPECT_TRUE(g.menus.pauseLeaveConfirm);
    EXPECT_FALSE(g.menus.runEnded);
    EXPECT_NE(loggedFrame().find(loss), std::string::npos);

    frame(navDown());  // the cursor wraps to "Wznów": the question is gone
    EXPECT_FALSE(g.menus.pauseLeaveConfirm);
    EXPECT_EQ(loggedFrame().find(loss), std::string::npos);
    frame(navUp());
    frame(navConfirm());
    EXPECT_TRUE(g.menus.pauseLeaveConfirm);
    frame(navBack());  // resuming forgets it too
    EXPECT_FALSE(g.menus.pauseLeaveConfirm);
    EXPECT_FALSE(g.menus.runEnded);

    // A town run left on a stage: "Wróć do miasta" twice ends it and starts the town afresh.
    g.startTownRun();
    g.sim.world.inTown = false;
    g.sim.world.stage = 2;
    g.sim.simMode = SimMode::Paused;
    g.menus.menuIndex = game::pauseLeaveEntry(g.canSaveRun());
    frame(navConfirm());
    EXPECT_FALSE(g.menus.runEnded);
    EXPECT_EQ(g.sim.world.stage, 2);
    frame(navConfirm());
    EXPECT_EQ(g.progress.runs, 1);
    EXPECT_TRUE(g.sim.world.inTown);
    EXPECT_EQ(g.sim.world.stage, 0);
    EXPECT_FALSE(g.menus.pauseLeaveConfirm);

    // In the starting town there is nothing to lose: "Menu główne" leaves at once.
    g.sim.simMode = SimMode::Paused;
    g.menus.menuIndex = game::pauseLeaveEntry(g.canSaveRun());
    frame(navConfirm());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.progress.runs, 2);
}

// In the town the line under the title names the place, as the HUD does, not "Etap 0".
TEST_F(PauseFlow, TheTownLineNamesThePlace) {
    LanguageScope polish(engine::kLanguagePolish);
    g.startTownRun();
    g.sim.simMode = SimMode::Paused;
    const std::string town = loggedFrame();
    EXPECT_EQ(town.find("Etap 0"), std::string::npos) << town;
    EXPECT_NE(town.find(g.isMarketTown() ? "Miasto   00:00   0 zabitych" : "Sklep wędrowca   00:00   0 zabitych"),
              std::string::npos)
        << town;
    g.sim.world.inTown = false;
    g.sim.world.stage = 2;
    EXPECT_NE(loggedFrame().find("Etap 2   00:00   0 zabitych"), std::string::npos);
}

// Every text the pause shows of its own has its English row.
TEST(PauseTexts, AreTranslated) {
    LanguageScope english(engine::kLanguageEnglish);
    for (const char* text : {game::kPauseSaveFailedText, game::kPauseLeaveLossText, game::kPauseLeaveConfirmLabel,
                             "%s   %s   %d zabitych", "Miasto", "Sklep wędrowca"})
        EXPECT_STRNE(engine::tr(text), text) << text;
}

TEST_F(PauseFlow, AFailedSaveAndQuitKeepsTheRunPausedWithAnErrorLine) {
    testsupport::TempPreferenceFolder preferences;
    g.runSaveState.runSavable = true;
    g.replays.replayRecorder.recording = true;  // a local run being recorded may be saved
    ASSERT_TRUE(g.canSaveRun());
    std::filesystem::create_directories(runSavePath(g) + ".tmp");  // the write cannot start

    frame(navUp());
    EXPECT_EQ(g.menus.menuIndex, 4);  // five entries: the leave button is last
    frame(navUp());
    frame(navConfirm());  // "Zapisz i wyjdź do menu"
    EXPECT_EQ(g.screen, Screen::InRun);
    EXPECT_EQ(g.sim.simMode, SimMode::Paused);
    EXPECT_FALSE(g.menus.runEnded);
    EXPECT_EQ(g.progress.runs, 0);
    EXPECT_EQ(g.runSaveState.runSaveMessage, engine::tr(game::kPauseSaveFailedText));
    frame();  // the pause is still there, with the line, until it is resumed
    EXPECT_EQ(g.runSaveState.runSaveMessage, engine::tr(game::kPauseSaveFailedText));
    frame(navBack());
    EXPECT_EQ(g.sim.simMode, SimMode::Running);
    EXPECT_TRUE(g.runSaveState.runSaveMessage.empty());
}

}  // namespace
