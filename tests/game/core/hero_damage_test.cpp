// Heroes taking hits: armour, items, the dog's guard and the soft cap on bursts, the immunity
// windows, the phoenix heart, going down, the end of the run, and coming back at a safe point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "engine/text/translate.h"
#include "game/core/core_helpers.h"
#include "game/core/fx_random.h"
#include "game/core/game.h"
#include "game/records/progress.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;
using game::HeroState;
using game::SimMode;

// Values of HeroState::heroClass. They matter here for the armour a class brings: 0 has none, so
// most tests use it and read the damage without a correction, 1 has 25 and 3 has 10.
constexpr int kRogue = 0;
constexpr int kKnight = 1;
constexpr int kBarbarian = 3;

class HeroDamage : public testsupport::FlatWorldTest {
protected:
    // Later assertions on burst sizes, 30 particles for a phoenix save and 36 for a respawn, hold
    // for this particle setting. Tests that loop over a table call SetUp again for each row.
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->progress.settings.particles = 2;  // bursts at full count
    }

    // Puts a standing hero at full health into a slot. The previous position is set as well, so
    // the hero does not appear to have moved. Lives are left alone: a test whose outcome depends
    // on them sets them itself. The returned reference must be taken again after another SetUp.
    HeroState& join(int slot, int heroClass, float maxHp, glm::vec2 position = {0.0f, 0.0f}) {
        HeroState& hero = game->sim.heroes[slot];
        hero.joined = true;
        hero.heroClass = static_cast<std::uint8_t>(heroClass);
        hero.maxHp = hero.hp = maxHp;
        hero.position = hero.prevPosition = position;
        return hero;
    }

    // The default health of 10 makes the enemy a living one, which it has to be to count against a
    // respawn point. Kind 0 is an ordinary enemy that a respawn pushes away. References into the
    // enemy list may dangle after the next call, so tests go by index.
    void addEnemy(glm::vec2 at, int kind = 0, float hp = 10.0f) {
        game::EnemyState e;
        e.position = at;
        e.kind = static_cast<std::uint8_t>(kind);
        e.hp = hp;
        game->sim.enemies.push_back(e);
    }
};

// One row of the damage table: the hero's set-up, the damage handed to damageHero and the health
// that should be lost. The text in what is printed when the row fails.
struct Modifiers {
    const char* what;
    int heroClass;
    float maxHp;
    // Numbers of copies held, written to the item slots 4, 21, 24, 25 and 27 in this order.
    int boneArmour, glassChalice, greedPact, bonePact, treasurePact;
    bool dog;
    // Level of the dog's talent 4. It lowers damage by 6 % a level, only while the dog is active,
    // and levels above 3 count as 3.
    int guard;
    // The assist works only with autotest set and both other switches clear; it then multiplies
    // the hit by 0.35.
    bool autotest, noAssists, replayTest;
    float raw;
    float taken;
};

