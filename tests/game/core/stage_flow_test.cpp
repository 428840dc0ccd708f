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
    g->stage = stage;
    g->runSeed = runSeed;
    g->spawnRng.seed(game::spawnStreamSeed(runSeed));
    return g;
}

double angleOf(glm::vec2 p) { return std::atan2(static_cast<double>(p.y), static_cast<double>(p.x)); }

// ---- The layout --------------------------------------------------------------------------------

TEST(StageLayout, TenDrawsPlaceTheSitesAndTheSetupDrawsTheRest) {
    for (const std::int32_t stage : {1, 2, 3, 4}) {
        SCOPED_TRACE(stage);
        auto a = gameAtStage(stage, 987654u);
        const std::mt19937 before = a->spawnRng;
        a->buildStageLayout();
        const int used = testsupport::streamSteps(before, a->spawnRng);

        if (stage == 4) {
            // The lair has no shrines: the layout's ten draws are all.
            EXPECT_EQ(used, 10);
            continue;
        }
        EXPECT_GT(used, 10) << "the shrines draw after the layout";

        // The stage setup alone, from the stream ten draws on and with the same sites, draws the
        // rest: the layout itself took exactly ten.
        auto b = gameAtStage(stage, 987654u);
        b->terrain.reset(static_cast<std::int32_t>(static_cast<std::uint32_t>(stage) * 7919u + 987654u));
        b->teleporterSites = a->teleporterSites;
        b->siteCount = 4;
        b->teleporterHidden = true;
        b->spawnRng.discard(10);
        b->setupStage();
        EXPECT_TRUE(b->spawnRng == a->spawnRng);
        ASSERT_EQ(b->shrines.size(), a->shrines.size());
        for (std::size_t i = 0; i < a->shrines.size(); ++i) EXPECT_EQ(b->shrines[i].position, a->shrines[i].position);
    }
}

TEST(StageLayout, SitesLieOnePerQuarterOfTheRingAndPeersAgree) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        for (const std::int32_t stage : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " stage " << stage);
            auto g = gameAtStage(stage, seed * 2654435761u);
            g->buildStageLayout();
            auto peer = gameAtStage(stage, seed * 2654435761u);
            peer->buildStageLayout();
            EXPECT_EQ(g->teleporterSites, peer->teleporterSites);
            EXPECT_EQ(g->revealDelay, peer->revealDelay);

            EXPECT_GE(g->revealDelay, 110.0f);
            EXPECT_LT(g->revealDelay, 140.0f);
            for (int i = 0; i < 4; ++i) {
                const glm::vec2 site = g->teleporterSites[i];
                const float r = std::sqrt(site.x * site.x + site.y * site.y);
                EXPECT_GE(r, 120.0f - 1e-3f);
                EXPECT_LE(r, 165.0f + 1e-3f);
                // Each next site a quarter turn on, give or take the two jitters of 0.35 rad.
                const double step = std::remainder(angleOf(g->teleporterSites[(i + 1) % 4]) - angleOf(site), 2.0 * kPi);
                EXPECT_NEAR(step, kPi / 2.0, 0.7 + 1e-6);
            }
        }
    }
}

TEST(StageLayout, PinnedSitesAndDelay) {
    // One seed's layout, pinned: a change in the draws, their order or the ring's arithmetic
    // moves every stage of every run.
    auto g = gameAtStage(1, 20240611u);
    g->buildStageLayout();
    const glm::vec2 pinned[4] = {{-44.2571754f, 126.998039f},
                                 {-146.58287f, -19.54175f},
                                 {42.2961082f, -129.126877f},
                                 {124.489723f, 67.3080978f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g->teleporterSites[i].x, pinned[i].x) << i << ": " << g->teleporterSites[i].x;
        EXPECT_EQ(g->teleporterSites[i].y, pinned[i].y) << i << ": " << g->teleporterSites[i].y;
    }
    EXPECT_EQ(g->revealDelay, 124.397446f) << g->revealDelay;
}

