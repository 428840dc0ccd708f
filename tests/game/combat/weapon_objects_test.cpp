// Strikes, totems, tornadoes, rune mines, waves and the pending blasts: what each leaves behind,
// the caps, the wave-once rule, and lists that grow while they are walked.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/combat/enemy_grid.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::DreadWave;
using game::EnemyKind;
using game::RuneMine;
using game::WeaponStrike;
using testsupport::drawsSince;
using testsupport::placeEnemy;
namespace weapon = game::weapon;
namespace weapon_union = game::weapon_union;

constexpr float kDt = 1.0f / 60.0f;

class WeaponObjects : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        // A fixed seed gives the same rolls in each run, and the tornado test counts draws from
        // this generator.
        game->sim.combatRng.seed(5);
        // The hero stands 20 m off so that it is clear of the middle, where most of the objects
        // and enemies are put. Tests that depend on the owner's place move it.
        hero = &testsupport::placeHero(*game, 0, {0.0f, -20.0f});
    }

    // The objects find their enemies through the grid, so it is rebuilt first to take in what a
    // test has just placed or moved. Enemies do not walk and pending blasts are not applied here;
    // blasts queued in these steps pile up in their list.
    void step() {
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
        game->updateWeaponObjects(kDt);
    }

    // The timer runs down to the impact and delay keeps the full wait. A hit of 20 takes a 1000 hp
    // enemy to the 980 that the tests expect.
    static WeaponStrike strikeAt(std::uint8_t kind, glm::vec2 at, float timer) {
        WeaponStrike s;
        s.position = at;
        s.timer = timer;
        s.delay = timer;
        s.radius = 2.0f;
        s.damage = 20.0f;
        s.owner = 0;
        s.kind = kind;
        return s;
    }

    // At 14 m/s the front moves 0.233 m in a step. There is no knockback, so a hit does not push
    // the enemy out of the path of a later wave.
    static DreadWave waveFrom(glm::vec2 origin, float radius, float maxRadius) {
        DreadWave w;
        w.origin = origin;
        w.radius = radius;
        w.maxRadius = maxRadius;
        w.speed = 14.0f;
        w.damage = 10.0f;
        w.knockback = 0.0f;
        w.owner = 0;
        return w;
    }

    // An arm timer of 0 makes a mine that is live at once. The life of 20 s outlasts every test
    // here, so a mine that disappears has gone off.
    static RuneMine mineAt(glm::vec2 at, float armTimer) {
        RuneMine m;
        m.position = at;
        m.armTimer = armTimer;
        m.life = 20.0f;
        m.radius = 2.0f;
        m.damage = 30.0f;
        m.owner = 0;
        return m;
    }

    game::HeroState* hero = nullptr;
};

TEST_F(WeaponObjects, AStrikeWaitsForItsTimerAndEachCapCountsEveryStrike) {
    const int e = placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 0.0f}, 1000.0f);
    ASSERT_TRUE(game::addWeaponStrike(*game, strikeAt(game::strike::IceSpike, {0.5f, 0.0f}, 0.05f)));
    // 0.05 s is three steps of 1/60 s, so after two of them the strike still hangs and the enemy
    // is unhurt.
    step();
    step();
    EXPECT_EQ(game->sim.enemies[e].hp, 1000.0f);
    // The third step should land it; the spare ones allow for float rounding in the countdown.
    for (int i = 0; i < 3 && !game->sim.weaponStrikes.empty(); ++i) step();
    EXPECT_TRUE(game->sim.weaponStrikes.empty());
    EXPECT_EQ(game->sim.enemies[e].hp, 980.0f);
    EXPECT_EQ(game->sim.enemies[e].slowTime, 1.5f);
    EXPECT_EQ(game->sim.enemies[e].stunTime, 0.0f);  // only an evolved spike freezes
    ASSERT_EQ(game->sim.combatEffects.size(), 1u);
    EXPECT_EQ(game->sim.combatEffects[0].kind, game::combat_effect::IceBurst);

    // The filler strikes are default ones and not set up as meteors, yet they use up the meteor
    // cap. The hammer still gets in because it answers to the larger cap for all strikes, which
    // refuses the ice spike further down.
    game->sim.weaponStrikes.resize(game::kMaxMeteorStrikes);
    EXPECT_FALSE(game::addWeaponStrike(*game, strikeAt(game::strike::Meteor, {}, 1.0f)));
    EXPECT_TRUE(game::addWeaponStrike(*game, strikeAt(game::strike::Hammer, {}, 1.0f)));
    game->sim.weaponStrikes.resize(game::kMaxStrikes);
    EXPECT_FALSE(game::addWeaponStrike(*game, strikeAt(game::strike::IceSpike, {}, 1.0f)));
}

