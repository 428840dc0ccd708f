// A run's reset and seeding, its starts, its end with rewards and records, the game-over test and
// the hero level of the progress file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/run_lifecycle.h"
#include "game/core/run_random.h"
#include "game/records/progress.h"
#include "support/progress_save_switch.h"
#include "support/stream_steps.h"

namespace {

using game::Game;
using game::SimMode;

// Fixture for the tests that need a whole Game. They set members of the game directly, call one
// lifecycle method and read the result back from sim, menus, progress or frameState, so a test
// depends on the start values of a new Game for whatever it leaves unset.
class RunLifecycle : public ::testing::Test {
protected:
    void SetUp() override { g = std::make_unique<Game>(); }

    // Declared before g, so it is constructed first and destroyed last: the switch stays at false
    // for as long as the fixture's Game exists. Keep this order when adding members.
    testsupport::ProgressSaveSwitch saving{false};
    std::unique_ptr<Game> g;
};

// Takes the stream by reference, so each call moves it on by count steps. Callers that need the
// same numbers twice must keep the returned vector instead of drawing again. The cast narrows the
// generator's possibly wider result type without losing bits, since mt19937 yields 32-bit values.
std::vector<std::uint32_t> draws(std::mt19937& stream, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint32_t>(stream()));
    return out;
}

// ---- The four run streams --------------------------------------------------------------------

TEST_F(RunLifecycle, RequestedSeedSeedsTheFourStreamsApart) {
    // -1 is the seed 0xFFFFFFFF: the products wrap modulo 2^32.
    for (const std::int32_t seed : {1234, -1}) {
        SCOPED_TRACE(seed);
        // The arithmetic below needs the unsigned form, where overflow is defined to wrap; the
        // same products on a signed seed would be undefined on overflow.
        const std::uint32_t s = static_cast<std::uint32_t>(seed);
        g->sim.requestedSeed = seed;
        g->resetRun(true);
        EXPECT_EQ(g->sim.runSeed, s);

        // The reference streams, seeded independently of the game. For seed 1234 the four seeds
        // are 3703, 3704, 3705 and 8643; for -1 the combat seed wraps round to 0. Changing a
        // factor or an offset in the game changes what every seed plays.
        std::mt19937 spawn(s * 3u + 1u), loot(s * 3u + 2u), combat(s * 3u + 3u), life(s * 7u + 5u);
        // The first stage's layout has drawn from the spawn stream: its ten draws and the shrines'.
        const int layoutDraws = testsupport::streamSteps(spawn, g->sim.spawnRng);
        EXPECT_GT(layoutDraws, 10);
        // The check above does not stop the test when it fails, so a negative count could arrive
        // here. Without the max, the cast to unsigned would turn it into an enormous number of
        // steps to discard.
        spawn.discard(static_cast<unsigned long long>(std::max(layoutDraws, 0)));
        // Drawn into locals because the game's streams move on with each call, while these values
        // are compared with the reference streams, with each other and with the second run.
        const auto spawnDraws = draws(g->sim.spawnRng, 8);
        const auto lootDraws = draws(g->sim.lootRng, 8);
        const auto combatDraws = draws(g->sim.combatRng, 8);
        const auto lifeDraws = draws(g->sim.lifeRng, 8);
        EXPECT_EQ(spawnDraws, draws(spawn, 8));
        EXPECT_EQ(lootDraws, draws(loot, 8));
        EXPECT_EQ(combatDraws, draws(combat, 8));
        EXPECT_EQ(lifeDraws, draws(life, 8));
        EXPECT_NE(spawnDraws, lootDraws);
        EXPECT_NE(lootDraws, combatDraws);
        EXPECT_NE(combatDraws, lifeDraws);

        // A second run with the same request draws the same numbers again.
        g->resetRun(true);
        // Holds only if the second reset reseeds the stream and the layout then takes the same
        // number of draws from it; one draw more or less would shift all eight values.
        EXPECT_EQ(draws(g->sim.spawnRng, 8), spawnDraws);
        EXPECT_EQ(draws(g->sim.lifeRng, 8), lifeDraws);
    }
}

