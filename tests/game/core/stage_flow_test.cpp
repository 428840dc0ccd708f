// The stage change: the layout's draws and sites, the light of each world, the announcement, what
// leaving a stage clears and pays out, and a run walked from stage 1 to the final lair through the
// teleporter (on the empty stand-in world).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "engine/text/translate.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/core/stage_flow.h"
#include "support/card_picks.h"
#include "support/progress_save_switch.h"
#include "support/stream_steps.h"

namespace {

using game::Game;
using game::Lighting;
using game::StagePalette;
using game::TeleporterState;

constexpr float kDt = 1.0f / 60.0f;
constexpr double kPi = 3.141592653589793;

bool sameLight(const Lighting& a, const Lighting& b) { return std::memcmp(&a, &b, sizeof(Lighting)) == 0; }

std::unique_ptr<Game> gameAtStage(std::int32_t stage, std::uint32_t runSeed) {
    auto g = std::make_unique<Game>();
    g->sim.world.stage = stage;
    g->sim.runSeed = runSeed;
    g->sim.spawnRng.seed(game::spawnStreamSeed(runSeed));
    return g;
}

double angleOf(glm::vec2 p) { return std::atan2(static_cast<double>(p.y), static_cast<double>(p.x)); }

// ---- The layout --------------------------------------------------------------------------------

TEST(StageLayout, TenDrawsPlaceTheSitesAndTheSetupDrawsTheRest) {
    for (const std::int32_t stage : {1, 2, 3, 4}) {
        SCOPED_TRACE(stage);
        auto a = gameAtStage(stage, 987654u);
        const std::mt19937 before = a->sim.spawnRng;
        buildStageLayout(*a);
        const int used = testsupport::streamSteps(before, a->sim.spawnRng);

        if (stage == 4) {
            // The lair has no shrines: the layout's ten draws are all.
            EXPECT_EQ(used, 10);
            continue;
        }
        EXPECT_GT(used, 10) << "the shrines draw after the layout";

        // The stage setup alone, from the stream ten draws on and with the same sites, draws the
        // rest: the layout itself took exactly ten.
        auto b = gameAtStage(stage, 987654u);
        b->sim.world.terrain.reset(static_cast<std::int32_t>(static_cast<std::uint32_t>(stage) * 7919u + 987654u));
        b->sim.world.teleporterSites = a->sim.world.teleporterSites;
        b->sim.world.siteCount = 4;
        b->sim.world.teleporterHidden = true;
        b->sim.spawnRng.discard(10);
        setupStage(*b);
        EXPECT_TRUE(b->sim.spawnRng == a->sim.spawnRng);
        ASSERT_EQ(b->sim.world.shrines.size(), a->sim.world.shrines.size());
        for (std::size_t i = 0; i < a->sim.world.shrines.size(); ++i) EXPECT_EQ(b->sim.world.shrines[i].position, a->sim.world.shrines[i].position);
    }
}

TEST(StageLayout, SitesLieOnePerQuarterOfTheRingAndPeersAgree) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        for (const std::int32_t stage : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " stage " << stage);
            auto g = gameAtStage(stage, seed * 2654435761u);
            buildStageLayout(*g);
            auto peer = gameAtStage(stage, seed * 2654435761u);
            buildStageLayout(*peer);
            EXPECT_EQ(g->sim.world.teleporterSites, peer->sim.world.teleporterSites);
            EXPECT_EQ(g->sim.world.revealDelay, peer->sim.world.revealDelay);

            EXPECT_GE(g->sim.world.revealDelay, 110.0f);
            EXPECT_LT(g->sim.world.revealDelay, 140.0f);
            for (int i = 0; i < 4; ++i) {
                const glm::vec2 site = g->sim.world.teleporterSites[i];
                const float r = std::sqrt(site.x * site.x + site.y * site.y);
                EXPECT_GE(r, 120.0f - 1e-3f);
                EXPECT_LE(r, 165.0f + 1e-3f);
                // Each next site a quarter turn on, give or take the two jitters of 0.35 rad.
                const double step = std::remainder(angleOf(g->sim.world.teleporterSites[(i + 1) % 4]) - angleOf(site), 2.0 * kPi);
                EXPECT_NEAR(step, kPi / 2.0, 0.7 + 1e-6);
            }
        }
    }
}

