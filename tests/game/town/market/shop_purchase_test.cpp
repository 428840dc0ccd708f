// Buying the town's goods: who gets a good two heroes reach for in one step, the pact's second
// use, the islet potion's full-health rule, the mark-up and the autotest's purchase line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autotest/autotest_log_lines.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/core/run_random.h"
#include "game/town/market/shop_purchase.h"
#include "tests/support/flat_world.h"
#include "tests/support/progress_save_switch.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::ShopItem;
namespace item = game::item;

// One step of the simulation. Four seconds are 240 of these, which the pact test's step counts lie
// on either side of.
constexpr float kDt = 1.0f / 60.0f;

// A good of kind 0, an item, whose row is also the index into a hero's item counts. The warning
// and sold fields keep their defaults, so a fresh pact has warned nobody.
ShopItem itemGood(glm::vec2 at, std::int32_t row, std::int32_t price, std::uint8_t place = 255) {
    ShopItem good;
    good.kind = 0;
    good.place = place;
    good.position = at;
    good.item = row;
    good.basePrice = price;
    return good;
}

// Healing differs from an item by its kind, and its place then matters: the tests below use 1 for
// the islet's potion and 255 for the spring of the square.
ShopItem potion(glm::vec2 at, std::int32_t price, std::uint8_t place) {
    ShopItem good = itemGood(at, 0, price, place);
    good.kind = 1;
    return good;
}

class ShopPurchase : public testsupport::FlatWorldTest {
protected:
    // Two heroes are marked as joined with 1000 gold each, and the sums in the tests start from
    // that. The first test calls this again for each case and counts on getting a game with no
    // goods in it.
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.inTown = true;
        for (int p = 0; p < 2; ++p) {
            game->sim.heroes[p].joined = true;
            game->sim.heroes[p].gold = 1000;
        }
    }

    // One town step in which the listed heroes press use.
    void stepWithUse(std::initializer_list<int> users) {
        // The commands are cleared before the tick so that just the listed heroes press use, and
        // again after it so that no press is left over for a later tick.
        for (game::InputCommand& command : game->sim.stepInputs) command = game::InputCommand();
        for (int p : users) game->sim.stepInputs[p].buttons[static_cast<int>(game::CommandButton::Use)] = 1;
        game->townTick(kDt);
        for (game::InputCommand& command : game->sim.stepInputs) command = game::InputCommand();
    }

    // As a member the switch is in place before SetUp runs and lasts for the whole test. Purchases
    // here change the progress, as the pact counter shows.
    testsupport::ProgressSaveSwitch saving{false};
};

