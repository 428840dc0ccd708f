// A ring of enemies under every kind of projectile, zone, strike and weapon object at once, with
// the unions that tie them together (comet pools, waves of ruin, soul storms, storm totems, the
// whirling blades), run for ten seconds of steps. The digest of the enemies and the lists must be
// the same on every run and in every build type.
//
// When a change to these rules moves the pinned digest on purpose, the failure message shows the
// new value; pin it in both build types only after checking that two runs still agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/online/lockstep/state_hash.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;
using game::Game;
using game::PlayerProjectile;
namespace projectile = game::projectile;
namespace weapon = game::weapon;
namespace weapon_union = game::weapon_union;

constexpr float kDt = 1.0f / 60.0f;
// At 1/60 s a step, 600 steps are ten seconds: fire() gets 14 volleys (steps 0 to 585), 7 rounds
// of placed objects (10 to 550) and 20 rounds of enemy shots (0 to 570).
constexpr int kSteps = 600;
constexpr int kEnemies = 32;
// Doubles as the baseline that runHarness subtracts the final hp from, so every enemy must start
// with exactly this much.
constexpr float kEnemyHp = 900.0f;

// Sine and cosine come from the engine's own functions because standard library results may differ
// in the last bits between platforms, which would move the digest. A distance of 1 gives a plain
// direction.
glm::vec2 around(float angle, float distance) {
    return glm::vec2(engine::detCosf(angle), engine::detSinf(angle)) * distance;
}

// Fills in what the throws share; fire() overrides single fields afterwards. The previous position
// equals the start, so the projectile has no movement behind it before its first step.
PlayerProjectile thrown(std::uint8_t kind, std::int32_t owner, glm::vec2 at, glm::vec2 dir, float speed) {
    PlayerProjectile p;
    p.position = at;
    p.prevPosition = at;
    p.dir = dir;
    p.speed = speed;
    p.damage = 9.0f;
    p.life = 1.5f;
    p.radius = 0.3f;
    p.owner = owner;
    p.kind = kind;
    return p;
}

void setUpScene(Game& g) {
    // A fixed seed makes each run draw the same sequence. It is set before anything in the scene
    // can draw, and a different seed means a different digest.
    g.sim.combatRng.seed(20240611u);
    game::HeroState& a = testsupport::placeHero(g, 0, {0.0f, 0.0f}, 0);
    game::HeroState& b = testsupport::placeHero(g, 1, {2.0f, -1.0f}, 2);
    a.items[game::item::WolfFang] = 5;  // crits draw from the combat stream
    a.items[game::item::Tar] = 1;
    for (const auto u : {weapon_union::Comet, weapon_union::WaveOfRuin, weapon_union::SoulStorm,
                         weapon_union::StormTotem, weapon_union::WhirlingBlades, weapon_union::VenomBolts,
                         weapon_union::CurseRune, weapon_union::HeavensVerdict, weapon_union::BlazingPlague})
        a.unions[u] = 1;
    for (const auto w : {weapon::BoneTotem, weapon::Hellfire, weapon::ConsecratedGround, weapon::DeathMark,
                         weapon::WillOWisps, weapon::Daggers, weapon::OrbitingShields, weapon::StormsWrath})
        a.weapons[w].level = 3;
    a.weapons[weapon::WillOWisps].evolved = true;
    b.weapons[weapon::OrbitingShields].level = 5;
    b.weapons[weapon::OrbitingShields].evolved = true;
    b.shieldPhase = 0.7f;

    const EnemyKind kinds[] = {EnemyKind::Skeleton, EnemyKind::SkeletonRogue, EnemyKind::SkeletonWarrior,
                               EnemyKind::Imp,      EnemyKind::Hellhound,     EnemyKind::Cultist};
    for (int i = 0; i < kEnemies; ++i) {
        const float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(kEnemies);
        // Kind repeats every 6 enemies and distance every 3, so a kind always stands at one
        // distance. Enemy 8, for example, is a SkeletonWarrior (8 % 6 = 2) a quarter turn round
        // the ring at distance 5 + 8 % 3 = 7.
        const int e =
            testsupport::placeEnemy(g, kinds[i % 6], around(angle, 5.0f + static_cast<float>(i % 3)), kEnemyHp);
        game::EnemyState& enemy = g.sim.enemies[static_cast<std::size_t>(e)];
        enemy.facing = around(angle + 3.1415927f, 1.0f);  // the warriors face the heroes
        // Seven enemies start burning (0, 5, ... 30) and five start poisoned (0, 7, ... 28). Only
        // enemy 0 has both, since the next common multiple, 35, lies beyond the ring.
        if (i % 5 == 0) {
            enemy.burnTime = 4.0f;
            enemy.burnDps = 2.0f;
        }
        if (i % 7 == 0) {
            enemy.poisonTime = 4.0f;
            enemy.poisonDps = 2.0f;
        }
    }
}