TEST(StageLayout, PinnedSitesAndDelay) {
    // One seed's layout, pinned: a change in the draws, their order or the ring's arithmetic
    // moves every stage of every run.
    auto g = gameAtStage(1, 20240611u);
    buildStageLayout(*g);
    const glm::vec2 pinned[4] = {{-44.2571754f, 126.998039f},
                                 {-146.58287f, -19.54175f},
                                 {42.2961082f, -129.126877f},
                                 {124.489723f, 67.3080978f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g->sim.world.teleporterSites[i].x, pinned[i].x) << i << ": " << g->sim.world.teleporterSites[i].x;
        EXPECT_EQ(g->sim.world.teleporterSites[i].y, pinned[i].y) << i << ": " << g->sim.world.teleporterSites[i].y;
    }
    EXPECT_EQ(g->sim.world.revealDelay, 124.397446f) << g->sim.world.revealDelay;
}

TEST(StageLayout, ResetsTheTeleporterBlock) {
    auto g = gameAtStage(2, 77u);
    g->sim.world.teleporterState = static_cast<std::uint8_t>(TeleporterState::PortalOpen);
    g->sim.world.teleporterCharge = 1.0f;
    g->sim.world.portalOpenTime = 2.0f;
    g->sim.world.exitPortalYaw = 1.0f;
    g->sim.world.siteVisitTimes = {1.0f, 2.0f, 3.0f, 4.0f};
    g->sim.world.hiddenTime = 50.0f;
    g->sim.world.revealTime = 12.0f;
    g->sim.world.teleporterSeen = true;
    buildStageLayout(*g);

    EXPECT_EQ(g->sim.world.teleporterState, 0);
    EXPECT_EQ(g->sim.world.teleporterCharge, 0.0f);
    EXPECT_EQ(g->sim.world.portalOpenTime, 0.0f);
    EXPECT_EQ(g->sim.world.exitPortalYaw, 0.0f);
    EXPECT_EQ(g->sim.world.siteVisitTimes, (game::SiteVisitTimes{}));
    EXPECT_EQ(g->sim.world.hiddenTime, 0.0f);
    EXPECT_EQ(g->sim.world.revealTime, -1.0f);
    EXPECT_FALSE(g->sim.world.teleporterSeen);
    EXPECT_TRUE(g->sim.world.teleporterHidden);
    EXPECT_EQ(g->sim.world.siteCount, 4);
    EXPECT_EQ(g->sim.world.teleporterPos, game::kTeleporterNowhere);
    EXPECT_EQ(g->sim.world.exitPortalPos, game::kTeleporterNowhere);
    EXPECT_EQ(g->sim.world.terrain.seed, 2u * 7919u + 77u);
}

// ---- The light of each world -------------------------------------------------------------------

TEST(StagePalette, EachWorldStartsFromTheDefaults) {
    struct Case {
        bool inTown;
        std::int32_t stage;
        StagePalette palette;
    };
    const Case cases[] = {
        {false, 1, StagePalette::Default},   {false, 2, StagePalette::AshLands},  {false, 3, StagePalette::Default},
        {false, 4, StagePalette::FinalLair}, {false, 5, StagePalette::FinalLair}, {true, 0, StagePalette::Town},
        {true, 2, StagePalette::Town},       {true, 4, StagePalette::Town},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inTown << " " << c.stage);
        EXPECT_EQ(game::stagePaletteFor(c.inTown, c.stage), c.palette);
        Game g;
        g.sim.world.lighting = game::stageLighting(StagePalette::AshLands);  // the last world's light
        g.sim.world.groundDirty = false;
        g.sim.world.inTown = c.inTown;
        g.sim.world.stage = c.stage;
        g.applyStagePalette();
        EXPECT_TRUE(sameLight(g.sim.world.lighting, game::stageLighting(c.palette)));
        EXPECT_TRUE(g.sim.world.groundDirty) << "the decoration is rebuilt in the new light";
    }

    // A value of each column, and one that the column leaves at its default.
    EXPECT_TRUE(sameLight(game::stageLighting(StagePalette::Default), Lighting{}));
    const Lighting ash = game::stageLighting(StagePalette::AshLands);
    EXPECT_EQ(ash.fogColor, glm::vec3(0.105f, 0.04f, 0.032f));
    EXPECT_EQ(ash.stars, 0.35f);
    EXPECT_EQ(ash.fogDensity, Lighting{}.fogDensity);
    const Lighting lair = game::stageLighting(StagePalette::FinalLair);
    EXPECT_EQ(lair.moonSize, 0.0026f);
    EXPECT_EQ(lair.mistColor, glm::vec3(0.1f, 0.05f, 0.14f));
    EXPECT_EQ(lair.lightColor, Lighting{}.lightColor);
    const Lighting town = game::stageLighting(StagePalette::Town);
    EXPECT_EQ(town.sunDirection, glm::vec3(-0.35f, -1.0f, -0.55f));
    EXPECT_EQ(town.fogStart, 30.0f);
    EXPECT_EQ(town.stars, 0.0f);
    EXPECT_EQ(town.skyGlow, Lighting{}.skyGlow);
}

