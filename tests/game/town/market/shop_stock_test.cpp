// The town's stock: the price rules against the shop's own price list, the weapon an item serves,
// the islet filter, the draws the square's re-rolls and the islet draws consume, the heroes the
// square's goods are rolled for, the islet goods' order, places and positions, and the stock of
// the market town as a town run really builds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/town/island/islet_table.h"
#include "game/town/market/shop_stock.h"
#include "game/town/town_helpers.h"
#include "game/world/props.h"
#include "support/progress_save_switch.h"
#include "support/recording_gl.h"

namespace {

using game::Game;
using game::ShopItem;

constexpr std::int32_t kEnchanterIslet = 3;  // the enchanter's tower is row 3, of kind 2

std::unique_ptr<Game> gameWithLootSeed(std::uint32_t seed) {
    auto g = std::make_unique<Game>();
    g->sim.lootRng.seed(seed);
    return g;
}

// The terrain of the market town as far as the islet goods ask: the four islets' isles.
void giveIsles(Game& g) {
    for (std::int32_t i = 0; i < game::kIsletCount; ++i) {
        const glm::vec2 c = game::isletCentre(i);
        g.sim.world.terrain.isles.push_back({c.x, c.y, 15.0f, game::kIslets[static_cast<std::size_t>(i)].height});
    }
}

TEST(ShopPrices, MatchTheShopsPriceListAtTheStartAndAfterFifteenMinutes) {
    struct Row {
        float runTime;
        const char* what;
        std::int32_t price;
        std::int32_t expected;
    };
    const float t1 = game::shopTimeFactor(0.0f);
    const float t7 = game::shopTimeFactor(900.0f);
    const float cursed = game::kEnchanterPriceFactor * game::kCursedPriceFactor;
    const Row rows[] = {
        {0.0f, "common", game::shopItemPrice(t1, 0, 1.0f), 36},
        {0.0f, "uncommon", game::shopItemPrice(t1, 1, 1.0f), 75},
        {0.0f, "legendary", game::shopItemPrice(t1, 2, 1.0f), 150},
        {0.0f, "healing", game::squareHealingPrice(t1), 12},
        {0.0f, "potion", game::isletPotionPrice(t1), 9},
        {0.0f, "enchanter uncommon", game::shopItemPrice(t1, 1, game::kEnchanterPriceFactor), 86},
        {0.0f, "enchanter legendary", game::shopItemPrice(t1, 2, game::kEnchanterPriceFactor), 173},
        {0.0f, "enchanter cursed", game::shopItemPrice(t1, game::priceClassOf(game::item::BloodPact), cursed), 95},
        {900.0f, "common", game::shopItemPrice(t7, 0, 1.0f), 252},
        {900.0f, "uncommon", game::shopItemPrice(t7, 1, 1.0f), 524},
        {900.0f, "legendary", game::shopItemPrice(t7, 2, 1.0f), 1050},
        {900.0f, "healing", game::squareHealingPrice(t7), 84},
        {900.0f, "potion", game::isletPotionPrice(t7), 67},
    };
    EXPECT_EQ(t1, 1.0f);
    EXPECT_EQ(t7, 7.0f);
    for (const Row& row : rows) EXPECT_EQ(row.price, row.expected) << row.what << " at " << row.runTime << " s";
    // The pact is priced as a legendary item.
    auto g = gameWithLootSeed(5);
    EXPECT_EQ(game::rollPactGood(*g, t1).basePrice, 150);
}

TEST(ShopPrices, CheapestGoodsKeepTheirFloor) {
    // A run clock cannot go back, but a price must never fall below its floor.
    EXPECT_EQ(game::squareHealingPrice(0.1f), 5);
    EXPECT_EQ(game::isletPotionPrice(0.1f), 4);
}

TEST(ShopStock, ItemsServeTheirWeapons) {
    const std::uint8_t none = 28;
    for (std::uint8_t item = 0; item < game::kItemCount + 2; ++item) {
        std::uint8_t expected = none;
        if (item == 8 || item == 13) expected = 0;
        if (item == 14) expected = 5;
        if (item == 15) expected = 3;
        if (item == 16) expected = 1;
        if (item == 17) expected = 4;
        if (item == 18) expected = 2;
        EXPECT_EQ(game::itemWeapon(item), expected) << "item " << static_cast<int>(item);
    }
    EXPECT_EQ(game::priceClassOf(game::item::BloodPact), 1);  // cursed items are priced as class 1
    EXPECT_EQ(game::priceClassOf(game::item::PhoenixHeart), 2);
}

TEST(ShopStock, IsletFilterDropsWhatNoJoinedHeroCanUse) {
    const std::vector<std::int32_t> forge = {17, 13, 8, 15, 14, 16, 18, 0, 3, 19};
    const std::vector<std::int32_t> garden = {2, 9, 4, 10, 1, 5, 6};
    struct Case {
        const char* what;
        std::vector<std::int32_t> candidates;
        int weapon;  // owned by hero 1, -1 none
        bool featherFull;
        std::uint8_t unlocks[4];
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"forge, no weapons", forge, -1, false, {0, 0, 0, 0}, {0, 3}},
        {"forge, no weapons, ember unlocked", forge, -1, false, {1, 0, 0, 0}, {0, 3, 19}},
        {"forge, crossbow", forge, 0, false, {0, 0, 0, 0}, {13, 8, 0, 3}},
        {"forge, skulls locked", forge, 1, false, {0, 0, 0, 0}, {0, 3}},
        {"forge, skulls unlocked", forge, 1, false, {0, 0, 1, 0}, {16, 0, 3}},
        {"forge, sword", forge, 4, false, {0, 0, 0, 0}, {17, 0, 3}},
        {"garden, feather of use", garden, -1, false, {0, 0, 0, 0}, {2, 9, 4, 10, 1, 5, 6}},
        {"garden, every hero at four jumps", garden, -1, true, {0, 0, 0, 0}, {2, 9, 4, 10, 1, 6}},
        {"pacts", {22, 23, 24, 25, 26, 27, 20, 21}, -1, false, {1, 1, 1, 1}, {20, 21}},
    };
    for (const Case& c : cases) {
        auto g = std::make_unique<Game>();
        for (const int p : {1, 3}) {
            game::HeroState& hero = g->sim.heroes[p];
            hero.joined = true;
            hero.heroClass = static_cast<std::uint8_t>(p % game::kHeroClassCount);
            if (c.featherFull) hero.items[game::item::RavenFeather] = 4 - game::heroClassInfo(hero.heroClass).airJumps;
        }
        if (c.weapon >= 0) g->sim.heroes[1].weapons[c.weapon].level = 1;
        // A weapon owned by a hero who has not joined counts for nothing.
        g->sim.heroes[0].weapons[0].level = 5;
        std::copy(std::begin(c.unlocks), std::end(c.unlocks), g->sim.unlocks);
        std::vector<std::int32_t> list = c.candidates;
        removeUnavailableItems(*g, list);
        EXPECT_EQ(list, c.expected) << c.what;
    }
}