TEST_F(ShopPurchase, WhoBuysWhatWhenHeroesReachForGoodsInOneStep) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> goods;
        glm::vec2 hero0, hero1;
        bool hero1Down;
        std::vector<int> expectedRow;  // per good: the item row's owner (0, 1) or -1 unsold
    };
    // In the first case both heroes stand 0.5 m from the first good and 1.5 m from the second.
    // Slot 0 is served first and takes the nearer; it is then sold, so slot 1 gets the second. In
    // the next case the second good is 5.5 m away, beyond the 2.6 m reach, and slot 1 gets
    // nothing. In the last case slot 0 stands 30 m off, so only the downed hero could have bought.
    const Case cases[] = {
        {"same good: the lower slot gets it, the other the next good in reach",
         {{0.0f, 0.0f}, {2.0f, 0.0f}},
         {0.5f, 0.0f},
         {0.5f, 0.0f},
         false,
         {0, 1}},
        {"same good and no other in reach: the higher slot gets nothing",
         {{0.0f, 0.0f}, {6.0f, 0.0f}},
         {0.5f, 0.0f},
         {0.5f, 0.0f},
         false,
         {0, -1}},
        {"two goods at the same distance: the later one in the list",
         {{-1.0f, 0.0f}, {1.0f, 0.0f}},
         {0.0f, 0.0f},
         {0.0f, 40.0f},
         false,
         {-1, 0}},
        {"exactly 2.6 m is within reach, 2.61 m is not",
         {{2.6f, 0.0f}, {0.0f, 42.61f}},
         {0.0f, 0.0f},
         {0.0f, 40.0f},
         false,
         {0, -1}},
        {"a downed hero buys nothing", {{0.0f, 0.0f}}, {30.0f, 0.0f}, {0.5f, 0.0f}, true, {-1}},
    };
    // Each good has its own item row, so the item counts show which good a hero got. A case can
    // therefore list two goods at most. Both are items bought with a single use, unlike a pact.
    const std::int32_t rows[] = {item::WolfFang, item::Hourglass};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game per case: the goods are found again by their index from 0, and items or a
        // downed hero from the case before would spoil the counts.
        SetUp();
        // At a price of 10 against 1000 gold, money decides nothing here; reach, order and the
        // downed state do.
        for (std::size_t i = 0; i < c.goods.size(); ++i)
            game->sim.world.shopItems.push_back(itemGood(c.goods[i], rows[i], 10));
        game->sim.heroes[0].position = c.hero0;
        game->sim.heroes[1].position = c.hero1;
        game->sim.heroes[1].down = c.hero1Down;
        stepWithUse({0, 1});
        for (std::size_t i = 0; i < c.goods.size(); ++i) {
            const int owner = c.expectedRow[i];
            EXPECT_EQ(game->sim.world.shopItems[i].sold, owner >= 0) << "good " << i;
            // Both heroes are checked for each good, so a good handed to two heroes, or marked as
            // sold without being granted, fails as well.
            for (int p = 0; p < 2; ++p)
                EXPECT_EQ(game->sim.heroes[p].items[rows[i]], owner == p ? 1 : 0) << "good " << i;
        }
    }
}

TEST_F(ShopPurchase, APactNeedsASecondUseOfTheSameHeroWithinFourSeconds) {
    game->sim.world.shopItems.push_back(itemGood({0.0f, 0.0f}, item::ShadowPact, 150));
    // This reference points into the list, so nothing may be added to the list while the test uses
    // it.
    ShopItem& pact = game->sim.world.shopItems[0];

    // Too little gold comes before the warning.
    game->sim.heroes[0].gold = 149;
    // With 149 gold against 150 the use ends at the gold check, and no warning is left that a
    // later use could confirm.
    game->buyShopItem(pact, 0);
    EXPECT_EQ(pact.warnedHero, -1);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Za mało złota"));
    game->sim.heroes[0].gold = 1000;

    // The first use only warns; another hero's use moves the warning; the first hero's use after
    // that warns him again.
    game->buyShopItem(pact, 0);
    EXPECT_FALSE(pact.sold);
    EXPECT_EQ(pact.warnedHero, 0);
    EXPECT_EQ(pact.pactTimer, game::kPactConfirmSeconds);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Pakt ma klątwę! Użyj jeszcze raz, aby go zawrzeć"));
    // A pact holds one warning at a time. Hero 1's use replaces hero 0's, so the next use by hero
    // 0 counts as a first one although he was warned before and the time has not run out.
    game->buyShopItem(pact, 1);
    EXPECT_EQ(pact.warnedHero, 1);
    game->buyShopItem(pact, 0);
    EXPECT_EQ(pact.warnedHero, 0);
    EXPECT_FALSE(pact.sold);
    // Three warnings so far, and none of them has cost anything.
    EXPECT_EQ(game->sim.heroes[0].gold, 1000);

    // 4 s or more after the warning it is forgotten and the use warns again (241 steps); within
    // it the second use makes the pact (239 steps).
    for (int i = 0; i < 241; ++i) game->townTick(kDt);
    // 241 steps are about 4.02 s and 239 about 3.98 s. Exactly 240 would lie on the limit itself,
    // where the rounding of the summed steps could decide the result.
    EXPECT_EQ(pact.warnedHero, -1);
    // This use starts a new warning with the full time, from which the 239 steps below are
    // counted.
    game->buyShopItem(pact, 0);
    EXPECT_FALSE(pact.sold);
    for (int i = 0; i < 239; ++i) game->townTick(kDt);
    EXPECT_EQ(pact.warnedHero, 0);
    game->buyShopItem(pact, 0);
    EXPECT_TRUE(pact.sold);
    // 1000 - 150: this is the hero's first item, so no mark-up applies yet. The pact then counts
    // as a bought item and makes his next ones dearer.
    EXPECT_EQ(game->sim.heroes[0].gold, 850);
    EXPECT_EQ(game->sim.heroes[0].items[item::ShadowPact], 1);
    EXPECT_EQ(game->sim.heroes[0].shopPurchases, 1);
    EXPECT_EQ(game->progress.achievementCounters[1], 1) << "the pact counter";
}