TEST_F(WeaponObjects, ACometMeteorLeavesAPoolOnlyWhileFireZonesHaveRoomButAlwaysBurns) {
    hero->unions[weapon_union::Comet] = 1;
    hero->weapons[weapon::Hellfire].level = 3;
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "64 fire zones" : "room for a pool");
        game->sim.enemies.clear();
        // The second case fills the list to its limit with default zones. The meteor must then
        // hurt and burn as before and simply leave no pool.
        game->sim.fireZones.assign(full ? game::kMaxFireZoneCount : 0, game::FireZone{});
        const int e = placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 0.0f}, 1000.0f);
        // A timer of 0 lets the meteor land in the first step.
        game::addWeaponStrike(*game, strikeAt(game::strike::Meteor, {0.0f, 0.0f}, 0.0f));
        step();
        EXPECT_EQ(game->sim.enemies[e].hp, 980.0f);
        EXPECT_EQ(game->sim.enemies[e].burnTime, 3.0f);
        EXPECT_EQ(game->sim.enemies[e].burnDps, 3.0f);
        ASSERT_EQ(game->sim.fireZones.size(), full ? game::kMaxFireZoneCount : 1u);
        if (!full) {
            const game::FireZone& pool = game->sim.fireZones[0];
            EXPECT_EQ(pool.life, 3.0f);
            EXPECT_EQ(pool.radius, 1.5f);
            EXPECT_FLOAT_EQ(pool.damage, game::heroDamageFactor(*hero) * 9.0f);
            // The pool starts with no wait, so its first tick of damage is due straight away.
            EXPECT_EQ(pool.tickTimer, 0.0f);
            EXPECT_EQ(pool.owner, 0);
        }
        // The burn reaches the enemy through the shared hit context. It has to be cleared after
        // the impact, or the next hit from any source would set its target alight too.
        EXPECT_EQ(game->sim.hitContext.burnTime, 0.0f);
    }
}

// The hammer's 2 m reach takes in the skeleton and the boss, each 1 m from the centre, but not the
// skeleton at 5 m. The consecrated ground comes from the union, with the ground weapon owned at
// level 2.
TEST_F(WeaponObjects, AHammerStunsTheOrdinarySlowsABossAndConsecratesWithHeavensVerdict) {
    hero->unions[weapon_union::HeavensVerdict] = 1;
    hero->weapons[weapon::ConsecratedGround].level = 2;
    const int skeleton = placeEnemy(*game, EnemyKind::Skeleton, {1.0f, 0.0f}, 1000.0f);
    const int boss = placeEnemy(*game, EnemyKind::LordOfAshes, {-1.0f, 0.0f}, 5000.0f);
    const int outside = placeEnemy(*game, EnemyKind::Skeleton, {5.0f, 0.0f}, 1000.0f);
    WeaponStrike hammer = strikeAt(game::strike::Hammer, {0.0f, 0.0f}, 0.0f);
    hammer.evolved = 1;
    game::addWeaponStrike(*game, hammer);
    step();
    EXPECT_EQ(game->sim.enemies[skeleton].hp, 980.0f);
    EXPECT_EQ(game->sim.enemies[skeleton].stunTime, 0.9f);
    // A boss is not stunned; it gets a slow of 1.8 s where the skeleton is stunned for 0.9 s.
    EXPECT_EQ(game->sim.enemies[boss].stunTime, 0.0f);
    EXPECT_EQ(game->sim.enemies[boss].slowTime, 1.8f);
    EXPECT_EQ(game->sim.enemies[outside].stunTime, 0.0f);
    ASSERT_EQ(game->sim.groundZones.size(), 1u);
    EXPECT_EQ(game->sim.groundZones[0].kind, game::ground_zone::Consecrated);
    EXPECT_EQ(game->sim.groundZones[0].radius, 1.8f);
    EXPECT_FLOAT_EQ(game->sim.groundZones[0].damage, game::heroDamageFactor(*hero) * 8.5f);
    EXPECT_EQ(game->sim.groundZones[0].life, 3.0f);
}

