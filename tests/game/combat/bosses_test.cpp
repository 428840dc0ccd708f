// The stage boss on the flat test world: its spawn (placement, the health curve, the refused
// spawn at the enemy cap), its step (rage, the attack choice, the cooldowns, the wind-up) and its
// attacks, and the boss hazards (the cap, graves, burning ground and bone rain).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include <glm/geometric.hpp>

#include "engine/text/translate.h"
#include "game/combat/boss_hazards.h"
#include "game/combat/bosses.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_projectiles.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/core/stage_flow.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::BossAttack;
using game::BossHazardKind;
using game::EnemyKind;
using game::EnemyState;
using testsupport::drawsSince;
using testsupport::placeEnemy;
using testsupport::placeHero;

// Several expectations lean on this step length: a timer of 0.01 s runs out within one step, and a
// wind-up of 0.46 s drops to about 0.443 s.
constexpr float kDt = 1.0f / 60.0f;

std::uint8_t kindOf(EnemyKind kind) { return static_cast<std::uint8_t>(kind); }

// Seeds the combat stream so that its next unit draw lies in [lo, hi).
void seedCombatDraw(game::Game& g, float lo, float hi) {
    // Tries seeds in turn: a throwaway generator shows the first unit draw of each, and the first
    // seed whose draw fits is given to the combat stream. This steers a test only if the tested
    // code takes its deciding number as the very next randomUnit draw, so seed directly before the
    // call.
    for (std::uint32_t seed = 1; seed < 100000; ++seed) {
        std::mt19937 probe(seed);
        const float u = game::randomUnit(probe);
        // Half-open like the slots the tests pass in, so 0.48 belongs to [0.48, 0.74) and not to
        // [0.22, 0.48).
        if (u >= lo && u < hi) {
            // The stream is seeded afresh instead of copying the probe, which has already used up
            // the draw that was looked for.
            g.sim.combatRng.seed(seed);
            return;
        }
    }
    // This marks the test as failed but does not stop it; the combat stream then keeps its old
    // state.
    ADD_FAILURE() << "no seed draws within [" << lo << ", " << hi << ")";
}

// Fixture with one hero at the origin on stage 1. Table tests call SetUp again for every row,
// because their counts of enemies, bolts and hazards assume that nothing is left over from the row
// before.
class Bosses : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        placeHero(*game, 0, {0.0f, 0.0f});
    }

    // A tracked boss of that kind at the point, the first of the run.
    EnemyState& placeBoss(EnemyKind kind, glm::vec2 at, float hp = 1000.0f) {
        // placeEnemy returns an index, while the caller gets a reference into sim.enemies. Adding
        // enemies can move the list's storage, so fetch the boss again by index after any spawn.
        const int k = placeEnemy(*game, kind, at, hp);
        // The boss is tracked by its id, not by its place in the list.
        game->sim.boss.bossId = game->sim.enemies[k].id;
        // Maximum and current health start equal, so a boss placed here is at full health and
        // rages only once a test lowers its hp.
        game->sim.boss.bossMaxHp = hp;
        game->sim.boss.bossesSpawned = 1;
        return game->sim.enemies[k];
    }
};

TEST_F(Bosses, SpawnPlacesTheStageBossOnceTwelveMetresFromTheChargingTeleporter) {
    game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::Charging);
    // The hero stands at the origin, 50 m away. A boss placed 12 m from him would be at least 38 m
    // from the teleporter, so the distance check below tells the two centres apart.
    game->sim.world.teleporterPos = {30.0f, 40.0f};
    // A run time other than zero shows that the spawn time is really taken from the clock; 12.5 is
    // exact in binary, so it can be compared with EXPECT_EQ.
    game->sim.runTime = 12.5f;
    game->spawnBoss();
    ASSERT_EQ(game->sim.enemies.size(), 1u);
    const EnemyState& boss = game->sim.enemies[0];
    EXPECT_EQ(boss.kind, kindOf(EnemyKind::Necromancer));
    EXPECT_NEAR(glm::distance(boss.position, game->sim.world.teleporterPos), 12.0f, 1e-3f);
    EXPECT_EQ(game->sim.boss.bossId, boss.id);
    EXPECT_EQ(game->sim.boss.bossMaxHp, boss.hp);
    // A fresh boss waits 3 s before it chooses its first attack.
    EXPECT_EQ(boss.attackTimer, 3.0f);
    EXPECT_EQ(game->sim.boss.bossesSpawned, 1);
    EXPECT_FALSE(game->sim.boss.bossRaged);
    EXPECT_EQ(game->sim.boss.bossSpawnTime, 12.5f);
    EXPECT_EQ(game->trackedBoss(), &game->sim.enemies[0]);

    // A second call while the boss lives does nothing at all.
    const std::mt19937 spawnBefore = game->sim.spawnRng;
    // The copied generator state lets drawsSince count what this call consumed. Zero draws means
    // the call gives up before it picks an angle, so a repeated call cannot shift later spawns.
    game->spawnBoss();
    EXPECT_EQ(game->sim.enemies.size(), 1u);
    EXPECT_EQ(game->sim.boss.bossesSpawned, 1);
    EXPECT_EQ(drawsSince(spawnBefore, game->sim.spawnRng), 0);
}