TEST_F(RunLifecycle, SeedZeroTakesOneFromTheSystem) {
    // Zero is a request for a random seed and cannot ask for the fixed seed 0, so runSeed is
    // compared between runs here and not with the request.
    g->sim.requestedSeed = 0;
    std::vector<std::uint32_t> seeds;
    for (int i = 0; i < 4; ++i) {
        g->resetRun(true);
        seeds.push_back(g->sim.runSeed);
    }
    // Four equal values from the random device would be a broken device (or no draw at all).
    EXPECT_FALSE(seeds[0] == seeds[1] && seeds[1] == seeds[2] && seeds[2] == seeds[3]);
}

// The low 8 bits are dropped and the rest is divided by 2^24 = 16777216: 255 gives 0, 256 gives
// 1/16777216, and 0xFFFFFFFF gives 16777215/16777216. A float holds 24 significant bits, so these
// quotients are exact and can be compared with EXPECT_EQ. Converting all 32 bits to float would
// round the largest value up to 2^32, and the result would be 1.
TEST(RandomUnit, TakesTheTop24BitsAndNeverReachesOne) {
    EXPECT_EQ(game::randomUnitFromBits(0u), 0.0f);
    EXPECT_EQ(game::randomUnitFromBits(255u), 0.0f);
    EXPECT_EQ(game::randomUnitFromBits(256u), 1.0f / 16777216.0f);
    EXPECT_EQ(game::randomUnitFromBits(0x80000000u), 0.5f);
    EXPECT_EQ(game::randomUnitFromBits(0xFFFFFFFFu), 1.0f - 1.0f / 16777216.0f);
    EXPECT_LT(game::randomUnitFromBits(0xFFFFFFFFu), 1.0f);

    // One draw per call, converted exactly as above.
    std::mt19937 stream(99u), copy(99u);
    for (int i = 0; i < 1000; ++i) {
        const float u = game::randomUnit(stream);
        EXPECT_EQ(u, game::randomUnitFromBits(static_cast<std::uint32_t>(copy())));
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }
}

// ---- Rewards and records -----------------------------------------------------------------------

struct RewardCase {
    const char* name;
    std::int32_t stage;
    float seconds;
    std::int32_t kills;
    bool victory;
    std::int32_t xpBefore, soulsBefore;
    // The reward as the menus report it. It may be negative and is not cut at the limits; the
    // totals after the run show what was really added or taken.
    std::int32_t xpReward, soulsReward;
    std::int32_t xpAfter, soulsAfter;
};

TEST_F(RunLifecycle, RewardsFollowTheRunAndStayWithinTheirLimits) {
    // In the third case 7 + 36 = 43 experience and 3 + 19 = 22 souls. The stage share counts from
    // stage 1: nothing there, 25 experience and 30 - 15 = 15 souls on stage 2, and -25 and -15 in
    // the town, stage 0. In the last case 999999900 + 545 would pass the limit, so the total stops
    // at 1000000000, and the souls likewise at 100000000, while the reported rewards stay 545 and
    // 285.
    const RewardCase cases[] = {
        {"abandoned on stage 1 after 59 s", 1, 59.0f, 14, false, 100, 40, 0, 0, 100, 40},
        {"victory on stage 4 after 30 min", 4, 1800.0f, 3000, true, 0, 0, 545, 285, 545, 285},
        {"stage 2 death after 2 min", 2, 125.0f, 45, false, 7, 3, 25 + 3 + 8, 30 + 2 + 2 - 15, 43, 22},
        // Abandoned in the town before stage 1: the experience penalty is never taken, and the
        // soul penalty stops at an empty purse.
        {"town before stage 1, few souls", 0, 10.0f, 0, false, 50, 10, -25, -15, 50, 0},
        {"town before stage 1, no souls", 0, 10.0f, 0, false, 50, 0, -25, -15, 50, 0},
        {"town before stage 1, enough souls", 0, 10.0f, 0, false, 50, 20, -25, -15, 50, 5},
        {"experience at its limit", 4, 1800.0f, 3000, true, 999999900, 99999990, 545, 285, 1000000000, 100000000},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh game: endRun does nothing once runEnded is set, and the run
        // counter checked below must start at 0.
        g = std::make_unique<Game>();
        g->sim.world.stage = c.stage;
        g->sim.runTime = c.seconds;
        g->sim.kills = c.kills;
        g->sim.victory = c.victory;
        g->progress.heroXp = c.xpBefore;
        g->progress.isleSouls = c.soulsBefore;
        g->endRun();
        EXPECT_TRUE(g->menus.runEnded);
        EXPECT_EQ(g->menus.runXpReward, c.xpReward);
        EXPECT_EQ(g->menus.runSoulsReward, c.soulsReward);
        EXPECT_EQ(g->progress.heroXp, c.xpAfter);
        EXPECT_EQ(g->progress.isleSouls, c.soulsAfter);
        EXPECT_EQ(g->progress.runs, 1);
    }
}

