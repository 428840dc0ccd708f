// The transition portal in the fixed step on flat ground: which paths cross it (inside, beside,
// above, exactly on the plane), who is carried and who fans out, the downed hero, the one-way
// rule of the arrival portal, enemies kept out of the plane, the portal that opens by itself at
// the exit portal, and a whole gate visit to the town and back with the run set aside.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/town/travel/portal_geometry.h"
#include "game/town/town_helpers.h"
#include "support/flat_world.h"

namespace {

using game::PortalPhase;
using game::TransitionKind;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265358979f;
constexpr glm::vec2 kArrival{40.0f, 40.0f};
constexpr std::int32_t kOtherWorldStage = 77;  // marks the world behind the portal

std::uint8_t byteOf(TransitionKind kind) { return static_cast<std::uint8_t>(kind); }
std::uint8_t byteOf(PortalPhase phase) { return static_cast<std::uint8_t>(phase); }

class PortalTransitionTest : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        game->sim.travel.portalWorld_.world.terrain = game->sim.world.terrain;
        game->sim.travel.portalWorld_.world.stage = kOtherWorldStage;
    }

    // An open portal at the origin facing +z (yaw 0) whose far side is at kArrival.
    void openPortal(TransitionKind kind, float open) {
        game::PortalTransition& portal = game->sim.travel.portalTransition;
        portal = game::PortalTransition{};
        portal.phase = byteOf(PortalPhase::Open);
        portal.kind = byteOf(kind);
        portal.open = open;
        portal.arrival = kArrival;
        portal.arrivalYaw = kPi;
        game->sim.travel.portalWorld_.ready = 1;
    }

    // Hero i moved from one point to another in this step, at the given height.
    void walk(int i, glm::vec2 from, glm::vec2 to, float height = 0.0f) {
        game::HeroState& hero = game->sim.heroes[i];
        hero.joined = true;
        hero.prevPosition = from;
        hero.position = to;
        hero.prevHeight = height;
        hero.height = height;
        hero.floorHeight = 0.0f;
    }
};

