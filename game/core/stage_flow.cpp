// The change from one stage to the next: the layout of a new stage (its ground, the teleporter's
// candidate sites, the light and the stage setup), the clearing of what the last stage left, the
// leftover crystals and coins paid out, and the stage's announcement. All of it runs inside the
// deterministic step: the layout draws from the spawn stream, exactly ten draws before the setup.
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/core/stage_flow.h"
#include "game/world/stage_objects_update.h"
#include "game/world/stage_setup.h"

namespace game {
namespace {

constexpr std::uint32_t kStageSeedFactor = 7919u;
constexpr float kTwoPi = 6.2831855f;
constexpr float kSiteJitter = 0.7f;       // +-0.35 rad around each quarter's direction
constexpr float kSiteRingInner = 120.0f;  // the sites lie 120 to 165 m from the centre
constexpr float kSiteRingWidth = 45.0f;
constexpr float kRevealDelayMin = 110.0f;  // the teleporter awakens 110 to 140 s into the stage
constexpr float kRevealDelaySpread = 30.0f;
constexpr float kNextEventDelay = 75.0f;  // the first world event of a new stage
constexpr float kStageMusicFade = 2.5f;
constexpr std::size_t kNoticeBytes = 64;  // the notice is cut at 63 characters

// What leaving the town for a stage clears: the town flags, the goods and the terrain's town modes,
// and the final lair until the layout says otherwise.
void leaveTownForStage(Game& game) {
    game.sim.world.inTown = false;
    game.sim.startedInTown = false;
    game.sim.world.shopItems.clear();
    if (game.sim.world.terrain.flat != 0) {
        game.sim.world.terrain.flat = 0;
        game.sim.world.terrain.version += 1;
    }
    if (game.sim.world.terrain.islandMode != 0) {
        game.sim.world.terrain.islandMode = 0;
        game.sim.world.terrain.version += 1;
    }
    game.sim.world.finalStage = false;
}

}  // namespace

void clearTeleporter(Game& game) {
    game.sim.world.teleporterPos = {0.0f, 0.0f};
    game.sim.world.teleporterState = static_cast<std::uint8_t>(TeleporterState::Dormant);
    game.sim.world.teleporterCharge = 0.0f;
    game.sim.world.exitPortalPos = {0.0f, 0.0f};
    game.sim.world.exitPortalYaw = 0.0f;
    game.sim.world.portalOpenTime = 0.0f;
    game.sim.world.teleporterSites = {};
    game.sim.world.siteVisitTimes = {};
    game.sim.world.siteCount = 0;
    game.sim.world.teleporterHidden = false;
    game.sim.world.hiddenTime = 0.0f;
    game.sim.world.revealDelay = 0.0f;
    game.sim.world.revealTime = -1.0f;
    game.sim.world.teleporterSeen = false;
}

void buildStageLayout(Game& game) {
    // Every peer derives the same ground from the stage and the run seed (wrapping in 32 bits).
    const std::uint32_t seed = static_cast<std::uint32_t>(game.sim.world.stage) * kStageSeedFactor + game.sim.runSeed;
    game.sim.world.terrain.reset(static_cast<std::int32_t>(seed));

    clearTeleporter(game);

    // One site per quarter of the ring, the whole ring turned by a. One draw per statement: the
    // order of the draws is what every peer must reproduce.
    const float a = randomUnit(game.sim.spawnRng);
    game.sim.world.siteCount = kTeleporterSiteCount;
    for (int i = 0; i < kTeleporterSiteCount; ++i) {
        const float b = randomUnit(game.sim.spawnRng);
        const float d = randomUnit(game.sim.spawnRng);
        const float angle = static_cast<float>(i) * kTwoPi / 4.0f + a * kTwoPi + (b - 0.5f) * kSiteJitter;
        const float r = d * kSiteRingWidth + kSiteRingInner;
        game.sim.world.teleporterSites[static_cast<std::size_t>(i)] = polarPoint(static_cast<double>(angle), r);
    }
    const float e = randomUnit(game.sim.spawnRng);
    game.sim.world.revealDelay = e * kRevealDelaySpread + kRevealDelayMin;
    game.sim.world.teleporterHidden = true;
    game.sim.world.teleporterPos = kTeleporterNowhere;
    game.sim.world.exitPortalPos = kTeleporterNowhere;

    game.applyStagePalette();
    setupStage(game);

    if (game.sim.world.stage >= kFinalStage) {
        // The lair has no teleporter: the king's defeat ends the run. The king is not summoned
        // here: the lair's arrival clock, started again below, brings him in the world events'
        // step, which calls spawnBoss().
        game.sim.world.finalStage = true;
        game.sim.events.kingArrivalTime = 0.0f;
        game.sim.events.kingSpawned = false;
        game.sim.world.teleporterHidden = false;
        game.sim.world.siteCount = 0;
    }
}

void Game::nextStage() {
    sim.world.stage += 1;

    collectLeftoverPickups();
    clearStageEntities();
    // A running event or shrine challenge belongs to the stage left behind.
    resetWorldEvents();
    resetPortalTransition();

    leaveTownForStage(*this);
    buildStageLayout(*this);
    runStats.stepEvents |= kStepStageChange;

    // The party lines up at the arrival point, and the heroes who had jumped into the clouds drop
    // onto the new ground from the sky.
    std::uint8_t jumped[kHeroSlots] = {};
    for (int p = 0; p < kHeroSlots; ++p) jumped[p] = sim.heroes[p].cloudRise ? 1 : 0;
    lineUpHeroes(glm::vec2(0.0f, 0.0f));
    launchIntoClouds(jumped);

    announceStage();
}

void Game::resetStage() {
    leaveTownForStage(*this);
    buildStageLayout(*this);
    runStats.stepEvents |= kStepStageChange;
}

void Game::announceStage() {
    telemetry.stageStart();
    // A new stage starts with no gate holding a portal.
    sim.travel.openGateIndex = -1;
    sim.travel.waitGateIndex = -1;

    sim.events.nextEventTime = sim.runTime + kNextEventDelay;

    char text[kNoticeBytes];
    if (sim.world.finalStage) {
        sim.events.kingArrivalTime = 0.0f;
        sim.events.kingSpawned = false;
        std::snprintf(text, sizeof text, engine::tr("Etap %d: leże Króla Nekromantów"), sim.world.stage);
    } else if (!sim.world.inTown && sim.world.stage == 2) {
        std::snprintf(text, sizeof text, engine::tr("Etap %d: Spalone Pogranicze"), sim.world.stage);
    } else {
        std::snprintf(text, sizeof text, engine::tr("Etap %d"), sim.world.stage);
    }
    showFormattedNotice(*this, text);

    playSfx(engine::SfxId::Teleport, 1.0f, 1.0f);
    requestMusic(areaTheme(), kStageMusicFade);
    requestMusicLoad(bossMusicCategory());  // the boss track loads ahead
}

void Game::clearStageEntities() {
    // Every entity list of the run but the crystals and coins, which collectLeftoverPickups pays
    // out (moving them aside keeps their reserved capacity).
    std::vector<XpGem> keptGems = std::move(sim.xpGems);
    sim.clearLists();
    sim.xpGems = std::move(keptGems);
    frameState.floatingNumbers.clear();
    sim.boss.bossId = 0;
    sim.boss.bossRaged = false;
    sim.hitStop = 0.0f;
}

void Game::collectLeftoverPickups() {
    for (const XpGem& gem : sim.xpGems) {
        const std::int32_t n = nearestHero(gem.position, true);
        if (n < 0) continue;
        if (gem.kind == 1) {
            sim.heroes[n].gold += gem.value;  // as it lies: no gold factors
        } else {
            addHeroXp(*this, n, gem.value);
        }
    }
    sim.xpGems.clear();
}

}  // namespace game