TEST_F(RunLifecycle, LevelBeforeTheRunIsTakenBeforeTheReward) {
    g->progress.heroXp = 18;  // level 1; the reward below lifts it to level 2
    g->sim.world.stage = 2;
    g->endRun();
    // Time and kills are left at zero, so stage 2 brings just its 25 experience. The total of 43
    // passes the 42 needed for level 3, yet the menus must still hold level 1; reading the level
    // after adding the reward would lose the difference.
    EXPECT_EQ(g->menus.heroLevelBeforeRun, 1);
    EXPECT_EQ(g->progress.heroLevel(), 3);  // 18 + 25
}

// The flag and the stored time follow separate rules. A record needs runs above 0 before this one
// and a time beyond best + 0.5, but bestTime takes any longer time: the first run stores 500 and
// the second case stores 100.5, both without a record. The half-second values are exact in binary,
// so the boundary case does not depend on rounding.
TEST_F(RunLifecycle, NewRecordNeedsAnEarlierRunAndHalfASecondMore) {
    struct Case {
        std::int32_t runsBefore;
        float best, time;
        bool record;
    } const cases[] = {
        {0, 0.0f, 500.0f, false},    // the first run ever
        {1, 100.0f, 100.5f, false},  // exactly half a second more is not enough
        {1, 100.0f, 100.75f, true},
        {5, 300.0f, 120.0f, false},
    };
    for (const Case& c : cases) {
        g = std::make_unique<Game>();
        g->progress.runs = c.runsBefore;
        g->progress.bestTime = c.best;
        g->sim.runTime = c.time;
        g->endRun();
        EXPECT_EQ(g->menus.newRecord, c.record) << "runs " << c.runsBefore << ", time " << c.time;
        EXPECT_EQ(g->progress.bestTime, std::max(c.best, c.time));
    }
}

// Stage and kills are kept as separate maxima, not as one best run: stage 2 loses to the stored 3,
// while the 80 kills of the same run replace 50.
TEST_F(RunLifecycle, BestStageAndKillsOnlyGrow) {
    g->progress.bestStage = 3;
    g->progress.bestKills = 50;
    g->sim.world.stage = 2;
    g->sim.kills = 80;
    g->endRun();
    EXPECT_EQ(g->progress.bestStage, 3);
    EXPECT_EQ(g->progress.bestKills, 80);
}

