// The fountain panel driven by the keys, frame by frame, in a town run: the use key at the spring
// opens it, four ways close it, the hero stands still while it is open, a class is chosen by the
// keys alone and the step makes the change, and the abandon confirmation is answered.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/runner/input.h"
#include "game/core/game.h"
#include "game/town/market/fountain.h"
#include "game/town/market/shop_stock.h"
#include "game/town/market/town_drawing.h"
#include "game/town/town_helpers.h"
#include "support/progress_save_switch.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::FountainAction;
using game::Game;

constexpr float kDt = 1.0f / 60.0f;

// Each test gets its own town run with hero 0 of class 0 beside the spring. frame() plays input
// and step together, while update() stops before the step, so a test can read what the input left
// in the latch.
class FountainPanel : public ::testing::Test {
protected:
    void SetUp() override {
        g = std::make_unique<Game>();
        g->sim.requestedSeed = 2024;
        g->menus.menuHeroClass[0] = 0;
        g->startTownRun();
        ASSERT_TRUE(g->sim.world.inTown);
        // The spring is one of the town's shop items and is found by its kind, so the tests do not
        // depend on where the town puts it.
        for (const game::ShopItem& good : g->sim.world.shopItems)
            if (game::isHeroSpring(good)) spring = good.position;
        // 1.6 m is within the spring's reach; the first test uses 8 m as out of it.
        standAt(spring + glm::vec2(1.6f, 0.0f));
    }

    // The previous position and height are set along with the current ones and the speed is
    // cleared, so no leftover motion shifts the hero. The tests that compare positions exactly
    // need this.
    void standAt(glm::vec2 at) {
        game::HeroState& hero = g->sim.heroes[0];
        hero.position = hero.prevPosition = at;
        hero.height = hero.prevHeight = g->groundHeight(at);
        hero.velocity = glm::vec2(0.0f);
    }

    // One frame with these presses and the step that follows it.
    void frame(engine::Input in = engine::Input()) {
        // The order matters: the frame update turns the keys into the latch, and the step then
        // reads its input from there.
        g->frameUpdate(in, kDt);
        g->fixedStep(kDt, g->commandLatch.input);
    }
    // One frame update without a step.
    void update(engine::Input in = engine::Input()) { g->frameUpdate(in, kDt); }
    static engine::Input use() {
        engine::Input in;
        in.use = true;
        return in;
    }
    // The pointer to member picks which key is down; all others stay up, so each call is a single
    // clean press.
    static engine::Input key(bool engine::Input::*field) {
        engine::Input in;
        in.*field = true;
        return in;
    }
    // The list is built anew on each call and changes with a saved run or an open question, so the
    // same cursor number can stand for different actions.
    FountainAction underCursor() const { return g->fountainEntries()[static_cast<std::size_t>(g->menus.fountainCursor)]; }

    testsupport::ProgressSaveSwitch saving{false};
    std::unique_ptr<Game> g;
    glm::vec2 spring{0.0f, 0.0f};
};

TEST_F(FountainPanel, TheUseKeyAtTheSpringOpensItOnTheHerosClass) {
    g->sim.heroes[0].heroClass = 2;
    frame(use());
    ASSERT_EQ(g->menus.fountainOpen, 1);
    EXPECT_EQ(g->menus.fountainHero, 0);
    EXPECT_EQ(g->menus.fountainClass, 2);
    // Without a saved run the classes come first in the list, so the cursor's row equals the class
    // number.
    EXPECT_EQ(g->menus.fountainCursor, 2);
    EXPECT_EQ(g->commandLatch.usePressed[0], 0) << "the press opened the panel and reached no step";

    // Away from the spring the key is the hero's again.
    g->menus.fountainOpen = 0;
    standAt(spring + glm::vec2(0.0f, 8.0f));
    // No step follows, so the press is still in the latch for the check below to read.
    update(use());
    EXPECT_EQ(g->menus.fountainOpen, 0);
    EXPECT_EQ(g->commandLatch.usePressed[0], 1);
}

