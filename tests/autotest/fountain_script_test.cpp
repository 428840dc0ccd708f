// The fountain test's own ends: its time limit and its verdict, which takes the test's run save
// away for good. The whole script runs in the program test (program.fountain_test).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "autotest_fixture.h"
#include "game/core/game.h"
#include "game/records/records_helpers.h"
#include "support/temp_folders.h"

namespace {

class FountainScript : public testsupport::AutotestFixture {};

TEST_F(FountainScript, TheTimeLimitEndsIt) {
    start(true, 94, 1, 30.0f);
    game->testSwitches.scenario = 3;
    tools->autotest.gateTestStep = 11;  // any step: the limit comes first
    tools->autotest.testClock = 30.5f;
    tools->saveGateTestFrame(0.1f);
    EXPECT_TRUE(hasLineContaining("] BLAD: koniec czasu testu"));
    EXPECT_TRUE(hasLineContaining("] Bledy: 1  (szczegoly wyzej)"));
    EXPECT_EQ(tools->autotest.phase, game::AutotestPhase::Finished);
    EXPECT_TRUE(game->quitRequest);
}

TEST_F(FountainScript, TheVerdictTakesTheTestSaveAwayAndTheRunIsNotSavedAgain) {
    testsupport::TempPreferenceFolder preferences;
    start(true, 95);
    game->testSwitches.scenario = 3;
    const std::filesystem::path save = runSavePath(*game);
    std::filesystem::create_directories(save.parent_path());
    std::ofstream(save) << "x";
    game->runSaveState.runSavable = true;

    tools->finishFountainTest(true, "fontanna sprawdzona");
    EXPECT_TRUE(hasLineContaining("] WYNIK OK: fontanna sprawdzona"));
    EXPECT_TRUE(hasLineContaining("] Bledy: 0  (wszystko OK)"));
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_FALSE(game->runSaveState.runSavable) << "shutdown must not write it again";
    EXPECT_TRUE(game->quitRequest);
    EXPECT_EQ(tools->autotest.log, nullptr);
}

}  // namespace