TEST_F(RunLifecycle, EndingTwiceChangesNothingTheSecondTime) {
    g->sim.world.stage = 3;
    g->sim.kills = 600;
    g->sim.runTime = 400.0f;
    g->frameState.renderTime = 12.0f;
    g->runSaveState.runSavable = true;
    g->endRun();
    EXPECT_FALSE(g->runSaveState.runSavable);
    EXPECT_EQ(g->menus.runEndTime, 12.0f);
    // A copy, not a reference; otherwise the comparison after the second call would compare the
    // progress with itself.
    const game::Progress after = g->progress;
    const std::int32_t xpReward = g->menus.runXpReward;

    // Kills and clock are changed so that a second pass would show: it would raise the best kills
    // and the reward, and move runEndTime to 30.
    g->sim.kills = 5000;
    g->frameState.renderTime = 30.0f;
    g->endRun();
    // Comparing the text form covers everything the progress writes out, the run counter included,
    // without naming each field.
    EXPECT_EQ(g->progress.toText(), after.toText());
    EXPECT_EQ(g->menus.runXpReward, xpReward);
    EXPECT_EQ(g->menus.runEndTime, 12.0f);
}

TEST_F(RunLifecycle, ReplayEndGivesNothingAndKeepsTheProgress) {
    g->replays.replayPlayer.playing = true;
    g->progress.heroXp = 42;
    g->sim.world.stage = 4;
    g->sim.victory = true;
    g->sim.kills = 3000;
    // A leftover from an earlier run. A replay's end has to write 0 over it, since merely skipping
    // the reward would leave 77 on show.
    g->menus.runXpReward = 77;
    const std::string before = g->progress.toText();
    g->endRun();
    EXPECT_TRUE(g->menus.runEnded);
    EXPECT_EQ(g->menus.runXpReward, 0);
    EXPECT_EQ(g->menus.runSoulsReward, 0);
    // The level is still taken during a replay: 42 experience is exactly level 3.
    EXPECT_EQ(g->menus.heroLevelBeforeRun, 3);
    EXPECT_EQ(g->progress.toText(), before);
}

// ---- Hero level and talent points ---------------------------------------------------------------

TEST(HeroLevel, FollowsTheCostOfEachLevelUpTo32) {
    struct Case {
        std::int32_t xp, level;
    } const cases[] = {{0, 1},     {18, 1},    {19, 2},    {41, 2},          {42, 3},
                       {2448, 31}, {2449, 32}, {5000, 32}, {1000000000, 32}, {-5, 1}};
    for (const Case& c : cases) {
        game::Progress progress;
        progress.heroXp = c.xp;
        EXPECT_EQ(progress.heroLevel(), c.level) << "experience " << c.xp;
    }
}

TEST(HeroLevel, FreeTalentPointsCountTheSixthTalentThreeTimesAndNeverGoNegative) {
    game::Progress progress;
    progress.heroXp = 2449;  // level 32: 31 points
    EXPECT_EQ(progress.freeTalentPoints(), 31);
    progress.talents = {5, 5, 5, 0, 1, 2};
    // A level gives one point beyond the first, so level 32 has 31. The first five talents cost 5
    // + 5 + 5 + 0 + 1 = 16 and the sixth 2 * 3 = 6, which leaves 9.
    EXPECT_EQ(progress.freeTalentPoints(), 31 - 16 - 6);
    progress.heroXp = 42;  // level 3: 2 points, fewer than spent
    // Here 2 - 22 would be -20; the result is held at 0, as experience and spent talents are set
    // independently.
    EXPECT_EQ(progress.freeTalentPoints(), 0);
}

// ---- Unlocks ------------------------------------------------------------------------------------