// The cap is 35 % of maximum health; what goes over it counts a quarter. With 100 health a hit of
// 80 costs 35 + 45 x 0.25 = 46.25. The order shows in the dog row: 50 x 0.82 = 41 and then 35 + 6
// x 0.25 = 36.5, whereas capping first would give 38.75 x 0.82 = 31.8.
TEST_F(HeroDamage, ArmourItemsDogGuardAndAssistScaleAHitBeforeTheSoftCap) {
    // Armour divides: damage x 100 / (100 + armour). The knight takes 40 x 100 / 125 = 32, and two
    // bone armours at 15 each turn 26 into 26 x 100 / 130 = 20. Pacts of one kind add up before
    // they multiply: two greed pacts give 1 + 2 x 0.35 = 1.7, five treasure pacts 1 + 5 x 0.2 = 2.
    // The assist comes before the cap too: 40 x 0.35 = 14 stays under 35.
    const Modifiers cases[] = {
        {"plain hit under the cap", kRogue, 100, 0, 0, 0, 0, 0, false, 0, false, false, false, 20.0f, 20.0f},
        {"plain hit over the cap", kRogue, 100, 0, 0, 0, 0, 0, false, 0, false, false, false, 80.0f, 46.25f},
        {"knight's armour 25", kKnight, 140, 0, 0, 0, 0, 0, false, 0, false, false, false, 40.0f, 32.0f},
        {"barbarian's armour 10", kBarbarian, 120, 0, 0, 0, 0, 0, false, 0, false, false, false, 33.0f, 30.0f},
        {"two bone armours", kRogue, 100, 2, 0, 0, 0, 0, false, 0, false, false, false, 26.0f, 20.0f},
        {"greed pacts take more", kRogue, 100, 0, 0, 2, 0, 0, false, 0, false, false, false, 10.0f, 17.0f},
        {"treasure pacts take more", kRogue, 100, 0, 0, 0, 0, 5, false, 0, false, false, false, 10.0f, 20.0f},
        {"chalice over bone pact", kRogue, 100, 0, 1, 0, 1, 0, false, 0, false, false, false, 13.3f, 14.0f},
        {"dog guard 3, then capped", kRogue, 100, 0, 0, 0, 0, 0, true, 3, false, false, false, 50.0f, 36.5f},
        {"guard of a dog left home", kRogue, 100, 0, 0, 0, 0, 0, false, 3, false, false, false, 30.0f, 30.0f},
        {"guard above its maximum", kRogue, 100, 0, 0, 0, 0, 0, true, 200, false, false, false, 30.0f, 24.6f},
        {"autotest assist", kRogue, 100, 0, 0, 0, 0, 0, false, 0, true, false, false, 40.0f, 14.0f},
        {"autotest without assists", kRogue, 100, 0, 0, 0, 0, 0, false, 0, true, true, false, 40.0f, 36.25f},
        {"autotest of a replay", kRogue, 100, 0, 0, 0, 0, 0, false, 0, true, false, true, 40.0f, 36.25f},
    };
    for (const Modifiers& c : cases) {
        // Every row needs an untouched hero: recentDamage is compared with this one hit, and
        // damage left over from the row before would also use up part of the cap.
        SetUp();
        // Joined after SetUp, so that the reference belongs to the game this row runs in.
        HeroState& hero = join(0, c.heroClass, c.maxHp);
        hero.items[4] = c.boneArmour;
        hero.items[21] = c.glassChalice;
        hero.items[24] = c.greedPact;
        hero.items[25] = c.bonePact;
        hero.items[27] = c.treasurePact;
        hero.dog.active = c.dog;
        // The cast keeps 200 intact, as it fits into eight bits, so the limit of 3 has to come
        // from the damage code and not from the storage.
        hero.dog.talents[4] = static_cast<std::uint8_t>(c.guard);
        game->testSwitches.autotest = c.autotest;
        game->testSwitches.noAssists = c.noAssists;
        game->testSwitches.replayTestMode = c.replayTest;
        game->damageHero(0, c.raw, "test", 0, 0);
        EXPECT_NEAR(c.maxHp - hero.hp, c.taken, 1e-4f) << c.what;
        // The burst window is filled with the damage after armour and cap, not with the raw hit;
        // the next hit's room under the cap depends on it.
        EXPECT_NEAR(hero.recentDamage, c.taken, 1e-4f) << c.what;
    }
}

// Damage already taken stays in recentDamage and drains with run time, so quick hits share one
// cap. The first hit leaves 46.25 in the window; a second later 35 of that has gone. The second
// hit then costs 23.75 in full plus a quarter of the other 56.25, which is 37.8125.
TEST_F(HeroDamage, TheBurstWindowDrainsAtAThirdOfMaximumHealthPerSecond) {
    HeroState& hero = join(0, kRogue, 100.0f);
    // Only hp is raised. The cap goes by maxHp, still 100, so the numbers are the same as for a
    // hero at normal health.
    hero.hp = 1000.0f;  // survives every hit
    game->damageHero(0, 80.0f, "test", 0, 0);
    EXPECT_FLOAT_EQ(1000.0f - hero.hp, 46.25f);
    // An ordinary hit buys half a second of immunity; the phoenix heart and a respawn grant longer
    // times.
    EXPECT_FLOAT_EQ(hero.invulnerable, 0.5f);

    // One second later the window holds 11.25: room for 23.75 at full weight.
    game->sim.runTime = 1.0f;
    // Setting runTime by hand does not run down the hero's timers. Without this line the second
    // hit would fall into the immunity of the first and be ignored.
    hero.invulnerable = 0.0f;
    float before = hero.hp;
    game->damageHero(0, 80.0f, "test", 0, 0);
    EXPECT_FLOAT_EQ(before - hero.hp, 37.8125f);
    EXPECT_FLOAT_EQ(hero.lastHitTime, 1.0f);

    // After a long pause the whole cap is free again.
    game->sim.runTime = 10.0f;
    hero.invulnerable = 0.0f;
    before = hero.hp;
    game->damageHero(0, 80.0f, "test", 0, 0);
    EXPECT_FLOAT_EQ(before - hero.hp, 46.25f);
}