TEST(StageLayout, ResetsTheTeleporterBlock) {
    auto g = gameAtStage(2, 77u);
    g->teleporterState = static_cast<std::uint8_t>(TeleporterState::PortalOpen);
    g->teleporterCharge = 1.0f;
    g->portalOpenTime = 2.0f;
    g->exitPortalYaw = 1.0f;
    g->siteVisitTimes = {1.0f, 2.0f, 3.0f, 4.0f};
    g->hiddenTime = 50.0f;
    g->revealTime = 12.0f;
    g->teleporterSeen = true;
    g->buildStageLayout();

    EXPECT_EQ(g->teleporterState, 0);
    EXPECT_EQ(g->teleporterCharge, 0.0f);
    EXPECT_EQ(g->portalOpenTime, 0.0f);
    EXPECT_EQ(g->exitPortalYaw, 0.0f);
    EXPECT_EQ(g->siteVisitTimes, (game::SiteVisitTimes{}));
    EXPECT_EQ(g->hiddenTime, 0.0f);
    EXPECT_EQ(g->revealTime, -1.0f);
    EXPECT_FALSE(g->teleporterSeen);
    EXPECT_TRUE(g->teleporterHidden);
    EXPECT_EQ(g->siteCount, 4);
    EXPECT_EQ(g->teleporterPos, game::kTeleporterNowhere);
    EXPECT_EQ(g->exitPortalPos, game::kTeleporterNowhere);
    EXPECT_EQ(g->terrain.seed, 2u * 7919u + 77u);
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
        g.lighting = game::stageLighting(StagePalette::AshLands);  // the last world's light
        g.groundDirty = false;
        g.inTown = c.inTown;
        g.stage = c.stage;
        g.applyStagePalette();
        EXPECT_TRUE(sameLight(g.lighting, game::stageLighting(c.palette)));
        EXPECT_TRUE(g.groundDirty) << "the decoration is rebuilt in the new light";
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
        g.stage = c.stage;
        g.inTown = c.inTown;
        g.finalStage = c.finalStage;
        g.runTime = 300.0f;
        g.openGateIndex = 1;
        g.waitGateIndex = 2;
        g.kingArrivalTime = 7.0f;
        g.kingSpawned = true;
        g.announceStage();
        EXPECT_EQ(g.noticeText, c.notice);
        EXPECT_GT(g.noticeTimer, 0.0f);
        EXPECT_EQ(g.nextEventTime, 375.0f);
        EXPECT_EQ(g.openGateIndex, -1);
        EXPECT_EQ(g.waitGateIndex, -1);
        // Only the lair's announcement starts the king's clock again.
        EXPECT_EQ(g.kingArrivalTime, c.finalStage ? 0.0f : 7.0f);
        EXPECT_EQ(g.kingSpawned, !c.finalStage);
    }
}