TEST_F(RunLifecycle, UnlocksComeFromTheProgressTheReplayOrTheNetwork) {
    // Measured against the thresholds 500, 3, 5 and 1: the first and last counters just reach
    // theirs, which is enough, and the middle two are one short.
    g->progress.achievementCounters = {500, 2, 4, 1};
    g->resetRun(true);
    EXPECT_EQ((std::vector<int>{g->sim.unlocks[0], g->sim.unlocks[1], g->sim.unlocks[2], g->sim.unlocks[3]}),
              (std::vector<int>{1, 0, 0, 1}));

    g->replays.replayPlayer.playing = true;
    // Bit i of the mask sets unlock i, so 0b0110 opens 1 and 2. The counters above still qualify
    // for 0 and 3, which shows that the mask replaces the player's own progress instead of adding
    // to it.
    g->replays.replayPlayer.setup.unlockMask = 0b0110;
    g->resetRun(true);
    EXPECT_EQ((std::vector<int>{g->sim.unlocks[0], g->sim.unlocks[1], g->sim.unlocks[2], g->sim.unlocks[3]}),
              (std::vector<int>{0, 1, 1, 0}));

    g->replays.replayPlayer.playing = false;
    // With the counters cleared and the replay off, nothing but the network mode can open the four
    // unlocks.
    g->progress.achievementCounters = {0, 0, 0, 0};
    g->netSession.netMode = game::NetMode::Host;
    g->resetRun(true);
    EXPECT_EQ((std::vector<int>{g->sim.unlocks[0], g->sim.unlocks[1], g->sim.unlocks[2], g->sim.unlocks[3]}),
              (std::vector<int>{1, 1, 1, 1}));
}

// Counters, unlocks and mask bits are matched to this table by position, so reordering the rows
// would attach existing values to other achievements.
TEST(Achievements, TableHoldsTheKeysAndThresholds) {
    EXPECT_STREQ(game::kAchievements[0].key, "rogue_kills");
    EXPECT_STREQ(game::kAchievements[3].key, "wins");
    EXPECT_EQ(game::kAchievements[0].threshold, 500);
    EXPECT_EQ(game::kAchievements[1].threshold, 3);
    EXPECT_EQ(game::kAchievements[2].threshold, 5);
    EXPECT_EQ(game::kAchievements[3].threshold, 1);
}

// ---- Reset, starts and the game-over test ------------------------------------------------------

