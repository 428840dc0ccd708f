// The hero fountain's rules: when it is locked, which entries its panel lists, which of them may
// be used by a solo player, a host and a client, and what each entry does when it is used.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game/core/game.h"
#include "game/town/market/fountain.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"
#include "support/temp_folders.h"

namespace {

using game::FountainAction;
using game::Game;
using game::NetMode;

// Tests the fountain at two levels: free functions that build the list of entries from two flags,
// and the game's own methods, which read the lock, the network mode and the menu state. The
// fixture puts hero 0 in the town before the first stage, where the fountain is free. Activating
// an entry changes only menu fields and a pending request in commandLatch; the hero's class itself
// is left to a simulation step, and none runs here. Tests set the fields a rule reads and check
// the fields it writes.
constexpr FountainAction kClass0 = game::fountainClassEntry(0);
constexpr FountainAction kClass1 = game::fountainClassEntry(1);
constexpr FountainAction kClass2 = game::fountainClassEntry(2);
constexpr FountainAction kClass3 = game::fountainClassEntry(3);

class FountainRules : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the lines after it already use the game.
        FlatWorldTest::SetUp();
        game->screen = game::Screen::InRun;
        game->sim.world.inTown = true;
        game->sim.world.stage = 0;
        game->sim.heroes[0].joined = true;
    }
};

TEST_F(FountainRules, TheLockFollowsTheTownBeforeTheRunAndASoloSave) {
    struct Case {
        const char* what;
        bool inTown;
        int stage;
        bool saveExists;
        NetMode mode;
        bool locked;
    };
    // The fountain is free only in the town at stage 0, and there a waiting save locks it in solo
    // play alone. On a stage, or in the town after one, it is locked whatever the mode.
    const Case cases[] = {
        {"town before the run", true, 0, false, NetMode::None, false},
        {"a saved run waits (solo)", true, 0, true, NetMode::None, true},
        {"a saved run does not lock a network game", true, 0, true, NetMode::Host, false},
        {"the town between stages", true, 1, false, NetMode::None, true},
        {"on a stage", false, 1, false, NetMode::None, true},
        {"on a stage of a network game", false, 2, false, NetMode::Client, true},
    };
    for (const Case& c : cases) {
        // Every field the lock depends on is written for each case, so no case inherits a value
        // from the one before.
        game->sim.world.inTown = c.inTown;
        game->sim.world.stage = c.stage;
        game->runSaveState.runSave.exists = c.saveExists;
        game->netSession.netMode = c.mode;
        EXPECT_EQ(game->fountainLocked(), c.locked) << c.what;
    }
}

TEST_F(FountainRules, TheEntryListDependsOnTheLockAndTheConfirmation) {
    using V = std::vector<FountainAction>;
    const V free{kClass0,
                 kClass1,
                 kClass2,
                 kClass3,
                 FountainAction::ConfirmClass,
                 FountainAction::ChangeLook,
                 FountainAction::Close};
    // In the fixture game is also a member pointer, but before :: only namespaces and types are
    // looked up, so this names the free function.
    EXPECT_EQ(game::fountainEntryList(false, false), free);
    EXPECT_EQ(game::fountainEntryList(false, true), free) << "no abandon entry while the fountain is free";
    EXPECT_EQ(game::fountainEntryList(true, false),
              (V{FountainAction::ChangeLook, FountainAction::AbandonRun, FountainAction::Close}));
    EXPECT_EQ(game::fountainEntryList(true, true), (V{FountainAction::ChangeLook, FountainAction::ConfirmAbandon,
                                                      FountainAction::CancelAbandon, FountainAction::Close}));

    // The game's own list follows its state.
    EXPECT_EQ(game->fountainEntries(), free);
    // A save in solo play locks the fountain, and with the confirmation flag set the game must
    // give the same list as the free function called with both flags true.
    game->runSaveState.runSave.exists = true;
    game->menus.fountainConfirmAbandon = 1;
    EXPECT_EQ(game->fountainEntries(), game::fountainEntryList(true, true));
}

