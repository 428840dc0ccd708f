// The town's layout: the merchant's camp and the market town built from a stage and a seed, where
// the goods and props stand, the stall goods of a short list, the teleporter parked out of the
// world, and the same town on every peer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/town/island/islet_table.h"
#include "game/town/market/shop_stock.h"
#include "game/town/town_helpers.h"
#include "game/town/market/town_layout.h"

namespace {

using game::Game;
using game::PropKind;
using game::ShopItem;

constexpr float kPi = 3.14159265f;
constexpr float kNear = 1e-4f;

// The stall model's presence is what makes the town a market town; a test only needs its index
// count, no GL context.
void setStallModelLoaded(Game& g, bool loaded) {
    g.gpu.propModels[static_cast<std::size_t>(PropKind::BlacksmithStall)].indexCount = loaded ? 36 : 0;
}

std::unique_ptr<Game> townGame(std::int32_t stage, std::uint32_t runSeed, std::uint32_t lootSeed, bool market,
                               std::vector<int> joined = {0, 1},
                               const std::function<void(Game&)>& beforeBuild = nullptr) {
    auto g = std::make_unique<Game>();
    g->sim.world.stage = stage;
    g->sim.runSeed = runSeed;
    g->sim.lootRng.seed(lootSeed);
    for (const int p : joined) g->sim.heroes[p].joined = true;
    if (beforeBuild) beforeBuild(*g);
    setStallModelLoaded(*g, market);
    g->buildTown();
    return g;
}

// The square's props: those within 30 m of the centre (the islets float 76 m and more away).
constexpr float kSquareReach = 30.0f;
constexpr int kSquareTrees = 4;     // of nine, one in the exit's lane and four before islet gates
constexpr int kSquareLanterns = 4;  // of eight, one in the exit's lane and three before islet gates

int countSquareProps(const Game& g, PropKind kind) {
    int n = 0;
    for (const game::PropInstance& prop : g.sim.world.props)
        if (prop.kind == static_cast<std::uint8_t>(kind) && engine::length2d(prop.position) <= kSquareReach) ++n;
    return n;
}

int countProps(const Game& g, PropKind kind) {
    int n = 0;
    for (const game::PropInstance& prop : g.sim.world.props)
        if (prop.kind == static_cast<std::uint8_t>(kind)) ++n;
    return n;
}

// The direction a yaw faces.
glm::vec2 facing(float yaw) { return {std::sin(yaw), std::cos(yaw)}; }

void expectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_LT(engine::distance2d(actual, expected), kNear)
        << what << ": (" << actual.x << ", " << actual.y << ") instead of (" << expected.x << ", " << expected.y << ")";
}

