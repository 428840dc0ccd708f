// The town drawing's rules that need no context: each good's colour and icon, how far its
// floating icon shows, where a trader stands, and the trader's greeting and wave.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/items.h"
#include "game/draw/widgets/ui_atlas.h"
#include "game/town/market/shop_stock.h"
#include "game/town/market/town_drawing.h"

namespace {

using game::ShopItem;
using game::TraderGreeting;

ShopItem itemGood(int item) {
    ShopItem good;
    good.kind = 0;
    good.item = item;
    return good;
}

TEST(ShopGoodLook, ColourAndIconFollowTheKindAndRarity) {
    struct Case {
        ShopItem good;
        glm::vec3 colour;
        int icon;
    };
    ShopItem healing;
    healing.kind = 1;
    healing.place = 0;
    const Case cases[] = {
        {healing, {0.95f, 0.28f, 0.36f}, 29},
        {itemGood(game::item::BloodPact), {0.7f, 0.3f, 1.0f}, game::passiveItemIcon(game::item::BloodPact)},
        {itemGood(0), game::shopGoodColour(itemGood(0)), 16},
        {itemGood(12), game::shopGoodColour(itemGood(12)), 28},
        {itemGood(99), game::shopGoodColour(itemGood(0)), 16},  // a damaged row: row 0's colour, the fallback icon
    };
    for (const Case& c : cases) {
        const glm::vec3 colour = game::shopGoodColour(c.good);
        EXPECT_EQ(colour, c.colour) << "item " << c.good.item << " kind " << int(c.good.kind);
        EXPECT_EQ(game::shopGoodIcon(c.good), c.icon) << "item " << c.good.item << " kind " << int(c.good.kind);
    }
    // Every item row takes its rarity's colour.
    const glm::vec3 byRarity[4] = {{0.85f, 0.85f, 0.85f}, {0.35f, 0.9f, 0.4f}, {1.0f, 0.3f, 0.25f}, {0.7f, 0.3f, 1.0f}};
    for (int row = 0; row < game::kItemCount; ++row)
        EXPECT_EQ(game::shopGoodColour(itemGood(row)), byRarity[int(game::passiveItemInfo(row).rarity)]) << row;
}

TEST(ShopGoodLook, OnlyTheSquaresHealingGoodIsTheHeroSpring) {
    ShopItem good;
    good.kind = 1;
    good.place = 255;
    EXPECT_TRUE(game::isHeroSpring(good));
    good.place = 1;
    EXPECT_FALSE(game::isHeroSpring(good));
    good = itemGood(3);
    good.place = 255;
    EXPECT_FALSE(game::isHeroSpring(good));
}

TEST(ShopIconFade, FullTo30MetresHalfAt36GoneAt42) {
    EXPECT_FLOAT_EQ(game::shopIconFade(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(game::shopIconFade(30.0f), 1.0f);
    EXPECT_FLOAT_EQ(game::shopIconFade(36.0f), 0.5f);
    EXPECT_LE(game::shopIconFade(42.0f), game::kShopIconMinFade);
    EXPECT_LE(game::shopIconFade(100.0f), game::kShopIconMinFade);
    EXPECT_GT(game::shopIconFade(41.0f), game::kShopIconMinFade);
    EXPECT_GT(game::shopIconFade(33.0f), game::shopIconFade(39.0f));
}

TEST(TraderStandPoint, InFrontOfTheSpotAndToItsSide) {
    game::TownNpcSpot spot;
    spot.position = {10.0f, -4.0f};
    spot.yaw = 0.0f;
    const glm::vec2 p = game::traderStandPoint(spot);
    EXPECT_NEAR(p.x, 13.0f, 1e-5f);
    EXPECT_NEAR(p.y, -2.4f, 1e-5f);
    spot.yaw = 1.5707964f;  // a quarter turn: front along +x, side along -z
    const glm::vec2 q = game::traderStandPoint(spot);
    EXPECT_NEAR(q.x, 11.6f, 1e-5f);
    EXPECT_NEAR(q.y, -7.0f, 1e-5f);
}

// Steps a greeting through frames of 0.1 s at the given distance (metres).
float walk(TraderGreeting& g, float metres, int frames, float duration = 2.0f) {
    float weight = 0.0f;
    for (int i = 0; i < frames; ++i) weight = game::stepTraderGreeting(g, metres * metres, 0.1f, duration);
    return weight;
}

TEST(TraderGreeting, WavesOnceWhenAHeroComesNearAndAgainOnlyAfterLeaving) {
    TraderGreeting g;
    // Far away: no wave.
    EXPECT_EQ(walk(g, 20.0f, 5), 0.0f);
    EXPECT_EQ(g.greeted, 0);
    EXPECT_LT(g.waveTime, 0.0f);

    // Within 5.5 m: the wave starts and its first step already counts.
    float k = game::stepTraderGreeting(g, 5.0f * 5.0f, 0.1f, 2.0f);
    EXPECT_EQ(g.greeted, 1);
    EXPECT_FLOAT_EQ(g.waveTime, 0.1f);
    EXPECT_FLOAT_EQ(k, 0.4f);  // 4 x wave time while it rises
    k = walk(g, 5.0f, 5);
    EXPECT_FLOAT_EQ(k, 1.0f);  // fully raised in the middle
    k = walk(g, 5.0f, 12);     // wave time 1.8 of 2: lowering again
    EXPECT_NEAR(k, 0.8f, 1e-4f);
    k = walk(g, 5.0f, 3);  // the clip ends
    EXPECT_EQ(k, 0.0f);
    EXPECT_LT(g.waveTime, 0.0f);

    // Staying near, or stepping back to 8 m, does not wave again.
    EXPECT_EQ(walk(g, 5.0f, 30), 0.0f);
    EXPECT_EQ(walk(g, 8.0f, 5), 0.0f);
    EXPECT_EQ(walk(g, 5.0f, 5), 0.0f);
    EXPECT_EQ(g.greeted, 1);

    // Beyond 9 m the greeting is forgotten; coming back waves again.
    walk(g, 9.5f, 1);
    EXPECT_EQ(g.greeted, 0);
    EXPECT_GT(walk(g, 5.0f, 3), 0.0f);
}

TEST(TraderGreeting, WithoutAWaveClipOnlyTheGreetingIsKept) {
    TraderGreeting g;
    EXPECT_EQ(game::stepTraderGreeting(g, 1.0f, 0.1f, 0.0f), 0.0f);
    EXPECT_EQ(g.greeted, 1);
    // No hero at all (1e9) forgets it.
    game::stepTraderGreeting(g, 1e9f, 0.1f, 0.0f);
    EXPECT_EQ(g.greeted, 0);
}

}  // namespace
