// The teleporter on flat ground: which site it awakens at, the map notice, starting and charging
// it with and without a boss, the exit portal's spot, leaving through it from the town, the
// keep-out points it hands the world builders and how far its model is sunk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/text/translate.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "support/flat_world.h"

namespace {

using game::TeleporterState;

constexpr float kDt = 1.0f / 60.0f;

std::uint8_t state(TeleporterState s) { return static_cast<std::uint8_t>(s); }

float distance(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

class Teleporter : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        game->sim.world.teleporterSites = {glm::vec2(150.0f, 0.0f), glm::vec2(0.0f, 150.0f), glm::vec2(-150.0f, 0.0f),
                                 glm::vec2(0.0f, -150.0f)};
        game->sim.world.siteCount = 4;
        game->sim.world.teleporterHidden = true;
        game->sim.world.teleporterPos = game::kTeleporterNowhere;
        game->sim.world.revealTime = -1.0f;
        game->sim.world.revealDelay = 110.0f;
        game->sim.heroes[0].joined = true;
    }

    // A teleporter that has just awoken at p.
    void awakeAt(glm::vec2 p) {
        game->sim.world.teleporterHidden = false;
        game->sim.world.teleporterPos = p;
        game->sim.world.revealTime = 0.0f;
    }

    void press(int hero, bool use) { game->sim.stepInputs[hero].set(game::CommandButton::Use, use); }

    // Steps the teleporter for the given seconds with hero 0 kept at p.
    void standFor(glm::vec2 p, float seconds) {
        press(0, false);
        const int steps = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < steps; ++i) {
            game->sim.heroes[0].position = p;
            updateTeleporter(*game, kDt);
        }
    }
};

TEST_F(Teleporter, AwakensAtTheSiteLeftAloneTheLongestAwayFromTheHeroes) {
    struct Case {
        const char* what;
        glm::vec2 hero;
        bool heroDown;
        int site;
    };
    // Sites visited at 50, 10, 80 and 30 s; the delay runs out this step.
    const Case cases[] = {
        {"all far: the longest left alone", {0.0f, 0.0f}, false, 1},
        {"no living hero: the same", {0.0f, 140.0f}, true, 1},
        {"a hero 10 m from it: the next longest", {0.0f, 140.0f}, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game->sim.world.siteVisitTimes = {50.0f, 10.0f, 80.0f, 30.0f};
        game->sim.world.hiddenTime = 110.0f - 0.5f * kDt;
        game->sim.heroes[0].position = c.hero;
        game->sim.heroes[0].down = c.heroDown;
        updateTeleporter(*game, kDt);

        ASSERT_FALSE(game->sim.world.teleporterHidden);
        const glm::vec2 site = game->sim.world.teleporterSites[c.site];
        EXPECT_EQ(game->sim.world.teleporterPos, site);
        EXPECT_NEAR(distance(game->sim.world.exitPortalPos, site), 15.0f, 1e-4f);
        EXPECT_NEAR(distance(game->sim.world.exitPortalPos, {0.0f, 0.0f}), 135.0f, 1e-3f) << "toward the centre";
        EXPECT_EQ(game->sim.world.revealTime, 0.0f);
        EXPECT_EQ(game->frameState.noticeText, engine::tr("Teleporter przebudził się! Szukaj słupa światła"));
    }
}

TEST_F(Teleporter, ASiteIsKeptFromHeroesWithin55Metres) {
    // Site 1 was visited long ago, the others are "visited" far in the future so that they lose
    // on time; only a hero close by can keep the teleporter away from site 1. At 56 m the hero
    // still counts as visiting it (within 60 m), so it scores 28 and wins; at 54 m it is kept.
    for (const float away : {56.0f, 54.0f}) {
        SCOPED_TRACE(away);
        SetUp();
        game->sim.world.hiddenTime = 110.0f - 0.5f * kDt;
        game->sim.world.siteVisitTimes = {400.0f, 0.0f, 400.0f, 400.0f};
        game->sim.heroes[0].position = {0.0f, 150.0f - away};
        updateTeleporter(*game, kDt);
        const bool atSiteOne = game->sim.world.teleporterPos == game->sim.world.teleporterSites[1];
        EXPECT_EQ(atSiteOne, away > 55.0f);
    }
}

TEST_F(Teleporter, StaysHiddenUntilTheDelayAndCountsVisits) {
    game->sim.heroes[0].position = {140.0f, 0.0f};  // within 60 m of site 0
    for (int i = 0; i < 60; ++i) updateTeleporter(*game, kDt);
    EXPECT_TRUE(game->sim.world.teleporterHidden);
    EXPECT_NEAR(game->sim.world.hiddenTime, 1.0f, 1e-4f);
    EXPECT_EQ(game->sim.world.siteVisitTimes[0], game->sim.world.hiddenTime);
    EXPECT_EQ(game->sim.world.siteVisitTimes[1], 0.0f);

    // Without sites it never awakens.
    game->sim.world.siteCount = 0;
    game->sim.world.hiddenTime = 200.0f;
    updateTeleporter(*game, kDt);
    EXPECT_TRUE(game->sim.world.teleporterHidden);
}

TEST_F(Teleporter, TheMapNoticeComesOnceAt45SecondsUnlessSeenOrStarted) {
    struct Case {
        const char* what;
        glm::vec2 hero;
        TeleporterState state;
        bool notice;
    };
    const Case cases[] = {
        {"far and unseen", {0.0f, 0.0f}, TeleporterState::Dormant, true},
        {"a hero came within 50 m", {0.0f, 105.0f}, TeleporterState::Dormant, false},
        {"started", {0.0f, 0.0f}, TeleporterState::Charging, false},
    };
    const std::string mapNotice = engine::tr("Teleporter jest już widoczny na mapie");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        awakeAt({0.0f, 150.0f});
        game->sim.world.teleporterState = state(c.state);
        game->sim.heroes[0].position = c.hero;
        int shown = 0;
        bool mapPinBefore45 = false;
        for (int i = 0; i < 60 * 50; ++i) {
            game->frameState.noticeText.clear();
            if (game->sim.world.revealTime < 44.9f && game->teleporterOnMap()) mapPinBefore45 = true;
            game->sim.heroes[0].position = c.hero;
            revealTeleporter(*game, kDt);
            if (game->frameState.noticeText == mapNotice) ++shown;
        }
        EXPECT_EQ(shown, c.notice ? 1 : 0);
        EXPECT_TRUE(game->teleporterOnMap());
        EXPECT_EQ(mapPinBefore45, !c.notice) << "an unseen dormant teleporter is off the map until 45 s";
    }
}