TEST(TownLayout, WithoutTheStallModelTheTownIsTheMerchantsCamp) {
    auto g = townGame(2, 20240611u, 7u, false);
    EXPECT_FALSE(g->isMarketTown());
    EXPECT_TRUE(g->sim.world.inTown);
    EXPECT_EQ(g->sim.world.terrain.seed, 2u * 104729u + 20240611u);
    EXPECT_EQ(g->sim.world.terrain.flat, 1);
    EXPECT_EQ(g->sim.world.terrain.islandMode, 1);
    EXPECT_EQ(g->sim.world.terrain.mainRadius, 28.0f);
    EXPECT_TRUE(g->sim.world.groundDirty);

    // The portal to the next stage stands open from the start.
    EXPECT_EQ(g->sim.world.teleporterPos, glm::vec2(0.0f, -17.0f));
    EXPECT_EQ(g->sim.world.teleporterState, static_cast<std::uint8_t>(game::TeleporterState::PortalOpen));
    EXPECT_EQ(g->sim.world.teleporterCharge, 1.0f);
    EXPECT_EQ(g->sim.world.exitPortalPos, glm::vec2(0.0f, -11.5f));
    EXPECT_EQ(g->sim.world.revealTime, -1.0f);

    // Five goods on the 8 m arc from 200 to 340 degrees, then the hero spring; no pact, no islets.
    ASSERT_EQ(g->sim.world.shopItems.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        const float a = (200.0f + 35.0f * static_cast<float>(i)) * kPi / 180.0f;
        const ShopItem& good = g->sim.world.shopItems[static_cast<std::size_t>(i)];
        expectNear(good.position, 8.0f * glm::vec2(std::cos(a), std::sin(a)), "square good");
        EXPECT_EQ(good.kind, game::kShopKindItem);
        EXPECT_EQ(good.place, game::kSquarePlace);
    }
    const ShopItem& spring = g->sim.world.shopItems[5];
    EXPECT_EQ(spring.kind, game::kShopKindHealing);
    EXPECT_EQ(spring.position, glm::vec2(-8.5f, 2.5f));
    EXPECT_EQ(spring.basePrice, 12);

    // Ten lantern posts facing the centre, statues and candles by the teleporter, candles at every
    // good, and the graveyard ring without the props that would stand by the teleporter.
    EXPECT_EQ(countProps(*g, PropKind::LanternPost), 10);
    EXPECT_EQ(countProps(*g, PropKind::Statue), 2);
    EXPECT_EQ(countProps(*g, PropKind::Candles), 2 + 6);
    EXPECT_EQ(countProps(*g, PropKind::DeadTree) + countProps(*g, PropKind::BrokenColumn) +
                  countProps(*g, PropKind::BonePile) + countProps(*g, PropKind::RockLarge) +
                  countProps(*g, PropKind::DeadBush) + countProps(*g, PropKind::Coffin) +
                  countProps(*g, PropKind::RocksSmall),
              14);
    for (const game::PropInstance& prop : g->sim.world.props) {
        EXPECT_GT(engine::distance2d(prop.position, g->sim.world.teleporterPos), 3.0f);
        if (prop.kind != static_cast<std::uint8_t>(PropKind::LanternPost)) continue;
        EXPECT_NEAR(engine::length2d(prop.position), 13.5f, kNear);
        expectNear(facing(prop.rotation), -prop.position / engine::length2d(prop.position), "lantern facing");
        EXPECT_EQ(prop.y, g->groundHeight(prop.position) - 0.04f);  // on the ground under its centre
    }

    // The goods' colliders close the list, in goods order.
    ASSERT_GE(g->sim.world.propColliders.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const game::PropCollider& c = g->sim.world.propColliders[g->sim.world.propColliders.size() - 6 + i];
        const ShopItem& good = g->sim.world.shopItems[i];
        EXPECT_EQ(glm::vec2(c.x, c.z), good.position);
        EXPECT_EQ(c.radius, good.kind == game::kShopKindHealing ? 1.3f : 0.8f);
        EXPECT_EQ(c.top, g->groundHeight(good.position) + 1.1f);
    }
    EXPECT_EQ(g->sim.world.colliderGrid.origin, -(28.0f + 20.0f));
}

