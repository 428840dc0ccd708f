// World events: the scheduler's choice and timing, the events themselves (a rogue charge, the
// golden skeleton's escape and capture), a run without a living hero, the shrine challenge, the
// king's arrival and the achievement counters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "engine/text/translate.h"
#include "game/combat/enemy.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/run_lifecycle.h"
#include "game/core/run_random.h"
#include "game/core/stage_flow.h"
#include "game/core/world_events.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"

namespace {

using game::EnemyState;
using game::Game;
using game::HeroState;
using game::WorldEventKind;

constexpr float kDt = 1.0f / 60.0f;
// The kinds as plain integers, since they serve both as arguments of the event functions and as
// indices into eventCounts. Their order is also that of the weights in the choice test; -1 stands
// for no previous event.
constexpr std::int32_t kHorde = 0, kBoneRain = 1, kRogue = 2, kGolden = 3, kEclipse = 4;

class WorldEvents : public testsupport::FlatWorldTest {
protected:
    testsupport::ProgressSaveSwitch saving{false};

    // Joins a hero with no movement left over from the step before. It also pushes the next event
    // out of reach, so a test that wants the scheduler to act must set nextEventTime after its
    // last join. The returned reference lets a test change the hero further, as in join(0).down =
    // true.
    HeroState& join(int slot, glm::vec2 position = {0.0f, 0.0f}) {
        HeroState& hero = game->sim.heroes[slot];
        hero.joined = true;
        hero.position = hero.prevPosition = position;
        game->sim.events.nextEventTime = 1e9f;  // no event is due unless a test asks for one
        return hero;
    }

    // Seeds the spawn stream so that its first draw lies in [from, to).
    void seedSpawnFirstDraw(float from, float to) {
        // Tries seeds in turn on a separate generator and gives the first fitting one to the spawn
        // stream, which is left undrawn. The value found is thus the one the tested code gets,
        // provided that its choice is the first thing to draw. If no seed fits, FAIL leaves only
        // this helper, and the calling test runs on with its failure recorded.
        for (std::uint32_t seed = 1; seed < 100000; ++seed) {
            std::mt19937 probe(seed);
            const float u = game::randomUnit(probe);
            if (u >= from && u < to) {
                game->sim.spawnRng.seed(seed);
                return;
            }
        }
        FAIL() << "no seed";
    }