TEST_F(WeaponObjects, TotemsShootTheNearestAndVanishWithTheirWeapon) {
    hero->weapons[weapon::BoneTotem].level = 3;  // two bolts
    const int e = placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 6.0f}, 1000.0f);
    // The second skeleton is 9 m away on the other side. A bolt aimed at it would have a negative
    // dir.y and fail the check below.
    placeEnemy(*game, EnemyKind::Skeleton, {0.0f, -9.0f}, 1000.0f);
    game::Totem totem;
    totem.position = {0.0f, 0.0f};
    totem.life = 12.0f;
    totem.maxLife = 12.0f;
    totem.fireTimer = 0.0f;
    totem.owner = 0;
    game->sim.totems.push_back(totem);
    step();
    ASSERT_EQ(game->sim.playerProjectiles.size(), 2u);
    for (const game::PlayerProjectile& bolt : game->sim.playerProjectiles) {
        EXPECT_EQ(bolt.kind, game::projectile::TotemBolt);
        EXPECT_GT(bolt.dir.y, 0.99f);  // 4 degrees either side of the way to the nearest
        // The sine of 4 degrees is 0.0698. The sign is dropped because the two bolts lean to
        // opposite sides of the line.
        EXPECT_NEAR(std::fabs(bolt.dir.x), 0.0698f, 0.001f);
        EXPECT_FLOAT_EQ(bolt.damage, game::heroDamageFactor(*hero) * 12.0f);
    }
    EXPECT_FLOAT_EQ(game->sim.totems[0].fireTimer, hero->weaponCooldownFactor() * 0.7f);
    // The volley has been fired but no bolt has struck yet, so the target keeps its full hp in
    // this step.
    EXPECT_EQ(game->sim.enemies[e].hp, 1000.0f);

    // At the projectile cap the volley adds nothing but still waits its cool-down.
    game->sim.playerProjectiles.resize(game::kMaxPlayerProjectiles);
    game->sim.totems[0].fireTimer = 0.0f;
    step();
    EXPECT_EQ(game->sim.playerProjectiles.size(), game::kMaxPlayerProjectiles);
    EXPECT_GT(game->sim.totems[0].fireTimer, 0.5f);

    // The totem has nearly all of its 12 s left, so its removal comes from the weapon's level
    // being 0 and not from age.
    hero->weapons[weapon::BoneTotem].level = 0;
    step();
    EXPECT_TRUE(game->sim.totems.empty());
}

// The tornado starts 12 m from its owner and drifts farther out at 2.4 m/s. It does no damage and
// its damage timer outlasts the test, so the enemies show the pull alone.
TEST_F(WeaponObjects, ATornadoTurnsHomeBeyondNineMetresAndPullsNothingAtItsCentre) {
    hero->position = {0.0f, 0.0f};
    game::Tornado t;
    t.position = {12.0f, 0.0f};
    t.prevPosition = t.position;
    t.velocity = {2.4f, 0.0f};
    t.life = 5.0f;
    t.maxLife = 5.0f;
    t.radius = 2.0f;
    t.damage = 0.0f;
    t.damageTimer = 10.0f;
    t.wanderTimer = 0.6f;
    t.owner = 0;
    game->sim.tornadoes.push_back(t);
    const int centre = placeEnemy(*game, EnemyKind::Skeleton, {12.2f, 0.0f}, 1000.0f);
    const int pulled = placeEnemy(*game, EnemyKind::Skeleton, {12.0f, 2.0f}, 1000.0f);
    const int boss = placeEnemy(*game, EnemyKind::Necromancer, {12.0f, -2.0f}, 1000.0f);
    step();
    // This enemy is 0.2 m from the centre, too near to be pulled, which keeps it from being
    // dragged back and forth across the middle.
    EXPECT_EQ(game->sim.enemies[centre].position, glm::vec2(12.2f, 0.0f));
    EXPECT_LT(game->sim.enemies[pulled].position.y, 2.0f);
    // The pull is 2.6 m/s, or 0.043 m in one step. The tolerance leaves room for the tornado's own
    // movement, which tilts the pull slightly away from the y axis.
    EXPECT_NEAR(game->sim.enemies[pulled].position.y, 2.0f - 2.6f * kDt, 0.01f);
    EXPECT_EQ(game->sim.enemies[boss].position, glm::vec2(12.0f, -2.0f));
    EXPECT_EQ(game->sim.tornadoes[0].velocity, glm::vec2(2.4f, 0.0f));  // no wander tick yet

    // The generator is copied so that the draws made since can be counted. The count matters
    // because one draw more or less would shift every later combat roll taken from the same
    // generator.
    std::mt19937 before = game->sim.combatRng;
    for (int i = 0; i < 40; ++i) step();  // the wander tick at 0.6 s
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 1);
    const glm::vec2 v = game->sim.tornadoes[0].velocity;
    // By the tick the tornado is about 13.4 m out, beyond the 9 m limit, so its new course points
    // to the owner. The direction changes and the speed stays at 2.4 m/s.
    EXPECT_LT(v.x, -2.3f);  // straight back toward the owner at 2.4 m/s
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 2.4f, 1e-4f);
}