// What the heroes throw and leave, by the step.
void fire(Game& g, int step) {
    // Turns the aim with the step number so that volleys do not repeat the same lines: step 45
    // gives 16.65 rad, which is about 4.08 rad after two full turns.
    const float spin = static_cast<float>(step) * 0.37f;
    if (step % 45 == 0) {
        for (int k = 0; k < 12; ++k) {
            // 0.5236 rad is a twelfth of a circle, so the twelve bolts leave evenly in all
            // directions.
            PlayerProjectile bolt = thrown(projectile::Bolt, 0, {0.0f, 0.0f}, around(spin + 0.5236f * k, 1.0f), 18.0f);
            bolt.pierce = 1;
            bolt.ricochets = 1;
            game::spawnPlayerProjectile(g, bolt);
        }
        PlayerProjectile boomerang = thrown(projectile::Boomerang, 0, {0.0f, 0.0f}, around(spin, 1.0f), 12.0f);
        boomerang.launchSpeed = 12.0f;
        boomerang.param = 0.55f;
        boomerang.life = 4.0f;
        game::spawnPlayerProjectile(g, boomerang);
        for (int k = 0; k < 2; ++k) {
            PlayerProjectile rune = thrown(projectile::Rune, 0, {0.0f, 0.0f}, around(spin + 3.0f * k, 1.0f), 9.0f);
            rune.param = 6.0f;
            rune.life = 3.0f;
            game::spawnPlayerProjectile(g, rune);
            PlayerProjectile axe = thrown(projectile::Axe, 1, {2.0f, -1.0f}, around(spin - k, 1.0f), 10.0f);
            // The two axes of a volley curve with opposite signs, so both turning directions are
            // exercised.
            axe.spin = k == 0 ? 2.5f : -2.5f;
            game::spawnPlayerProjectile(g, axe);
            PlayerProjectile shield = thrown(projectile::Shield, 1, {2.0f, -1.0f}, around(spin + k, 1.0f), 14.0f);
            shield.ricochets = 2;
            shield.evolved = static_cast<std::uint8_t>(k);
            game::spawnPlayerProjectile(g, shield);
        }
        for (int k = 0; k < 3; ++k) {
            PlayerProjectile dart = thrown(projectile::Dart, 1, {2.0f, -1.0f}, around(spin + 2.1f * k, 1.0f), 16.0f);
            dart.poisonDps = 3.0f;
            game::spawnPlayerProjectile(g, dart);
        }
        PlayerProjectile spear = thrown(projectile::Spear, 0, {0.0f, 0.0f}, around(-spin, 1.0f), 20.0f);
        // Alternates by volley: step 0 throws a plain spear, step 45 an evolved one, step 90 a
        // plain one again.
        spear.evolved = static_cast<std::uint8_t>((step / 45) % 2);
        game::spawnPlayerProjectile(g, spear);
        spawnWisp(g, 0, {0.0f, 0.0f}, around(spin + 1.0f, 1.0f), true);
        spawnDagger(g, 0, {0.0f, 0.0f}, around(spin + 2.0f, 1.0f), false, 1.0f);
    }
    // The offset of 10 keeps these rounds off the steps of the other two blocks, as 90n + 10 is
    // never a multiple of 45 or 30.
    if (step % 90 == 10) {
        for (int k = 0; k < 3; ++k) {
            game::WeaponStrike s;
            // Aims at three enemies five places apart, wrapping round the ring: step 10 picks 1, 6
            // and 11, and step 550 picks 23, 28 and 1. The list must still hold kEnemies entries,
            // the fallen included.
            s.position = g.sim.enemies[static_cast<std::size_t>((step / 10 + 5 * k) % kEnemies)].position;
            // The three strikes are staggered at 0.3, 0.42 and 0.54 s, so they do not all fall due
            // in one step.
            s.timer = 0.3f + 0.12f * k;
            s.delay = s.timer;
            s.radius = 2.0f;
            s.damage = 25.0f;
            s.owner = k == 2 ? 1 : 0;
            s.kind = static_cast<std::uint8_t>(k);  // a meteor, an ice spike and a hammer
            // Whole rounds alternate between plain and evolved strikes: step 10 gives 0, step 100
            // gives 1, step 190 gives 0.
            s.evolved = static_cast<std::uint8_t>((step / 90) % 2);
            game::addWeaponStrike(g, s);
        }
        game::FireZone zone;
        zone.position = around(spin, 5.0f);
        zone.life = 2.0f;
        zone.maxLife = 2.0f;
        zone.radius = 1.6f;
        zone.damage = 6.0f;
        zone.owner = 0;
        game::addFireZone(g, zone);
        g.spawnGroundZone(around(spin + 2.0f, 5.5f), 1, game::ground_zone::Smoke, 2.0f, 5.0f, 2.5f, true);
        g.spawnGroundZone({0.0f, 0.0f}, 0, game::ground_zone::Consecrated, 3.0f, 4.0f, 2.0f, false);
        // Adds a totem only when none is left, so rounds that come while one still stands do not
        // stack a second.
        if (g.sim.totems.empty()) {
            game::Totem totem;
            totem.position = {-1.0f, 1.0f};
            totem.life = 6.0f;
            totem.maxLife = 6.0f;
            totem.fireTimer = 0.3f;
            totem.lightningTimer = 1.0f;
            totem.owner = 0;
            totem.evolved = 1;
            g.sim.totems.push_back(totem);
        }
        game::Tornado tornado;
        tornado.position = around(spin, 2.0f);
        tornado.prevPosition = tornado.position;
        tornado.velocity = around(spin, 2.4f);
        tornado.life = 3.0f;
        tornado.maxLife = 3.0f;
        tornado.radius = 1.8f;
        tornado.damage = 7.0f;
        tornado.wanderTimer = 0.6f;
        tornado.wispTimer = 0.5f;
        tornado.owner = 0;
        game::addTornado(g, tornado);
        for (int k = 0; k < 3; ++k) {
            game::RuneMine mine;
            // 2.0944 rad is a third of a circle, so the three mines form an even triangle around
            // the origin. Only the middle one of the loop is evolved.
            mine.position = around(spin + 2.0944f * k, 3.5f);
            mine.armTimer = 0.6f;
            mine.life = 20.0f;
            mine.radius = 2.0f;
            mine.damage = 20.0f;
            mine.owner = 0;
            mine.evolved = static_cast<std::uint8_t>(k % 2);
            game::addRuneMine(g, mine);
        }
        for (int k = 0; k < 2; ++k) {
            game::DreadWave wave;
            wave.origin = {0.0f, 0.0f};
            // The second, evolved wave starts 2.5 behind the first, a lag of about 0.18 s at speed
            // 14, so the two do not reach an enemy together.
            wave.radius = -2.5f * k;
            wave.maxRadius = 7.0f;
            wave.speed = 14.0f;
            wave.damage = 8.0f;
            wave.knockback = 0.4f;
            wave.owner = 0;
            wave.evolved = static_cast<std::uint8_t>(k);
            game::addDreadWave(g, wave);
        }
    }
    if (step % 30 == 0) {
        // Shots at the shields' ring around hero 1.
        for (int k = 0; k < 4; ++k) {
            game::EnemyProjectile shot;
            // Four shots a quarter turn apart, 3.4 from the spot where setUpScene puts hero 1. The
            // centre is written out here, so it has to change along with that placement.
            shot.position = glm::vec2(2.0f, -1.0f) + around(spin + 1.5708f * k, 3.4f);
            shot.life = 1.0f;
            g.sim.enemyProjectiles.push_back(shot);
        }
    }
}