TEST_F(Bosses, WithTheTeleporterDormantTheBossComesNearALivingHeroOrHeroZero) {
    struct Case {
        const char* what;
        bool heroJoined;
        int spawnDraws;  // the angle, the hero (only when one lives) and the spawn's own
    };
    const Case cases[] = {{"a living hero is drawn", true, 3}, {"nobody joined: hero 0, no draw", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Hero 0 keeps a position even when he has not joined, and that position is the fallback
        // centre for the spawn.
        game->sim.heroes[0].joined = c.heroJoined;
        game->sim.heroes[0].position = {5.0f, -7.0f};
        const std::mt19937 before = game->sim.spawnRng;
        game->spawnBoss();
        ASSERT_EQ(game->sim.enemies.size(), 1u);
        EXPECT_NEAR(glm::distance(game->sim.enemies[0].position, game->sim.heroes[0].position), 12.0f, 1e-3f);
        EXPECT_EQ(drawsSince(before, game->sim.spawnRng), c.spawnDraws);
        // Without joined heroes the health curve has no party to divide by.
        EXPECT_TRUE(std::isfinite(game->sim.enemies[0].hp));
        // This equals the health for one level 1 hero at the start of stage 1, so an empty party
        // counts as neutral instead of giving zero or infinity.
        EXPECT_EQ(game->sim.enemies[0].hp, 1400.0f);
    }
}

// Each row changes a factor or two against the first row's 1400, so a failing row points at the
// factor that moved. The factors multiply: two heroes with one evolved weapon give 1400 x 1.75 x
// 1.06 = 2597.
TEST_F(Bosses, HealthGrowsWithStageClockPartyStrengthAndEvolvedWeapons) {
    struct Case {
        const char* what;
        std::int32_t stage;
        float runTime;
        int heroes;
        std::int32_t level;  // of every hero
        int evolvedOfHero0;  // evolved weapons of hero 0
        EnemyKind kind;
        float hp;
    };
    const Case cases[] = {
        {"first stage at once", 1, 0.0f, 1, 1, 0, EnemyKind::Necromancer, 1400.0f},
        // (1 + 0.6) x 1600 x (1 + 450/450)
        {"ash lord of stage 2 at 450 s", 2, 450.0f, 1, 1, 0, EnemyKind::LordOfAshes, 5120.0f},
        // x (1 + 0.75): the party's own scale is no strength
        {"two heroes", 1, 0.0f, 2, 1, 0, EnemyKind::Necromancer, 2450.0f},
        // x (1 + 0.12 x 2)
        {"two evolved weapons", 1, 0.0f, 1, 1, 2, EnemyKind::Necromancer, 1736.0f},
        // one evolved weapon over two heroes: x 1.06
        {"evolved weapons per hero", 1, 0.0f, 2, 1, 1, EnemyKind::Necromancer, 2597.0f},
        // strength 1 + 0.015 x 20 = 1.3; 1.3^0.85 = 1.2498...
        {"level 32", 1, 0.0f, 1, 32, 0, EnemyKind::Necromancer, 1749.77f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game->sim.world.stage = c.stage;
        game->sim.runTime = c.runTime;
        for (int p = 0; p < c.heroes; ++p) placeHero(*game, p, {2.0f * static_cast<float>(p), 0.0f}).level = c.level;
        // Just hero 0 gets evolved weapons. One of them in a party of two averages to half a
        // weapon per hero, hence 0.12 x 0.5 = 0.06 in that row.
        for (int w = 0; w < c.evolvedOfHero0; ++w) game->sim.heroes[0].weapons[w].evolved = true;
        game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::Charging);
        game->spawnBoss();
        ASSERT_EQ(game->sim.enemies.size(), 1u);
        EXPECT_EQ(game->sim.enemies[0].kind, kindOf(c.kind));
        // The tolerance scales with the value: 0.014 at 1400 and about 0.05 at 5120. That leaves
        // room for the level 32 row, whose 1749.77 is rounded to two decimals.
        EXPECT_NEAR(game->sim.enemies[0].hp, c.hp, c.hp * 1e-5f);
    }
}

TEST_F(Bosses, ASpawnRefusedAtTheEnemyCapLeavesEveryEnemyAndNoBoss) {
    // Fills the list exactly to the cap, so the boss is the first enemy to be turned away.
    for (int i = 0; i < game::kMaxEnemies; ++i) placeEnemy(*game, EnemyKind::Skeleton, {50.0f, 0.0f}, 10.0f);
    // A copy, not a reference, because it must keep the values from before the call. A successful
    // spawn sets the new enemy's health and attack timer; after a refusal those writes must not
    // land on the last enemy in the list.
    const EnemyState last = game->sim.enemies.back();
    game->spawnBoss();
    EXPECT_EQ(game->sim.enemies.size(), static_cast<std::size_t>(game::kMaxEnemies));
    // An id of 0 stands for no boss, and trackedBoss then returns null.
    EXPECT_EQ(game->sim.boss.bossId, 0);
    EXPECT_EQ(game->sim.boss.bossesSpawned, 0);
    EXPECT_EQ(game->trackedBoss(), nullptr);
    EXPECT_EQ(game->sim.enemies.back().hp, last.hp);
    EXPECT_EQ(game->sim.enemies.back().attackTimer, last.attackTimer);
}

TEST_F(Bosses, CooldownShrinksWithEveryBossRageAndAFastArena) {
    struct Case {
        std::int32_t bossesSpawned;
        bool raged;
        float pace;
        float cooldown;  // after the wind-up's 0.9 s are taken off
    };
    // The order of the arithmetic matters: base, times the rage and pace factors, minus 0.9, and
    // the floor of 0.7 last. The last row shows it: 1.6 x 0.7 = 1.12, less 0.9 is 0.22, raised to
    // 0.7.
    const Case cases[] = {
        {1, false, 1.3f, 1.9f},   // base 2.8
        {3, false, 1.3f, 1.5f},   // base 2.4
        {8, false, 1.3f, 0.7f},   // base 1.6, its floor
        {20, false, 1.3f, 0.7f},  // still 1.6
        {1, true, 1.3f, 1.06f},   // rage: 2.8 x 0.7
        {1, false, 2.3f, 1.34f},  // pace 2.3: x 0.8
        {1, false, 9.0f, 0.92f},  // the pace factor stops at 0.65
        {1, false, 0.0f, 1.9f},   // ...and at 1
        {8, true, 1.3f, 0.7f},    // never below 0.7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "boss " << c.bossesSpawned << " raged " << c.raged << " pace " << c.pace);
        // The pace is first turned into a factor between 0.65 and 1, and that factor, not the pace
        // itself, goes into the cooldown.
        EXPECT_NEAR(game::bossAttackCooldown(c.bossesSpawned, c.raged, game::bossPaceFactor(c.pace)), c.cooldown,
                    1e-5f);
    }

    // The step sets it when it chooses: the third boss of the run, outside an arena.
    EnemyState& boss = placeBoss(EnemyKind::Necromancer, {10.0f, 0.0f});
    // Overrides the count of 1 set by placeBoss; the third boss has a base of 2.4 s.
    game->sim.boss.bossesSpawned = 3;
    // Shorter than one step, so the single update below reaches the choice of an attack.
    boss.attackTimer = 0.01f;
    seedCombatDraw(*game, 0.48f, 0.74f);
    updateBossAi(*game, boss, kDt);
    // With the 0.9 s wind-up this adds up to the base of 2.4 s. No time of the current step has
    // been taken off either value yet.
    EXPECT_NEAR(boss.attackTimer, 1.5f, 1e-6f);
    EXPECT_EQ(boss.windup, 0.9f);
}

TEST_F(Bosses, TheChoiceFollowsTheDrawAndAFanWithoutALivingHeroBecomesABurst) {
    struct Case {
        const char* what;
        EnemyKind kind;
        float lo, hi;
        bool heroStands;
        BossAttack attack;
    };
    // The four slots cover [0, 1) without gaps: 0.22, 0.26, 0.26 and 0.26 wide. The first slot
    // depends on the kind of boss, and the fan's slot falls back to a burst when nobody can be
    // aimed at.
    const Case cases[] = {
        {"necromancer raises the dead", EnemyKind::Necromancer, 0.0f, 0.22f, true, BossAttack::RaiseDead},
        {"ash lord summons", EnemyKind::LordOfAshes, 0.0f, 0.22f, true, BossAttack::SummonRing},
        {"burst", EnemyKind::Necromancer, 0.22f, 0.48f, true, BossAttack::RadialBurst},
        {"fan", EnemyKind::Necromancer, 0.48f, 0.74f, true, BossAttack::AimedFan},
        {"fan with nobody standing", EnemyKind::Necromancer, 0.48f, 0.74f, false, BossAttack::RadialBurst},
        {"ground strike", EnemyKind::Necromancer, 0.74f, 1.0f, true, BossAttack::GroundStrike},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Straight along +z from the boss, so the normalized aim is exactly (0, 1) and can be
        // compared without a tolerance.
        game->sim.heroes[0].position = {10.0f, 10.0f};
        game->sim.heroes[0].down = !c.heroStands;
        EnemyState& boss = placeBoss(c.kind, {10.0f, 0.0f});
        boss.attackTimer = 0.01f;
        seedCombatDraw(*game, c.lo, c.hi);
        updateBossAi(*game, boss, kDt);
        EXPECT_EQ(boss.bossAttack, static_cast<std::uint8_t>(c.attack));
        EXPECT_EQ(boss.windup, 0.9f);
        // With the hero down there is nobody to aim at, so the direction is left unchecked in that
        // row.
        if (c.heroStands) {
            EXPECT_EQ(boss.dashDir, glm::vec2(0.0f, 1.0f));
        }
    }
}

TEST_F(Bosses, RageComesOnceBelowHalfHealthAndHastensTheNextAttack) {
    EnemyState& boss = placeBoss(EnemyKind::Necromancer, {10.0f, 0.0f});
    boss.attackTimer = 5.0f;
    // Just under half of the 1000 health given by placeBoss.
    boss.hp = 499.0f;
    updateBossAi(*game, boss, kDt);
    EXPECT_TRUE(game->sim.boss.bossRaged);
    // Rage cuts the timer to 0.6 s and the same step then runs it down, leaving about 0.583 s.
    EXPECT_NEAR(boss.attackTimer, 0.6f - kDt, 1e-6f);
    // The notice is compared through the same translation call with the Polish source text as key,
    // so the check does not depend on the active language.
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Nekromanta wpada w szał!"));
    EXPECT_GE(game->sim.hitStop, 0.12f);

    // Raged already: the timer runs on untouched.
    boss.attackTimer = 5.0f;
    // Health is still below half here, so it is the raged flag alone that keeps the timer from
    // being cut again.
    updateBossAi(*game, boss, kDt);
    EXPECT_NEAR(boss.attackTimer, 5.0f - kDt, 1e-6f);

    // The flag belongs to the shared boss state and not to the enemy, so it has to be cleared
    // before a second boss can rage in the same world.
    game->sim.boss.bossRaged = false;
    EnemyState& lord = game->sim.enemies[static_cast<std::size_t>(placeEnemy(*game, EnemyKind::LordOfAshes, {0.0f, 9.0f}))];
    // Moves the tracking to the new boss. bossMaxHp stays at 1000 from placeBoss, which puts the
    // 10 health set next far below half.
    game->sim.boss.bossId = lord.id;
    lord.hp = 10.0f;
    updateBossAi(*game, lord, kDt);
    EXPECT_EQ(game->frameState.noticeText, engine::tr("Władca Popiołów płonie gniewem!"));
}

TEST_F(Bosses, TheAttackGoesOffOnceWhenTheWindUpCrossesItsMark) {
    struct Case {
        const char* what;
        EnemyKind kind;
        BossAttack attack;
        bool raged;
        std::size_t bolts;
        game::EnemyProjectileKind boltKind;
    };
    const Case cases[] = {
        {"burst", EnemyKind::Necromancer, BossAttack::RadialBurst, false, 14,
         game::EnemyProjectileKind::NecromancerBolt},
        {"raged burst", EnemyKind::Necromancer, BossAttack::RadialBurst, true, 20,
         game::EnemyProjectileKind::NecromancerBolt},
        {"fan", EnemyKind::Necromancer, BossAttack::AimedFan, false, 5, game::EnemyProjectileKind::NecromancerBolt},
        {"ash lord's raged fan", EnemyKind::LordOfAshes, BossAttack::AimedFan, true, 7,
         game::EnemyProjectileKind::AshLordBolt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EnemyState& boss = placeBoss(c.kind, {10.0f, 0.0f});
        game->sim.boss.bossRaged = c.raged;
        // The attack and its aim are written directly, as if chosen earlier, so no random draw is
        // involved.
        boss.bossAttack = static_cast<std::uint8_t>(c.attack);
        boss.dashDir = {-1.0f, 0.0f};
        boss.windup = 0.45f;  // at the mark already: it went off before
        updateBossAi(*game, boss, kDt);
        EXPECT_TRUE(game->sim.enemyProjectiles.empty());

        // One step takes this to about 0.443, across the 0.45 mark, so the attack fires in this
        // update. Starting at 0.45 above did not count as crossing.
        boss.windup = 0.46f;
        updateBossAi(*game, boss, kDt);
        ASSERT_EQ(game->sim.enemyProjectiles.size(), c.bolts);
        // The scale is read from the game, so the check pins the base damage of 12 and not the
        // difficulty curve.
        const float damage = 12.0f * game->enemyDifficulty().damageScale;
        // Holds the smallest dot product with the aim, which is the cosine of the largest angle; 1
        // means no deviation.
        float widest = 1.0f;
        for (const game::EnemyProjectile& shot : game->sim.enemyProjectiles) {
            EXPECT_NEAR(glm::distance(shot.position, boss.position), 2.0f, 1e-4f);
            EXPECT_NEAR(glm::length(shot.direction), 1.0f, 1e-5f);
            EXPECT_EQ(shot.kind, static_cast<std::uint8_t>(c.boltKind));
            EXPECT_FLOAT_EQ(shot.damage, damage);
            widest = std::min(widest, glm::dot(shot.direction, boss.dashDir));
        }
        // Five bolts reach two gaps to each side, 2 x 12 = 24 degrees, and seven reach three, 36
        // degrees. A burst has no such limit to check.
        if (c.attack == BossAttack::AimedFan) {
            // 12 degrees apart around the aim: the outer bolts 24 or 36 degrees off it.
            EXPECT_NEAR(widest, std::cos((c.raged ? 36.0f : 24.0f) * 3.14159265f / 180.0f), 1e-5f);
        }
        // The wind-up is already below the mark, so a further step must not add bolts.
        updateBossAi(*game, boss, kDt);
        EXPECT_EQ(game->sim.enemyProjectiles.size(), c.bolts) << "once only";
    }
    // What a hero downed by them reads.
    EXPECT_STREQ(game::enemyProjectileInfo(static_cast<std::uint8_t>(game::EnemyProjectileKind::AshLordBolt)).cause,
                 "Kościany pocisk");
    EXPECT_STREQ(game::enemyProjectileInfo(static_cast<std::uint8_t>(game::EnemyProjectileKind::NecromancerBolt)).cause,
                 "Czar bossa");
}

TEST_F(Bosses, TheSummonRingCallsItsCircleIntoTheFight) {
    struct Case {
        EnemyKind boss;
        bool raged;
        std::size_t count;
        float radius;
        EnemyKind summoned;
    };
    // Rage widens the ring from 3.2 to 3.8 m, and for the ash lord it also raises the count from 9
    // to 12.
    const Case cases[] = {
        {EnemyKind::LordOfAshes, false, 9, 3.2f, EnemyKind::Imp},
        {EnemyKind::LordOfAshes, true, 12, 3.8f, EnemyKind::Imp},
        {EnemyKind::Necromancer, true, 4, 3.8f, EnemyKind::SkeletonWarrior},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.count));
        SetUp();
        game->sim.world.stage = c.boss == EnemyKind::LordOfAshes ? 2 : 1;
        const glm::vec2 at{10.0f, 0.0f};
        placeBoss(c.boss, at);
        game->sim.boss.bossRaged = c.raged;
        game->sim.enemies[0].bossAttack = static_cast<std::uint8_t>(BossAttack::SummonRing);
        // Called directly, without the wind-up or the choice. That also lets the Necromancer be
        // tested with this attack, although the lowest slot of his draw gives RaiseDead.
        bossAttack(*game, game->sim.enemies[0]);
        ASSERT_EQ(game->sim.enemies.size(), c.count + 1);
        // Starts at 1 because the boss holds index 0 and the summoned enemies are appended after
        // it.
        for (std::size_t i = 1; i < game->sim.enemies.size(); ++i) {
            EXPECT_EQ(game->sim.enemies[i].kind, kindOf(c.summoned));
            EXPECT_EQ(game->sim.enemies[i].arenaMember, 1);
            EXPECT_NEAR(glm::distance(game->sim.enemies[i].position, at), c.radius, 1e-4f);
        }
    }
}