TEST_F(ShopPurchase, APactWarningShowsOnlyOnTheWarnedPlayersScreen) {
    game->sim.world.shopItems.push_back(itemGood({0.0f, 0.0f}, item::GreedPact, 150));
    // The game now acts as the client whose own player is slot 1, so a use by hero 0 belongs to
    // another player's screen.
    game->netSession.netMode = game::NetMode::Client;
    game->netSession.localSlot = 1;
    game->buyShopItem(game->sim.world.shopItems[0], 0);
    // The warning itself must be set whoever is playing here, since it decides what the next use
    // does. Only the notice depends on the local slot.
    EXPECT_EQ(game->sim.world.shopItems[0].warnedHero, 0);
    EXPECT_TRUE(game->frameState.noticeText.empty());
    game->buyShopItem(game->sim.world.shopItems[0], 1);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Pakt ma klątwę! Użyj jeszcze raz, aby go zawrzeć"));
}

TEST_F(ShopPurchase, TheTreasurePactDrawsTwoLegendaryItemsBeforeTheCurseRoll) {
    // The unlock and the seed are set to the same values on the twin below; a difference in either
    // could make the rolls differ for reasons that have nothing to do with the purchase.
    game->sim.unlocks[1] = 1;
    game->sim.lootRng.seed(77u);
    game->sim.world.shopItems.push_back(itemGood({0.0f, 0.0f}, item::TreasurePact, 150));
    // The warning is set by hand, so the single use below makes the pact at once.
    game->sim.world.shopItems[0].warnedHero = 0;
    game->sim.world.shopItems[0].pactTimer = 2.0f;

    // A twin that makes the draws in the order peers and replays must share.
    auto twin = testsupport::makeFlatWorldGame();
    // The hero is copied before the purchase, so both games grant to the same starting items.
    twin->sim.heroes[0] = game->sim.heroes[0];
    twin->sim.unlocks[1] = 1;
    twin->sim.lootRng.seed(77u);
    // The order matters in full: the pact is granted first, then each legendary item is rolled and
    // granted before the next roll. The chance for the curse is drawn last, and a further roll
    // follows only when it comes out below 0.5.
    twin->grantItem(0, item::TreasurePact, false);
    twin->grantItem(0, twin->rollItem(2, 0), false);
    twin->grantItem(0, twin->rollItem(2, 0), false);
    if (game::randomUnit(twin->sim.lootRng) < 0.5f) twin->grantItem(0, twin->rollItem(3, 0), false);

    game->buyShopItem(game->sim.world.shopItems[0], 0);
    ASSERT_TRUE(game->sim.world.shopItems[0].sold);
    for (int row = 0; row < game::kItemCount; ++row)
        EXPECT_EQ(game->sim.heroes[0].items[row], twin->sim.heroes[0].items[row]) << row;
    // Equal generators show that the purchase made the same number of draws. Equal items alone
    // could hide an extra draw, which would shift all later loot.
    EXPECT_TRUE(game->sim.lootRng == twin->sim.lootRng);
}

