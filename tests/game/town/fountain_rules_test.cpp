// The hero fountain's rules: when it is locked, which entries its panel lists, which of them may
// be used by a solo player, a host and a client, and what each entry does when it is used.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game/core/game.h"
#include "game/town/fountain.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"
#include "support/temp_folders.h"

namespace {

using game::FountainAction;
using game::Game;
using game::NetMode;

constexpr FountainAction kClass0 = game::fountainClassEntry(0);
constexpr FountainAction kClass1 = game::fountainClassEntry(1);
constexpr FountainAction kClass2 = game::fountainClassEntry(2);
constexpr FountainAction kClass3 = game::fountainClassEntry(3);

class FountainRules : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->screen = game::Screen::InRun;
        game->inTown = true;
        game->stage = 0;
        game->heroes[0].joined = true;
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
    const Case cases[] = {
        {"town before the run", true, 0, false, NetMode::None, false},
        {"a saved run waits (solo)", true, 0, true, NetMode::None, true},
        {"a saved run does not lock a network game", true, 0, true, NetMode::Host, false},
        {"the town between stages", true, 1, false, NetMode::None, true},
        {"on a stage", false, 1, false, NetMode::None, true},
        {"on a stage of a network game", false, 2, false, NetMode::Client, true},
    };
    for (const Case& c : cases) {
        game->inTown = c.inTown;
        game->stage = c.stage;
        game->runSave.exists = c.saveExists;
        game->netMode = c.mode;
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
    EXPECT_EQ(game::fountainEntryList(false, false), free);
    EXPECT_EQ(game::fountainEntryList(false, true), free) << "no abandon entry while the fountain is free";
    EXPECT_EQ(game::fountainEntryList(true, false),
              (V{FountainAction::ChangeLook, FountainAction::AbandonRun, FountainAction::Close}));
    EXPECT_EQ(game::fountainEntryList(true, true), (V{FountainAction::ChangeLook, FountainAction::ConfirmAbandon,
                                                      FountainAction::CancelAbandon, FountainAction::Close}));

    // The game's own list follows its state.
    EXPECT_EQ(game->fountainEntries(), free);
    game->runSave.exists = true;
    game->fountainConfirmAbandon = 1;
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
    game->heroes[0].heroClass = 1;
    game->fountainHero = 0;
    for (const Case& c : cases) {
        game->netMode = c.mode;
        game->progress.unlocked[2] = c.class2Unlocked ? 1 : 0;
        game->fountainClass = c.selected;
        EXPECT_EQ(game->fountainEntryEnabled(c.id), c.enabled) << c.what;
    }
}

TEST_F(FountainRules, ChoosingAClassAsksForTheChangeAndKeepsItForTheNextRun) {
    game->heroes[0].heroClass = 0;
    game->fountainHero = 0;

    // The present class is only shown; a locked one is refused.
    game->activateFountainEntry(kClass0);
    EXPECT_EQ(game->fountainClass, 0);
    game->progress.unlocked[3] = 0;
    game->activateFountainEntry(kClass3);
    EXPECT_EQ(game->pendingHeroChange[0], -1);
    EXPECT_EQ(game->fountainClass, 0) << "a refused entry selects nothing";

    // Another class goes on to "choose" at once.
    game->activateFountainEntry(kClass2);
    EXPECT_EQ(game->fountainClass, 2);
    EXPECT_EQ(game->pendingHeroChange[0], 64 + 2);
    EXPECT_EQ(game->menuHeroClass[0], 2);
    EXPECT_EQ(game->heroes[0].heroClass, 0) << "the step makes the change";
    EXPECT_EQ(game->takePendingHeroChange(0), 66);
    EXPECT_EQ(game->takePendingHeroChange(0), -1) << "taken once";

    // In a network game the request goes into the next network command instead; a later slot
    // keeps the second player's menu class.
    game->netMode = NetMode::Host;
    game->requestHeroChange(2, 1);
    EXPECT_EQ(game->pendingCommandExtra, 65);
    EXPECT_EQ(game->pendingHeroChange[2], -1);
    EXPECT_EQ(game->menuHeroClass[1], 1);
}

TEST_F(FountainRules, TheAbandonEntryAsksFirstAndTheAnswerMovesTheCursor) {
    testsupport::TempPreferenceFolder preferences;
    testsupport::ProgressSaveSwitch saves{false};
    game->runSave.exists = true;
    game->runSave.corrupt = true;  // abandoning it grants nothing and only removes it
    game->fountainOpen = 1;
    ASSERT_TRUE(game->fountainLocked());

    game->activateFountainEntry(FountainAction::AbandonRun);
    EXPECT_EQ(game->fountainConfirmAbandon, 1);
    EXPECT_EQ(game->fountainCursor, 1);
    game->fountainCursor = 2;
    game->activateFountainEntry(FountainAction::CancelAbandon);
    EXPECT_EQ(game->fountainConfirmAbandon, 0);
    EXPECT_EQ(game->fountainCursor, 1);

    // Abandoning in the town before a run removes the save: the class entries are back at once.
    game->activateFountainEntry(FountainAction::AbandonRun);
    game->activateFountainEntry(FountainAction::ConfirmAbandon);
    EXPECT_EQ(game->fountainOpen, 0);
    EXPECT_EQ(game->fountainConfirmAbandon, 0);
    EXPECT_FALSE(game->runSave.exists);
    EXPECT_FALSE(game->fountainLocked());
    EXPECT_EQ(game->fountainEntries().front(), kClass0);
}

TEST_F(FountainRules, AClientCannotAbandonTheRun) {
    game->netMode = NetMode::Client;
    game->inTown = false;
    game->stage = 2;
    game->fountainOpen = 1;
    game->activateFountainEntry(FountainAction::AbandonRun);
    EXPECT_EQ(game->fountainConfirmAbandon, 0);
    game->fountainConfirmAbandon = 1;
    game->activateFountainEntry(FountainAction::ConfirmAbandon);
    EXPECT_EQ(game->fountainOpen, 1) << "refused: the run goes on";
    EXPECT_EQ(game->stage, 2);
}

TEST_F(FountainRules, TheLookEntryOpensTheEditorFromItsFirstTab) {
    game->fountainOpen = 1;
    game->lookTab = 4;
    game->lookNavRow = 3;
    game->lookPickerSlot = 2;
    game->activateFountainEntry(FountainAction::ChangeLook);
    EXPECT_TRUE(game->lookEditorOpen);
    EXPECT_EQ(game->lookTab, 0);
    EXPECT_EQ(game->lookNavRow, 0);
    EXPECT_EQ(game->lookPickerSlot, -1);
    EXPECT_EQ(game->fountainOpen, 1) << "the panel stays open behind the editor";

    game->activateFountainEntry(FountainAction::Close);
    EXPECT_EQ(game->fountainOpen, 0);
    EXPECT_FALSE(game->lookEditorOpen);
}

}  // namespace