TEST(TownLayout, TheMarketTownPutsTheGoodsAtTheStalls) {
    auto g = townGame(1, 99u, 11u, true);
    ASSERT_TRUE(g->isMarketTown());
    // The five square goods, the hero spring and the pact, then the goods of the islets.
    ASSERT_GT(g->sim.world.shopItems.size(), 7u);
    for (std::size_t i = 0; i < g->sim.world.shopItems.size(); ++i)
        EXPECT_EQ(g->sim.world.shopItems[i].place < game::kIsletCount, i >= 7) << "good " << i;

    const auto front = [](glm::vec2 stall, float reach) { return stall - reach * stall / engine::length2d(stall); };
    const auto side = [](glm::vec2 stall) {
        const glm::vec2 f = -stall / engine::length2d(stall);
        return glm::vec2(f.y, -f.x);
    };
    const glm::vec2 blacksmith(-10.5f, -4.5f);
    const glm::vec2 wizard(10.5f, -4.5f);
    expectNear(g->sim.world.shopItems[0].position, front(blacksmith, 3.3f) - 1.7f * side(blacksmith), "blacksmith left");
    expectNear(g->sim.world.shopItems[1].position, front(blacksmith, 3.3f) + 1.7f * side(blacksmith), "blacksmith right");
    expectNear(g->sim.world.shopItems[2].position, front({-10.5f, 6.5f}, 3.3f), "alchemist");
    expectNear(g->sim.world.shopItems[3].position, front({10.5f, 6.5f}, 3.3f), "food stall");
    expectNear(g->sim.world.shopItems[4].position, front(wizard, 3.1f) - 1.2f * side(wizard), "wizard");
    EXPECT_EQ(g->sim.world.shopItems[5].position, glm::vec2(0.0f, 2.6f));
    const ShopItem& pact = g->sim.world.shopItems[6];
    expectNear(pact.position, front(wizard, 3.1f) + 1.2f * side(wizard), "pact");
    EXPECT_GE(pact.item, game::item::ShadowPact);
    EXPECT_LE(pact.item, game::item::TreasurePact);
    EXPECT_EQ(pact.basePrice, 150);
    EXPECT_EQ(pact.place, game::kSquarePlace);

    EXPECT_EQ(g->sim.world.teleporterPos, game::kTeleporterNowhere);
    EXPECT_EQ(g->sim.world.exitPortalPos, glm::vec2(0.0f, -11.5f));

    // On the square: the fountain, four stalls facing the centre, and trees and lantern posts off
    // the exit portal's lane and the islet gates.
    EXPECT_EQ(countProps(*g, PropKind::Fountain), 1);
    EXPECT_EQ(countSquareProps(*g, PropKind::TownTree), kSquareTrees);
    EXPECT_EQ(countSquareProps(*g, PropKind::LanternPost), kSquareLanterns);
    for (const game::PropInstance& prop : g->sim.world.props) {
        if (engine::length2d(prop.position) > kSquareReach) continue;
        if (prop.kind == static_cast<std::uint8_t>(PropKind::TownTree) ||
            prop.kind == static_cast<std::uint8_t>(PropKind::LanternPost)) {
            EXPECT_FALSE(prop.position.y < -12.0f && std::fabs(prop.position.x) < 5.0f);
        }
        if (prop.kind < static_cast<std::uint8_t>(PropKind::BlacksmithStall) ||
            prop.kind > static_cast<std::uint8_t>(PropKind::FoodStall))
            continue;
        expectNear(facing(prop.rotation), -prop.position / engine::length2d(prop.position), "stall facing");
    }
    for (const game::TownStall& stall : game::kTownStalls)
        EXPECT_EQ(countSquareProps(*g, static_cast<PropKind>(stall.stallProp)), 1);

    // Each trader, on the square and on the three islets with a stall, stands behind a collider no
    // one steps onto.
    int traders = 0;
    for (const game::PropCollider& c : g->sim.world.propColliders)
        if (c.radius == 0.45f && c.top == g->groundHeight({c.x, c.z}) + 60.0f) ++traders;
    EXPECT_EQ(traders, 7);
    // The grid reaches over the islets and the player's island.
    EXPECT_EQ(g->sim.world.colliderGrid.origin, -(188.0f + 20.0f));
}

TEST(TownLayout, StallsStopAtTheEndOfAShortList) {
    for (std::size_t count = 0; count <= 6; ++count) {
        std::vector<ShopItem> goods(count);
        for (ShopItem& good : goods) good.position = {100.0f, 100.0f};
        game::placeStallGoods(goods);
        ASSERT_EQ(goods.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            // Goods 0..4 belong to stalls; anything after them stays where it was.
            const bool moved = goods[i].position != glm::vec2(100.0f, 100.0f);
            EXPECT_EQ(moved, i < 5) << count << " goods, good " << i;
        }
    }
}