// ---- Announcing, clearing and paying out -------------------------------------------------------

TEST(StageAnnouncement, NoticeByWorldAndTheNextEvent) {
    struct Case {
        std::int32_t stage;
        bool inTown;
        bool finalStage;
        const char* notice;
    };
    const Case cases[] = {
        {1, false, false, "Stage 1"},
        {2, false, false, "Stage 2: Scorched Frontier"},
        {2, true, false, "Stage 2"},
        {3, false, false, "Stage 3"},
        {4, false, true, "Stage 4: lair of the Necromancer King"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        Game g;
        g.sim.world.stage = c.stage;
        g.sim.world.inTown = c.inTown;
        g.sim.world.finalStage = c.finalStage;
        g.sim.runTime = 300.0f;
        g.sim.travel.openGateIndex = 1;
        g.sim.travel.waitGateIndex = 2;
        g.sim.events.kingArrivalTime = 7.0f;
        g.sim.events.kingSpawned = true;
        g.announceStage();
        EXPECT_EQ(g.frameState.noticeText, c.notice);
        EXPECT_GT(g.frameState.noticeTimer, 0.0f);
        EXPECT_EQ(g.sim.events.nextEventTime, 375.0f);
        EXPECT_EQ(g.sim.travel.openGateIndex, -1);
        EXPECT_EQ(g.sim.travel.waitGateIndex, -1);
        // Only the lair's announcement starts the king's clock again.
        EXPECT_EQ(g.sim.events.kingArrivalTime, c.finalStage ? 0.0f : 7.0f);
        EXPECT_EQ(g.sim.events.kingSpawned, !c.finalStage);
    }
}

TEST(StageChange, ClearsEveryListButTheCrystalsWhichArePaidOut) {
    Game g;
    g.sim.heroes[0].joined = true;
    g.sim.heroes[0].position = {0.0f, 0.0f};
    g.sim.heroes[1].joined = true;
    g.sim.heroes[1].position = {50.0f, 0.0f};
    g.sim.heroes[2].joined = true;
    g.sim.heroes[2].down = true;
    g.sim.heroes[2].position = {100.0f, 0.0f};
    g.sim.forEachList([](auto& list) { list.emplace_back(); });
    g.sim.xpGems.clear();
    g.frameState.floatingNumbers.emplace_back();
    g.sim.boss.bossId = 12;
    g.sim.boss.bossRaged = true;
    g.sim.hitStop = 0.2f;

    game::XpGem coin;
    coin.kind = 1;
    coin.value = 37;
    coin.position = {99.0f, 0.0f};  // beside the downed hero: the nearest living one takes it
    g.sim.xpGems.push_back(coin);
    game::XpGem crystal;
    crystal.value = 3;
    crystal.position = {1.0f, 0.0f};
    g.sim.xpGems.push_back(crystal);

    g.clearStageEntities();
    int listIndex = 0;
    g.sim.forEachList([&](const auto& list) {
        if (&list != static_cast<const void*>(&g.sim.xpGems)) {
            EXPECT_TRUE(list.empty()) << "list " << listIndex;
        }
        ++listIndex;
    });
    EXPECT_TRUE(g.frameState.floatingNumbers.empty());
    EXPECT_EQ(g.sim.boss.bossId, 0);
    EXPECT_FALSE(g.sim.boss.bossRaged);
    EXPECT_EQ(g.sim.hitStop, 0.0f);
    ASSERT_EQ(g.sim.xpGems.size(), 2u) << "left for collectLeftoverPickups";

    g.sim.heroes[1].items[0] = 5;  // whatever the hero owns, a leftover coin pays its face value
    g.collectLeftoverPickups();
    EXPECT_TRUE(g.sim.xpGems.empty());
    EXPECT_EQ(g.sim.heroes[1].gold, 37);
    EXPECT_EQ(g.sim.heroes[2].gold, 0);
    EXPECT_EQ(g.sim.heroes[0].gold, 0);
    EXPECT_GT(g.sim.heroes[0].xp, 0) << "the crystal went to the hero beside it";
}

TEST(StageChange, LeavingTheTownClearsItsFlagsAndModes) {
    for (const bool portal : {false, true}) {
        SCOPED_TRACE(portal ? "resetStage" : "nextStage");
        Game g;
        g.sim.runSeed = 5u;
        g.sim.world.stage = 0;
        g.sim.world.inTown = true;
        g.sim.startedInTown = true;
        g.sim.world.finalStage = true;
        g.sim.world.shopItems.emplace_back();
        g.sim.world.terrain.flat = 1;
        g.sim.world.terrain.islandMode = 1;
        if (portal) {
            g.sim.world.stage = 1;
            g.resetStage();
        } else {
            g.nextStage();
        }
        EXPECT_EQ(g.sim.world.stage, 1);
        EXPECT_FALSE(g.sim.world.inTown);
        EXPECT_FALSE(g.sim.startedInTown);
        EXPECT_FALSE(g.sim.world.finalStage);
        EXPECT_TRUE(g.sim.world.shopItems.empty());
        EXPECT_EQ(g.sim.world.terrain.flat, 0);
        EXPECT_EQ(g.sim.world.terrain.islandMode, 0);
        EXPECT_EQ(g.sim.world.terrain.mainRadius, 210.0f);
        EXPECT_TRUE(sameLight(g.sim.world.lighting, Lighting{}));
        // Only the stage change in place announces the stage; a portal transition announces it
        // when the party arrives.
        EXPECT_EQ(g.frameState.noticeText, portal ? "" : "Stage 1");
    }
}

TEST(StageChange, EndsTheEventAndTheShrineChallengeOfTheStageLeftBehind) {
    // Stage 1 to 2 straight from the stage, not through the town: an eclipse with its bones timer,
    // a golden skeleton on the run and a shrine challenge half done must not carry over.
    Game g;
    g.sim.runSeed = 11u;
    g.sim.world.stage = 1;
    g.sim.heroes[0].joined = true;
    game::WorldEventState& ev = g.sim.events.worldEvents;
    ev.activeEvent = 4;
    ev.lastEvent = 4;
    ev.eventCounts[4] = 2;
    ev.eventTimeLeft = 17.0f;
    ev.boneTimer = 0.2f;
    ev.goldenSkeletonId = 41;
    ev.challengeShrine = 3;
    ev.challengeTimeLeft = 12.0f;
    ev.challengeKills = 20;
    ev.challengeTarget = 33;
    ev.challengeHero = 0;

    g.nextStage();

    EXPECT_EQ(g.sim.world.stage, 2);
    EXPECT_EQ(ev.eventTimeLeft, 0.0f) << "the eclipse ended with its stage";
    EXPECT_EQ(ev.boneTimer, 0.0f);
    EXPECT_EQ(ev.goldenSkeletonId, 0);
    EXPECT_EQ(ev.challengeShrine, -1) << "the challenge's shrine index means nothing on the new stage";
    EXPECT_EQ(ev.challengeTimeLeft, 0.0f);
    EXPECT_EQ(ev.challengeKills, 0);
    EXPECT_EQ(ev.challengeTarget, 0);
    EXPECT_EQ(ev.challengeHero, -1);
    // The run's event history stays: the same kind is still not drawn twice in a row.
    EXPECT_EQ(ev.lastEvent, 4);
    EXPECT_EQ(ev.eventCounts[4], 2);
}

// ---- A run from stage 1 to the lair ------------------------------------------------------------

class StageWalk : public ::testing::Test {
protected:
    void SetUp() override {
        g = std::make_unique<Game>();
        g->sim.requestedSeed = 424242;
        g->startRun();
    }

    // One step with hero 0 standing still, pressing use or not. The horde hunts him meanwhile:
    // he stays untouchable, so the walk is about the stages, not about surviving them.
    void step(bool use) {
        g->sim.heroes[0].invulnerable = 1.0f;
        g->commandLatch.usePressed[0] = use ? 1 : 0;
        g->fixedStep(kDt, g->commandLatch.input);
        testsupport::takeFirstCards(*g);  // his dog's kills level him up
    }

    testsupport::ProgressSaveSwitch saving{false};
    std::unique_ptr<Game> g;
};

TEST_F(StageWalk, FromStageOneToTheLairThroughTheTeleporter) {
    const float radii[] = {210.0f, 220.0f, 230.0f};
    const StagePalette palettes[] = {StagePalette::Default, StagePalette::AshLands, StagePalette::Default};
    std::string stageNotice;
    for (std::int32_t stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(g->sim.world.stage, stage);
        EXPECT_EQ(g->sim.world.terrain.mainRadius, radii[stage - 1]);
        EXPECT_TRUE(sameLight(g->sim.world.lighting, game::stageLighting(palettes[stage - 1])));
        EXPECT_FALSE(g->sim.world.finalStage);
        EXPECT_FALSE(g->sim.world.inTown);
        EXPECT_TRUE(g->sim.world.teleporterHidden);
        EXPECT_EQ(g->sim.world.siteCount, 4);
        EXPECT_FALSE(g->sim.world.shrines.empty());
        EXPECT_LE(g->sim.world.shrines.size(), 16u);

        // The teleporter awakens once the stage's delay has run.
        g->sim.heroes[0].position = {0.0f, 5.0f};
        const float delay = g->sim.world.revealDelay;
        int steps = 0;
        while (g->sim.world.teleporterHidden && steps < 9000) {
            step(false);
            ++steps;
        }
        ASSERT_FALSE(g->sim.world.teleporterHidden);
        EXPECT_NEAR(g->sim.world.hiddenTime, delay, 2.0f * kDt);
        EXPECT_EQ(g->frameState.noticeText, engine::tr("Teleporter przebudził się! Szukaj słupa światła"));

        // A hero walks in and starts it, which calls the stage boss. Here the boss is taken away
        // at once: its intro ends in the next step, and with no boss about, ten seconds in the
        // circle charge it (a few steps more: the sixtieths add up in single precision, and the
        // hit-stops of the dog's kills hold the world now and then).
        // A hit-stop may hold the step in which he first presses use, so he keeps pressing.
        for (int i = 0; i < 30 && g->sim.world.teleporterState == 0; ++i) {
            g->sim.heroes[0].position = g->sim.world.teleporterPos;
            step(true);
        }
        ASSERT_EQ(g->sim.world.teleporterState, static_cast<std::uint8_t>(TeleporterState::Charging));
        ASSERT_NE(g->trackedBoss(), nullptr);
        g->sim.enemies.clear();
        g->sim.boss.bossId = 0;
        for (int i = 0; i < 900 && g->sim.world.teleporterState != 2; ++i) {
            g->sim.heroes[0].position = g->sim.world.teleporterPos;
            step(false);
        }
        ASSERT_EQ(g->sim.world.teleporterState, static_cast<std::uint8_t>(TeleporterState::PortalOpen));
        const glm::vec2 fromPortal = g->sim.world.exitPortalPos - g->sim.world.teleporterPos;
        const float portalDistance = std::sqrt(fromPortal.x * fromPortal.x + fromPortal.y * fromPortal.y);
        EXPECT_GE(portalDistance, 38.0f - 1e-3f) << "the exit portal stands on its rings";

        // The exit leads through the town (the merchant's camp: no stall models are loaded
        // headless), whose own open teleporter leads to the next stage. The stage's notice is
        // taken before a level-up card picked in the same step replaces it.
        for (int i = 0; i < 600 && !g->sim.world.inTown; ++i) {
            g->sim.heroes[0].position = g->sim.world.teleporterPos;
            step(true);
        }
        ASSERT_TRUE(g->sim.world.inTown);
        EXPECT_EQ(g->sim.world.stage, stage);
        EXPECT_TRUE(g->sim.enemies.empty());
        for (int i = 0; i < 600 && g->sim.world.inTown; ++i) {
            g->sim.heroes[0].position = g->sim.world.teleporterPos;
            g->sim.heroes[0].invulnerable = 1.0f;
            g->commandLatch.usePressed[0] = 1;
            g->fixedStep(kDt, g->commandLatch.input);
            stageNotice = g->frameState.noticeText;
            testsupport::takeFirstCards(*g);
        }
        ASSERT_FALSE(g->sim.world.inTown);
    }

    // The final lair.
    ASSERT_EQ(g->sim.world.stage, 4);
    EXPECT_TRUE(g->sim.world.finalStage);
    EXPECT_FALSE(g->sim.world.inTown);
    EXPECT_EQ(g->sim.world.terrain.mainRadius, 62.0f);
    EXPECT_TRUE(sameLight(g->sim.world.lighting, game::stageLighting(StagePalette::FinalLair)));
    EXPECT_FALSE(g->sim.world.teleporterHidden);
    EXPECT_EQ(g->sim.world.siteCount, 0);
    EXPECT_TRUE(g->sim.world.shrines.empty());
    EXPECT_TRUE(g->teleporterSiteList(false).empty());
    EXPECT_EQ(g->sim.events.kingArrivalTime, 0.0f);
    EXPECT_EQ(stageNotice, "Stage 4: lair of the Necromancer King");

    // No teleporter ever comes: its record stands still however long the party stays or presses.
    for (int i = 0; i < 600; ++i) step(i % 30 == 0);
    EXPECT_EQ(g->sim.world.teleporterState, 0);
    EXPECT_EQ(g->sim.world.teleporterPos, game::kTeleporterNowhere);
    EXPECT_EQ(g->sim.world.stage, 4);
}

}  // namespace