TEST_F(FountainRules, EntriesEnabledForSoloHostAndClient) {
    struct Case {
        const char* what;
        NetMode mode;
        bool class2Unlocked;
        int selected;
        FountainAction id;
        bool enabled;
    };
    // A locked class is refused in solo play only; in a network game it may be looked at and
    // chosen. Both abandon entries are closed to a client alone, while look, keep the run and
    // close stay open to it.
    const Case cases[] = {
        {"an unlocked class", NetMode::None, true, 0, kClass2, true},
        {"a locked class, solo", NetMode::None, false, 0, kClass2, false},
        {"a locked class in a network game", NetMode::Client, false, 0, kClass2, true},
        {"choose another unlocked class", NetMode::None, true, 2, FountainAction::ConfirmClass, true},
        {"choose the present class", NetMode::None, true, 1, FountainAction::ConfirmClass, false},
        {"choose a locked class, solo", NetMode::None, false, 2, FountainAction::ConfirmClass, false},
        {"choose a locked class, network", NetMode::Host, false, 2, FountainAction::ConfirmClass, true},
        {"abandon, solo", NetMode::None, true, 0, FountainAction::AbandonRun, true},
        {"abandon, host", NetMode::Host, true, 0, FountainAction::AbandonRun, true},
        {"abandon, client", NetMode::Client, true, 0, FountainAction::AbandonRun, false},
        {"confirm the abandon, client", NetMode::Client, true, 0, FountainAction::ConfirmAbandon, false},
        {"confirm the abandon, host", NetMode::Host, true, 0, FountainAction::ConfirmAbandon, true},
        {"look, client", NetMode::Client, true, 0, FountainAction::ChangeLook, true},
        {"keep the run, client", NetMode::Client, true, 0, FountainAction::CancelAbandon, true},
        {"close, client", NetMode::Client, true, 0, FountainAction::Close, true},
    };
    // The hero's present class is 1, so "choose" with class 1 selected is refused as no change,
    // while class 2 depends on its unlock flag and the mode.
    game->sim.heroes[0].heroClass = 1;
    game->menus.fountainHero = 0;
    for (const Case& c : cases) {
        game->netSession.netMode = c.mode;
        game->progress.unlocked[2] = c.class2Unlocked ? 1 : 0;
        game->menus.fountainClass = c.selected;
        EXPECT_EQ(game->fountainEntryEnabled(c.id), c.enabled) << c.what;
    }
}

TEST_F(FountainRules, ChoosingAClassAsksForTheChangeAndKeepsItForTheNextRun) {
    game->sim.heroes[0].heroClass = 0;
    game->menus.fountainHero = 0;

    // The present class is only shown; a locked one is refused.
    game->activateFountainEntry(kClass0);
    EXPECT_EQ(game->menus.fountainClass, 0);
    game->progress.unlocked[3] = 0;
    game->activateFountainEntry(kClass3);
    // -1 means that no request waits. Neither the present class nor the refused one has left one
    // behind.
    EXPECT_EQ(game->commandLatch.pendingExtra[0], -1);
    EXPECT_EQ(game->menus.fountainClass, 0) << "a refused entry selects nothing";

    // Another class goes on to "choose" at once.
    game->activateFountainEntry(kClass2);
    EXPECT_EQ(game->menus.fountainClass, 2);
    // A change of class is stored as 64 plus the class number, so class 2 waits as 66.
    EXPECT_EQ(game->commandLatch.pendingExtra[0], 64 + 2);
    EXPECT_EQ(game->menus.menuHeroClass[0], 2);
    EXPECT_EQ(game->sim.heroes[0].heroClass, 0) << "the step makes the change";
    // Taking the request also clears it, so the same change cannot go into two commands.
    EXPECT_EQ(game->commandLatch.takeExtra(0), 66);
    EXPECT_EQ(game->commandLatch.takeExtra(0), -1) << "taken once";

    // In a network game the request waits in the same place for the slot's next command; a
    // later slot keeps the second player's menu class.
    game->netSession.netMode = NetMode::Host;
    game->requestHeroChange(2, 1);
    // The request is stored under the hero's own slot, here slot 2, with class 1 coded as 64 + 1 =
    // 65.
    EXPECT_EQ(game->commandLatch.pendingExtra[2], 65);
    EXPECT_EQ(game->menus.menuHeroClass[1], 1);
}