TEST(TownLayout, TheSameStageAndSeedBuildTheSameTownOnEveryPeer) {
    struct Case {
        std::int32_t stage;
        std::uint32_t runSeed;
        bool market;
    };
    const Case cases[] = {
        {1, 1u, false}, {2, 20240611u, false}, {3, 0xFFFFFFF0u, false}, {1, 77u, true}, {3, 123456789u, true}};
    for (const Case& c : cases) {
        auto a = townGame(c.stage, c.runSeed, c.runSeed ^ 0x5bd1e995u, c.market);
        auto b = townGame(c.stage, c.runSeed, c.runSeed ^ 0x5bd1e995u, c.market);
        // Without a joined hero the goods are rolled for nobody, but stand in the same places.
        auto alone = townGame(c.stage, c.runSeed, c.runSeed ^ 0x5bd1e995u, c.market, {});
        EXPECT_EQ(a->sim.world.terrain.seed, static_cast<std::uint32_t>(c.stage) * 104729u + c.runSeed) << c.runSeed;
        EXPECT_EQ(a->sim.world.terrain.seed, b->sim.world.terrain.seed);
        EXPECT_EQ(a->sim.world.terrain.version, b->sim.world.terrain.version);
        ASSERT_EQ(a->sim.world.shopItems.size(), b->sim.world.shopItems.size());
        ASSERT_EQ(a->sim.world.shopItems.size(), alone->sim.world.shopItems.size());
        for (std::size_t i = 0; i < a->sim.world.shopItems.size(); ++i) {
            const ShopItem& x = a->sim.world.shopItems[i];
            const ShopItem& y = b->sim.world.shopItems[i];
            EXPECT_EQ(x.item, y.item);
            EXPECT_EQ(x.basePrice, y.basePrice);
            EXPECT_EQ(std::memcmp(&x.position, &y.position, sizeof x.position), 0);
            EXPECT_EQ(x.position, alone->sim.world.shopItems[i].position);
        }
        ASSERT_EQ(a->sim.world.props.size(), b->sim.world.props.size());
        for (std::size_t i = 0; i < a->sim.world.props.size(); ++i) {
            const game::PropInstance& x = a->sim.world.props[i];
            const game::PropInstance& y = b->sim.world.props[i];
            EXPECT_TRUE(x.position == y.position && x.y == y.y && x.rotation == y.rotation && x.scale == y.scale &&
                        x.kind == y.kind)
                << "prop " << i;
        }
        ASSERT_EQ(a->sim.world.propColliders.size(), b->sim.world.propColliders.size());
        for (std::size_t i = 0; i < a->sim.world.propColliders.size(); ++i)
            EXPECT_EQ(std::memcmp(&a->sim.world.propColliders[i], &b->sim.world.propColliders[i], sizeof(game::PropCollider)), 0);
        EXPECT_EQ(a->sim.lootRng, b->sim.lootRng);
    }
}

TEST(TownLayout, TheParkedTeleporterIsHarmlessToEveryQuery) {
    auto g = townGame(2, 5u, 5u, true);
    ASSERT_EQ(g->sim.world.teleporterPos, game::kTeleporterNowhere);
    const glm::vec2 far = g->sim.world.teleporterPos;
    EXPECT_TRUE(std::isfinite(g->groundHeight(far)));
    EXPECT_TRUE(std::isfinite(g->sim.world.terrain.landDepth(far)));
    EXPECT_LT(g->sim.world.terrain.landDepth(far), 0.0f);  // far out at sea
    // Far out at sea the terrain names whichever land reaches nearest, never an isle it lacks.
    EXPECT_LT(g->sim.world.terrain.isleAt(far), static_cast<std::int32_t>(g->sim.world.terrain.isles.size()));
    glm::vec2 p = far;
    const game::PropContact contact = g->collideProps(p, 0.5f, 0.0f);
    EXPECT_EQ(contact.pushed, 0);
    EXPECT_EQ(p, far);
    EXPECT_FALSE(g->propBlocks(p, 0.5f));
    EXPECT_EQ(g->caveIndexAt(far), -1);
}

// The goods of a fixed town, pinned: any change to the draws, their order or the prices moves them.
TEST(TownLayout, GoodsFromAFixedSeedArePinned) {
    struct Pinned {
        std::int32_t item;
        std::int32_t price;
        bool operator==(const Pinned&) const = default;
    };
    const auto goods = [](const Game& g) {
        std::vector<Pinned> out;
        for (const ShopItem& good : g.sim.world.shopItems) out.push_back({good.item, good.basePrice});
        return out;
    };
    auto camp = townGame(2, 20240611u, 424242u, false, {0, 2});
    // The islets' goods follow the square's in the loot stream: the town is built with its islets.
    // Hero 1 holds the sword, so the forge offers the whetstone.
    auto market = townGame(1, 31337u, 99u, true, {1}, [](Game& g) { g.sim.heroes[1].weapons[4].level = 2; });
    const std::vector<Pinned> campGoods = {{2, 36}, {1, 36}, {4, 36}, {5, 75}, {9, 75}, {0, 12}};
    // Square goods, the hero spring, the pact, then forge, garden (its potion last) and the
    // enchanter's tower; the training islet sells nothing.
    const std::vector<Pinned> marketGoods = {{4, 36}, {6, 36},  {3, 36},   {10, 75},  {5, 75},  {0, 12},  {26, 150},
                                             {3, 36}, {17, 36}, {0, 36},   {6, 36},   {9, 75},  {10, 75}, {2, 36},
                                             {1, 36}, {0, 9},   {11, 173}, {12, 173}, {7, 173}, {9, 86},  {21, 95}};
    EXPECT_EQ(goods(*camp), campGoods);
    EXPECT_EQ(goods(*market), marketGoods);
}

}  // namespace