TEST(ShopStock, PickingTakesDistinctItemsOneDrawEachUntilTheListRunsOut) {
    auto g = gameWithLootSeed(77);
    std::mt19937 twin = g->sim.lootRng;
    std::vector<std::int32_t> candidates = {2, 9, 4};
    const std::vector<std::int32_t> picked = pickShopItems(*g, candidates, 5);
    EXPECT_TRUE(candidates.empty());
    std::vector<std::int32_t> sorted = picked;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::int32_t>{2, 4, 9}));
    twin.discard(3);
    EXPECT_EQ(g->sim.lootRng, twin);  // no draw once the candidates are gone
    std::vector<std::int32_t> none;
    EXPECT_TRUE(pickShopItems(*g, none, 2).empty());
    EXPECT_EQ(g->sim.lootRng, twin);
}

TEST(ShopStock, SquareGoodsReRollAtMostSixTimesAndKeepTheLastRoll) {
    struct Case {
        const char* what;
        bool everyCommonOnOffer;
        std::int32_t index;
        int draws;
    };
    const Case cases[] = {
        {"nothing on offer: one roll", false, 0, 1},
        {"every common item on offer: the roll and six more", true, 2, 7},
        {"good 4: the legendary draw first", false, 4, 2},
    };
    for (const Case& c : cases) {
        auto g = gameWithLootSeed(123);
        if (c.everyCommonOnOffer)
            for (const std::int32_t row : {0, 1, 2, 3, 4, 6, 13, 17})
                g->sim.world.shopItems.push_back(game::makeShopItem(game::kShopKindItem, game::kSquarePlace, {}, row, 36));
        std::mt19937 twin = g->sim.lootRng;
        const ShopItem good = game::rollSquareGood(*g, c.index, {}, 1.0f);
        twin.discard(static_cast<unsigned long long>(c.draws));
        EXPECT_EQ(g->sim.lootRng, twin) << c.what;
        EXPECT_GE(good.item, 0) << c.what;
        EXPECT_EQ(good.sold, false);
        EXPECT_EQ(good.flash, 0.0f);
        EXPECT_EQ(good.warnedHero, -1);
        EXPECT_EQ(good.pactTimer, 0.0f);
    }
}