// The first front passes the enemy at 2 m after about 9 steps, the second, which has 4.5 m to
// cover, after about 20. The skeleton at 9 m lies outside the 6 m that both waves reach.
TEST_F(WeaponObjects, AWaveHitsEachEnemyOnceEvenWhileAnotherWaveCoversItToo) {
    hero->position = {0.0f, -50.0f};
    const int e = placeEnemy(*game, EnemyKind::Skeleton, {2.0f, 0.0f}, 1000.0f);
    const int far = placeEnemy(*game, EnemyKind::Skeleton, {9.0f, 0.0f}, 1000.0f);
    // Two waves of one cast, the second 2.5 m behind the first; a third that starts behind 0
    // hits nothing until its radius passes 0.
    game::addDreadWave(*game, waveFrom({0.0f, 0.0f}, 0.0f, 6.0f));
    game::addDreadWave(*game, waveFrom({0.0f, 0.0f}, -2.5f, 6.0f));
    ASSERT_EQ(game->sim.dreadWaves[0].id, 1);
    ASSERT_EQ(game->sim.dreadWaves[1].id, 2);
    int steps = 0;
    while (!game->sim.dreadWaves.empty() && steps < 120) {
        // The enemy is put back before each step, so that nothing the first hit does to it can
        // change when the second wave arrives.
        game->sim.enemies[e].position = {2.0f, 0.0f};
        step();
        ++steps;
        // After 12 steps the first front is at 2.8 m and the second at just 0.3 m.
        if (steps == 12) {
            EXPECT_EQ(game->sim.enemies[e].hp, 990.0f) << "only the first wave so far";
        }
    }
    EXPECT_TRUE(game->sim.dreadWaves.empty());
    EXPECT_EQ(game->sim.enemies[e].hp, 980.0f);  // once per wave, not once per step
    EXPECT_EQ(game->sim.enemies[far].hp, 1000.0f);
    // The waves took ids 1 and 2 when they were added. The once-only rule works by these ids, so
    // two waves of one cast count as separate hits.
    EXPECT_EQ(game->sim.nextWaveId, 3);
}

// The memory is a ring of eight places: the ninth id overwrites the oldest, so wave 1 is forgotten
// while 2 to 9 are still known. A wave that outlived eight newer hits on an enemy could hit it
// again.
TEST_F(WeaponObjects, AnEnemyRemembersTheLastEightWaves) {
    game::EnemyState e;
    for (int id = 1; id <= 9; ++id) game::rememberWaveHit(e, id);
    EXPECT_FALSE(game::waveHitBefore(e, 1));
    for (int id = 2; id <= 9; ++id) EXPECT_TRUE(game::waveHitBefore(e, id)) << id;
    EXPECT_FALSE(game::waveHitBefore(e, 10));
    EXPECT_EQ(e.lastWaveId, 9);
}