TEST_F(ShopPurchase, AnIsletPotionIsRefusedAtFullHealthAndHealsOtherwise) {
    // The run is marked as open by hand so that the telemetry counts the purchase checked below.
    game->telemetry.run.open = true;
    game->sim.heroes[0].maxHp = 100.0f;
    game->sim.world.shopItems.push_back(potion({0.0f, 0.0f}, 9, 1));
    ShopItem& good = game->sim.world.shopItems[0];

    // 99.6 of 100 already counts as full and 99.4 does not, so the limit lies between them. The
    // refusal must come before payment, hence the untouched gold.
    game->sim.heroes[0].hp = 99.6f;
    game->buyShopItem(good, 0);
    EXPECT_EQ(game->sim.heroes[0].gold, 1000);
    EXPECT_EQ(game->sim.heroes[0].hp, 99.6f);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Masz pełne zdrowie"));

    game->sim.heroes[0].hp = 99.4f;
    game->buyShopItem(good, 0);
    // 1000 - 9 = 991, and the health goes up to the maximum and not beyond it.
    EXPECT_EQ(game->sim.heroes[0].gold, 991);
    EXPECT_EQ(game->sim.heroes[0].hp, 100.0f);
    ASSERT_FALSE(game->frameState.floatingNumbers.empty());
    // The floating number shows the health really gained, 100 - 99.4 = 0.6; the tolerance covers
    // the float subtraction.
    EXPECT_NEAR(game->frameState.floatingNumbers.back().value, 0.6f, 1e-4f);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Zdrowie odnowione"));
    EXPECT_FALSE(good.sold) << "healing stays on sale";
    EXPECT_EQ(good.flash, 1.0f);
    // The telemetry counts the purchase; the hero's own count (the mark-up) counts items only.
    EXPECT_EQ(game->telemetry.run.players[0].shopPurchases, 1);
    EXPECT_EQ(game->sim.heroes[0].shopPurchases, 0);

    // The hero spring of the square is not bought here at all.
    game->sim.world.shopItems.push_back(potion({0.0f, 0.0f}, 12, 255));
    // The hero is badly hurt and his 991 gold covers the price of 12, so neither health nor money
    // can be why nothing happens. The reference to the first potion must not be used from here on,
    // because adding the second good may have moved the list.
    game->sim.heroes[0].hp = 10.0f;
    game->buyShopItem(game->sim.world.shopItems[1], 0);
    EXPECT_EQ(game->sim.heroes[0].gold, 991);
    EXPECT_EQ(game->sim.heroes[0].hp, 10.0f);
}

// What a purchase tells the telemetry: an item bought names the shop as its source; healing
// grants no item, so the next item, from loot, names its own; a pact bought is no level-up card
// and adds nothing to the pacts counted.
TEST_F(ShopPurchase, TelemetryNamesTheShopOnlyForTheItemItGrantsAndCountsNoPactCard) {
    game->telemetry.runStart();
    ASSERT_TRUE(game->telemetry.run.open);
    // Searches from the newest event backwards, since events of other kinds may follow the item's.
    // With no item event it returns an empty string, in which the searches below find nothing, so
    // the checks fail instead of passing by chance.
    const auto lastItemEvent = [&] {
        const auto& events = game->telemetry.run.events;
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->find("\"rodzaj\":\"przedmiot\"") != std::string::npos) return *it;
        return std::string();
    };

    game->sim.heroes[0].maxHp = 100.0f;
    game->sim.heroes[0].hp = 50.0f;
    game->sim.world.shopItems.push_back(potion({0.0f, 0.0f}, 9, 1));
    game->buyShopItem(game->sim.world.shopItems[0], 0);
    // The healing must really have been bought; otherwise the next item's source would prove
    // nothing.
    ASSERT_EQ(game->sim.heroes[0].hp, 100.0f);
    game->grantItem(0, item::WolfFang, false);  // dropped by an enemy
    // Had the healing left the shop noted as the source, this item would carry it. The closing
    // brace in the pattern also requires the source to be the last field of the event.
    EXPECT_NE(lastItemEvent().find("\"skad\":\"inne\"}"), std::string::npos) << lastItemEvent();

    game->sim.world.shopItems.push_back(itemGood({0.0f, 0.0f}, item::ShadowPact, 150));
    // The healing is still in the list at index 0, so the pact is at 1. The reference is taken
    // after the good was added, as adding may move the list.
    ShopItem& pact = game->sim.world.shopItems[1];
    pact.warnedHero = 0;
    pact.pactTimer = 2.0f;
    game->buyShopItem(pact, 0);
    ASSERT_TRUE(pact.sold);
    EXPECT_NE(lastItemEvent().find("\"skad\":\"sklep\"}"), std::string::npos) << lastItemEvent();
    EXPECT_EQ(game->telemetry.run.players[0].pacts, 0);
    // The telemetry counts both purchases, the healing and the pact, unlike the hero's own count
    // for the mark-up.
    EXPECT_EQ(game->telemetry.run.players[0].shopPurchases, 2);
}