TEST_F(FountainPanel, EscapeBackUseAndCloseEachCloseItWithoutThePauseScreen) {
    struct Way {
        const char* what;
        engine::Input press;
    };
    const Way ways[] = {
        {"escape", key(&engine::Input::pause)},
        {"back", key(&engine::Input::back)},
        {"use", use()},
    };
    for (const Way& way : ways) {
        // Each way leaves the panel closed, so this press opens it again for the next one. For
        // "use" the same key opens on one frame and closes on the next.
        frame(use());
        ASSERT_EQ(g->menus.fountainOpen, 1) << way.what;
        frame(way.press);
        EXPECT_EQ(g->menus.fountainOpen, 0) << way.what;
        // The panel must keep the escape press to itself; passed on, the key that closes the panel
        // would also ask for the pause screen.
        EXPECT_FALSE(g->commandLatch.input.pause) << way.what;
        EXPECT_EQ(g->sim.simMode, game::SimMode::Running) << way.what;
    }

    // Up through the list to "Zamknij", then confirm.
    frame(use());
    int presses = 0;
    // The cursor starts on row 0, the hero's class, so going up has to wrap round to the end of
    // the list. The limit of 10 presses ends the loop if "Zamknij" is never reached, and the
    // assertion after it reports that.
    while (underCursor() != FountainAction::Close && presses < 10) {
        frame(key(&engine::Input::up));
        ++presses;
    }
    ASSERT_EQ(underCursor(), FountainAction::Close);
    frame(key(&engine::Input::confirm));
    EXPECT_EQ(g->menus.fountainOpen, 0);
}

TEST_F(FountainPanel, WhileOpenTheHeroStandsStill) {
    frame(use());
    ASSERT_EQ(g->menus.fountainOpen, 1);
    const glm::vec2 at = g->sim.heroes[0].position;
    const float yaw = g->frameState.heroCameras[0].yaw;
    // Walking, turning, jumping and the ability are all held at once for half a second, and none
    // of them may get past the panel.
    engine::Input walk;
    walk.move = {0.0f, 1.0f};
    walk.lookYaw = 0.5f;
    walk.jumpHeld = true;
    walk.ability = true;
    for (int i = 0; i < 30; ++i) frame(walk);
    // Exact equality on purpose: even a tiny drift would mean that some input reached the hero.
    EXPECT_EQ(g->sim.heroes[0].position, at);
    EXPECT_EQ(g->frameState.heroCameras[0].yaw, yaw);
    // The ability press must not be kept in the latch either, where it could outlast the panel.
    EXPECT_EQ(g->commandLatch.abilityPressed[0], 0);
    EXPECT_EQ(g->menus.fountainOpen, 1);
}

TEST_F(FountainPanel, DownAndConfirmChooseTheNextClassAndTheStepMakesIt) {
    frame(use());
    frame(key(&engine::Input::down));
    EXPECT_EQ(g->menus.fountainClass, 1) << "the class under the cursor is shown";
    // Moving the cursor only previews a class; the hero keeps his own until the confirm.
    EXPECT_EQ(g->sim.heroes[0].heroClass, 0);
    const glm::vec2 at = g->sim.heroes[0].position;
    frame(key(&engine::Input::confirm));
    // The confirm and the step that carries out the change both fall within the one frame() call
    // above.
    EXPECT_EQ(g->sim.heroes[0].heroClass, 1);
    EXPECT_EQ(g->sim.heroes[0].position, at);
    EXPECT_EQ(g->menus.menuHeroClass[0], 1);
    EXPECT_EQ(g->menus.fountainOpen, 1) << "the panel stays open on the new class";
    // The shown class is now the hero's own, and choosing the class he already has is not offered.
    EXPECT_EQ(g->fountainEntryEnabled(FountainAction::ConfirmClass), false);
}