TEST_F(Teleporter, StartingAndChargingWithoutABoss) {
    const glm::vec2 tele(0.0f, 150.0f);
    awakeAt(tele);

    // Out of reach (3.6 m) pressing use starts nothing; within 3.5 m it starts. Two heroes pressing
    // at once start it once.
    game->sim.heroes[0].position = tele + glm::vec2(3.6f, 0.0f);
    press(0, true);
    updateTeleporter(*game, kDt);
    EXPECT_EQ(game->sim.world.teleporterState, state(TeleporterState::Dormant));
    game->sim.heroes[0].position = tele + glm::vec2(3.4f, 0.0f);
    game->sim.heroes[2].joined = true;
    game->sim.heroes[2].position = tele;
    press(2, true);
    updateTeleporter(*game, kDt);
    EXPECT_EQ(game->sim.world.teleporterState, state(TeleporterState::Charging));
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Teleporter uruchomiony! Zostań w kręgu"));
    EXPECT_TRUE(game->sim.world.teleporterSeen) << "a started teleporter counts as seen";
    // Starting it calls the stage boss, 12 m out.
    ASSERT_EQ(game->sim.enemies.size(), 1u);
    EXPECT_EQ(game->sim.boss.bossId, game->sim.enemies[0].id);
    EXPECT_NEAR(glm::distance(game->sim.enemies[0].position, tele), 12.0f, 1e-3f);
    // Here he falls at once: the charge takes its short time.
    game->sim.enemies.clear();
    game->sim.boss.bossId = 0;
    game->sim.heroes[2].joined = false;
    press(2, false);

    // Away from the circle (14 m) the charge waits.
    standFor(tele + glm::vec2(14.5f, 0.0f), 5.0f);
    EXPECT_EQ(game->sim.world.teleporterCharge, 0.0f);
    // Inside it, ten seconds charge it and the portal opens.
    standFor(tele + glm::vec2(13.5f, 0.0f), 5.0f);
    EXPECT_NEAR(game->sim.world.teleporterCharge, 0.5f, 1e-3f);
    EXPECT_EQ(game->sim.world.teleporterState, state(TeleporterState::Charging));
    standFor(tele, 5.0f + 2.0f * kDt);
    EXPECT_EQ(game->sim.world.teleporterCharge, 1.0f);
    EXPECT_EQ(game->sim.world.teleporterState, state(TeleporterState::PortalOpen));
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Portal otwarty! Przejdź przez niego do miasta"));
}