TEST(StageChange, ClearsEveryListButTheCrystalsWhichArePaidOut) {
    Game g;
    g.heroes[0].joined = true;
    g.heroes[0].position = {0.0f, 0.0f};
    g.heroes[1].joined = true;
    g.heroes[1].position = {50.0f, 0.0f};
    g.heroes[2].joined = true;
    g.heroes[2].down = true;
    g.heroes[2].position = {100.0f, 0.0f};
#define QV_ONE_EACH(Type, name) g.name.emplace_back();
    QV_RUN_ENTITY_LISTS(QV_ONE_EACH)
#undef QV_ONE_EACH
    g.xpGems.clear();
    g.floatingNumbers.emplace_back();
    g.bossId = 12;
    g.bossRaged = true;
    g.hitStop = 0.2f;

    game::XpGem coin;
    coin.kind = 1;
    coin.value = 37;
    coin.position = {99.0f, 0.0f};  // beside the downed hero: the nearest living one takes it
    g.xpGems.push_back(coin);
    game::XpGem crystal;
    crystal.value = 3;
    crystal.position = {1.0f, 0.0f};
    g.xpGems.push_back(crystal);

    g.clearStageEntities();
#define QV_EMPTY_BUT_GEMS(Type, name)                     \
    if (&g.name != static_cast<const void*>(&g.xpGems)) { \
        EXPECT_TRUE(g.name.empty()) << #name;             \
    }
    QV_RUN_ENTITY_LISTS(QV_EMPTY_BUT_GEMS)
#undef QV_EMPTY_BUT_GEMS
    EXPECT_TRUE(g.floatingNumbers.empty());
    EXPECT_EQ(g.bossId, 0);
    EXPECT_FALSE(g.bossRaged);
    EXPECT_EQ(g.hitStop, 0.0f);
    ASSERT_EQ(g.xpGems.size(), 2u) << "left for collectLeftoverPickups";

    g.heroes[1].items[0] = 5;  // whatever the hero owns, a leftover coin pays its face value
    g.collectLeftoverPickups();
    EXPECT_TRUE(g.xpGems.empty());
    EXPECT_EQ(g.heroes[1].gold, 37);
    EXPECT_EQ(g.heroes[2].gold, 0);
    EXPECT_EQ(g.heroes[0].gold, 0);
    EXPECT_GT(g.heroes[0].xp, 0) << "the crystal went to the hero beside it";
}

TEST(StageChange, LeavingTheTownClearsItsFlagsAndModes) {
    for (const bool portal : {false, true}) {
        SCOPED_TRACE(portal ? "resetStage" : "nextStage");
        Game g;
        g.runSeed = 5u;
        g.stage = 0;
        g.inTown = true;
        g.startedInTown = true;
        g.finalStage = true;
        g.shopItems.emplace_back();
        g.terrain.flat = 1;
        g.terrain.islandMode = 1;
        if (portal) {
            g.stage = 1;
            g.resetStage();
        } else {
            g.nextStage();
        }
        EXPECT_EQ(g.stage, 1);
        EXPECT_FALSE(g.inTown);
        EXPECT_FALSE(g.startedInTown);
        EXPECT_FALSE(g.finalStage);
        EXPECT_TRUE(g.shopItems.empty());
        EXPECT_EQ(g.terrain.flat, 0);
        EXPECT_EQ(g.terrain.islandMode, 0);
        EXPECT_EQ(g.terrain.mainRadius, 210.0f);
        EXPECT_TRUE(sameLight(g.lighting, Lighting{}));
        // Only the stage change in place announces the stage; a portal transition announces it
        // when the party arrives.
        EXPECT_EQ(g.noticeText, portal ? "" : "Stage 1");
    }
}