    int countKind(int kind) const {
        int n = 0;
        for (const EnemyState& e : game->sim.enemies) n += e.kind == kind ? 1 : 0;
        return n;
    }
};

TEST(WorldEventChoice, OnlyKindsThatMayComeAreChosen) {
    const std::uint8_t none[5] = {};
    // Stage 1 at 100 s after a horde: only the golden skeleton, whatever the draw.
    for (const float u : {0.0f, 0.5f, 0.9999f}) EXPECT_EQ(game::chooseWorldEvent(100.0f, kHorde, none, u), kGolden);
    // On a later stage every kind but the last is available at once.
    const float later = 10.0f + 1000.0f;
    // With the horde excluded as the last kind, the weights 2, 2, 1.5 and 1.5 remain, 7 in all. A
    // draw of 0 falls to the first of them, and 0.9999 x 7 = 6.9993 falls within the last.
    EXPECT_EQ(game::chooseWorldEvent(later, kHorde, none, 0.0f), kBoneRain);
    EXPECT_EQ(game::chooseWorldEvent(later, kHorde, none, 0.9999f), kEclipse);
    // Weights 2.5, 2, 2, 1.5, 1.5 of 9.5: a draw just below 2.5 / 9.5 is still the horde.
    EXPECT_EQ(game::chooseWorldEvent(later, -1, none, 2.4f / 9.5f), kHorde);
    // Scaled by the total of 9.5 the draw becomes 2.6, just past the horde's 2.5 and so inside the
    // bone rain's share, which runs from 2.5 to 4.5.
    EXPECT_EQ(game::chooseWorldEvent(later, -1, none, 2.6f / 9.5f), kBoneRain);
    // A kind seen before weighs less: two hordes give 2.5 / 4 = 0.625.
    const std::uint8_t twoHordes[5] = {2, 0, 0, 0, 0};
    // Without the golden skeleton the total is 0.625 + 2 + 2 + 1.5 = 6.125. A scaled draw of 0.6
    // stays within the horde's reduced share, while 0.65 is past it.
    EXPECT_EQ(game::chooseWorldEvent(later, kGolden, twoHordes, 0.6f / 6.125f), kHorde);
    EXPECT_EQ(game::chooseWorldEvent(later, kGolden, twoHordes, 0.65f / 6.125f), kBoneRain);
}

TEST_F(WorldEvents, FirstEventOfStageOneWithADrawOfSixTenthsIsTheRogueCharge) {
    join(0);
    game->sim.world.stage = 1;
    game->sim.runTime = 90.0f;
    // Equal to the run time, so the event is due in this very update. It has to follow join, which
    // would move it far into the future.
    game->sim.events.nextEventTime = 90.0f;
    // Any draw of this band must lead to the same event, so the test does not depend on which seed
    // is found.
    seedSpawnFirstDraw(0.5f, 0.75f);
    game->updateWorldEvents(kDt);
    EXPECT_EQ(game->sim.events.worldEvents.lastEvent, kRogue);
    EXPECT_EQ(game->sim.events.worldEvents.eventCounts[kRogue], 1);
    EXPECT_EQ(countKind(static_cast<int>(game::EnemyKind::SkeletonRogue)), 14);  // 2 x stage + 12
    for (const EnemyState& e : game->sim.enemies) {
        // The hero stands at the origin, so a rogue's distance to him is the length of its
        // position. The middle of the line is its nearest point, 16 m away; those further along it
        // are farther out, which is why only a lower bound is checked.
        const float d = std::sqrt(e.position.x * e.position.x + e.position.y * e.position.y);
        EXPECT_GE(d, 15.9f);  // on a line across the direction, 16 m out
        EXPECT_GE(e.attackTimer, 0.2f);
        EXPECT_LE(e.attackTimer, 0.4001f);
    }
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Szarża łotrów!"));
    // The pause after this event is 100 to 130 s, counted from the run time of 90.
    EXPECT_GE(game->sim.events.nextEventTime, 190.0f);
    EXPECT_LT(game->sim.events.nextEventTime, 220.0f);
}

TEST_F(WorldEvents, ARunningEventPutsTheNextOneOffAndTheFinalStageHurries) {
    join(0);
    game->sim.events.worldEvents.lastEvent = kEclipse;
    game->sim.events.worldEvents.eventTimeLeft = 5.0f;
    game->sim.runTime = 300.0f;
    game->sim.events.nextEventTime = 300.0f;
    game->updateWorldEvents(kDt);
    // The event due at 300 is put off by 8 s, which is longer than the 5 s the running one still
    // has.
    EXPECT_EQ(game->sim.events.nextEventTime, 308.0f);

    game->sim.events.worldEvents.eventTimeLeft = 0.0f;
    game->sim.world.finalStage = true;
    game->sim.world.stage = 4;
    // The clock is moved to exactly the postponed time, so the next event is due at once. On the
    // final stage the pause is 45 s: 308 + 45 = 353.
    game->sim.runTime = 308.0f;
    game->updateWorldEvents(kDt);
    EXPECT_EQ(game->sim.events.nextEventTime, 353.0f);
    // The eclipse was the last kind, so it may not be chosen again even though its time is over.
    EXPECT_NE(game->sim.events.worldEvents.lastEvent, kEclipse);
}

TEST_F(WorldEvents, WithoutALivingHeroTheEventIsRecordedButNothingComes) {
    join(0).down = true;
    // A copy of the whole generator state. Comparing it afterwards reveals even a single draw,
    // which would shift all later spawns of the run.
    const std::mt19937 before = game->sim.spawnRng;
    startWorldEvent(*game, kGolden);
    EXPECT_EQ(game->sim.events.worldEvents.lastEvent, kGolden);
    // The event's time runs even with nothing spawned, so the kind counts as having happened.
    EXPECT_EQ(game->sim.events.worldEvents.eventTimeLeft, 25.0f);
    EXPECT_TRUE(game->sim.enemies.empty());
    EXPECT_TRUE(game->frameState.noticeText.empty());
    EXPECT_TRUE(game->sim.spawnRng == before);
}

TEST_F(WorldEvents, GoldenSkeletonFleesAfterItsTimeOrEndsTheEventWhenKilled) {
    join(0);
    // Starts the event directly, past the scheduler, so neither its choice nor its timing matters
    // here.
    startWorldEvent(*game, kGolden);
    ASSERT_EQ(game->sim.enemies.size(), 1u);
    const EnemyState golden = game->sim.enemies[0];
    EXPECT_EQ(golden.elite, static_cast<std::uint8_t>(game::EliteKind::GoldenSkeleton));
    EXPECT_EQ(game->sim.events.worldEvents.goldenSkeletonId, golden.id);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Złoty szkielet! Dogoń go, zanim ucieknie"));

    // 25 s make 1500 steps; the two extra ones absorb the rounding of adding up sixtieths in
    // single precision. Nothing but the event update runs, so the skeleton can only disappear by
    // escaping.
    for (int i = 0; i < 25 * 60 + 2; ++i) game->updateWorldEvents(kDt);
    EXPECT_TRUE(game->sim.enemies.empty());
    EXPECT_EQ(game->sim.events.worldEvents.goldenSkeletonId, 0);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Złoty szkielet uciekł..."));

    startWorldEvent(*game, kGolden);
    ASSERT_EQ(game->sim.enemies.size(), 1u);
    // The kill is reported by hand, without any combat. It must end the event at once instead of
    // letting the remaining time run out and announce an escape.
    game->goldenSkeletonKilled(game->sim.enemies[0]);
    EXPECT_EQ(game->sim.events.worldEvents.goldenSkeletonId, 0);
    EXPECT_EQ(game->sim.events.worldEvents.eventTimeLeft, 0.0f);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Złoty szkielet pokonany!"));
}

TEST_F(WorldEvents, EclipseEndsWithItsNotice) {
    join(0);
    startWorldEvent(*game, kEclipse);
    for (int i = 0; i < 30 * 60 + 2; ++i) game->updateWorldEvents(kDt);
    // The time left stops at exactly zero and does not go below it, although the loop runs
    // slightly past the 30 s.
    EXPECT_EQ(game->sim.events.worldEvents.eventTimeLeft, 0.0f);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Zaćmienie minęło"));
}

TEST_F(WorldEvents, ShrineChallengeCountsKillsInItsCircleAndRewardsItsHero) {
    for (int j = 0; j < 3; ++j) join(j);
    game->sim.world.stage = 2;
    game::Shrine shrine;
    shrine.kind = static_cast<std::uint8_t>(game::ShrineKind::Challenge);
    shrine.position = {20.0f, 0.0f};
    // The challenge shrine is second in the list, so the stored index of 1 cannot be confused with
    // a default of 0. The shrine passed on must be the element of this list, not the local copy,
    // for its index to be found.
    game->sim.world.shrines = {game::Shrine(), shrine};
    game->startShrineChallenge(game->sim.world.shrines[1], 2);
    EXPECT_EQ(game->sim.events.worldEvents.challengeShrine, 1);
    EXPECT_EQ(game->sim.events.worldEvents.challengeTarget, 82);
    EXPECT_EQ(game->sim.events.worldEvents.challengeTimeLeft, 30.0f);

    EnemyState near;
    // The shrine stands at x = 20 and its circle reaches 13 m: 32.9 is 12.9 m away and counts,
    // 33.1 is 13.1 m away and does not.
    near.position = {32.9f, 0.0f};
    EnemyState far;
    far.position = {33.1f, 0.0f};
    // One kill outside the circle goes first. With the 82 inside that makes 83 reports, of which
    // exactly 82 may be counted.
    game->goldenSkeletonKilled(far);
    for (int i = 0; i < 82; ++i) game->goldenSkeletonKilled(near);
    EXPECT_EQ(game->sim.events.worldEvents.challengeKills, 82);

    // Reaching the target does not pay out by itself; the next update sees it, ends the challenge
    // and gives the reward.
    game->updateWorldEvents(kDt);
    EXPECT_EQ(game->sim.events.worldEvents.challengeShrine, -1);
    EXPECT_EQ(game->sim.world.shrines[1].depleted, 1);
    // Which item comes is left open, so the counts are summed: the hero who started the challenge
    // must hold exactly one.
    int items = 0;
    for (const int n : game->sim.heroes[2].items) items += n;
    EXPECT_EQ(items, 1);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Wyzwanie ukończone!"));
}

TEST_F(WorldEvents, ShrineChallengeFailsWhenTimeRunsOut) {
    join(0);
    game->sim.world.shrines = {game::Shrine()};
    game->startShrineChallenge(game->sim.world.shrines[0], 0);
    EXPECT_EQ(game->sim.events.worldEvents.challengeTarget, 33);  // one hero on stage 1
    // No kill is reported during the 30 s, so the time runs out with the target unmet. That ends
    // the challenge without an item.
    for (int i = 0; i < 30 * 60 + 2; ++i) game->updateWorldEvents(kDt);
    EXPECT_EQ(game->sim.events.worldEvents.challengeShrine, -1);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Wyzwanie nieudane"));
    for (const int n : game->sim.heroes[0].items) EXPECT_EQ(n, 0);
}

TEST_F(WorldEvents, TheKingIsAnnouncedAtSixSecondsAndRetriedUntilHeIsPlaced) {
    join(0);
    game->sim.world.finalStage = true;
    game->sim.world.stage = game::kFinalStage;
    // The horde fills the enemy list: the king finds no place.
    EnemyState filler;
    filler.hp = 10.0f;
    // A full list leaves no room for another enemy, which makes the king's placement fail for as
    // long as it stays full.
    game->sim.enemies.assign(game::kMaxEnemies, filler);
    for (int i = 0; i < 6 * 60 + 1; ++i) game->necroKingArrival(kDt);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Ziemia drży... Król Nekromantów nadchodzi"));
    // Together with the first loop this makes 781 steps, about 13 s, so the king's moment at 12 s
    // has passed with several attempts failed.
    for (int i = 0; i < 7 * 60; ++i) game->necroKingArrival(kDt);
    // No boss could be placed: the stage keeps trying instead of counting the king as come.
    EXPECT_FALSE(game->sim.events.kingSpawned);
    EXPECT_EQ(game->sim.boss.bossId, 0);
    // The clock runs on past 12 while he waits, so the attempts need no second countdown.
    EXPECT_GT(game->sim.events.kingArrivalTime, 12.0f);

    // Room again: he rises in the next step with three times a boss's health, already raging.
    game->sim.enemies.clear();
    game->necroKingArrival(kDt);
    ASSERT_EQ(game->sim.enemies.size(), 1u);
    EXPECT_EQ(game->sim.boss.bossId, game->sim.enemies[0].id);
    EXPECT_EQ(game->sim.enemies[0].kind, static_cast<std::uint8_t>(game::EnemyKind::Necromancer));
    // The health works out as 3 x (1 + 0.6 x 3) x 1400 = 3 x 2.8 x 1400 = 11760. The small
    // tolerance allows for single-precision rounding.
    EXPECT_NEAR(game->sim.enemies[0].hp, 3.0f * (1.0f + 0.6f * 3.0f) * 1400.0f, 0.01f);
    EXPECT_EQ(game->sim.boss.bossMaxHp, game->sim.enemies[0].hp);
    EXPECT_TRUE(game->sim.boss.bossRaged);
    EXPECT_TRUE(game->sim.events.kingSpawned);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Król Nekromantów powstaje!"));
}

TEST_F(WorldEvents, AnAchievementUnlocksOnceWhenItsThresholdIsCrossed) {
    auto& counters = game->progress.achievementCounters;
    counters[2] = 3;  // threshold 5
    // The counter jumps from 3 to 13, over the threshold of 5, and keeps the full sum. The later
    // step from 13 to 14 crosses nothing, so the achievement is not listed a second time.
    game->unlockAchievement(2, 10);
    EXPECT_EQ(counters[2], 13);
    ASSERT_EQ(game->sim.runAchievements.size(), 1u);
    EXPECT_EQ(game->sim.runAchievements[0], 2);
    game->unlockAchievement(2, 1);
    EXPECT_EQ(game->sim.runAchievements.size(), 1u);

    // The first unlock left its notice behind. Only with the text cleared does an empty notice
    // prove that the next call announced nothing.
    game->frameState.noticeText.clear();
    counters[1] = 0;  // threshold 3
    game->unlockAchievement(1, 2);
    EXPECT_TRUE(game->frameState.noticeText.empty());
    // The counter goes from 2 to exactly 3, so reaching the threshold is enough; it need not be
    // exceeded.
    game->unlockAchievement(1, 1);
    EXPECT_EQ(game->sim.runAchievements.size(), 2u);
    char expected[160];
    std::snprintf(expected, sizeof expected, engine::tr("Osiągnięcie: %s! Odblokowano: %s"),
                  engine::tr(game::kAchievements[1].title), engine::tr(game::kAchievements[1].unlockText));
    EXPECT_EQ(game->frameState.noticeText, expected);
}

TEST_F(WorldEvents, ResetKeepsTheRunsEventHistory) {
    game->sim.events.worldEvents.lastEvent = kBoneRain;
    game->sim.events.worldEvents.eventCounts[kBoneRain] = 3;
    game->sim.events.worldEvents.eventTimeLeft = 4.0f;
    game->sim.events.worldEvents.challengeShrine = 2;
    game->sim.events.worldEvents.goldenSkeletonId = 9;
    // The time left, the challenge and the golden skeleton belong to the moment and are cleared.
    // The last kind and the counts feed the choice of the next event, and losing them would let a
    // kind repeat at once or at its full weight.
    game->resetWorldEvents();
    EXPECT_EQ(game->sim.events.worldEvents.lastEvent, kBoneRain);
    EXPECT_EQ(game->sim.events.worldEvents.eventCounts[kBoneRain], 3);
    EXPECT_EQ(game->sim.events.worldEvents.eventTimeLeft, 0.0f);
    EXPECT_EQ(game->sim.events.worldEvents.challengeShrine, -1);
    EXPECT_EQ(game->sim.events.worldEvents.goldenSkeletonId, 0);
}

}  // namespace