TEST_F(PortalTransitionTest, OnlyAPathThroughTheOpeningCrossesIt) {
    struct Case {
        const char* name;
        glm::vec2 from, to;
        float height;
        float open;
        bool crosses;
    };
    const Case cases[] = {
        {"inside the opening", {0.5f, -0.3f}, {0.5f, 0.3f}, 0.0f, 1.0f, true},
        {"backwards through it", {0.5f, 0.3f}, {0.5f, -0.3f}, 0.0f, 1.0f, true},
        {"inside the narrower opening", {1.9f, -0.3f}, {1.9f, 0.3f}, 0.0f, 0.8f, true},
        {"beside the narrower opening", {2.05f, -0.3f}, {2.05f, 0.3f}, 0.0f, 0.8f, false},
        {"just under its top", {0.0f, -0.3f}, {0.0f, 0.3f}, 7.0f, 1.0f, true},
        {"above the opening", {0.0f, -0.3f}, {0.0f, 0.3f}, 7.2f, 1.0f, false},
        {"below the ground", {0.0f, -0.3f}, {0.0f, 0.3f}, -1.2f, 1.0f, false},
        {"from exactly on the plane", {0.0f, 0.0f}, {0.0f, 0.3f}, 0.0f, 1.0f, true},
        {"onto exactly the plane", {0.0f, -0.3f}, {0.0f, 0.0f}, 0.0f, 1.0f, false},
        {"not open enough yet", {0.0f, -0.3f}, {0.0f, 0.3f}, 0.0f, 0.5f, false},
        {"standing in it", {0.0f, 0.3f}, {0.0f, 0.3f}, 0.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SetUp();
        openPortal(TransitionKind::StageToTown, c.open);
        walk(0, c.from, c.to, c.height);
        game->updatePortalTransition(kDt);
        EXPECT_EQ(game->sim.travel.portalTransitions, c.crosses ? 1 : 0) << c.name;
        if (c.crosses) {
            EXPECT_EQ(game->sim.world.stage, kOtherWorldStage) << c.name;
            EXPECT_NEAR(game->sim.heroes[0].position.x, kArrival.x + c.to.x, 1e-4f) << c.name;
            EXPECT_NEAR(game->sim.heroes[0].position.y, kArrival.y + c.to.y, 1e-4f) << c.name;
            EXPECT_EQ(game->sim.travel.portalTransition.position, kArrival) << c.name;
            EXPECT_EQ(game->sim.travel.portalTransition.kind, byteOf(TransitionKind::ArrivalOpen)) << c.name;
        } else {
            EXPECT_EQ(game->sim.world.stage, 1) << c.name;
            EXPECT_EQ(game->sim.heroes[0].position, c.to) << c.name;
        }
    }
}

TEST_F(PortalTransitionTest, OneCrossingCarriesTheNearPartyAndFansOutTheRest) {
    openPortal(TransitionKind::StageToTown, 1.0f);
    walk(0, {0.5f, -0.3f}, {0.5f, 0.3f});
    game->sim.heroes[0].velocity = {0.0f, 6.0f};
    walk(1, {-1.0f, -0.3f}, {-1.0f, 0.3f});  // through as well, well past the plane: carried
    walk(2, {-1.0f, -0.3f}, {-1.0f, 0.1f});  // through, but only 0.1 m past: fanned out
    walk(3, {0.2f, -0.2f}, {0.2f, 0.4f});    // down: never carried, revived on the far side
    game->sim.heroes[3].down = true;
    game->sim.heroes[3].hp = 0.0f;
    game->sim.heroes[3].maxHp = 120.0f;

    game->updatePortalTransition(kDt);

    EXPECT_EQ(game->sim.travel.portalTransitions, 1);
    // The way out is the side hero 0 came out of: +z.
    const glm::vec2 carried0 = kArrival + glm::vec2(0.5f, 0.3f);
    const glm::vec2 carried1 = kArrival + glm::vec2(-1.0f, 0.3f);
    EXPECT_NEAR(game->sim.heroes[0].position.x, carried0.x, 1e-4f);
    EXPECT_NEAR(game->sim.heroes[0].position.y, carried0.y, 1e-4f);
    EXPECT_NEAR(game->sim.heroes[1].position.x, carried1.x, 1e-4f);
    EXPECT_NEAR(game->sim.heroes[1].position.y, carried1.y, 1e-4f);
    // Fan slots 2.6 m ahead, 0.8 m to either side along the arrival's lateral axis (-x here).
    EXPECT_NEAR(game->sim.heroes[2].position.x, kArrival.x - 0.8f, 1e-4f);
    EXPECT_NEAR(game->sim.heroes[2].position.y, kArrival.y + 2.6f, 1e-4f);
    EXPECT_NEAR(game->sim.heroes[3].position.x, kArrival.x + 0.8f, 1e-4f);
    EXPECT_NEAR(game->sim.heroes[3].position.y, kArrival.y + 2.6f, 1e-4f);
    EXPECT_FALSE(game->sim.heroes[3].down);
    EXPECT_FLOAT_EQ(game->sim.heroes[3].hp, 36.0f);
    // Only the fanned heroes flash; everybody leaves at 13 m/s or more with a lift.
    EXPECT_EQ(game->frameState.portalArrivalFlash[0], 0.0f);
    EXPECT_EQ(game->frameState.portalArrivalFlash[1], 0.0f);
    EXPECT_EQ(game->frameState.portalArrivalFlash[2], 1.0f);
    EXPECT_EQ(game->frameState.portalArrivalFlash[3], 1.0f);
    for (const game::HeroState& hero : game->sim.heroes) {
        EXPECT_NEAR(hero.velocity.x, 0.0f, 1e-4f);
        EXPECT_NEAR(hero.velocity.y, 13.0f, 1e-4f);
        EXPECT_EQ(hero.verticalSpeed, 8.5f);
        EXPECT_GE(hero.invulnerable, 2.0f);
        EXPECT_FALSE(hero.grounded);
    }
}

TEST_F(PortalTransitionTest, ADownedHeroAloneDoesNotCross) {
    openPortal(TransitionKind::StageToTown, 1.0f);
    walk(0, {0.0f, -0.3f}, {0.0f, 0.3f});
    game->sim.heroes[0].down = true;
    game->updatePortalTransition(kDt);
    EXPECT_EQ(game->sim.travel.portalTransitions, 0);
    EXPECT_EQ(game->sim.world.stage, 1);
}

TEST_F(PortalTransitionTest, ACarriedHeroRisesByTheGroundDifference) {
    openPortal(TransitionKind::StageToTown, 1.0f);
    game->sim.travel.portalTransition.arrivalGround = 2.5f;
    walk(0, {0.0f, -0.3f}, {0.0f, 0.3f}, 0.4f);
    game->frameState.heroCameras[0].focus = {0.0f, 1.4f, -3.0f};
    game->updatePortalTransition(kDt);
    ASSERT_EQ(game->sim.travel.portalTransitions, 1);
    EXPECT_FLOAT_EQ(game->sim.heroes[0].height, 2.9f);
    EXPECT_FLOAT_EQ(game->sim.heroes[0].floorHeight, 2.5f);
    EXPECT_NEAR(game->frameState.heroCameras[0].focus.x, kArrival.x, 1e-4f);
    EXPECT_NEAR(game->frameState.heroCameras[0].focus.y, 3.9f, 1e-4f);
    EXPECT_NEAR(game->frameState.heroCameras[0].focus.z, kArrival.y - 3.0f, 1e-4f);
    // The portal now stands on the arrival side with the two grounds exchanged.
    EXPECT_EQ(game->sim.travel.portalTransition.ground, 2.5f);
    EXPECT_EQ(game->sim.travel.portalTransition.arrivalGround, 0.0f);
}

TEST_F(PortalTransitionTest, TheArrivalPortalCannotBeWalkedBackThrough) {
    struct Case {
        const char* name;
        glm::vec2 from, to, expected;
    };
    const Case cases[] = {
        {"back from the front", {0.0f, 0.3f}, {0.0f, -0.3f}, {0.0f, 0.02f}},
        {"back from behind", {0.0f, -0.3f}, {0.0f, 0.3f}, {0.0f, -0.02f}},
        {"onto the plane from behind", {0.0f, -0.3f}, {0.0f, 0.0f}, {0.0f, -0.02f}},
        {"from the plane to behind", {0.0f, 0.0f}, {0.0f, -0.3f}, {0.0f, 0.02f}},
        {"from the plane to the front", {0.0f, 0.0f}, {0.0f, 0.3f}, {0.0f, 0.3f}},
        {"around the posts", {5.2f, 0.3f}, {5.2f, -0.3f}, {5.2f, -0.3f}},
    };
    for (const Case& c : cases) {
        SetUp();
        openPortal(TransitionKind::ArrivalOpen, 1.0f);
        walk(0, c.from, c.to);
        game->updatePortalTransition(kDt);
        EXPECT_NEAR(game->sim.heroes[0].position.x, c.expected.x, 1e-6f) << c.name;
        EXPECT_NEAR(game->sim.heroes[0].position.y, c.expected.y, 1e-6f) << c.name;
        EXPECT_EQ(game->sim.travel.portalTransitions, 0) << c.name;
    }
}

TEST_F(PortalTransitionTest, PostsPushHeroesAndThePlanePushesEnemies) {
    openPortal(TransitionKind::ArrivalOpen, 1.0f);
    walk(0, {3.0f, 0.5f}, {3.0f, 0.5f});  // 0.76 m from the right post centre
    const float r = game::enemyKindInfo(0).radius + 0.2f;
    game->sim.enemies.resize(3);
    game->sim.enemies[0].position = {1.0f, 0.1f};
    game->sim.enemies[1].position = {1.0f, -0.1f};
    game->sim.enemies[2].position = {game::kPortalPostOffset + r + 0.5f, 0.1f};  // beside the portal
    game->updatePortalTransition(kDt);

    const glm::vec2 away = game->sim.heroes[0].position - glm::vec2(game::kPortalPostOffset, 0.0f);
    EXPECT_NEAR(std::sqrt(away.x * away.x + away.y * away.y), game->sim.heroes[0].radius + 0.95f, 1e-5f);
    EXPECT_NEAR(game->sim.enemies[0].position.y, r, 1e-6f);
    EXPECT_NEAR(game->sim.enemies[1].position.y, -r, 1e-6f);
    EXPECT_EQ(game->sim.enemies[2].position.y, 0.1f);
}

TEST_F(PortalTransitionTest, TheExitPortalOpensATransitionExceptInTheFinalLair) {
    game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::PortalOpen);
    game->sim.world.exitPortalPos = {12.0f, -7.0f};
    game->sim.world.exitPortalYaw = 0.7f;
    game->updatePortalTransition(kDt);
    const game::PortalTransition& portal = game->sim.travel.portalTransition;
    EXPECT_EQ(portal.phase, byteOf(PortalPhase::Opening));
    EXPECT_EQ(portal.kind, byteOf(TransitionKind::StageToTown));
    EXPECT_EQ(portal.position, game->sim.world.exitPortalPos);
    EXPECT_FLOAT_EQ(portal.arrivalYaw, 0.7f + kPi);
    EXPECT_EQ(portal.arrival, glm::vec2(0.0f, 9.5f));
    EXPECT_EQ(game->sim.travel.portalWorld_.ready, 1);
    EXPECT_EQ(game->sim.travel.portalWorldBuilds, 1);
    EXPECT_EQ(game->sim.world.stage, 1);  // the live world is untouched
    EXPECT_FLOAT_EQ(portal.open, kDt / 1.2f);

    SetUp();
    game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::PortalOpen);
    game->sim.world.finalStage = true;
    game->updatePortalTransition(kDt);
    EXPECT_EQ(game->sim.travel.portalTransition.phase, 0);
    EXPECT_EQ(game->sim.travel.portalWorldBuilds, 0);
}