// The step's combat passes, in the fixed step's order, on a still ring of enemies.
void runStep(Game& g) {
    // The grid is built from the enemy list before any pass runs, so lookups in this step rest on
    // where the enemies stood at its start.
    game::rebuildEnemyGrid(g.sim.grid, g.sim.enemies);
    g.ageCombatEffects(kDt);
    // Comes before the passes below, so a blast that one of them queues stays in pendingBlasts
    // until the next step. runHarness relies on seeing such entries at the end of a step.
    game::applyPendingBlasts(g);
    g.updatePlayerProjectiles(kDt);
    g.updateFireZones(kDt);
    g.updateWeaponObjects(kDt);
    g.updateGroundZonesAndShieldBlocks(kDt);
    // Clears the hero credited with attacks, so that nothing carries over into the next step.
    g.sim.attackingHero = -1;
}

// FNV-1a depends on order, so adding, removing or swapping a field here moves the pinned value
// even when the rules stay the same. Most object lists enter by size alone; a change in a
// tornado's path, say, shows only through what it does to enemies, heroes or the random stream.
std::uint32_t digest(const Game& g) {
    game::Fnv1a32 hash;
    for (const game::EnemyState& e : g.sim.enemies) {
        hash.addFloat(e.hp);
        hash.addFloat(e.position.x);
        hash.addFloat(e.position.y);
        hash.addFloat(e.stunTime);
        hash.addFloat(e.slowTime);
        hash.addFloat(e.burnTime);
        hash.addFloat(e.poisonTime);
        hash.addFloat(e.vulnerableMult);
        hash.addInt(e.lastWaveId);
    }
    for (const game::HeroState& h : g.sim.heroes) hash.addFloat(h.hp);
    hash.addInt(static_cast<std::int32_t>(g.sim.playerProjectiles.size()));
    hash.addInt(static_cast<std::int32_t>(g.sim.fireZones.size()));
    hash.addInt(static_cast<std::int32_t>(g.sim.weaponStrikes.size()));
    hash.addInt(static_cast<std::int32_t>(g.sim.totems.size()));
    hash.addInt(static_cast<std::int32_t>(g.sim.tornadoes.size()));
    hash.addInt(static_cast<std::int32_t>(g.sim.runeMines.size()));
    hash.addInt(static_cast<std::int32_t>(g.sim.dreadWaves.size()));
    hash.addInt(static_cast<std::int32_t>(g.sim.groundZones.size()));
    hash.addInt(static_cast<std::int32_t>(g.sim.pendingBlasts.size()));
    hash.addInt(static_cast<std::int32_t>(g.sim.combatEffects.size()));
    hash.addInt(static_cast<std::int32_t>(g.sim.enemyProjectiles.size()));
    hash.addInt(g.sim.nextWaveId);
    for (const PlayerProjectile& p : g.sim.playerProjectiles) {
        hash.addFloat(p.position.x);
        hash.addFloat(p.position.y);
    }
    // Draws from a copy, which leaves the game's own stream where it was. One draw more or fewer
    // anywhere in the run shifts this number, even if no hp changed.
    hash.addWord(static_cast<std::uint32_t>(std::mt19937(g.sim.combatRng)()));
    return hash.value;
}