TEST_F(Teleporter, ABossMakesItSlowAndHoldsThePortalShut) {
    const glm::vec2 tele(0.0f, 150.0f);
    awakeAt(tele);
    game->sim.world.teleporterState = state(TeleporterState::Charging);
    game->sim.boss.bossId = 7;
    standFor(tele, 30.0f);
    EXPECT_NEAR(game->sim.world.teleporterCharge, 0.5f, 1e-3f) << "60 s while the boss lives";
    standFor(tele, 30.0f + 2.0f * kDt);
    EXPECT_EQ(game->sim.world.teleporterCharge, 1.0f);
    EXPECT_EQ(game->sim.world.teleporterState, state(TeleporterState::Charging)) << "full, but the boss lives";

    // Killed half way: at most ten seconds more.
    game->sim.world.teleporterCharge = 0.5f;
    game->sim.boss.bossId = 0;
    standFor(tele, 4.9f);
    EXPECT_EQ(game->sim.world.teleporterState, state(TeleporterState::Charging));
    standFor(tele, 0.2f);
    EXPECT_EQ(game->sim.world.teleporterState, state(TeleporterState::PortalOpen));
}

TEST_F(Teleporter, TheExitPortalTakesTheBestFreeSpotOnItsRings) {
    const glm::vec2 tele(0.0f, 150.0f);
    game->sim.world.teleporterPos = tele;
    game->sim.world.exitPortalPos = {1.0f, 2.0f};

    // Flat, open ground: every spot scores alike and the first direction of the first ring wins,
    // facing the teleporter.
    placeExitPortal(*game);
    EXPECT_NEAR(game->sim.world.exitPortalPos.x, 38.0f, 1e-4f);
    EXPECT_NEAR(game->sim.world.exitPortalPos.y, 150.0f, 1e-4f);
    EXPECT_NEAR(game->sim.world.exitPortalYaw, -1.5707964f, 1e-5f);

    // Enemies near a spot crowd it (10 within 15 m, 2 within 30 m): one beside the first spot
    // sends the portal to the first direction clear of it by 30 m, the fourth.
    game::EnemyState enemy;
    enemy.position = tele + glm::vec2(38.0f, 0.0f);
    game->sim.enemies.push_back(enemy);
    placeExitPortal(*game);
    const auto onRing = [&](float angle) { return tele + glm::vec2(38.0f * std::cos(angle), 38.0f * std::sin(angle)); };
    EXPECT_NEAR(distance(game->sim.world.exitPortalPos, onRing(3.0f * 0.39269908f)), 0.0f, 1e-3f);
    // A prop there only rules out spots within its radius + 4: the second direction.
    game->sim.enemies.clear();
    game::PropCollider rock;
    rock.x = tele.x + 38.0f;
    rock.z = tele.y;
    rock.radius = 1.0f;
    game->sim.world.propColliders.push_back(rock);
    placeExitPortal(*game);
    EXPECT_NEAR(distance(game->sim.world.exitPortalPos, onRing(0.39269908f)), 0.0f, 1e-3f);

    // Where no spot qualifies (every ring spot at sea) it keeps its last position.
    game->sim.world.terrain.mainRadius = 160.0f;
    game->sim.world.terrain.version += 1;
    game->sim.world.teleporterPos = {0.0f, 300.0f};
    game->sim.world.exitPortalPos = {3.0f, 4.0f};
    game->sim.world.exitPortalYaw = 0.25f;
    placeExitPortal(*game);
    EXPECT_EQ(game->sim.world.exitPortalPos, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(game->sim.world.exitPortalYaw, 0.25f);
}

TEST_F(Teleporter, TheOpenPortalSinksTheTeleporterAndLeadsOnFromTheTown) {
    const glm::vec2 tele(0.0f, 150.0f);
    awakeAt(tele);
    game->sim.world.teleporterState = state(TeleporterState::PortalOpen);
    standFor({0.0f, 0.0f}, 3.0f);
    EXPECT_NEAR(game->sim.world.portalOpenTime, 2.6f, kDt + 1e-4f) << "counted while below 2.6 s";
    EXPECT_FALSE(game->sim.particles.empty()) << "sparkles while it sinks";

    // In the town its open teleporter returns to a waiting run (the stage set aside behind the
    // portal comes back), else it leads to the next stage.
    game->sim.world.inTown = true;
    game->sim.travel.runWaiting = 1;
    game->sim.heroes[0].position = tele;
    press(0, true);
    updateTeleporter(*game, kDt);
    EXPECT_EQ(game->sim.world.stage, 1);
    EXPECT_EQ(game->sim.travel.runWaiting, 0);
    EXPECT_FALSE(game->sim.world.inTown);
    game->sim.world.inTown = true;
    game->resetPortalTransition();  // the town's own portal is not one that leads to the town
    game->sim.world.teleporterState = state(TeleporterState::PortalOpen);
    game->sim.world.teleporterPos = tele;
    game->sim.heroes[0].position = tele;  // the return lined the party up in front of its gate
    updateTeleporter(*game, kDt);
    EXPECT_EQ(game->sim.world.stage, 2);
    EXPECT_FALSE(game->sim.world.inTown);
}

TEST_F(Teleporter, KeepOutPointsForTheWorldBuilders) {
    // Hidden: the four sites, pulled 15 m toward the centre when asked.
    std::vector<glm::vec2> plain = game->teleporterSiteList(false);
    std::vector<glm::vec2> pulled = game->teleporterSiteList(true);
    ASSERT_EQ(plain.size(), 4u);
    ASSERT_EQ(pulled.size(), 4u);
    EXPECT_EQ(plain[1], glm::vec2(0.0f, 150.0f));
    EXPECT_EQ(pulled[1], glm::vec2(0.0f, 135.0f));

    // Placed on a site: nothing more. Placed elsewhere (the town's): its position, or its exit
    // portal when pulled in.
    awakeAt(game->sim.world.teleporterSites[2]);
    game->sim.world.exitPortalPos = game->sim.world.teleporterSites[2] + glm::vec2(15.0f, 0.0f);
    EXPECT_EQ(game->teleporterSiteList(false).size(), 4u);
    EXPECT_EQ(game->teleporterSiteList(true).size(), 4u);
    awakeAt({10.0f, 20.0f});
    game->sim.world.exitPortalPos = {30.0f, 40.0f};
    plain = game->teleporterSiteList(false);
    pulled = game->teleporterSiteList(true);
    ASSERT_EQ(plain.size(), 5u);
    EXPECT_EQ(plain.back(), glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(pulled.back(), glm::vec2(30.0f, 40.0f));

    game->sim.world.finalStage = true;
    EXPECT_TRUE(game->teleporterSiteList(false).empty());
    EXPECT_TRUE(game->teleporterSiteList(true).empty());
}

TEST_F(Teleporter, ItsModelRisesWhenItAwakensAndSinksWhenThePortalOpens) {
    game->frameState.renderTime = 0.0f;  // no shaking: sin(0)
    EXPECT_EQ(game->teleporterSinkDepth(), 50.0f) << "hidden";
    struct Case {
        float revealTime;
        float portalOpenTime;
        float depth;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 4.5f},    {1.5f, 0.0f, 1.125f}, {3.0f, 0.0f, 0.0f},
        {60.0f, 1.3f, 1.125f}, {60.0f, 2.6f, 4.5f},  {60.0f, 9.0f, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.revealTime << " " << c.portalOpenTime);
        awakeAt({0.0f, 150.0f});
        game->sim.world.revealTime = c.revealTime;
        game->sim.world.portalOpenTime = c.portalOpenTime;
        EXPECT_NEAR(game->teleporterSinkDepth(), c.depth, 1e-5f);
    }
}

TEST_F(Teleporter, NothingOnTheFinalStage) {
    game->sim.world.finalStage = true;
    game->sim.world.teleporterHidden = false;
    game->sim.world.siteCount = 0;
    game->sim.world.hiddenTime = 500.0f;
    game->sim.world.teleporterPos = game::kTeleporterNowhere;
    game->sim.heroes[0].position = game::kTeleporterNowhere;
    press(0, true);
    updateTeleporter(*game, kDt);
    EXPECT_EQ(game->sim.world.teleporterState, 0);
    EXPECT_EQ(game->sim.world.revealTime, -1.0f);
    EXPECT_FALSE(game->teleporterOnMap());
}

}  // namespace