TEST_F(RunLifecycle, ResetPutsTheRunMembersIntoTheirStartState) {
    // Each member is first moved away from its start value, so that the checks after the reset
    // prove it was written. A new run member belongs in both halves of this test.
    g->sim.simMode = SimMode::RunOver;
    g->menus.runEnded = true;
    g->sim.heroes[2].joined = true;
    g->sim.heroes[2].gold = 99;
    g->sim.enemies.resize(40);
    g->sim.director.squads[3].target = 1;
    g->sim.boss.bossIntro.active = true;
    g->sim.boss.bossArena.active = 1;
    g->sim.corpses.resize(3);
    g->sim.xpGems.resize(5);
    g->sim.pickups.resize(2);
    g->sim.combatEffects.resize(4);
    g->sim.drops.extraLifeClock = 80.0f;
    g->sim.drops.livesPending = 2;
    // Set to false because the start value is true; most flags here go the other way.
    g->sim.drops.extraLifeScheduled = false;
    g->sim.levelUp.levelUpOffers[1].count = 3;
    g->sim.levelUp.levelUpOffers[1].open = true;
    g->sim.runTime = 500.0f;
    g->sim.events.worldEvents.lastEvent = 2;
    g->sim.events.worldEvents.eventCounts[4] = 3;
    g->sim.world.finalStage = g->sim.events.kingSpawned = g->sim.victory = g->sim.startedInTown =
        g->sim.islandRun.onIsland = true;
    g->sim.travel.runStash.enemies.resize(7);
    g->sim.travel.runStash.heroes[1].joined = true;
    g->sim.travel.runWaiting = 1;
    g->sim.travel.portalTransitions = 6;
    g->sim.travel.townVisits = 2;
    g->sim.travel.gateTownVisits = 1;
    g->sim.events.kingArrivalTime = 9.0f;
    g->sim.runAchievements = {1, 2};
    g->sim.world.stage = 3;
    g->sim.boss.bossId = 17;
    g->frameState.noticeText = "x";
    g->frameState.noticeTimer = 2.0f;
    g->sim.kills = 321;
    g->sim.nextEnemyId = 900;
    g->frameState.heroCameras[1].yaw = 1.25f;
    g->frameState.heroCameras[1].pitch = 0.9f;
    g->frameState.heroCameras[1].trauma = 0.7f;
    g->frameState.heroCameras[1].topView = 1;
    g->commandLatch.jumpPressed[0] = g->commandLatch.usePressed[3] = 1;

    // A fixed request keeps the layout, and with it the whole reset, the same on each test run.
    g->sim.requestedSeed = 5;
    g->resetRun(true);

    EXPECT_EQ(g->sim.simMode, SimMode::Running);
    EXPECT_FALSE(g->menus.runEnded);
    EXPECT_FALSE(g->sim.heroes[2].joined);
    EXPECT_EQ(g->sim.heroes[2].gold, 0);
    EXPECT_TRUE(g->sim.enemies.empty());
    EXPECT_EQ(g->sim.director.squads[3].target, -1);  // no target (the byte 255)
    EXPECT_FALSE(g->sim.boss.bossIntro.active);
    EXPECT_FALSE(g->sim.boss.bossArena.active);
    EXPECT_TRUE(g->sim.corpses.empty() && g->sim.xpGems.empty() && g->sim.pickups.empty() && g->sim.combatEffects.empty());
    EXPECT_EQ(g->sim.drops.extraLifeClock, 0.0f);
    EXPECT_EQ(g->sim.drops.livesPending, 0);
    EXPECT_TRUE(g->sim.drops.extraLifeScheduled);
    EXPECT_EQ(g->sim.levelUp.levelUpOffers[1].count, 0);
    EXPECT_FALSE(g->sim.levelUp.levelUpOffers[1].open);
    EXPECT_EQ(g->sim.runTime, 0.0f);
    // The first world event is due 90 seconds into the run, on the runTime clock that has just
    // gone back to 0.
    EXPECT_EQ(g->sim.events.nextEventTime, 90.0f);
    EXPECT_EQ(g->sim.events.worldEvents.lastEvent, -1);
    EXPECT_EQ(g->sim.events.worldEvents.eventCounts[4], 0);
    EXPECT_FALSE(g->sim.world.finalStage || g->sim.events.kingSpawned || g->sim.victory || g->sim.startedInTown ||
                 g->sim.islandRun.onIsland);
    EXPECT_TRUE(g->sim.travel.runStash.enemies.empty());
    EXPECT_FALSE(g->sim.travel.runStash.heroes[1].joined);
    EXPECT_EQ(g->sim.travel.runWaiting, 0);
    EXPECT_EQ(g->sim.travel.portalTransitions, 0);
    // Starts large instead of at 0, which would read as a transition that has only just happened.
    EXPECT_EQ(g->frameState.timeSincePortalTransition, 99.0f);
    EXPECT_EQ(g->sim.travel.townVisits, 0);
    EXPECT_EQ(g->sim.travel.gateTownVisits, 0);
    EXPECT_EQ(g->sim.events.kingArrivalTime, 0.0f);
    EXPECT_TRUE(g->sim.runAchievements.empty());
    // The reset goes on to enter stage 1, which is why the spawn stream has already been drawn
    // from when resetRun returns. The town start has its own path to stage 0.
    EXPECT_EQ(g->sim.world.stage, 1);
    EXPECT_EQ(g->sim.boss.bossId, 0);
    EXPECT_TRUE(g->frameState.noticeText.empty());
    EXPECT_EQ(g->frameState.noticeTimer, 0.0f);
    EXPECT_EQ(g->sim.kills, 0);
    EXPECT_EQ(g->sim.nextEnemyId, 1);
    // The look direction survives; the rest of the camera starts from zero.
    EXPECT_EQ(g->frameState.heroCameras[1].yaw, 1.25f);
    EXPECT_EQ(g->frameState.heroCameras[1].pitch, 0.9f);
    EXPECT_EQ(g->frameState.heroCameras[1].trauma, 0.0f);
    EXPECT_EQ(g->frameState.heroCameras[1].topView, 0);
    EXPECT_EQ(g->commandLatch.jumpPressed[0], 0);
    EXPECT_EQ(g->commandLatch.usePressed[3], 0);
}