struct HarnessResult {
    std::uint32_t digest = 0;
    float damageDealt = 0.0f;
    int killed = 0;
    // The most records each list held at the end of a step: every kind of object took part.
    std::size_t most[7] = {};
    int shotsBlocked = 0;
};

// Builds a new game on each call, so two calls share only state that lives outside Game; if such
// state affects the fight, the digests differ.
HarnessResult runHarness() {
    auto g = testsupport::makeFlatWorldGame();
    setUpScene(*g);
    HarnessResult result;
    for (int step = 0; step < kSteps; ++step) {
        fire(*g, step);
        // Counted after fire() has added its shots, so the difference after runStep is what the
        // passes removed. This needs the passes to add no enemy shots, or the unsigned subtraction
        // would wrap.
        const std::size_t shots = g->sim.enemyProjectiles.size();
        runStep(*g);
        result.shotsBlocked += static_cast<int>(shots - g->sim.enemyProjectiles.size());
        // The order here gives the list number in a failure message: "list 3" is runeMines. A new
        // entry must also raise the size of HarnessResult::most and both loops over 7.
        const std::size_t sizes[7] = {g->sim.fireZones.size(),    g->sim.totems.size(),     g->sim.tornadoes.size(),
                                      g->sim.runeMines.size(),    g->sim.dreadWaves.size(), g->sim.groundZones.size(),
                                      g->sim.pendingBlasts.size()};
        for (int k = 0; k < 7; ++k) result.most[k] = std::max(result.most[k], sizes[k]);
        // The shots are only targets for the shields: the rest go before the next volley.
        if (step % 30 == 29) g->sim.enemyProjectiles.clear();
    }
    result.digest = digest(*g);
    for (const game::EnemyState& e : g->sim.enemies) {
        // An enemy left with 250 hp adds 650. The fallen are counted from the same list, so they
        // have to remain in it until the end.
        result.damageDealt += kEnemyHp - e.hp;
        if (e.hp <= 0.0f) ++result.killed;
    }
    return result;
}

constexpr std::uint32_t kPinnedDigest = 0x22A1BC72u;

TEST(WeaponObjectsGolden, ARingOfEnemiesUnderEveryWeaponObjectGivesThePinnedDigest) {
    const HarnessResult first = runHarness();
    const HarnessResult second = runHarness();
    // Separates two kinds of failure: if this fails, the simulation itself is not repeatable; if
    // only the pinned value below fails, the runs agree and the rules or the scene have changed.
    EXPECT_EQ(first.digest, second.digest) << "two runs in one process differ";
    // The scene does fight: most of the ring takes damage and some of it falls.
    EXPECT_GT(first.damageDealt, 2000.0f);
    EXPECT_GT(first.killed, 0);
    // A zero means the list was empty at the end of every step, so the digest would say nothing
    // about that kind of object.
    for (int k = 0; k < 7; ++k) EXPECT_GT(first.most[k], 0u) << "list " << k;
    EXPECT_GT(first.shotsBlocked, 0);
    EXPECT_EQ(first.digest, kPinnedDigest) << std::hex << "digest 0x" << first.digest;
}

}  // namespace