TEST_F(PortalTransitionTest, AnArrivalPortalOnAStageClosesAfterItsHold) {
    openPortal(TransitionKind::ArrivalOpen, 1.0f);
    walk(0, {10.0f, 10.0f}, {10.0f, 10.0f});
    for (int i = 0; i < 85; ++i) game->updatePortalTransition(kDt);  // not yet 1.5 s: still open
    EXPECT_EQ(game->sim.travel.portalTransition.phase, byteOf(PortalPhase::Open));
    for (int i = 0; i < 10; ++i) game->updatePortalTransition(kDt);
    EXPECT_EQ(game->sim.travel.portalTransition.phase, byteOf(PortalPhase::Closing));
    for (int i = 0; i < 60; ++i) game->updatePortalTransition(kDt);
    EXPECT_EQ(game->sim.travel.portalTransition.phase, 0);
    EXPECT_EQ(game->sim.travel.portalWorld_.ready, 0);
}

// A gate visit: through the gate portal into the town with the run set aside, a hero standing in
// the arrival portal holding back the way home, and back through it to the run as it was.
TEST_F(PortalTransitionTest, AGateVisitSetsTheRunAsideAndBringsItBackUnchanged) {
    game->sim.heroes[0].joined = true;
    game->sim.heroes[0].position = game->sim.heroes[0].prevPosition = {0.0f, -3.0f};
    game->sim.enemies.resize(3);
    for (int i = 0; i < 3; ++i) {
        game->sim.enemies[i].id = 10 + i;
        game->sim.enemies[i].position = {20.0f + i, 20.0f};
        game->sim.enemies[i].hp = 5.0f + i;
    }
    game->sim.runTime = 123.5f;
    game->sim.kills = 7;
    game->sim.nextEnemyId = 13;
    game->sim.travel.openGateIndex = 2;
    // Gate 2 stands where the gate portal opens (a gate portal without a gate closes).
    game->sim.world.stageGates = {{{60.0f, 0.0f}, 0.0f, 1.0f}, {{-60.0f, 0.0f}, 0.0f, 1.0f}, {{0.0f, 0.0f}, 0.0f, 1.0f}};
    // The gate portal builds the stage's town behind it and keeps its goods.
    beginPortalTransition(*game, TransitionKind::GateToTown, {0.0f, 0.0f}, 0.0f);
    EXPECT_EQ(game->sim.travel.shopCacheStage, 1);
    EXPECT_TRUE(game->sim.travel.portalWorld_.world.inTown);
    ASSERT_GE(game->sim.travel.shopCache.size(), 2u);
    const std::vector<game::ShopItem> builtGoods = game->sim.travel.shopCache;
    for (int i = 0; i < 80; ++i) game->updatePortalTransition(kDt);
    ASSERT_EQ(game->sim.travel.portalTransition.phase, byteOf(PortalPhase::Open));

    const std::size_t runParticles = game->sim.particles.size();  // the portal's burst on the stage
    // A game-server client waiting to retry is asked to connect now, for the shared town.
    game->online.enabled = true;
    game->online.state = game::online_state::RetryWait;
    game->online.retryTimer = 20.0f;
    walk(0, {0.0f, -0.3f}, {0.0f, 0.3f});
    game->updatePortalTransition(kDt);
    ASSERT_EQ(game->sim.travel.portalTransitions, 1);
    EXPECT_TRUE(game->online.autoReconnect);
    EXPECT_EQ(game->online.retryTimer, 0.0f);
    game->online.enabled = false;
    EXPECT_TRUE(game->sim.world.inTown);
    EXPECT_EQ(game->sim.travel.runWaiting, 1);
    EXPECT_EQ(game->sim.travel.waitGateIndex, 2);
    EXPECT_EQ(game->sim.travel.waitGatePosition, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(game->sim.travel.gateOpener, 0);
    EXPECT_EQ(game->sim.travel.gateTownVisits, 1);
    EXPECT_EQ(game->sim.travel.townVisits, 0) << "gate visits are counted apart from the arrivals";
    EXPECT_TRUE(game->sim.enemies.empty());
    EXPECT_EQ(game->sim.travel.runStash.enemies.size(), 3u);
    EXPECT_EQ(game->sim.travel.stashChecksum, waitingRunChecksum(*game));
    EXPECT_EQ(game->sim.travel.portalTransition.position, game::townPortalPosition());

    // In the town: a good is bought and the town makes sparks.
    game->sim.world.shopItems[1].sold = true;
    game->sim.particles.resize(4);
    // A hero in the arrival portal's box holds the way back for up to 6 s.
    walk(0, {0.0f, -11.2f}, {0.0f, -11.2f});
    for (int i = 0; i < 300; ++i) game->updatePortalTransition(kDt);
    EXPECT_EQ(game->sim.travel.portalTransition.kind, byteOf(TransitionKind::ArrivalOpen));
    for (int i = 0; i < 70; ++i) game->updatePortalTransition(kDt);
    EXPECT_EQ(game->sim.travel.portalTransition.kind, byteOf(TransitionKind::TownToWaitingRun));
    EXPECT_EQ(game->sim.travel.portalWorld_.ready, 1);

    walk(0, {0.0f, -11.2f}, {0.0f, -11.8f});
    game->updatePortalTransition(kDt);
    ASSERT_EQ(game->sim.travel.portalTransitions, 2);
    EXPECT_FALSE(game->sim.world.inTown);
    EXPECT_EQ(game->sim.travel.runWaiting, 0);
    EXPECT_EQ(game->sim.travel.returnChecksum, game->sim.travel.stashChecksum);
    EXPECT_EQ(game->sim.travel.townForStage, 1);
    EXPECT_EQ(game->sim.travel.openGateIndex, -1);
    EXPECT_EQ(game->sim.enemies.size(), 3u);
    EXPECT_EQ(game->sim.particles.size(), runParticles);  // the town's sparks stay behind
    EXPECT_TRUE(game->sim.travel.runStash.enemies.empty());
    EXPECT_EQ(game->sim.runTime, 123.5f);
    EXPECT_EQ(game->sim.kills, 7);
    EXPECT_EQ(game->sim.nextEnemyId, 13);
    EXPECT_NEAR(game->sim.heroes[0].position.y, -0.3f, 1e-5f);  // out in front of the gate
    EXPECT_EQ(game->sim.travel.portalTransition.position, glm::vec2(0.0f, 0.0f));
    ASSERT_EQ(game->sim.travel.shopCache.size(), builtGoods.size());
    EXPECT_TRUE(game->sim.travel.shopCache[1].sold);

    // The next gate portal of this stage brings the town back with its goods as they were left,
    // even when the town is built afresh.
    game->sim.travel.portalWorld_.world.shopItems.clear();
    game->sim.travel.portalTransition = game::PortalTransition{};
    beginPortalTransition(*game, TransitionKind::GateToTown, {0.0f, 0.0f}, 0.0f);
    ASSERT_EQ(game->sim.travel.portalWorld_.world.shopItems.size(), builtGoods.size());
    EXPECT_TRUE(game->sim.travel.portalWorld_.world.shopItems[1].sold);
    EXPECT_EQ(game->sim.travel.portalWorld_.world.shopItems[0].basePrice, builtGoods[0].basePrice);
}

}  // namespace