TEST_F(FountainRules, TheAbandonEntryAsksFirstAndTheAnswerMovesTheCursor) {
    // Confirming the abandon removes the saved run, so the test works in a folder of its own.
    testsupport::TempPreferenceFolder preferences;
    testsupport::ProgressSaveSwitch saves{false};
    game->runSaveState.runSave.exists = true;
    game->runSaveState.runSave.corrupt = true;  // abandoning it grants nothing and only removes it
    game->menus.fountainOpen = 1;
    ASSERT_TRUE(game->fountainLocked());

    game->activateFountainEntry(FountainAction::AbandonRun);
    EXPECT_EQ(game->menus.fountainConfirmAbandon, 1);
    // Index 1 of the locked list is AbandonRun, and once the question is open the same index holds
    // ConfirmAbandon.
    EXPECT_EQ(game->menus.fountainCursor, 1);
    // Index 2 is CancelAbandon while the question is open. After the answer the list is shorter
    // and index 2 would be Close, so the cursor goes back to 1, the abandon entry.
    game->menus.fountainCursor = 2;
    game->activateFountainEntry(FountainAction::CancelAbandon);
    EXPECT_EQ(game->menus.fountainConfirmAbandon, 0);
    EXPECT_EQ(game->menus.fountainCursor, 1);

    // Abandoning in the town before a run removes the save: the class entries are back at once.
    game->activateFountainEntry(FountainAction::AbandonRun);
    game->activateFountainEntry(FountainAction::ConfirmAbandon);
    EXPECT_EQ(game->menus.fountainOpen, 0);
    EXPECT_EQ(game->menus.fountainConfirmAbandon, 0);
    // The save was the only thing locking the fountain here, so removing it brings back the free
    // list with class 0 in front.
    EXPECT_FALSE(game->runSaveState.runSave.exists);
    EXPECT_FALSE(game->fountainLocked());
    EXPECT_EQ(game->fountainEntries().front(), kClass0);
}

TEST_F(FountainRules, AClientCannotAbandonTheRun) {
    game->netSession.netMode = NetMode::Client;
    game->sim.world.inTown = false;
    // The fountain is locked on stage 2, so the abandon entry is listed; it is the client's mode
    // that refuses it.
    game->sim.world.stage = 2;
    game->menus.fountainOpen = 1;
    game->activateFountainEntry(FountainAction::AbandonRun);
    EXPECT_EQ(game->menus.fountainConfirmAbandon, 0);
    // Set by hand because the refused first entry left it at 0. This tests the refusal of the
    // confirmation on its own.
    game->menus.fountainConfirmAbandon = 1;
    game->activateFountainEntry(FountainAction::ConfirmAbandon);
    EXPECT_EQ(game->menus.fountainOpen, 1) << "refused: the run goes on";
    EXPECT_EQ(game->sim.world.stage, 2);
}

TEST_F(FountainRules, TheLookEntryOpensTheEditorFromItsFirstTab) {
    game->menus.fountainOpen = 1;
    // These three start away from the values the entry should set, so the checks below would
    // notice a missing reset.
    game->menus.lookTab = 4;
    game->menus.lookNavRow = 3;
    game->menus.lookPickerSlot = 2;
    game->activateFountainEntry(FountainAction::ChangeLook);
    EXPECT_TRUE(game->menus.lookEditorOpen);
    EXPECT_EQ(game->menus.lookTab, 0);
    EXPECT_EQ(game->menus.lookNavRow, 0);
    // -1 stands for no open picker, since 0 would be a slot.
    EXPECT_EQ(game->menus.lookPickerSlot, -1);
    EXPECT_EQ(game->menus.fountainOpen, 1) << "the panel stays open behind the editor";

    game->activateFountainEntry(FountainAction::Close);
    // One Close entry ends both the panel and the editor opened over it.
    EXPECT_EQ(game->menus.fountainOpen, 0);
    EXPECT_FALSE(game->menus.lookEditorOpen);
}

}  // namespace
