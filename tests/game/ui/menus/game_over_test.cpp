// The run-over screen: the hero level it shows, its first button by network game and town run,
// the countdown, the input delay, and what its buttons do when driven through a frame.
#include <gtest/gtest.h>

#include <imgui.h>

#include "game/records/progress.h"
#include "game/ui/menus/game_over.h"
#include "game/ui/menus/menu_screens.h"
#include "support/menu_harness.h"

namespace {

using game::GameOverAction;
using game::Screen;
using game::SimMode;
using testsupport::navConfirm;
using testsupport::navDown;

// Checks the level formula and the button, countdown and delay rules as plain functions, then
// drives drawGameOver through whole frames on a run that has already ended. The frame tests set
// the render time by hand, so no real time passes: the fixture ends the run at 50, and each test
// picks a moment after that. They read the outcome from the cursor, the screen, the stage and the
// simulation mode.
TEST(HeroLevelProgress, LevelExperienceAndTheCostOfTheNext) {
    // In these rows a level L below 32 costs 15 + 4 * L: 19, 23, 27 and, at level 31, 139. So 42
    // is 19 + 23 and lands on level 3 with nothing left over, while 2448 is one short of level 32.
    // There next is 0 and further experience piles up in the remainder.
    struct Case {
        std::int32_t xp, level, rest, next;
    } const cases[] = {
        {0, 1, 0, 19},  {18, 1, 18, 19},      {19, 2, 0, 23},   {41, 2, 22, 23},
        {42, 3, 0, 27}, {2448, 31, 138, 139}, {2449, 32, 0, 0}, {1000000000, 32, 1000000000 - 2449, 0},
    };
    for (const Case& c : cases) {
        game::Progress progress;
        progress.heroXp = c.xp;
        const game::HeroLevelProgress p = progress.heroLevelProgress();
        EXPECT_EQ(p.level, c.level) << c.xp;
        EXPECT_EQ(p.xp, c.rest) << c.xp;
        EXPECT_EQ(p.next, c.next) << c.xp;
        EXPECT_EQ(progress.heroLevel(), c.level) << c.xp;  // one formula for both
    }
}

// The town run decides where the button leads, and the network whether the whole party goes. Only
// a network town run has a countdown, and there host and client share label and action but the
// client's button is disabled.
TEST(GameOverButton, ByNetworkTownRunAndHost) {
    struct Case {
        bool network, townRun, host;
        const char* label;
        bool countdown, enabled;
        GameOverAction action;
    } const cases[] = {
        {false, false, false, "Zagraj ponownie", false, true, GameOverAction::PlayAgain},
        {false, true, false, "Wróć do miasta", false, true, GameOverAction::ToTown},
        {true, false, true, "Wróć do pokoju", false, true, GameOverAction::ToLobby},
        {true, true, true, "Wróć do miasta", true, true, GameOverAction::PartyTown},
        {true, true, false, "Wróć do miasta", true, false, GameOverAction::PartyTown},  // a client waits
    };
    for (const Case& c : cases) {
        const game::GameOverButton b = game::gameOverFirstButton(c.network, c.townRun, c.host);
        EXPECT_STREQ(b.label, c.label);
        // Reads the first character, so a button without a countdown must hold an empty string and
        // not a null pointer.
        EXPECT_EQ(b.countdown[0] != '\0', c.countdown) << c.label;
        EXPECT_EQ(b.enabled, c.enabled) << c.label << c.host;
        EXPECT_EQ(b.action, c.action) << c.label;
    }
    EXPECT_STREQ(game::gameOverFirstButton(true, true, true).countdown, "Drużyna wróci do miasta za %d s");
    EXPECT_STREQ(game::gameOverFirstButton(true, true, false).countdown, "Host zabierze drużynę do miasta za %d s");

    // The argument is the time already passed, and what is left of 10 s is rounded up: 0.2 leaves
    // 9.8 and shows 10, 9.01 leaves 0.99 and shows 1. Past the end it stays at 0.
    EXPECT_EQ(game::gameOverCountdown(0.0f), 10);
    EXPECT_EQ(game::gameOverCountdown(0.2f), 10);
    EXPECT_EQ(game::gameOverCountdown(9.01f), 1);
    EXPECT_EQ(game::gameOverCountdown(10.0f), 0);
    EXPECT_EQ(game::gameOverCountdown(25.0f), 0);
    EXPECT_TRUE(game::gameOverInputDelayed(0.0f));
    EXPECT_TRUE(game::gameOverInputDelayed(1.0f));
    EXPECT_FALSE(game::gameOverInputDelayed(1.01f));
}

class GameOverFlow : public ::testing::Test {
protected:
    // The render time is set before endRun, and the tests count from it: 50.5 lies inside the
    // one-second delay, 51.2 and 53 beyond it. Stage 2 differs both from the 1 of a new run and
    // from the 0 of the town, so the stage shows which one a button started.
    void SetUp() override {
        g.startRun();
        g.sim.world.stage = 2;
        g.sim.kills = 30;
        g.frameState.renderTime = 50.0f;
        g.endRun();
        g.sim.simMode = SimMode::RunOver;
    }

    // The keys are queued before the frame begins, so ImGui sees them in that same frame. R is
    // sent as released unless asked for, which makes a later press count as a new one.
    void frame(const game::MenuNav& nav, bool pressR = false) {
        menu.press(nav);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_R, pressR);
        menu.frames.next();
        drawGameOver(g, nav);
    }

    testsupport::MenuHarness menu;
    // Bound to the harness's game, so menu has to stay declared before it: members are initialised
    // in order of declaration.
    game::Game& g = *menu.game;
};

TEST_F(GameOverFlow, TheFirstSecondIgnoresConfirmAndR) {
    g.menus.menuIndex = 0;
    g.frameState.renderTime = 50.5f;
    frame(navConfirm());
    frame({}, true);
    frame(navDown());
    EXPECT_EQ(g.sim.simMode, SimMode::RunOver);
    EXPECT_EQ(g.sim.world.stage, 2);
    EXPECT_EQ(g.menus.menuIndex, 0);  // the keys do not move the cursor either

    // A second later R plays again: a new run from stage 1.
    g.frameState.renderTime = 51.2f;
    frame({});
    frame({}, true);
    EXPECT_EQ(g.sim.simMode, SimMode::Running);
    EXPECT_EQ(g.sim.world.stage, 1);
    EXPECT_EQ(g.screen, Screen::InRun);
}

TEST_F(GameOverFlow, MainMenuLeavesForTheTitleAndTheCursorWrapsOverTwo) {
    g.frameState.renderTime = 53.0f;
    g.menus.menuIndex = 0;
    frame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 1);
    frame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 0);
    // The cursor is back on 0 here, so one more step down puts it on the second button, which the
    // confirm then presses.
    frame(navDown());
    frame(navConfirm());
    EXPECT_EQ(g.screen, Screen::Title);
}

TEST_F(GameOverFlow, ATownRunReturnsToTheTown) {
    // Set after the run has ended, yet the button follows it, as the choice is made when the
    // screen is drawn. Without a network game, confirming entry 0 goes to the town at once.
    g.sim.townRun = true;
    g.frameState.renderTime = 53.0f;
    g.menus.menuIndex = 0;
    frame(navConfirm());
    EXPECT_TRUE(g.sim.townRun);
    EXPECT_EQ(g.sim.world.stage, 0);
    EXPECT_EQ(g.sim.simMode, SimMode::Running);
}

}  // namespace