TEST(StageChange, EndsTheEventAndTheShrineChallengeOfTheStageLeftBehind) {
    // Stage 1 to 2 straight from the stage, not through the town: an eclipse with its bones timer,
    // a golden skeleton on the run and a shrine challenge half done must not carry over.
    Game g;
    g.runSeed = 11u;
    g.stage = 1;
    g.heroes[0].joined = true;
    game::WorldEventState& ev = g.worldEvents;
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

    EXPECT_EQ(g.stage, 2);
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
        g->requestedSeed = 424242;
        g->startRun();
    }

    // One step with hero 0 standing still, pressing use or not. The horde hunts him meanwhile:
    // he stays untouchable, so the walk is about the stages, not about surviving them.
    void step(bool use) {
        g->heroes[0].invulnerable = 1.0f;
        g->usePressed[0] = use ? 1 : 0;
        g->fixedStep(kDt, g->frameInput);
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
        ASSERT_EQ(g->stage, stage);
        EXPECT_EQ(g->terrain.mainRadius, radii[stage - 1]);
        EXPECT_TRUE(sameLight(g->lighting, game::stageLighting(palettes[stage - 1])));
        EXPECT_FALSE(g->finalStage);
        EXPECT_FALSE(g->inTown);
        EXPECT_TRUE(g->teleporterHidden);
        EXPECT_EQ(g->siteCount, 4);
        EXPECT_FALSE(g->shrines.empty());
        EXPECT_LE(g->shrines.size(), 16u);

        // The teleporter awakens once the stage's delay has run.
        g->heroes[0].position = {0.0f, 5.0f};
        const float delay = g->revealDelay;
        int steps = 0;
        while (g->teleporterHidden && steps < 9000) {
            step(false);
            ++steps;
        }
        ASSERT_FALSE(g->teleporterHidden);
        EXPECT_NEAR(g->hiddenTime, delay, 2.0f * kDt);
        EXPECT_EQ(g->noticeText, engine::tr("Teleporter przebudził się! Szukaj słupa światła"));

        // A hero walks in and starts it, which calls the stage boss. Here the boss is taken away
        // at once: its intro ends in the next step, and with no boss about, ten seconds in the
        // circle charge it (a few steps more: the sixtieths add up in single precision, and the
        // hit-stops of the dog's kills hold the world now and then).
        // A hit-stop may hold the step in which he first presses use, so he keeps pressing.
        for (int i = 0; i < 30 && g->teleporterState == 0; ++i) {
            g->heroes[0].position = g->teleporterPos;
            step(true);
        }
        ASSERT_EQ(g->teleporterState, static_cast<std::uint8_t>(TeleporterState::Charging));
        ASSERT_NE(g->trackedBoss(), nullptr);
        g->enemies.clear();
        g->bossId = 0;
        for (int i = 0; i < 900 && g->teleporterState != 2; ++i) {
            g->heroes[0].position = g->teleporterPos;
            step(false);
        }
        ASSERT_EQ(g->teleporterState, static_cast<std::uint8_t>(TeleporterState::PortalOpen));
        const glm::vec2 fromPortal = g->exitPortalPos - g->teleporterPos;
        const float portalDistance = std::sqrt(fromPortal.x * fromPortal.x + fromPortal.y * fromPortal.y);
        EXPECT_GE(portalDistance, 38.0f - 1e-3f) << "the exit portal stands on its rings";

        // The exit leads through the town (the merchant's camp: no stall models are loaded
        // headless), whose own open teleporter leads to the next stage. The stage's notice is
        // taken before a level-up card picked in the same step replaces it.
        for (int i = 0; i < 600 && !g->inTown; ++i) {
            g->heroes[0].position = g->teleporterPos;
            step(true);
        }
        ASSERT_TRUE(g->inTown);
        EXPECT_EQ(g->stage, stage);
        EXPECT_TRUE(g->enemies.empty());
        for (int i = 0; i < 600 && g->inTown; ++i) {
            g->heroes[0].position = g->teleporterPos;
            g->heroes[0].invulnerable = 1.0f;
            g->usePressed[0] = 1;
            g->fixedStep(kDt, g->frameInput);
            stageNotice = g->noticeText;
            testsupport::takeFirstCards(*g);
        }
        ASSERT_FALSE(g->inTown);
    }

    // The final lair.
    ASSERT_EQ(g->stage, 4);
    EXPECT_TRUE(g->finalStage);
    EXPECT_FALSE(g->inTown);
    EXPECT_EQ(g->terrain.mainRadius, 62.0f);
    EXPECT_TRUE(sameLight(g->lighting, game::stageLighting(StagePalette::FinalLair)));
    EXPECT_FALSE(g->teleporterHidden);
    EXPECT_EQ(g->siteCount, 0);
    EXPECT_TRUE(g->shrines.empty());
    EXPECT_TRUE(g->teleporterSiteList(false).empty());
    EXPECT_EQ(g->kingArrivalTime, 0.0f);
    EXPECT_EQ(stageNotice, "Stage 4: lair of the Necromancer King");

    // No teleporter ever comes: its record stands still however long the party stays or presses.
    for (int i = 0; i < 600; ++i) step(i % 30 == 0);
    EXPECT_EQ(g->teleporterState, 0);
    EXPECT_EQ(g->teleporterPos, game::kTeleporterNowhere);
    EXPECT_EQ(g->stage, 4);
}

}  // namespace