TEST_F(FountainPanel, OnTheLastClassDownLandsOnChooseTheSameClassWhichIsRefused) {
    // The class is set directly, before the panel opens, so the cursor starts on row 3, the last
    // class.
    changeHeroClass(*g, 0, 3);
    frame(use());
    frame(key(&engine::Input::down));
    EXPECT_EQ(underCursor(), FountainAction::ConfirmClass);
    // The cursor has left the class rows, but the panel goes on showing the class it passed last,
    // which is the one a confirm would choose.
    EXPECT_EQ(g->menus.fountainClass, 3);
    frame(key(&engine::Input::confirm));
    EXPECT_EQ(g->sim.heroes[0].heroClass, 3);
    // -1 means that no request is waiting: the refused confirm left nothing behind for a later
    // step.
    EXPECT_EQ(g->commandLatch.pendingExtra[0], -1);
}

TEST_F(FountainPanel, WithASavedRunTheClassesAreGoneAndBackAnswersTheConfirmation) {
    // Only the flag is raised; it is enough to change the list, and no saved run has to be made.
    g->runSaveState.runSave.exists = true;
    frame(use());
    ASSERT_EQ(g->menus.fountainOpen, 1);
    EXPECT_EQ(g->fountainEntries(), game::fountainEntryList(true, false));
    EXPECT_EQ(g->menus.fountainCursor, 0) << "the hero's class is not listed";
    frame(key(&engine::Input::down));
    EXPECT_EQ(underCursor(), FountainAction::AbandonRun);
    // The first confirm only asks the question and moves the cursor onto its answer; nothing is
    // abandoned yet.
    frame(key(&engine::Input::confirm));
    EXPECT_EQ(g->menus.fountainConfirmAbandon, 1);
    EXPECT_EQ(underCursor(), FountainAction::ConfirmAbandon);
    frame(key(&engine::Input::back));
    EXPECT_EQ(g->menus.fountainOpen, 1) << "back first takes the question away";
    EXPECT_EQ(g->menus.fountainConfirmAbandon, 0);
    // The cursor returns to row 1, the abandon entry from which the question was asked.
    EXPECT_EQ(g->menus.fountainCursor, 1);
    g->runSaveState.runSave.exists = false;
}

TEST_F(FountainPanel, ItClosesWhenAChoiceTakesTheScreenAndHandsItsKeysToTheLookEditor) {
    frame(use());
    g->activateFountainEntry(FountainAction::ChangeLook);
    // An update without a step, so the key handed to the editor is still there to be checked.
    update(key(&engine::Input::down));
    EXPECT_EQ(g->menus.fountainEditorInput.down, 1);
    EXPECT_EQ(g->menus.fountainCursor, 0) << "the panel's own cursor keeps still";
    EXPECT_EQ(g->menus.fountainOpen, 1);

    // The editor is closed by hand first, so the panel is again on its own when the level-up
    // choice takes the screen.
    g->menus.lookEditorOpen = false;
    g->sim.simMode = game::SimMode::LevelUpChoice;
    update();
    EXPECT_EQ(g->menus.fountainOpen, 0);
}

TEST_F(FountainPanel, TheTestsPressesJoinTheFrameOnlyWhileTheAutotestRuns) {
    // Made after the fixture's game and destroyed at the end of the test, before it, so the tools
    // never outlive the game they were given.
    const auto tools = std::make_unique<game::TestTools>(*g);
    tools->autotest.fountainPresses.active = 1;
    tools->autotest.fountainPresses.use = 1;
    frame();
    EXPECT_EQ(g->menus.fountainOpen, 0) << "no autotest: no injected presses";

    tools->autotest.phase = game::AutotestPhase::Finished;  // the harness itself stays out
    g->testSwitches.autotest = true;
    // The press is set up again, so this frame differs from the one above only in the autotest
    // running.
    tools->autotest.fountainPresses.active = 1;
    tools->autotest.fountainPresses.use = 1;
    frame();
    EXPECT_EQ(g->menus.fountainOpen, 1);
    // Cleared once used; a press left standing would count again on the next frame and close the
    // panel it had just opened.
    EXPECT_EQ(tools->autotest.fountainPresses.use, 0) << "taken once";
    tools->autotest.fountainPresses.active = 1;
    tools->autotest.fountainPresses.escape = 1;
    frame();
    EXPECT_EQ(g->menus.fountainOpen, 0);
    g->testSwitches.autotest = false;
}

}  // namespace
