// A run from its start to its end: the reset that every run (also a replay's, a network run's
// and a resumed one) passes through, the seeding of the four run streams, the starts from the
// menu and the town, the end with its rewards and records, and the game-over test.
#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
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

bool Game::isTownRun() const { return netMode != NetMode::None || townRun; }

std::int32_t Game::joinedHeroCount() const {
    std::int32_t count = 0;
    for (const HeroState& hero : heroes)
        if (hero.joined) ++count;
    return count;
}

void Game::showNotice(const char* polishText) {
    noticeText = engine::tr(polishText);
    noticeTimer = kNoticeSeconds;
}

void Game::copyRunStash(RunStash& target, RunStash& source) {
    if (&target == &source) return;
    moveRunEntities(target, source);
    for (int i = 0; i < kHeroSlots; ++i) {
        target.heroes[i] = std::move(source.heroes[i]);
        target.heroDrawPositions[i] = source.heroDrawPositions[i];
    }
}

// ---- Reset and seeding -----------------------------------------------------------------------

void Game::resetRun(bool quiet) {
    simMode = SimMode::Running;
    runEnded = false;

    for (HeroState& hero : heroes) hero = HeroState();

    // Every entity list of the run, each once; the ragdolls also give their buffers back.
    clearRunEntities(*this);
    ragdolls.shrink_to_fit();
    for (EnemySquad& squad : squads) squad = EnemySquad();
    // The horde's clocks start from nothing in every run, so a re-simulated run spawns as the
    // original did.
    spawnTimer = 0.0f;
    farEnemyCount = 0;
    squadTimer = 0.0f;
    squadNoticeTimer = 8.0f;
    bossesSpawned = 0;
    graveNoticeShown = 0;
    bossIntro.active = false;
    bossIntro.time = 0.0f;
    // An arena left running by the last run would steer the director's draws in the first step.
    bossArena = BossArena{};
    bossDamageTaken = 0.0f;
    fireJumpArcs.clear();
    groundMarks.clear();
    fireSpreadTimer = 0.0f;
    fireSpreadTick = 0;
    livesScheduled = 0;
    livesPending = 0;
    nextLifeTime = 0.0f;
    extraLifeClock = 0.0f;
    extraLifeScheduled = true;
    // A drop held back in the last run must not hold back the first drop of this one: a replay
    // or a resumed run starts from a fresh game.
    dropCooldown = 0.0f;

    for (LevelUpOffers& offers : levelUpOffers) {
        offers.count = 0;
        offers.open = false;
    }
    std::fill(std::begin(levelUpCursor), std::end(levelUpCursor), 0);
    levelUpHero = 0;

    runTime = 0.0f;
    nextEventTime = kFirstWorldEventTime;
    resetWorldEvents();
    worldEvents.lastEvent = -1;
    std::fill(std::begin(worldEvents.eventCounts), std::end(worldEvents.eventCounts), std::uint8_t{0});

    finalStage = false;
    kingSpawned = false;
    victory = false;
    startedInTown = false;
    onIsland = false;
    if (inTown) clearTownState();
    resetPortalTransition();

    {
        RunStash empty;
        copyRunStash(runStash, empty);
    }
    runWaiting = 0;
    openGateIndex = -1;
    waitGateIndex = -1;
    townForStage = -1;
    shopCacheStage = -1;
    portalRippleAge = -1.0f;
    timeSincePortalTransition = 99.0f;
    portalTransitions = 0;
    townVisits = 0;
    gateTownVisits = 0;
    kingArrivalTime = 0.0f;
    runAchievements.clear();

    for (int c = 0; c < kAchievementCount; ++c) {
        bool on = false;
        if (netMode != NetMode::None) {
            on = true;  // a network run plays with every unlock, whatever each player's progress
        } else if (replayPlayer.playing) {
            on = (replayPlayer.setup.unlockMask >> c) & 1u;
        } else {
            on = progress.achievementCounters[static_cast<std::size_t>(c)] >= kAchievements[c].threshold;
        }
        unlocks[c] = on ? 1 : 0;
    }

    stage = 1;
    bossId = 0;
    noticeText.clear();
    noticeTimer = 0.0f;
    kills = 0;
    nextEnemyId = 1;

    for (HeroCamera& camera : heroCameras) zeroCameraKeepingLook(camera);
    std::fill(std::begin(jumpPressed), std::end(jumpPressed), std::uint8_t{0});
    std::fill(std::begin(usePressed), std::end(usePressed), std::uint8_t{0});

    // A seed of 0 asks for none: the run takes one from the system.
    runSeed = requestedSeed != 0 ? static_cast<std::uint32_t>(requestedSeed)
                                 : static_cast<std::uint32_t>(std::random_device{}());
    spawnRng.seed(spawnStreamSeed(runSeed));
    lootRng.seed(lootStreamSeed(runSeed));
    combatRng.seed(combatStreamSeed(runSeed));
    lifeRng.seed(lifeStreamSeed(runSeed));
    buildStageLayout();  // the first stage, drawn from the spawn stream

    if (!quiet) {
        playMusicCategory(areaTheme(), kMusicFade);
        musicForCategory(bossMusicCategory());  // starts loading the boss track
        spawnHero(0);
        if (netMode != NetMode::None) {
            for (int p = 1; p < kHeroSlots; ++p)
                if (playerMask & (1u << p)) spawnHero(p);
        }
        startRecording();
    } else {
        spawnHero(0);
    }
}