TEST_F(ShopPurchase, EachItemBoughtMakesTheHerosNextItemsDearerButNotHealing) {
    const ShopItem healing = potion({0.0f, 0.0f}, 12, 255);
    const ShopItem good = itemGood({0.0f, 0.0f}, item::WolfFang, 75);
    struct Case {
        std::int32_t bought, base, price;
    };
    // The price grows by a tenth of the base for each item bought and is rounded to the nearest
    // whole: 75 x 1.1 = 82.5 gives 83, 75 x 1.2 = 90, 36 x 1.2 = 43.2 gives 43, and ten items
    // double 150 to 300.
    for (const Case c : {Case{0, 75, 75}, Case{1, 75, 83}, Case{2, 75, 90}, Case{2, 36, 43}, Case{10, 150, 300}}) {
        game->sim.heroes[0].shopPurchases = c.bought;
        ShopItem priced = good;
        priced.basePrice = c.base;
        EXPECT_EQ(game->shopPrice(priced, 0), c.price) << c.bought << " bought, base " << c.base;
        EXPECT_EQ(game->shopPrice(healing, 0), 12);
        EXPECT_EQ(game->shopPrice(priced, -1), c.base) << "no hero pays the base price";
    }

    // Through real purchases: 75, then 83, then 90; the other hero still pays 75.
    game->sim.heroes[0].shopPurchases = 0;
    std::int32_t gold = game->sim.heroes[0].gold;
    // A new copy is bought each time, because a good once bought is sold. What was paid is read
    // from the drop in gold, so the count raised by one purchase has to show in the price of the
    // next.
    for (const std::int32_t expected : {75, 83, 90}) {
        ShopItem fresh = good;
        game->buyShopItem(fresh, 0);
        EXPECT_EQ(gold - game->sim.heroes[0].gold, expected);
        gold = game->sim.heroes[0].gold;
    }
    // The count belongs to the hero: slot 1 has bought nothing and still pays the base price.
    EXPECT_EQ(game->shopPrice(good, 1), 75);
}

TEST_F(ShopPurchase, TheAutotestLineReportsTheBasePriceNotTheMarkedUpOne) {
    game->testSwitches.autotest = true;
    // Two items bought raise 75 to 90, so the price paid and the base price differ and the line
    // shows which of them it reports.
    game->sim.heroes[1].shopPurchases = 2;
    ShopItem good = itemGood({0.0f, 0.0f}, item::Hourglass, 75);
    game::TestTools tools(*game);
    // The log has to be set up before the purchase so that it catches the line.
    autotestsupport::LogLines log(tools);
    game->buyShopItem(good, 1);
    EXPECT_EQ(game->sim.heroes[1].gold, 910) << "paid the marked-up 90";
    // Players are numbered from 1 in the line, so slot 1 appears as player 2.
    const std::string line =
        std::string("Sklep: gracz 2 kupil ") + game::passiveItemInfo(item::Hourglass).name + " za 75 zl";
    // Exactly one line per purchase; a second one, for instance with the marked-up price, would
    // fail here.
    EXPECT_EQ(log.starting("Sklep: ").size(), 1u);
    EXPECT_TRUE(log.has(line));
}

}  // namespace