TEST_F(Bosses, RaiseDeadPlacesGravesAroundEveryStandingHeroWithAFreshDrawForEach) {
    struct Case {
        const char* what;
        bool raged;
        bool finalStage;
        int perHero;
    };
    // The second row combines rage and the final stage, so it fixes their joint result of 7 graves
    // and not the share of each.
    const Case cases[] = {{"plain", false, false, 3}, {"raged in the lair", true, true, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Heroes stand 40 m apart while a grave lies at most 6.5 m from its hero, so no grave can
        // pass for another hero's. The third hero is down and must get none.
        placeHero(*game, 1, {40.0f, 0.0f});
        placeHero(*game, 2, {80.0f, 0.0f}).down = true;
        game->sim.boss.bossRaged = c.raged;
        game->sim.world.finalStage = c.finalStage;
        EnemyState& boss = placeBoss(EnemyKind::Necromancer, {20.0f, 0.0f});
        boss.attackTimer = 0.01f;
        seedCombatDraw(*game, 0.0f, 0.22f);
        // Copied after the seeding, so the count below includes the draw that chose the attack.
        const std::mt19937 before = game->sim.combatRng;
        updateBossAi(*game, boss, kDt);
        ASSERT_EQ(boss.bossAttack, static_cast<std::uint8_t>(BossAttack::RaiseDead));
        // The choice, then per standing hero one offset and two draws per grave.
        EXPECT_EQ(drawsSince(before, game->sim.combatRng), 1 + 2 * (1 + 2 * c.perHero));
        ASSERT_EQ(game->sim.bossHazards.size(), static_cast<std::size_t>(2 * c.perHero));
        for (std::size_t i = 0; i < game->sim.bossHazards.size(); ++i) {
            const game::BossHazard& h = game->sim.bossHazards[i];
            // Hazards are added hero by hero, so the first perHero entries belong to hero 0 and
            // the rest to hero 1.
            const glm::vec2 hero = game->sim.heroes[i < static_cast<std::size_t>(c.perHero) ? 0 : 1].position;
            EXPECT_EQ(h.kind, static_cast<std::uint8_t>(BossHazardKind::Grave));
            EXPECT_GE(glm::distance(h.position, hero), 3.5f - 1e-4f);
            EXPECT_LE(glm::distance(h.position, hero), 6.5f + 1e-4f);
            EXPECT_FLOAT_EQ(h.damage, 6.0f * game->enemyDifficulty().damageScale);
        }
        EXPECT_EQ(game->frameState.noticeText, engine::tr("Nekromanta wskrzesza umarłych!"));
    }
}

TEST_F(Bosses, GroundStrikeMarksWhereEachHeroWillBeAndAroundHim) {
    struct Case {
        EnemyKind boss;
        bool raged;
        int perHero;
        BossHazardKind kind;
        float damage;
    };
    const Case cases[] = {
        {EnemyKind::Necromancer, false, 3, BossHazardKind::BoneRain, 14.0f},
        {EnemyKind::Necromancer, true, 5, BossHazardKind::BoneRain, 14.0f},
        {EnemyKind::LordOfAshes, false, 4, BossHazardKind::BurningGround, 6.0f},
        {EnemyKind::LordOfAshes, true, 6, BossHazardKind::BurningGround, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perHero);
        SetUp();
        // The hero must move for the lead to show: at 4 m/s the first mark lies at x = 1.4, which
        // is 0.35 s ahead of him.
        game->sim.heroes[0].velocity = {4.0f, 0.0f};
        game->sim.boss.bossRaged = c.raged;
        EnemyState& boss = placeBoss(c.boss, {20.0f, 0.0f});
        boss.attackTimer = 0.01f;
        seedCombatDraw(*game, 0.74f, 1.0f);
        updateBossAi(*game, boss, kDt);
        ASSERT_EQ(game->sim.bossHazards.size(), static_cast<std::size_t>(c.perHero));
        EXPECT_EQ(game->sim.bossHazards[0].position, glm::vec2(1.4f, 0.0f));
        for (const game::BossHazard& h : game->sim.bossHazards) {
            EXPECT_EQ(h.kind, static_cast<std::uint8_t>(c.kind));
            EXPECT_FLOAT_EQ(h.damage, c.damage * game->enemyDifficulty().damageScale);
        }
    }
}

TEST_F(Bosses, The97thHazardIsNotCreated) {
    // The x position carries the index, so the last entry at 95 shows that the newcomer is dropped
    // and no older hazard is replaced.
    for (int i = 0; i < 97; ++i) game->spawnBossHazard(BossHazardKind::BoneRain, {static_cast<float>(i), 30.0f}, 1.0f);
    EXPECT_EQ(game->sim.bossHazards.size(), game::kMaxBossHazards);
    EXPECT_EQ(game->sim.bossHazards.back().position.x, 95.0f);
}

TEST_F(Bosses, AJumpingHeroClearsBurningGroundButNotBonesOrGraves) {
    struct Case {
        BossHazardKind kind;
        float feet;  // above the ground
        bool hit;
    };
    const Case cases[] = {
        {BossHazardKind::BurningGround, 1.0f, false},
        {BossHazardKind::BurningGround, 0.5f, true},
        {BossHazardKind::BoneRain, 1.0f, true},
        {BossHazardKind::Grave, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " at " << c.feet);
        SetUp();
        game->sim.heroes[0].height = c.feet;
        game->spawnBossHazard(c.kind, {0.5f, 0.0f}, 20.0f);
        // Cuts the warning time to less than one step, so a single update sets the hazard off
        // while the hero's height is as set.
        game->sim.bossHazards[0].delay = 0.001f;
        game->updateBossHazards(kDt);
        // The hero starts at full health, so any loss counts as a hit. Burning ground spares him
        // at 1 m but not at 0.5 m.
        EXPECT_EQ(game->sim.heroes[0].hp < game->sim.heroes[0].maxHp, c.hit);
    }
}

TEST_F(Bosses, ARagedNecromancersGraveRaisesBySlotsOfItsDraw) {
    struct Case {
        bool raged;
        float lo, hi;
        EnemyKind risen;
    };
    // The last two rows share one range of draws: a raged boss gets a warrior from it, a calm one
    // still a plain skeleton.
    const Case cases[] = {
        {true, 0.0f, 0.5f, EnemyKind::Skeleton},
        {true, 0.5f, 0.8f, EnemyKind::SkeletonRogue},
        {true, 0.8f, 1.0f, EnemyKind::SkeletonWarrior},
        {false, 0.8f, 1.0f, EnemyKind::Skeleton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raged << " " << c.lo);
        SetUp();
        game->sim.boss.bossRaged = c.raged;
        game->spawnBossHazard(BossHazardKind::Grave, {30.0f, 0.0f}, 5.0f);
        // 89 steps make about 1.483 s, just short of the grave's 1.5 s.
        for (int i = 0; i < 89; ++i) game->updateBossHazards(kDt);
        ASSERT_EQ(game->sim.bossHazards.size(), 1u) << "still waiting before 1.5 s";
        // Seeded directly before the grave opens, so that nothing drawn while it waited can shift
        // the deciding number.
        seedCombatDraw(*game, c.lo, c.hi);
        // Two step lengths bring the total to about 1.517 s, clearly past 1.5 s whatever rounding
        // the 89 subtractions left.
        game->updateBossHazards(2.0f * kDt);
        EXPECT_TRUE(game->sim.bossHazards.empty());
        ASSERT_EQ(game->sim.enemies.size(), 1u);
        const EnemyState& risen = game->sim.enemies[0];
        EXPECT_EQ(risen.kind, kindOf(c.risen));
        EXPECT_EQ(risen.position, glm::vec2(30.0f, 0.0f));
        EXPECT_EQ(risen.riseTimer, 0.7f);
        EXPECT_EQ(risen.attackTimer, 2.0f);
        EXPECT_EQ(risen.arenaMember, 1);
    }
}

TEST_F(Bosses, BurningGroundBurnsEveryHalfSecondForItsLifeAndBonesFallOnce) {
    // Enough health to outlast all the ticks, yet small enough that a float still resolves losses
    // of about 1 (its spacing here is 0.0625).
    game->sim.heroes[0].maxHp = 1e6f;
    game->sim.heroes[0].hp = 1e6f;
    game->spawnBossHazard(BossHazardKind::BurningGround, {0.0f, 0.0f}, 1.0f);
    int hits = 0;
    int steps = 0;
    float hp = game->sim.heroes[0].hp;
    // The limit of 600 steps, or 10 s, ends the loop if the hazard never expires.
    while (!game->sim.bossHazards.empty() && steps < 600) {
        // Cleared before each step so that protection left from one tick cannot hide the next.
        game->sim.heroes[0].invulnerable = 0.0f;
        game->updateBossHazards(kDt);
        ++steps;
        if (game->sim.heroes[0].hp < hp) ++hits;
        hp = game->sim.heroes[0].hp;
    }
    // Half a second of warning, then 3.5 s of burning with a tick at once and every 0.5 s.
    EXPECT_NEAR(static_cast<float>(steps) * kDt, 4.0f, 2.0f * kDt);
    // Ticks at 0, 0.5 and so on up to 3.0 s make seven; an eighth would fall at 3.5 s, right on
    // the end of the fire, where rounding decides.
    EXPECT_GE(hits, 7);
    EXPECT_LE(hits, 8);

    // The loop has emptied the list, so the new hazard is at index 0.
    game->spawnBossHazard(BossHazardKind::BoneRain, {0.0f, 0.0f}, 1.0f);
    game->sim.bossHazards[0].delay = 0.001f;
    game->updateBossHazards(kDt);
    // Bone rain strikes a single time and is removed in the same update, leaving a ring effect
    // behind.
    EXPECT_TRUE(game->sim.bossHazards.empty());
    ASSERT_FALSE(game->sim.combatEffects.empty());
    EXPECT_EQ(game->sim.combatEffects.back().kind, game::combat_effect::Ring);
    EXPECT_EQ(game->sim.combatEffects.back().size, 2.2f);
}

TEST_F(Bosses, AFireElitesDeathLeavesBurningGround) {
    const int k = placeEnemy(*game, EnemyKind::Skeleton, {6.0f, 2.0f}, 0.0f);
    game->sim.enemies[k].elite = static_cast<std::uint8_t>(game::EliteKind::FireElite);
    // The enemy is killed by its index, after its elite kind has been set, since the death
    // handling reads that kind to leave the fire.
    killEnemy(*game, static_cast<std::size_t>(k));
    ASSERT_EQ(game->sim.bossHazards.size(), 1u);
    EXPECT_EQ(game->sim.bossHazards[0].kind, static_cast<std::uint8_t>(BossHazardKind::BurningGround));
    EXPECT_EQ(game->sim.bossHazards[0].position, glm::vec2(6.0f, 2.0f));
    // The base of 7 differs from the 6 of the ash lord's own burning ground, so the two sources
    // cannot be mixed up.
    EXPECT_FLOAT_EQ(game->sim.bossHazards[0].damage, 7.0f * game->enemyDifficulty().damageScale);
}

}  // namespace
