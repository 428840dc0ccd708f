// Arriving in the town: the pickups left lying, the line-up with its revival, the arrival notice,
// and the run reset's undo of the town.
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "engine/text/translate.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/town/town_helpers.h"
#include "tests/support/flat_world.h"

namespace {

using game::XpGem;

// Builds a pickup at rest: both positions are set to the same point, so it has no movement behind
// it. The tests here pass kind 1, which is the kind the arrival pays out as gold.
XpGem lying(glm::vec2 at, std::int32_t value, std::uint8_t kind) {
    XpGem gem;
    gem.position = at;
    gem.prevPosition = at;
    gem.value = value;
    gem.kind = kind;
    return gem;
}

class EnterTown : public testsupport::FlatWorldTest {};

// Two arrivals in a row on the same game, so the gold of the first carries into the second. Hero 0
// at x = 10 is 1 m and 2 m from the coins and hero 1 is 29 m and 28 m away, yet hero 1 gets both,
// 25 + 7 = 32, because being down rules a hero out before distance counts.
TEST_F(EnterTown, CoinsLyingGoToTheNearestHeroWhoStandsOrAreLost) {
    game->sim.heroes[0].joined = true;
    game->sim.heroes[1].joined = true;
    game->sim.heroes[0].position = {10.0f, 0.0f};
    game->sim.heroes[1].position = {40.0f, 0.0f};
    game->sim.heroes[0].down = true;  // nearer, but down
    game->sim.xpGems.push_back(lying({11.0f, 0.0f}, 25, 1));
    game->sim.xpGems.push_back(lying({12.0f, 0.0f}, 7, 1));
    game->enterTown();
    EXPECT_EQ(game->sim.heroes[1].gold, 32);
    EXPECT_EQ(game->sim.heroes[0].gold, 0);
    EXPECT_TRUE(game->sim.xpGems.empty());

    // With every hero down nobody takes them (the line-up revives the heroes only afterwards).
    game->sim.heroes[0].down = true;
    // The first arrival has already lined the party up and revived hero 0, so both have to be put
    // down again by hand.
    game->sim.heroes[1].down = true;
    game->sim.xpGems.push_back(lying({11.0f, 0.0f}, 25, 1));
    game->enterTown();
    // The sum is still the 32 of the first arrival; had anyone taken the new coin it would be 57.
    // The coin is gone all the same, so nothing is left lying for later.
    EXPECT_EQ(game->sim.heroes[0].gold + game->sim.heroes[1].gold, 32);
    EXPECT_TRUE(game->sim.xpGems.empty());
    EXPECT_FALSE(game->sim.heroes[0].down);
}

TEST_F(EnterTown, ThePartyLinesUpAtTheSquareAndDownedHeroesGetUp) {
    game->sim.heroes[0].joined = true;
    game->sim.heroes[2].joined = true;
    game->sim.heroes[2].down = true;
    // Hero 2 starts with no health and a running down time, and hero 0 in mid-fall, so that each
    // value the line-up has to reset differs from its result beforehand.
    game->sim.heroes[2].hp = 0.0f;
    game->sim.heroes[2].maxHp = 120.0f;
    game->sim.heroes[2].downTime = 5.0f;
    game->sim.heroes[0].velocity = {3.0f, 1.0f};
    game->sim.heroes[0].verticalSpeed = -4.0f;
    game->sim.heroes[0].grounded = false;
    game->sim.heroes[1].position = {50.0f, 50.0f};  // not joined: left alone
    // Slot 1 has not joined, but its camera is turned as well: the loop over the cameras below
    // expects yaw 0 for it too, while its hero keeps his place.
    game->frameState.heroCameras[1].yaw = 2.0f;
    // This flag picks the arrival text: set, it gives the market town's notice; cleared further
    // down, the wanderer's shop's.
    game->sim.startedInTown = true;

    game->enterTown();

    EXPECT_EQ(game->sim.heroes[0].position, glm::vec2(0.0f, 6.0f));
    EXPECT_EQ(game->sim.heroes[0].prevPosition, glm::vec2(0.0f, 6.0f));
    // Hero 2 stands 3 m beside hero 0, so the empty slot 1 between them is not closed up.
    EXPECT_EQ(game->sim.heroes[2].position, glm::vec2(3.0f, 6.0f));
    EXPECT_EQ(game->sim.heroes[1].position, glm::vec2(50.0f, 50.0f));
    EXPECT_FALSE(game->sim.heroes[2].down);
    // A revived hero gets up with 30 percent of his maximum: 0.3 x 120 = 36.
    EXPECT_FLOAT_EQ(game->sim.heroes[2].hp, 36.0f);
    EXPECT_EQ(game->sim.heroes[2].downTime, 0.0f);
    for (int p : {0, 2}) {
        const game::HeroState& h = game->sim.heroes[p];
        EXPECT_EQ(h.velocity, glm::vec2(0.0f));
        EXPECT_EQ(h.verticalSpeed, 0.0f);
        EXPECT_TRUE(h.grounded);
        EXPECT_EQ(h.invulnerable, 2.0f);
        EXPECT_EQ(h.height, game->groundHeight(h.position));
        // The focus is 1.4 m above the feet. Ground positions are two-dimensional, so their y
        // becomes the z of the world point.
        EXPECT_EQ(game->frameState.heroCameras[p].focus, glm::vec3(h.position.x, h.height + 1.4f, h.position.y));
    }
    for (const game::HeroCamera& camera : game->frameState.heroCameras) EXPECT_EQ(camera.yaw, 0.0f);
    EXPECT_EQ(game->sim.travel.townVisits, 1);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Miasto: handlarze czekają, portal obok zabierze cię na wyprawę"));

    // The portal arrival is the announcement alone: no line-up.
    game->sim.startedInTown = false;
    game->sim.heroes[0].position = {20.0f, 20.0f};
    // Called directly, the announcement still counts a visit, so the counter goes from 1 to 2.
    onArrivedInTown(*game);
    EXPECT_EQ(game->sim.heroes[0].position, glm::vec2(20.0f, 20.0f));
    EXPECT_EQ(game->sim.travel.townVisits, 2);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Sklep wędrowca: czas stoi, potwory tu nie wejdą"));
}

TEST_F(EnterTown, ARunResetInTheTownLeavesNoTownBehind) {
    // The terrain's reset keeps its flat and island modes: only the town's own undo clears them.
    game->sim.world.inTown = true;
    game->sim.world.shopItems.emplace_back();
    game->sim.world.terrain.islandMode = 1;
    game->sim.world.terrain.isles.emplace_back();
    game->resetRun(true);
    EXPECT_FALSE(game->sim.world.inTown);
    EXPECT_TRUE(game->sim.world.shopItems.empty());
    EXPECT_EQ(game->sim.world.terrain.flat, 0);
    EXPECT_EQ(game->sim.world.terrain.islandMode, 0);
    EXPECT_TRUE(game->sim.world.terrain.isles.empty());
}

TEST_F(EnterTown, TheGoodsTimersRunOnlyInTheTownStep) {
    game::ShopItem good;
    // Both timers hold 0.01 s, less than the one step of about 0.0167 s run below, so a single
    // step uses them up. They must stop at exactly 0 and not at -0.0067.
    good.flash = 0.01f;
    good.pactTimer = 0.01f;
    good.warnedHero = 2;
    game->sim.world.shopItems.push_back(good);
    game->townTick(1.0f / 60.0f);
    EXPECT_EQ(game->sim.world.shopItems[0].flash, 0.0f);
    EXPECT_EQ(game->sim.world.shopItems[0].pactTimer, 0.0f);
    // The warned hero is forgotten when the pact timer has run out; -1 stands for no hero, since 0
    // is a valid slot.
    EXPECT_EQ(game->sim.world.shopItems[0].warnedHero, -1);
}

}  // namespace