TEST_F(WeaponObjects, MinesArmTriggerOnceAndWavesOfRuinSetThemOff) {
    hero->unions[weapon_union::WaveOfRuin] = 1;
    // An armed mine with no enemy on it, in the path of its owner's wave; one farther out that a
    // mine-made wave (1.8 x 2 m) cannot reach; a still-arming mine under an enemy.
    game::addRuneMine(*game, mineAt({3.0f, 0.0f}, 0.0f));
    game::addRuneMine(*game, mineAt({3.0f, 3.4f}, 0.0f));
    game::addRuneMine(*game, mineAt({-30.0f, 0.0f}, 0.5f));
    placeEnemy(*game, EnemyKind::Skeleton, {-30.0f, 0.5f}, 1000.0f);
    // The front goes from 2.8 to 3.03 m in the first step and so crosses the mine at 3 m. The wave
    // ends at 3.2 m, short of the second mine, which lies 4.5 m from its origin.
    game::addDreadWave(*game, waveFrom({0.0f, 0.0f}, 2.8f, 3.2f));

    step();
    // The first mine went off under the wave's front: one blast, one mine-made wave that waits
    // for the next step; the spent mine is gone; the arming one did not trigger.
    ASSERT_EQ(game->sim.pendingBlasts.size(), 1u);
    EXPECT_EQ(game->sim.pendingBlasts[0].position, glm::vec2(3.0f, 0.0f));
    EXPECT_EQ(game->sim.pendingBlasts[0].weapon, weapon::RuneMines);
    EXPECT_EQ(game->sim.pendingBlasts[0].fiery, 1);
    ASSERT_EQ(game->sim.dreadWaves.size(), 2u);
    // This reference holds just until the next step, which adds and removes waves in the same
    // list.
    const DreadWave& fromMine = game->sim.dreadWaves[1];
    EXPECT_EQ(fromMine.fromMine, 1);
    EXPECT_EQ(fromMine.radius, 0.0f);  // appended during the walk: not grown yet
    // The mine's radius of 2 m times 1.8.
    EXPECT_EQ(fromMine.maxRadius, 3.6f);
    EXPECT_EQ(game->sim.runeMines.size(), 2u);

    // The mine-made wave grows over the second mine and sets nothing off; the arming mine arms
    // and its enemy sets it off (its own small wave gone again by the end).
    for (int i = 0; i < 60; ++i) step();
    EXPECT_TRUE(game->sim.dreadWaves.empty());
    // The survivor lies 3.4 m from the first mine, inside the 3.6 m of the wave made there. It is
    // still whole because waves made by mines set off no mines, which stops one blast from running
    // through a whole field.
    ASSERT_EQ(game->sim.runeMines.size(), 1u);
    EXPECT_EQ(game->sim.runeMines[0].position, glm::vec2(3.0f, 3.4f));
    EXPECT_EQ(game->sim.pendingBlasts.size(), 2u);
    EXPECT_EQ(game->sim.pendingBlasts[1].position, glm::vec2(-30.0f, 0.0f));
}

// Both triggers are true in the same step: the enemy stands 0.5 m from the mine, and the front
// crosses 3 m on its way from 2.8 to 3.03 m. Whichever is handled first must spend the mine, or
// there would be two blasts and two waves.
TEST_F(WeaponObjects, AMineTouchedByAnEnemyAndAWaveInOneStepGoesOffOnce) {
    hero->unions[weapon_union::WaveOfRuin] = 1;
    game::addRuneMine(*game, mineAt({3.0f, 0.0f}, 0.0f));
    placeEnemy(*game, EnemyKind::Skeleton, {3.0f, 0.5f}, 1000.0f);
    game::addDreadWave(*game, waveFrom({0.0f, 0.0f}, 2.8f, 10.0f));
    step();
    EXPECT_EQ(game->sim.pendingBlasts.size(), 1u);
    EXPECT_EQ(game->sim.dreadWaves.size(), 2u);  // the cast wave and one from the mine
    EXPECT_TRUE(game->sim.runeMines.empty());
}

