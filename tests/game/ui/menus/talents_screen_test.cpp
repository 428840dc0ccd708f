// The talents screen: the hero level and points it shows, when a talent or the reset can be had,
// and buying, resetting and leaving through the menu keys.
#include <gtest/gtest.h>

#include "game/ui/menus/talents_screen.h"
#include "support/menu_harness.h"

namespace {

using game::Screen;
using testsupport::navBack;
using testsupport::navConfirm;

// Hero experience of the first levels: each level L costs 4 L + 15.
constexpr std::int32_t kXpForLevel4 = 19 + 23 + 27;

TEST(TalentPoints, LevelProgressAndSpentPoints) {
    struct LevelCase {
        std::int32_t heroXp;
        std::int32_t level, xp, next;
    };
    const LevelCase levels[] = {
        {0, 1, 0, 19},           {18, 1, 18, 19}, {19, 2, 0, 23}, {kXpForLevel4, 4, 0, 31},
        {2000000000, 32, -1, 0},  // the top level: no next amount
    };
    for (const LevelCase& c : levels) {
        game::Progress p;
        p.heroXp = c.heroXp;
        const game::HeroLevelProgress hero = p.heroLevelProgress();
        EXPECT_EQ(hero.level, c.level) << c.heroXp;
        EXPECT_EQ(hero.next, c.next) << c.heroXp;
        if (c.xp >= 0) {
            EXPECT_EQ(hero.xp, c.xp) << c.heroXp;
        }
    }

    struct SpentCase {
        std::array<std::int32_t, 6> talents;
        std::int32_t spent;
    };
    const SpentCase spent[] = {
        {{0, 0, 0, 0, 0, 0}, 0},
        {{0, 0, 0, 0, 0, 2}, 6},  // the second chance costs three a level
        {{1, 2, 0, 0, 5, 1}, 11},
        {{5, 5, 5, 5, 5, 2}, 31},  // everything bought: exactly the points of level 32
    };
    for (const SpentCase& c : spent) {
        game::Progress p;
        p.talents = c.talents;
        EXPECT_EQ(game::spentTalentPoints(p), c.spent);
        // The screen and the title's counted label agree on the free points.
        p.heroXp = 2000000000;
        EXPECT_EQ(p.freeTalentPoints(), 31 - c.spent);
    }
}

TEST(TalentPoints, ATalentNeedsRoomBelowItsTopAndPointsForItsCost) {
    game::Progress p;
    p.heroXp = kXpForLevel4;  // 3 free points
    for (int t = 0; t < 6; ++t) EXPECT_TRUE(game::talentBuyable(p, t)) << t;
    EXPECT_FALSE(game::talentResetEnabled(p));
    EXPECT_FALSE(game::talentBuyable(p, -1));
    EXPECT_FALSE(game::talentBuyable(p, 6));

    p.talents[1] = 1;  // 2 free: not enough for the second chance
    EXPECT_TRUE(game::talentBuyable(p, 0));
    EXPECT_FALSE(game::talentBuyable(p, 5));
    EXPECT_TRUE(game::talentResetEnabled(p));

    p.heroXp = 2000000000;  // points enough, but the talent is at its top
    p.talents[0] = 5;
    p.talents[5] = 2;
    EXPECT_FALSE(game::talentBuyable(p, 0));
    EXPECT_FALSE(game::talentBuyable(p, 5));
    EXPECT_TRUE(game::talentBuyable(p, 1));
}

class TalentsFlow : public ::testing::Test {
protected:
    void SetUp() override {
        g.screen = Screen::Talents;
        g.progress.heroXp = kXpForLevel4;
        menu.screenFrame();
        menu.heard();
    }
    // Puts the cursor on an entry and confirms it.
    void confirmOn(int entry) {
        g.menus.menuIndex = entry;
        menu.screenFrame(navConfirm());
    }
    int heardCount(engine::SfxId id) { return menu.heardCount(id); }

    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(TalentsFlow, BuyingTheSecondChanceTakesAllThreePointsAndTheResetGivesThemBack) {
    confirmOn(5);
    EXPECT_EQ(g.progress.talents[5], 1);
    EXPECT_EQ(g.progress.freeTalentPoints(), 0);
    if (menu.audioOpen()) {
        const std::vector<testsupport::HeardEffect> heard = menu.heard();
        bool gem = false, levelUp = false;
        for (const testsupport::HeardEffect& e : heard) {
            gem = gem || (e.id == engine::SfxId::Gem && e.volume == 0.9f);
            levelUp = levelUp || e.id == engine::SfxId::LevelUp;
        }
        EXPECT_TRUE(gem);
        EXPECT_TRUE(levelUp);
    }

    // No point left: every talent below its top refuses.
    for (int t = 0; t < 6; ++t) {
        confirmOn(t);
        if (menu.audioOpen()) {
            EXPECT_EQ(heardCount(engine::SfxId::Trap), 1) << t;
        }
    }
    EXPECT_EQ(g.progress.talents, (std::array<std::int32_t, 6>{0, 0, 0, 0, 0, 1}));

    // The reset returns all three points of the second chance.
    confirmOn(6);
    EXPECT_EQ(g.progress.talents, (std::array<std::int32_t, 6>{}));
    EXPECT_EQ(g.progress.freeTalentPoints(), 3);
    menu.heard();

    // With nothing spent the reset refuses.
    confirmOn(6);
    if (menu.audioOpen()) {
        EXPECT_EQ(heardCount(engine::SfxId::Trap), 1);
    }
    EXPECT_EQ(g.screen, Screen::Talents);
}

TEST_F(TalentsFlow, TalentsBuyOneLevelAPressAndBackLeavesOnTheTitlesEntry) {
    confirmOn(2);
    confirmOn(2);
    EXPECT_EQ(g.progress.talents[2], 2);
    EXPECT_EQ(g.progress.freeTalentPoints(), 1);
    EXPECT_EQ(g.menus.menuIndex, 2);

    confirmOn(7);
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 3);

    g.screen = Screen::Talents;
    g.menus.menuIndex = 4;
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 3);
    EXPECT_EQ(g.progress.talents[2], 2);
}

}  // namespace