// startRun does more than resetRun: it takes the hero classes from the menu, turns the camera to
// yaw 0 and pitch 0.42, where a bare reset keeps the look direction, and clears the message left
// by an earlier save.
TEST_F(RunLifecycle, StartRunEntersThePlayWithTheMenuHeroes) {
    g->menus.menuHeroClass[0] = 2;
    g->menus.menuHeroClass[1] = 3;
    g->frameState.heroCameras[0].yaw = 2.0f;
    g->runSaveState.runSaveMessage = "zapisano";
    g->startRun();
    EXPECT_EQ(g->screen, game::Screen::InRun);
    EXPECT_EQ(g->sim.heroClasses[0], 2);
    EXPECT_EQ(g->sim.heroClasses[1], 3);
    EXPECT_EQ(g->frameState.heroCameras[0].yaw, 0.0f);
    EXPECT_EQ(g->frameState.heroCameras[0].pitch, 0.42f);
    EXPECT_TRUE(g->runSaveState.runSaveMessage.empty());
    EXPECT_TRUE(g->runSaveState.runSavable);
    EXPECT_FALSE(g->isTownRun());
    EXPECT_EQ(g->sim.world.stage, 1);
}

TEST_F(RunLifecycle, RunMaySaveOnlyWithoutASaveAReplayOrAResume) {
    // Each row after the first sets one condition alone, so each of the three is shown to block
    // saving by itself.
    struct Case {
        bool saveExists, replay, resuming, savable;
    } const cases[] = {
        {false, false, false, true},
        {true, false, false, false},
        {false, true, false, false},
        {false, false, true, false},
    };
    for (const Case& c : cases) {
        g = std::make_unique<Game>();
        g->runSaveState.runSave.exists = c.saveExists;
        g->replays.replayPlayer.playing = c.replay;
        g->runSaveState.resuming = c.resuming;
        g->startRun();
        EXPECT_EQ(g->runSaveState.runSavable, c.savable) << c.saveExists << c.replay << c.resuming;
    }
}

TEST_F(RunLifecycle, TownRunStartsBeforeStageOne) {
    g->startTownRun();
    EXPECT_EQ(g->screen, game::Screen::InRun);
    EXPECT_EQ(g->sim.world.stage, 0);
    EXPECT_TRUE(g->sim.startedInTown);
    EXPECT_TRUE(g->sim.townRun);
    EXPECT_TRUE(g->isTownRun());
    // The recorder's setup must carry the town start too, as a number, so that a replay can begin
    // in the same place.
    EXPECT_EQ(g->replays.replayRecorder.setup.startedInTown, 1);
    EXPECT_EQ(g->frameState.heroCameras[3].pitch, 0.42f);

    // A plain start afterwards is no town run, unless a network session is active.
    g->startRun();
    // The plain start has to clear the town flags left by startTownRun, or the new run would still
    // count as a town run.
    EXPECT_FALSE(g->isTownRun());
    // Only the mode changes here, with no new start: isTownRun looks at the network mode at the
    // moment of the call, besides the stored flag.
    g->netSession.netMode = game::NetMode::Client;
    EXPECT_TRUE(g->isTownRun());
}

TEST_F(RunLifecycle, EndRunToTownEndsTheRunAndStartsInTheTown) {
    g->startRun();
    g->sim.world.stage = 2;
    g->sim.kills = 40;
    g->menus.menuIndex = 3;
    g->endRunToTown();
    // The old run must be closed before the new one starts. The reset clears stage, kills and
    // runEnded, so in the other order the rewards and records of stage 2 and its 40 kills would be
    // lost.
    EXPECT_EQ(g->progress.runs, 1);
    EXPECT_EQ(g->menus.menuIndex, 0);
    EXPECT_EQ(g->sim.world.stage, 0);
    EXPECT_TRUE(g->sim.townRun);
    EXPECT_FALSE(g->menus.runEnded);  // the new run
}