// ---- Starting ----------------------------------------------------------------------------------

void Game::startRun() {
    townRun = false;
    runSaveMessage.clear();
    lastRunSaveMs = 0;
    runSavable = !runSave.exists && !replayPlayer.playing && !resuming;
    heroClasses[0] = menuHeroClass[0];
    heroClasses[1] = menuHeroClass[1];
    screen = Screen::InRun;
    for (HeroCamera& camera : heroCameras) {
        camera.yaw = 0.0f;
        camera.pitch = kStartPitch;
    }
    resetRun(false);
    playSfx(engine::SfxId::Teleport, 0.8f, 1.0f);
}

void Game::startTownRun() {
    online.requestReconnect();
    startRun();
    stage = 0;
    startedInTown = true;
    townRun = true;
    replayRecorder.setup.startedInTown = 1;
    enterTown();
    for (HeroCamera& camera : heroCameras) camera.pitch = kStartPitch;
}

void Game::endRunToTown() {
    endRun();
    fountainOpen = 0;
    fountainConfirmAbandon = 0;
    menuIndex = 0;
    startTownRun();
}

// ---- Ending ------------------------------------------------------------------------------------

void Game::endRun() {
    if (replayPlayer.playing) {
        // A replay's end changes no progress; its end record is read by the playback.
        runEnded = true;
        runXpReward = 0;
        runSoulsReward = 0;
        heroLevelBeforeRun = progress.heroLevel();
        replayRunEnded(*this);  // the end record is checked in this same step
        return;
    }
    if (runEnded) return;
    runEndTime = renderTime;
    runEnded = true;

    const std::int32_t minutes = static_cast<std::int32_t>(runTime / 60.0f);
    // The hero shrine's bonus of the player's island (shrineXpBonus) is added here once the
    // island exists.
    runXpReward = 25 * (stage - 1) + kills / 15 + 4 * minutes + (victory ? 150 : 0);
    runSoulsReward = 15 * stage + kills / 20 + minutes + (victory ? 45 : -15);
    heroLevelBeforeRun = progress.heroLevel();

    const char* result = victory ? "zwyciestwo" : simMode == SimMode::RunOver ? "smierc" : "przerwana";
    finishRecording(result);

    // The run is over, so the save it may have left is too.
    if (runSavable) deleteRunSave();
    runSavable = false;

    const std::int64_t xp = std::int64_t{progress.heroXp} + std::max(0, runXpReward);
    progress.heroXp = static_cast<std::int32_t>(std::clamp<std::int64_t>(xp, 0, kHeroXpLimit));
    // A run that ends before its first stage costs souls; the total never goes below zero.
    const std::int64_t souls = std::int64_t{progress.isleSouls} + runSoulsReward;
    progress.isleSouls = static_cast<std::int32_t>(std::clamp<std::int64_t>(souls, 0, kSoulsLimit));
    progress.runs += 1;

    newRecord = runTime > progress.bestTime + 0.5f && progress.runs > 1;
    progress.bestTime = std::max(progress.bestTime, runTime);
    progress.bestStage = std::max(progress.bestStage, stage);
    progress.bestKills = std::max(progress.bestKills, kills);

    storePetProgress();
    progress.save();
}

void Game::checkAllHeroesDown() {
    if (simMode == SimMode::RunOver) return;
    for (const HeroState& hero : heroes)
        if (hero.joined && (!hero.down || hero.lives >= 1)) return;
    simMode = SimMode::RunOver;
    playMusicCategory(engine::kMusicMenu, kMusicFade);
    endRun();
}

}  // namespace game
