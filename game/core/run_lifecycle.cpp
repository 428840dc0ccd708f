// A run from its start to its end: the reset that every run (also a replay's, a network run's
// and a resumed one) passes through, the seeding of the four run streams, the starts from the
// menu and the town, the end with its rewards and records, and the game-over test.
#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/run_lifecycle.h"
#include "game/core/run_random.h"
#include "game/records/replay_stream.h"

namespace game {
namespace {

constexpr float kFirstWorldEventTime = 90.0f;
constexpr float kNoticeSeconds = 3.0f;
constexpr float kStartPitch = 0.42f;
constexpr float kMusicFade = 2.0f;

constexpr std::int64_t kHeroXpLimit = 1000000000;  // 10^9
constexpr std::int64_t kSoulsLimit = 100000000;    // 10^8

// The per-hero camera at a run reset: everything but the look direction starts from zero.
void zeroCameraKeepingLook(HeroCamera& camera) {
    const float yaw = camera.yaw;
    const float pitch = camera.pitch;
    camera.topView = 0;
    camera.trauma = 0.0f;
    camera.hurtFlash = 0.0f;
    camera.focus = glm::vec3(0.0f);
    camera.distance = 0.0f;
    camera.yaw = yaw;
    camera.pitch = pitch;
}

}  // namespace

// ---- Hero level of the progress file ---------------------------------------------------------

HeroLevelProgress Progress::heroLevelProgress() const {
    // Level L costs 4 L + 15 experience; the last level bought is the 31st, so 32 is the top.
    constexpr std::int32_t kTopLevel = 32;
    HeroLevelProgress out;
    std::int64_t remaining = heroXp;
    std::int32_t need = 19;
    while (remaining >= need && out.level < kTopLevel) {
        remaining -= need;
        out.level += 1;
        need += 4;
    }
    out.xp = static_cast<std::int32_t>(remaining);
    out.next = out.level < kTopLevel ? 4 * out.level + 15 : 0;
    return out;
}

std::int32_t Progress::heroLevel() const { return heroLevelProgress().level; }

std::int32_t Progress::freeTalentPoints() const {
    std::int32_t spent = 0;
    for (int t = 0; t < 5; ++t) spent += talents[static_cast<std::size_t>(t)];
    spent += 3 * talents[5];
    return std::max(0, heroLevel() - 1 - spent);
}

// ---- Small queries and the notice line -------------------------------------------------------

bool Game::isTownRun() const { return netSession.netMode != NetMode::None || sim.townRun; }

std::int32_t Game::joinedHeroCount() const {
    std::int32_t count = 0;
    for (const HeroState& hero : sim.heroes)
        if (hero.joined) ++count;
    return count;
}

void Game::showNotice(const char* polishText) {
    frameState.noticeText = engine::tr(polishText);
    frameState.noticeTimer = kNoticeSeconds;
}

void Game::copyRunStash(RunStash& target, RunStash& source) {
    if (&target == &source) return;
    target.takeListsFrom(source);
    for (int i = 0; i < kHeroSlots; ++i) {
        target.heroes[i] = std::move(source.heroes[i]);
        target.heroDrawPositions[i] = source.heroDrawPositions[i];
    }
}

// ---- Reset and seeding -----------------------------------------------------------------------

void Game::resetRun(bool quiet) {
    Game& game = *this;
    game.sim.simMode = SimMode::Running;
    game.menus.runEnded = false;
    // Nothing of the debug panel travels to the other players, so a network run begins on every
    // peer without the switches the panel set here, before the stage is laid out under them.
    if (game.netSession.netMode != NetMode::None && game.menus.debugSwitchesChanged) {
        setDebugSwitches(game, defaultDebugSwitches());
        game.menus.debugSwitchesChanged = false;
    }

    for (HeroState& hero : game.sim.heroes) hero = HeroState();

    // Every entity list of the run, each once; the ragdolls also give their buffers back.
    game.sim.clearLists();
    game.sim.ragdolls.shrink_to_fit();
    for (EnemySquad& squad : game.sim.director.squads) squad = EnemySquad();
    // The horde's clocks start from nothing in every run, so a re-simulated run spawns as the
    // original did.
    game.sim.director.spawnTimer = 0.0f;
    game.sim.director.farEnemyCount = 0;
    game.sim.director.squadTimer = 0.0f;
    game.sim.director.squadNoticeTimer = 8.0f;
    game.sim.boss.bossesSpawned = 0;
    game.sim.director.graveNoticeShown = 0;
    game.sim.boss.bossIntro.active = false;
    game.sim.boss.bossIntro.time = 0.0f;
    // An arena left running by the last run would steer the director's draws in the first step.
    game.sim.boss.bossArena = BossArena{};
    game.sim.boss.bossDamageTaken = 0.0f;
    game.frameState.fireJumpArcs.clear();
    game.frameState.groundMarks.clear();
    game.sim.fireSpreadTimer = 0.0f;
    game.sim.fireSpreadTick = 0;
    game.sim.drops.livesScheduled = 0;
    game.sim.drops.livesPending = 0;
    game.sim.drops.nextLifeTime = 0.0f;
    game.sim.drops.extraLifeClock = 0.0f;
    game.sim.drops.extraLifeScheduled = true;
    // A drop held back in the last run must not hold back the first drop of this one: a replay
    // or a resumed run starts from a fresh game.
    game.sim.drops.dropCooldown = 0.0f;

    for (LevelUpOffers& offers : game.sim.levelUp.levelUpOffers) {
        offers.count = 0;
        offers.open = false;
    }
    std::fill(std::begin(game.sim.levelUp.levelUpCursor), std::end(game.sim.levelUp.levelUpCursor), 0);
    game.sim.levelUp.levelUpHero = 0;

    game.sim.runTime = 0.0f;
    game.sim.events.nextEventTime = kFirstWorldEventTime;
    game.resetWorldEvents();
    game.sim.events.worldEvents.lastEvent = -1;
    std::fill(std::begin(game.sim.events.worldEvents.eventCounts), std::end(game.sim.events.worldEvents.eventCounts),
              std::uint8_t{0});

    game.sim.world.finalStage = false;
    game.sim.events.kingSpawned = false;
    game.sim.victory = false;
    game.sim.startedInTown = false;
    game.sim.islandRun.onIsland = false;
    game.sim.menuBackdrop = 0;
    if (game.sim.world.inTown) clearTownState(game);
    game.resetPortalTransition();

    {
        RunStash empty;
        game.copyRunStash(game.sim.travel.runStash, empty);
    }
    game.sim.travel.runWaiting = 0;
    game.sim.travel.openGateIndex = -1;
    game.sim.travel.waitGateIndex = -1;
    game.sim.travel.townForStage = -1;
    game.sim.travel.shopCacheStage = -1;
    game.frameState.portalRippleAge = -1.0f;
    game.frameState.timeSincePortalTransition = 99.0f;
    game.sim.travel.portalTransitions = 0;
    game.sim.travel.townVisits = 0;
    game.sim.travel.gateTownVisits = 0;
    game.sim.events.kingArrivalTime = 0.0f;
    game.sim.runAchievements.clear();

    for (int c = 0; c < kAchievementCount; ++c) {
        bool on = false;
        if (game.netSession.netMode != NetMode::None) {
            on = true;  // a network run plays with every unlock, whatever each player's progress
        } else if (game.replays.replayPlayer.playing) {
            on = (game.replays.replayPlayer.setup.unlockMask >> c) & 1u;
        } else {
            on = game.progress.achievementCounters[static_cast<std::size_t>(c)] >= kAchievements[c].threshold;
        }
        game.sim.unlocks[c] = on ? 1 : 0;
    }

    game.sim.world.stage = 1;
    game.sim.boss.bossId = 0;
    game.frameState.noticeText.clear();
    game.frameState.noticeTimer = 0.0f;
    game.sim.kills = 0;
    game.sim.nextEnemyId = 1;

    for (HeroCamera& camera : game.frameState.heroCameras) zeroCameraKeepingLook(camera);
    std::fill(std::begin(game.commandLatch.jumpPressed), std::end(game.commandLatch.jumpPressed), std::uint8_t{0});
    std::fill(std::begin(game.commandLatch.usePressed), std::end(game.commandLatch.usePressed), std::uint8_t{0});

    // A seed of 0 asks for none: the run takes one from the system.
    game.sim.runSeed = game.sim.requestedSeed != 0 ? static_cast<std::uint32_t>(game.sim.requestedSeed)
                                                   : static_cast<std::uint32_t>(std::random_device{}());
    game.sim.spawnRng.seed(spawnStreamSeed(game.sim.runSeed));
    game.sim.lootRng.seed(lootStreamSeed(game.sim.runSeed));
    game.sim.combatRng.seed(combatStreamSeed(game.sim.runSeed));
    game.sim.lifeRng.seed(lifeStreamSeed(game.sim.runSeed));
    buildStageLayout(game);  // the first stage, drawn from the spawn stream
    game.runStats.stepEvents |= kStepRunStart;

    if (!quiet) {
        game.requestMusic(game.areaTheme(), kMusicFade);
        game.requestMusicLoad(game.bossMusicCategory());  // the boss track loads ahead
        game.spawnHero(0);
        if (game.netSession.netMode != NetMode::None) {
            for (int p = 1; p < kHeroSlots; ++p)
                if (game.netSession.playerMask & (1u << p)) game.spawnHero(p);
        }
        game.telemetry.runStart();
        game.startRecording();
    } else {
        game.spawnHero(0);
    }
    game.loadIslandForRun();
}

// ---- Starting ----------------------------------------------------------------------------------

void Game::startRun() {
    sim.townRun = false;
    runSaveState.runSaveMessage.clear();
    runSaveState.lastRunSaveMs = 0;
    runSaveState.runSavable = !runSaveState.runSave.exists && !replays.replayPlayer.playing && !runSaveState.resuming;
    sim.heroClasses[0] = menus.menuHeroClass[0];
    sim.heroClasses[1] = menus.menuHeroClass[1];
    screen = Screen::InRun;
    for (HeroCamera& camera : frameState.heroCameras) {
        camera.yaw = 0.0f;
        camera.pitch = kStartPitch;
    }
    resetRun(false);
    playSfx(engine::SfxId::Teleport, 0.8f, 1.0f);
}

void Game::startTownRun() {
    online.requestReconnect();
    startRun();
    sim.world.stage = 0;
    sim.startedInTown = true;
    sim.townRun = true;
    replays.replayRecorder.setup.startedInTown = 1;
    enterTown();
    for (HeroCamera& camera : frameState.heroCameras) camera.pitch = kStartPitch;
}

void Game::endRunToTown() {
    endRun();
    if (netSession.netMode == NetMode::Host || netSession.netMode == NetMode::Client) leaveRoom(nullptr);
    menus.fountainOpen = 0;
    menus.fountainConfirmAbandon = 0;
    menus.menuIndex = 0;
    startTownRun();
}

// ---- Ending ------------------------------------------------------------------------------------

void Game::endRun() {
    runStats.stepEvents |= kStepRunEnd;
    if (replays.replayPlayer.playing) {
        // A replay's end changes no progress; its end record is read by the playback.
        menus.runEnded = true;
        menus.runXpReward = 0;
        menus.runSoulsReward = 0;
        menus.heroLevelBeforeRun = progress.heroLevel();
        replayRunEnded(*this);  // the end record is checked in this same step
        return;
    }
    if (menus.runEnded) return;
    menus.runEndTime = frameState.renderTime;
    menus.runEnded = true;

    const std::int32_t minutes = static_cast<std::int32_t>(sim.runTime / 60.0f);
    menus.runXpReward = 25 * (sim.world.stage - 1) + sim.kills / 15 + 4 * minutes + (sim.victory ? 150 : 0);
    // The hero shrine on the player's island adds its share.
    menus.runXpReward += shrineXpBonus(menus.runXpReward);
    menus.runSoulsReward = 15 * sim.world.stage + sim.kills / 20 + minutes + (sim.victory ? 45 : -15);
    menus.heroLevelBeforeRun = progress.heroLevel();

    const char* result = sim.victory ? "zwyciestwo" : sim.simMode == SimMode::RunOver ? "smierc" : "przerwana";
    telemetry.runEnd(result);
    finishRecording(*this, result);

    // The run is over, so the save it may have left is too.
    if (runSaveState.runSavable) deleteRunSave();
    runSaveState.runSavable = false;

    const std::int64_t xp = std::int64_t{progress.heroXp} + std::max(0, menus.runXpReward);
    progress.heroXp = static_cast<std::int32_t>(std::clamp<std::int64_t>(xp, 0, kHeroXpLimit));
    // A run that ends before its first stage costs souls; the total never goes below zero.
    const std::int64_t souls = std::int64_t{progress.isleSouls} + menus.runSoulsReward;
    progress.isleSouls = static_cast<std::int32_t>(std::clamp<std::int64_t>(souls, 0, kSoulsLimit));
    progress.runs += 1;

    menus.newRecord = sim.runTime > progress.bestTime + 0.5f && progress.runs > 1;
    progress.bestTime = std::max(progress.bestTime, sim.runTime);
    progress.bestStage = std::max(progress.bestStage, sim.world.stage);
    progress.bestKills = std::max(progress.bestKills, sim.kills);

    storePetProgress(*this);
    progress.save();
}

void Game::checkAllHeroesDown() {
    Game& game = *this;
    if (game.sim.simMode == SimMode::RunOver) return;
    // A departed player's hero, standing or not, keeps no run going for those who stay.
    for (const HeroState& hero : game.sim.heroes)
        if (inParty(hero) && (!hero.down || hero.lives >= 1)) return;
    game.sim.simMode = SimMode::RunOver;
    game.requestMusic(engine::kMusicMenu, kMusicFade);
    game.endRun();
}

}  // namespace game