TEST_F(RunLifecycle, AllHeroesDownEndsTheRunOnlyWithoutLivesLeft) {
    g->sim.heroes[0].joined = true;
    g->sim.heroes[1].joined = true;
    g->sim.heroes[0].down = true;
    g->sim.heroes[0].lives = 0;
    g->sim.heroes[1].down = true;
    // One life left is enough to keep the run going, even with both joined heroes down.
    g->sim.heroes[1].lives = 1;
    g->sim.heroes[2].lives = 0;  // not joined: takes no part
    g->checkAllHeroesDown();
    EXPECT_EQ(g->sim.simMode, SimMode::Running);
    EXPECT_FALSE(g->menus.runEnded);

    g->sim.heroes[1].lives = 0;
    g->checkAllHeroesDown();
    EXPECT_EQ(g->sim.simMode, SimMode::RunOver);
    EXPECT_TRUE(g->menus.runEnded);
    EXPECT_EQ(g->progress.runs, 1);

    // The check runs again on a finished run without booking it twice; the counter stays at 1.
    g->checkAllHeroesDown();  // already over
    EXPECT_EQ(g->progress.runs, 1);
}

TEST_F(RunLifecycle, JoinedHeroCountAndNotice) {
    EXPECT_EQ(g->joinedHeroCount(), 0);
    // Seats 1 and 3 leave gaps, so the count must go through the joined flags and cannot stop at
    // the first empty seat.
    g->sim.heroes[1].joined = g->sim.heroes[3].joined = true;
    EXPECT_EQ(g->joinedHeroCount(), 2);
    g->showNotice("Serce feniksa!");
    EXPECT_FALSE(g->frameState.noticeText.empty());
    EXPECT_EQ(g->frameState.noticeTimer, 3.0f);
}

TEST_F(RunLifecycle, RunStashCopyMovesEverythingAndLeavesTheSourceEmpty) {
    game::RunStash source;
    source.enemies.resize(3);
    source.xpGems.resize(2);
    source.particles.resize(5);
    source.heroes[2].joined = true;
    source.heroes[2].dog.name = "Burek";
    source.heroDrawPositions[2] = {4.0f, 5.0f};
    game::RunStash target;
    // Old content of the target that the source lacks. It must be gone afterwards: the copy
    // replaces the record and does not merge into it.
    target.corpses.resize(9);
    g->copyRunStash(target, source);
    EXPECT_EQ(target.enemies.size(), 3u);
    EXPECT_EQ(target.xpGems.size(), 2u);
    EXPECT_EQ(target.particles.size(), 5u);
    EXPECT_TRUE(target.corpses.empty());
    EXPECT_TRUE(target.heroes[2].joined);
    EXPECT_EQ(target.heroes[2].dog.name, "Burek");
    EXPECT_EQ(target.heroDrawPositions[2], glm::vec2(4.0f, 5.0f));
    EXPECT_TRUE(source.enemies.empty() && source.xpGems.empty() && source.particles.empty());

    // Needs its own guard, because moving a vector into itself gives no promise about its content;
    // the three enemies could be lost.
    g->copyRunStash(target, target);  // the same record: nothing happens
    EXPECT_EQ(target.enemies.size(), 3u);
}

TEST(CommandStream, CommandsSitSixBytesApart) {
    // Room for three commands, indexes 0 to 2. commandAt returns a pointer into this buffer at 6 *
    // index, so index 2 begins at byte 12, and the pointer is good only while the buffer lives.
    const std::uint8_t bytes[18] = {};
    EXPECT_EQ(game::commandAt(bytes, 0), bytes);
    EXPECT_EQ(game::commandAt(bytes, 2), bytes + 12);
}

}  // namespace