// An ignored hit has to return before any side effect. Each row differs from a vulnerable hero in
// one condition only, so a failure names the check that was missed.
TEST_F(HeroDamage, IgnoredHitsChangeNothingAtAll) {
    struct Case {
        const char* what;
        bool joined, down;
        float invulnerable;
        bool testImmune, stress;
    };
    const Case cases[] = {
        {"not joined", false, false, 0.0f, false, false},   {"down", true, true, 0.0f, false, false},
        {"invulnerable", true, false, 0.01f, false, false}, {"test immunity", true, false, 0.0f, true, false},
        {"stress mode", true, false, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        HeroState& hero = join(0, kRogue, 100.0f);
        hero.joined = c.joined;
        hero.down = c.down;
        hero.invulnerable = c.invulnerable;
        game->heroesInvulnerable = c.testImmune;
        game->stressMode = c.stress;
        // Comparing the generator's state catches even a single number drawn for feedback, which
        // health and timers would not show.
        const std::uint32_t fx = game->frameState.fxRandom;
        game->damageHero(0, 500.0f, "test", 0, 0);
        EXPECT_FLOAT_EQ(hero.hp, 100.0f) << c.what;
        EXPECT_FLOAT_EQ(hero.recentDamage, 0.0f) << c.what;
        // -100 is the starting value of a hero who has never been hit; an ignored hit must not
        // count as the last one.
        EXPECT_FLOAT_EQ(hero.lastHitTime, -100.0f) << c.what;
        // The remaining immunity is neither renewed nor cut: the row with 0.01 s left keeps
        // exactly that.
        EXPECT_FLOAT_EQ(hero.invulnerable, c.invulnerable) << c.what;
        EXPECT_FLOAT_EQ(game->sim.hitStop, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(game->frameState.heroCameras[0].hurtFlash, 0.0f) << c.what;
        EXPECT_EQ(game->frameState.fxRandom, fx) << c.what;
    }
    // A slot outside the four does nothing either.
    game->damageHero(-1, 10.0f, "test", 0, 0);
    game->damageHero(4, 10.0f, "test", 0, 0);
}

// Feedback must not draw from the simulation's own streams, or showing a hit would change later
// spawns, loot and fights. The test works out the state the effect generator should end in and
// checks that the four others stand still.
TEST_F(HeroDamage, FeedbackUsesOnlyTheEffectRandomSource) {
    join(0, kRogue, 100.0f);
    // Copies of the whole generator state. Two mt19937 objects are equal only when they would go
    // on producing the same numbers, so one extra draw is enough to fail.
    const std::mt19937 streams[4] = {game->sim.spawnRng, game->sim.lootRng, game->sim.combatRng, game->sim.lifeRng};
    std::uint32_t expected = game->frameState.fxRandom;
    // fxRandomUnit advances the state it is given, so three calls on a copy yield the state that
    // three draws in damageHero must leave. Adding or removing a draw there means changing this
    // count.
    for (int i = 0; i < 3; ++i) game::fxRandomUnit(expected);
    game->sim.hitStop = 0.0f;
    game->damageHero(0, 10.0f, "test", 0, 0);
    EXPECT_EQ(game->frameState.fxRandom, expected);  // the number's two offsets and the hurt pitch
    EXPECT_FLOAT_EQ(game->sim.hitStop, 0.05f);
    EXPECT_FLOAT_EQ(game->frameState.heroCameras[0].hurtFlash, 1.0f);
    EXPECT_TRUE(game->sim.spawnRng == streams[0]);
    EXPECT_TRUE(game->sim.lootRng == streams[1]);
    EXPECT_TRUE(game->sim.combatRng == streams[2]);
    EXPECT_TRUE(game->sim.lifeRng == streams[3]);

    // A longer hit-stop already running is kept.
    game->sim.heroes[0].invulnerable = 0.0f;
    // A hit asks for 0.05 s. The larger of the two values wins, so a small hit cannot shorten a
    // long stop.
    game->sim.hitStop = 0.2f;
    game->damageHero(0, 10.0f, "test", 0, 0);
    EXPECT_FLOAT_EQ(game->sim.hitStop, 0.2f);
}

// The statistics are fractions of maximum health except for damageTaken, which is in health
// points. Three hits of 20 give 60 taken, a lowest health of 40 / 100 = 0.4 and a worst burst of
// (20 + 20) / 100 = 0.4.
TEST_F(HeroDamage, TheAutotestKeepsHeroZerosHitStatistics) {
    join(0, kRogue, 100.0f).hp = 100.0f;
    join(1, kRogue, 100.0f);
    game->testSwitches.autotest = true;
    // With the assist on, each hit of 20 would shrink to 7 and the sums below would not hold.
    game->testSwitches.noAssists = true;
    // Pairs of run time and raw damage. The spacing also keeps the hits under the soft cap: of the
    // first 20 only 2.5 is left in the window after half a second, so the second counts in full.
    const float hits[][2] = {{0.0f, 20.0f}, {0.5f, 20.0f}, {2.0f, 20.0f}};
    for (const auto& hit : hits) {
        game->sim.runTime = hit[0];
        game->sim.heroes[0].invulnerable = 0.0f;
        game->damageHero(0, hit[1], "test", 0, 0);
    }
    EXPECT_DOUBLE_EQ(game->runStats.damageTaken, 60.0);
    EXPECT_FLOAT_EQ(game->runStats.worstBurst, 0.4f);  // the two hits within one second
    EXPECT_FLOAT_EQ(game->runStats.lowestHealth, 0.4f);
    // One entry per hit taken, so the index stands at three after three hits.
    EXPECT_EQ(game->runStats.recentHitIndex, 3);

    // Other heroes' hits are not counted.
    game->damageHero(1, 30.0f, "test", 0, 0);
    EXPECT_DOUBLE_EQ(game->runStats.damageTaken, 60.0);
}

// A deadly hit uses up one heart instead of putting the hero down: half of maximum health comes
// back, with 2.5 s of immunity and a blast around the hero. The third deadly hit finds no heart
// left. The team-mate stays on their feet, so that fall does not end the run.
TEST_F(HeroDamage, TwoPhoenixHeartsSaveTwiceThenTheHeroGoesDown) {
    HeroState& hero = join(0, kRogue, 100.0f, {5.0f, 6.0f});
    join(1, kRogue, 100.0f, {50.0f, 0.0f});
    hero.items[11] = 2;
    hero.stats[0] = 2;
    hero.damageMult = 1.5f;
    hero.items[20] = 1;
    // The hero's damage bonuses multiply: two levels of stat 0 give 1.3, damageMult 1.5 and one
    // item 20 gives 1.4, together 2.73. The last factor is neutral here. The blast does 80 times
    // that, 218.4.
    const float power = (1.0f + 0.15f * 2.0f) * 1.5f * (1.0f + 0.4f * 1.0f) * (1.0f + 0.6f * 0.0f);
    for (int save = 1; save <= 2; ++save) {
        // Ten seconds empty the burst window, so each of the hits costs 35 + 15 x 0.25 = 38.75 and
        // is deadly at 10 health.
        game->sim.runTime += 10.0f;
        hero.invulnerable = 0.0f;
        hero.hp = 10.0f;
        // Cleared so that the 30 particles counted below belong to this save alone.
        game->sim.particles.clear();
        game->damageHero(0, 50.0f, "test", 0, 0);
        EXPECT_FALSE(hero.down) << save;
        EXPECT_FLOAT_EQ(hero.hp, 50.0f) << save;
        EXPECT_FLOAT_EQ(hero.invulnerable, 2.5f) << save;
        EXPECT_EQ(hero.items[11], 2 - save);
        EXPECT_FLOAT_EQ(game->frameState.itemFlash[0][11], 1.0f);
        EXPECT_EQ(game->sim.particles.size(), 30u);
        EXPECT_EQ(game->frameState.noticeText, engine::tr("Serce feniksa!"));
        // No step runs in this test, so blasts wait in the list: one after the first save, two
        // after the second, the newest at the back.
        ASSERT_EQ(game->sim.pendingBlasts.size(), static_cast<std::size_t>(save));
        const game::PendingBlast& blast = game->sim.pendingBlasts.back();
        EXPECT_EQ(blast.position, glm::vec2(5.0f, 6.0f));
        EXPECT_FLOAT_EQ(blast.radius, 5.0f);
        EXPECT_FLOAT_EQ(blast.damage, power * 80.0f);
        EXPECT_EQ(blast.owner, 0);
        EXPECT_FLOAT_EQ(blast.knockback, 0.8f);
        EXPECT_FLOAT_EQ(blast.stunTime, 0.0f);
        EXPECT_TRUE(blast.fiery);
        EXPECT_EQ(blast.weapon, -1);
    }
    game->sim.runTime += 10.0f;
    hero.invulnerable = 0.0f;
    hero.hp = 10.0f;
    game->damageHero(0, 50.0f, "test", 0, 0);
    EXPECT_TRUE(hero.down);
    // Still two: going down sets off no blast.
    EXPECT_EQ(game->sim.pendingBlasts.size(), 2u);
}

// The wording depends on whether the hero is alone and whether a life is left. In all three rows
// the run goes on, either because the falling hero has a life or because team-mates are standing.
TEST_F(HeroDamage, GoingDownShowsTheNoticeThatFitsTheTeam) {
    struct Case {
        const char* what;
        int joined;  // heroes in the run
        int lives;   // of the falling hero
        const char* notice;
    };
    const Case cases[] = {
        {"alone with a life", 1, 1, "Padłeś! Skocz, żeby wrócić do strefy odrodzenia"},
        {"in a team with a life", 2, 2, "Gracz padł! Skocz, żeby wrócić do strefy odrodzenia"},
        {"in a team without lives", 3, 0, "Gracz padł bez zapasowego życia! Zbierzcie dla niego życie"},
    };
    for (const Case& c : cases) {
        SetUp();
        HeroState& hero = join(0, kRogue, 100.0f, {3.0f, 4.0f});
        for (int p = 1; p < c.joined; ++p) join(p, kRogue, 100.0f, {40.0f * p, 0.0f});
        hero.lives = c.lives;
        hero.hp = 5.0f;
        hero.velocity = {3.0f, 1.0f};
        // Stale on purpose, like the velocity above: the fall has to start its own count from
        // zero.
        hero.downTime = 7.0f;
        game->damageHero(0, 30.0f, "test", 0, 0);
        EXPECT_TRUE(hero.down) << c.what;
        EXPECT_FLOAT_EQ(hero.hp, 0.0f) << c.what;
        EXPECT_EQ(hero.velocity, glm::vec2(0.0f)) << c.what;
        EXPECT_FLOAT_EQ(hero.downTime, 0.0f) << c.what;
        // The point is chosen at the moment of the fall and kept in the hero. Nothing has moved
        // since, so asking again must give the same answer.
        EXPECT_EQ(hero.respawnPoint, respawnPoint(*game, 0)) << c.what;
        EXPECT_EQ(game->sim.simMode, SimMode::Running) << c.what;
        EXPECT_EQ(game->frameState.noticeText, engine::tr(c.notice)) << c.what;
        EXPECT_FLOAT_EQ(game->frameState.noticeTimer, 3.0f) << c.what;
    }
}

TEST_F(HeroDamage, TheLastHeroDownWithoutLivesEndsTheRunSilently) {
    // A local that lasts to the end of the test, so it is still in force at the second hit, which
    // ends the run.
    testsupport::ProgressSaveSwitch saving(false);
    HeroState& first = join(0, kRogue, 100.0f);
    HeroState& second = join(1, kRogue, 100.0f, {20.0f, 0.0f});
    first.lives = 0;
    second.lives = 0;
    first.hp = second.hp = 5.0f;

    game->damageHero(0, 30.0f, "test", 0, 0);
    EXPECT_TRUE(first.down);
    EXPECT_EQ(game->sim.simMode, SimMode::Running);  // the team-mate still stands

    // The first fall has left its notice. With text and timer emptied, the checks at the end show
    // that the final fall wrote none of its own.
    game->frameState.noticeText.clear();
    game->frameState.noticeTimer = 0.0f;
    game->damageHero(1, 30.0f, "test", 0, 0);
    EXPECT_TRUE(second.down);
    EXPECT_EQ(game->sim.simMode, SimMode::RunOver);
    EXPECT_TRUE(game->menus.runEnded);
    EXPECT_EQ(game->frameState.noticeText, "");
    EXPECT_FLOAT_EQ(game->frameState.noticeTimer, 0.0f);
}

// Nobody stands any more, yet one life is enough to keep the run alive. Together with the test
// above this pins the end of a run to two conditions: no hero standing and no life left among the
// downed.
TEST_F(HeroDamage, ADownedHeroWithALifeLeftKeepsTheRunGoing) {
    HeroState& hero = join(0, kRogue, 100.0f);
    hero.lives = 1;
    hero.hp = 5.0f;
    game->damageHero(0, 30.0f, "test", 0, 0);
    EXPECT_TRUE(hero.down);
    EXPECT_EQ(game->sim.simMode, SimMode::Running);
    EXPECT_FALSE(game->menus.runEnded);
}

// Candidates lie on a ring in eight directions, with direction 0 along +x for slot 0. The hero is
// not their own team-mate, so one playing alone gets the wide ring around themselves: 100 + 9 =
// 109.
TEST_F(HeroDamage, AloneTheRespawnRingHasRadiusNineAroundTheHero) {
    join(0, kRogue, 100.0f, {100.0f, 50.0f});
    EXPECT_EQ(respawnPoint(*game, 0), glm::vec2(109.0f, 50.0f));  // direction 0 wins an empty field

    // Slot 2 turns its ring by 0.6 rad.
    join(2, kRogue, 100.0f, {-30.0f, 10.0f}).down = true;
    game->sim.heroes[0].down = true;  // nobody lives: each hero circles its own spot
    // With hero 0 down as well, slot 2 falls back to its own place. A standing hero 0 would have
    // drawn the smaller ring to (100, 50).
    const glm::vec2 p = respawnPoint(*game, 2);
    EXPECT_NEAR(p.x, -30.0f + 9.0f * std::cos(0.6f), 1e-4f);
    EXPECT_NEAR(p.y, 10.0f + 9.0f * std::sin(0.6f), 1e-4f);
}

// The centre is the living team-mate, whatever the distance: 200 + 4.5 along +x. Slot 3 lies one
// metre away but is down, so it must not be picked.
TEST_F(HeroDamage, WithALivingTeamMateTheRingHasRadiusFourAndAHalfAroundThem) {
    join(0, kRogue, 100.0f, {100.0f, 50.0f}).down = true;
    join(1, kRogue, 100.0f, {200.0f, 0.0f});
    join(3, kRogue, 100.0f, {101.0f, 50.0f}).down = true;  // closer, but down
    EXPECT_EQ(respawnPoint(*game, 0), glm::vec2(204.5f, 0.0f));
}

// Each of the eight candidates is scored by the living enemies closer than 7 m; the lowest count
// wins, and among equals the first direction. An enemy 15 m out stands 6 m from the candidate at 9
// m in its own direction and over 10 m from the next one.
TEST_F(HeroDamage, TheRespawnPointAvoidsEnemiesAndTiesGoToTheFirstDirection) {
    join(0, kRogue, 100.0f, {0.0f, 0.0f});
    // Point at distance d from the hero in direction i of the ring; from 15 m on an enemy counts
    // for its own direction only (neighbouring candidates lie 6.9 m apart).
    auto along = [](int i, float d) {
        // An eighth of a full turn per direction, starting at +x, the same order in which ties are
        // settled.
        const float a = static_cast<float>(i) * 6.2831855f * 0.125f;
        return glm::vec2(d * std::cos(a), d * std::sin(a));
    };
    // Two enemies near the first direction, one near each other: the second direction wins.
    addEnemy(along(0, 15.0f));
    addEnemy(along(0, 15.0f));
    // Counts are now 2 for direction 0 and 1 for the other seven, so a tie among seven has to go
    // to direction 1.
    for (int i = 1; i < 8; ++i) addEnemy(along(i, 15.0f));
    glm::vec2 p = respawnPoint(*game, 0);
    EXPECT_NEAR(p.x, along(1, 9.0f).x, 1e-4f);
    EXPECT_NEAR(p.y, along(1, 9.0f).y, 1e-4f);

    // Dead enemies do not count.
    for (game::EnemyState& e : game->sim.enemies) e.hp = 0.0f;
    EXPECT_EQ(respawnPoint(*game, 0), glm::vec2(9.0f, 0.0f));

    // An enemy counts below 7 m, not at 7 m.
    game->sim.enemies.clear();
    // Exactly 16 - 9 = 7 m from the first candidate. With no count anywhere, direction 0 wins the
    // tie.
    addEnemy({16.0f, 0.0f});
    EXPECT_EQ(respawnPoint(*game, 0), glm::vec2(9.0f, 0.0f));
    // Now 6.9 m from the first candidate, which gets a count of one, while direction 1 is still
    // over 11 m away and free.
    game->sim.enemies[0].position.x = 15.9f;
    p = respawnPoint(*game, 0);
    EXPECT_NEAR(p.x, along(1, 9.0f).x, 1e-4f);
    EXPECT_NEAR(p.y, along(1, 9.0f).y, 1e-4f);
}

// Returning spends a life, puts the hero at the stored point with 3 s of immunity and clears
// ordinary enemies to 7 m around it. The fields set first are leftovers of the fall that must not
// survive into the drop.
TEST_F(HeroDamage, RespawnDropsTheHeroInAndPushesOrdinaryEnemiesOut) {
    HeroState& hero = join(0, kRogue, 120.0f, {0.0f, 0.0f});
    hero.down = true;
    hero.lives = 2;
    hero.hp = 0.0f;
    hero.downTime = 4.0f;
    hero.velocity = {5.0f, 0.0f};
    hero.sliding = true;
    hero.grounded = true;
    hero.verticalSpeed = -3.0f;
    // Chosen away from where the hero lies, which shows that the stored point is used and none is
    // worked out anew.
    hero.respawnPoint = {10.0f, 20.0f};
    // Respawns are counted only while a telemetry run is open; the next test leaves it closed and
    // expects 0.
    game->telemetry.run.open = true;
    addEnemy({12.0f, 20.0f});     // 2 m away: out to 7 m
    // An enemy exactly on the spot has no direction to be pushed in, since its offset has length
    // zero. It gets +x as a fixed choice and ends at 10 + 7 = 17.
    addEnemy({10.0f, 20.0f});     // on the spot: out along +x
    addEnemy({10.0f, 13.5f});     // 6.5 m away: out to 7 m
    addEnemy({11.0f, 20.0f}, 4);  // bosses stay
    addEnemy({10.0f, 21.0f}, 9);
    addEnemy({30.0f, 20.0f});  // far away: untouched

    respawnHero(*game, 0);
    EXPECT_FALSE(hero.down);
    EXPECT_EQ(hero.lives, 1);
    EXPECT_FLOAT_EQ(hero.downTime, 0.0f);
    EXPECT_FLOAT_EQ(hero.hp, 120.0f);
    EXPECT_FLOAT_EQ(hero.invulnerable, 3.0f);
    EXPECT_EQ(hero.position, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(hero.prevPosition, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(hero.velocity, glm::vec2(0.0f));
    EXPECT_FALSE(hero.sliding);
    // The previous height is set to the same 6 m, so the hero starts the drop there and does not
    // seem to rise from the ground first.
    EXPECT_FLOAT_EQ(hero.height, 6.0f);  // drops in from 6 m over the ground
    EXPECT_FLOAT_EQ(hero.prevHeight, 6.0f);
    EXPECT_FLOAT_EQ(hero.verticalSpeed, 0.0f);
    EXPECT_FALSE(hero.grounded);
    EXPECT_EQ(game->telemetry.run.players[0].respawns, 1);

    // Pushed enemies keep their direction from the spot and land exactly on the 7 m circle: from
    // 12 to 17 along x, and for the third from 13.5 to 13 along y.
    EXPECT_NEAR(game->sim.enemies[0].position.x, 17.0f, 1e-5f);
    EXPECT_NEAR(game->sim.enemies[0].position.y, 20.0f, 1e-5f);
    EXPECT_EQ(game->sim.enemies[1].position, glm::vec2(17.0f, 20.0f));
    EXPECT_NEAR(game->sim.enemies[2].position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(game->sim.enemies[2].position.y, 13.0f, 1e-5f);
    EXPECT_EQ(game->sim.enemies[3].position, glm::vec2(11.0f, 20.0f));
    EXPECT_EQ(game->sim.enemies[4].position, glm::vec2(10.0f, 21.0f));
    EXPECT_EQ(game->sim.enemies[5].position, glm::vec2(30.0f, 20.0f));

    ASSERT_EQ(game->sim.combatEffects.size(), 1u);
    const game::CombatEffect& ring = game->sim.combatEffects[0];
    EXPECT_EQ(ring.from, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(ring.to, glm::vec2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(ring.life, 0.6f);
    // The ring is drawn as wide as the area cleared of enemies.
    EXPECT_FLOAT_EQ(ring.size, 7.0f);
    EXPECT_EQ(ring.kind, 3);
    ASSERT_EQ(game->sim.particles.size(), 36u);
    // In 3D points y is the height. The burst sits 1 m above the ground, not up at the hero's 6 m.
    EXPECT_FLOAT_EQ(game->sim.particles[0].position.y, 1.0f);
    // The camera jumps straight to the new place: the hero's 6 m of height plus 1.4, with the flat
    // position's second coordinate as z.
    EXPECT_EQ(game->frameState.heroCameras[0].focus, glm::vec3(10.0f, 7.4f, 20.0f));

    char expected[128];
    // The notice gives the lives left after this one was spent, 1 out of 2.
    std::snprintf(expected, sizeof(expected), engine::tr("Wracasz do walki! Zostało żyć: %d"), 1);
    EXPECT_EQ(game->frameState.noticeText, expected);
    EXPECT_FLOAT_EQ(game->frameState.noticeTimer, 3.0f);
}

// Slot 2 is player 3 in the notice, as players are counted from one. The standing hero 0 is what
// makes this a team and brings in the wording with a player number.
TEST_F(HeroDamage, RespawnInATeamNamesThePlayerAndRespectsTheEffectCap) {
    HeroState& hero = join(2, kRogue, 100.0f);
    join(0, kRogue, 100.0f, {50.0f, 0.0f});
    hero.down = true;
    hero.lives = 3;
    // Fills the effect list to its limit. The respawn's ring is then dropped, while the rest of
    // the respawn still takes place.
    game->sim.combatEffects.resize(256);
    respawnHero(*game, 2);
    EXPECT_EQ(game->sim.combatEffects.size(), 256u);
    EXPECT_EQ(game->telemetry.run.players[2].respawns, 0);  // the telemetry is not recording
    char expected[128];
    std::snprintf(expected, sizeof(expected), engine::tr("Gracz %d wraca do walki! Zostało żyć: %d"), 3, 2);
    EXPECT_EQ(game->frameState.noticeText, expected);
}

}  // namespace