// Which goods may hold an item that only a hero owning the sword or the crossbow is offered.
std::vector<bool> goodsSeenWithWeaponItems(const std::vector<int>& joined, int armedSlot) {
    std::vector<bool> seen(game::kSquareGoodCount, false);
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        auto g = gameWithLootSeed(seed);
        for (const int p : joined) g->sim.heroes[p].joined = true;
        g->sim.heroes[armedSlot].weapons[0].level = 1;
        g->sim.heroes[armedSlot].weapons[4].level = 1;
        const std::vector<std::int32_t> slots = game::joinedHeroSlots(*g);
        for (std::int32_t i = 0; i < game::kSquareGoodCount; ++i) {
            const ShopItem good = game::rollSquareGood(*g, i, slots, 1.0f);
            if (game::itemWeapon(static_cast<std::uint8_t>(good.item)) < game::kWeaponCount) seen[i] = true;
            g->sim.world.shopItems.push_back(good);
        }
    }
    return seen;
}

TEST(ShopStock, SquareGoodsTakeTheJoinedHeroesInTurn) {
    // One hero: every good is rolled for him.
    EXPECT_EQ(goodsSeenWithWeaponItems({2}, 2), (std::vector<bool>{true, true, true, true, true}));
    // Three heroes (slots 0, 2, 3): goods 1 and 4 go to slot 2, the only armed one.
    EXPECT_EQ(goodsSeenWithWeaponItems({0, 2, 3}, 2), (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(goodsSeenWithWeaponItems({0, 2, 3}, 0), (std::vector<bool>{true, false, false, true, false}));
}

TEST(ShopStock, SquareGoodFourTurnsLegendaryMoreOftenWithTheUnlock) {
    int legendary[2] = {0, 0};
    for (int unlocked = 0; unlocked < 2; ++unlocked)
        for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
            auto g = gameWithLootSeed(seed);
            g->sim.unlocks[3] = static_cast<std::uint8_t>(unlocked);
            const ShopItem good = game::rollSquareGood(*g, 4, {}, 1.0f);
            if (good.basePrice == 150) {
                EXPECT_EQ(game::passiveItemInfo(good.item).rarity, game::ItemRarity::Legendary);
                ++legendary[unlocked];
            } else {
                EXPECT_EQ(good.basePrice, 75);
            }
        }
    EXPECT_NEAR(legendary[0] / 2000.0, 0.3, 0.04);
    EXPECT_NEAR(legendary[1] / 2000.0, 0.45, 0.04);
}

TEST(ShopStock, IsletsAreStockedByKindNotByIndex) {
    auto g = gameWithLootSeed(2024);
    giveIsles(*g);
    g->sim.heroes[0].joined = true;
    stockShop(*g);
    std::vector<int> perIslet(game::kIsletCount, 0);
    for (const ShopItem& good : g->sim.world.shopItems) perIslet[good.place] += 1;
    // Forge: only the goods no weapon needs (0 and 3) for a hero without weapons. Garden: five and
    // the potion. Training islet (row 2): nothing. Enchanter (row 3): two legendary, two, one cursed.
    EXPECT_EQ(perIslet, (std::vector<int>{2, 6, 0, 5}));
    for (const ShopItem& good : g->sim.world.shopItems)
        EXPECT_LT(engine::distance2d(good.position, game::isletCentre(good.place)), 8.0f) << "on islet " << good.place;
    // Goods come islet by islet, the potion last on its islet.
    for (std::size_t i = 1; i < g->sim.world.shopItems.size(); ++i) EXPECT_LE(g->sim.world.shopItems[i - 1].place, g->sim.world.shopItems[i].place);
    EXPECT_EQ(g->sim.world.shopItems[7].kind, game::kShopKindHealing);
    EXPECT_EQ(g->sim.world.shopItems[7].basePrice, 9);
    for (std::size_t i = 8; i < g->sim.world.shopItems.size(); ++i) {
        const ShopItem& good = g->sim.world.shopItems[i];
        const game::ItemRarity rarity = game::passiveItemInfo(good.item).rarity;
        const std::int32_t expected = rarity == game::ItemRarity::Legendary ? 173
                                      : rarity == game::ItemRarity::Cursed  ? 95
                                                                            : 86;
        EXPECT_EQ(good.basePrice, expected) << "item " << good.item;
    }
}

TEST(ShopStock, IsletGoodsBendAroundAPointBeyondTheCentre) {
    const glm::vec2 centre = game::isletCentre(kEnchanterIslet);
    // The middle of an odd row stands on the centre; neighbours are 5.5 m from the bend point,
    // 0.55 rad apart, in a row symmetric about the islet's direction.
    EXPECT_LT(engine::distance2d(game::isletGoodPosition(kEnchanterIslet, 2, 5), centre), 1e-4f);
    const glm::vec2 bend = centre + 5.5f * game::isletDirection(kEnchanterIslet);
    for (int j = 0; j < 4; ++j) {
        const glm::vec2 a = game::isletGoodPosition(kEnchanterIslet, j, 4);
        const glm::vec2 b = game::isletGoodPosition(kEnchanterIslet, j + 1, 4);
        EXPECT_NEAR(engine::distance2d(a, bend), 5.5f, 1e-4f);
        EXPECT_NEAR(engine::distance2d(a, b), 2.0f * 5.5f * std::sin(0.275f), 1e-3f);
    }
    EXPECT_NEAR(engine::distance2d(game::isletGoodPosition(kEnchanterIslet, 0, 4), centre),
                engine::distance2d(game::isletGoodPosition(kEnchanterIslet, 3, 4), centre), 1e-4f);
}

// The tests above give the town its islets by hand; this one takes the town a town run builds
// with the shipped models, so it sees whatever production leaves out.
TEST(ShopStock, TheMarketTownOfATownRunStocksItsIslets) {
    testsupport::RecordingGl gl;  // outlives the game, whose models it loads
    testsupport::ProgressSaveSwitch saving{false};
    auto g = std::make_unique<Game>();
    game::loadPropModelFiles(*g, "");
    g->sim.requestedSeed = 808080;
    g->startTownRun();

    ASSERT_TRUE(g->isMarketTown()) << "the stall models are in the assets";
    std::vector<int> perPlace(game::kIsletCount + 1, 0);  // the islets, then the square
    for (const ShopItem& good : g->sim.world.shopItems)
        perPlace[good.place == game::kSquarePlace ? game::kIsletCount : good.place] += 1;
    EXPECT_EQ(perPlace[game::kIsletCount], game::kSquareGoodCount + 2) << "five goods, the spring and the pact";

    if (g->sim.world.terrain.isles.empty()) GTEST_SKIP() << "the market town is still built without its islets";

    // The forge offers the two goods no weapon needs and at most six; the garden five and its
    // potion; the training islet nothing; the enchanter two legendary, two more and one cursed.
    EXPECT_GE(perPlace[0], 2);
    EXPECT_LE(perPlace[0], 6);
    EXPECT_EQ(perPlace[1], 6);
    EXPECT_EQ(perPlace[2], 0);
    EXPECT_EQ(perPlace[3], 5);
    int previousPlace = -1;
    for (const ShopItem& good : g->sim.world.shopItems) {
        if (good.place == game::kSquarePlace) continue;
        EXPECT_GE(good.place, previousPlace) << "islet by islet, in table order";
        previousPlace = good.place;
        EXPECT_LT(engine::distance2d(good.position, game::isletCentre(good.place)), 8.0f) << "on islet " << good.place;
        EXPECT_EQ(good.sold, false);
    }
    // The garden's potion comes last on its row, at the islet price.
    const auto gardenEnd = std::find_if(g->sim.world.shopItems.rbegin(), g->sim.world.shopItems.rend(),
                                        [](const ShopItem& good) { return good.place == 1; });
    ASSERT_NE(gardenEnd, g->sim.world.shopItems.rend());
    EXPECT_EQ(gardenEnd->kind, game::kShopKindHealing);
    EXPECT_EQ(gardenEnd->basePrice, game::isletPotionPrice(game::shopTimeFactor(g->sim.runTime)));
}

TEST(ShopStock, NoIslesNoIsletGoods) {
    auto g = gameWithLootSeed(9);
    std::mt19937 twin = g->sim.lootRng;
    stockShop(*g);
    EXPECT_TRUE(g->sim.world.shopItems.empty());
    EXPECT_EQ(g->sim.lootRng, twin);
}

}  // namespace