TEST_F(WeaponObjects, ABlastQueuedByABlastGoesOffInTheNextStep) {
    const int burning = placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 0.0f}, 1000.0f);
    const int neighbour = placeEnemy(*game, EnemyKind::Skeleton, {1.5f, 0.0f}, 1000.0f);
    // The burn is what the blast detonates. The poison on the neighbour plays no part until the
    // stun check at the end.
    game->sim.enemies[burning].burnTime = 2.0f;
    game->sim.enemies[burning].burnDps = 1.0f;
    game->sim.enemies[neighbour].poisonTime = 2.0f;
    game::PendingBlast blast;
    blast.position = {0.0f, 0.0f};
    blast.radius = 1.0f;
    blast.damage = 10.0f;
    blast.owner = 0;
    blast.stunTime = 1.0f;
    blast.detonates = 1;
    blast.weapon = static_cast<std::int8_t>(weapon::StormsWrath);
    ASSERT_TRUE(game::addPendingBlast(*game, blast));
    // applyPendingBlasts is called directly here and not through step(), so the grid has to be
    // rebuilt by hand each time.
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    game::applyPendingBlasts(*game);
    EXPECT_EQ(game->sim.enemies[burning].hp, 990.0f);
    EXPECT_EQ(game->sim.enemies[burning].stunTime, 1.0f);
    // The neighbour at 1.5 m is outside the first blast's 1 m, so the damage it takes later can
    // come only from the detonation.
    EXPECT_EQ(game->sim.enemies[neighbour].hp, 1000.0f);
    // Applied blasts leave the list, but one queued during the pass stays for the next. A chain of
    // detonations is thus spread over several steps and cannot run on within one.
    ASSERT_EQ(game->sim.pendingBlasts.size(), 1u);  // the detonation waits
    EXPECT_EQ(game->sim.currentWeapon, -1);

    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    game::applyPendingBlasts(*game);  // 2.2 m, 60 % of the hit
    // 60 % of 10 is 6: the burning enemy goes from 990 to 984 and the neighbour from 1000 to 994.
    EXPECT_EQ(game->sim.enemies[burning].hp, 984.0f);
    EXPECT_EQ(game->sim.enemies[neighbour].hp, 994.0f);
    EXPECT_TRUE(game->sim.pendingBlasts.empty());

    // A stun lasts half as long again on the poisoned; a boss is never stunned.
    blast.radius = 2.0f;
    // The burning enemy is still in reach, so detonation is switched off to keep this part to a
    // single blast about stuns.
    blast.detonates = 0;
    // The neighbour is put back in case the detonation pushed it, so that it is surely inside the
    // 2 m.
    game->sim.enemies[neighbour].position = {1.5f, 0.0f};
    game::addPendingBlast(*game, blast);
    const int boss = placeEnemy(*game, EnemyKind::Necromancer, {0.0f, 1.0f}, 5000.0f);
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    game::applyPendingBlasts(*game);
    // The blast stuns for 1 s and the neighbour is poisoned, which makes 1.5 s.
    EXPECT_EQ(game->sim.enemies[neighbour].stunTime, 1.5f);
    EXPECT_EQ(game->sim.enemies[boss].stunTime, 0.0f);
    game->sim.pendingBlasts.resize(game::kMaxPendingBlasts);
    EXPECT_FALSE(game::pendingBlastRoom(*game));
    EXPECT_FALSE(game::addPendingBlast(*game, blast));
    // The bursts whose rules ignore the cap still go in.
    EXPECT_TRUE(game::addPendingBlast(*game, blast, game::BlastCap::Ignored));
    // The list can therefore grow past its limit, and code that walks it must not take
    // kMaxPendingBlasts as the greatest length.
    EXPECT_EQ(game->sim.pendingBlasts.size(), game::kMaxPendingBlasts + 1);
}

// The lives of 0.05, 1 and 0.02 s make the effects end out of the order they were added in. The
// arc goes in the first pass at age 0.03, the ring in the second at 0.06, and the swing between
// them must survive both with its own age intact.
TEST_F(WeaponObjects, CombatEffectsAgeAndGoAtTheEndOfTheirLife) {
    game::addCombatEffect(*game, game::combat_effect::Ring, {}, {}, 0.05f, 1.0f);
    game::addCombatEffect(*game, game::combat_effect::Swing, {}, {1.0f, 0.0f}, 1.0f, 2.0f, 0.5f);
    game::addCombatEffect(*game, game::combat_effect::ChainArc, {}, {}, 0.02f, 1.0f);
    game->ageCombatEffects(0.03f);
    ASSERT_EQ(game->sim.combatEffects.size(), 2u);
    game->ageCombatEffects(0.03f);
    ASSERT_EQ(game->sim.combatEffects.size(), 1u);
    EXPECT_EQ(game->sim.combatEffects[0].kind, game::combat_effect::Swing);
    EXPECT_FLOAT_EQ(game->sim.combatEffects[0].age, 0.06f);
    game->sim.combatEffects.resize(game::kMaxCombatEffects);
    // At the limit a new effect is refused, and no older one is dropped to make room for it.
    EXPECT_FALSE(game::addCombatEffect(*game, game::combat_effect::Ring, {}, {}, 1.0f, 1.0f));
}

}  // namespace
