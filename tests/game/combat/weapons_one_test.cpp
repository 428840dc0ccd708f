// The fire rules of weapons 0 to 13 on the flat test world with enemies placed by hand: what each
// weapon makes for a few levels, evolutions and Multitude levels, its cool-downs with and without
// a target, its list caps, and the geometry of the swept blades.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <random>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/combat_records.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;
using game::HeroState;
using game::WeaponSlot;
using testsupport::drawsSince;
using testsupport::placeEnemy;
namespace item = game::item;
namespace stat = game::stat;
namespace weapon = game::weapon;
namespace weapon_union = game::weapon_union;
namespace combat_effect = game::combat_effect;

// One simulation step in seconds, handed to the update routines that the tests call directly.
constexpr float kDt = 1.0f / 60.0f;
// Near a million a float resolves steps of 1/16, so whole-number damage such as 12 or 31 subtracts
// exactly and can be compared with EXPECT_EQ. Fractional damage such as 9.3 is rounded, and those
// checks mostly use EXPECT_FLOAT_EQ.
constexpr float kHp = 1.0e6f;  // enemies that no test kills

// The result is in radians and jumps at the negative x axis. Tests that subtract two of these
// angles therefore aim their fans along y, where no pair straddles the jump.
float angleOf(glm::vec2 v) { return engine::detAtan2(v.y, v.x); }

// Shared scene: one hero at the origin, enemies placed by hand and a weapon put straight into its
// slot. A test places enemies, calls own() to set the slot, then fire(), and reads the result from
// the hero and the simulation lists. The clock never runs by itself, so cool-downs and timers stay
// as the called routines leave them.
class WeaponsOne : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        // A fixed seed makes the random directions and spots the same on each run.
        game->sim.combatRng.seed(7);
        hero = &testsupport::placeHero(*game, 0, {0.0f, 0.0f});
        game->sim.attackingHero = 0;
    }

    // Rebuilds the grid after placing, since an enemy added later than the last rebuild would be
    // missing from it. The returned index stays usable while more enemies are appended;
    // clearWorld() ends its use.
    int enemyAt(glm::vec2 at, EnemyKind kind = EnemyKind::Skeleton, float hp = kHp) {
        const int index = placeEnemy(*game, kind, at, hp);
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
        return index;
    }

    // Twelve skeletons 4 m around the hero.
    void ring() {
        // The enemies stand 30 degrees apart, starting on the x axis. At 4 m they are within reach
        // of the weapons fired at them here, and there are enough for a volley to find separate
        // targets.
        for (int i = 0; i < 12; ++i) {
            const float a = 6.2831855f * static_cast<float>(i) / 12.0f;
            placeEnemy(*game, EnemyKind::Skeleton, {4.0f * engine::detCosf(a), 4.0f * engine::detSinf(a)}, kHp);
        }
        // One rebuild after the last placement covers the whole batch.
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    }

    // Replaces the whole slot, so a cool-down left by an earlier shot is gone. Multitude is a stat
    // of the hero and not of the slot, so each call sets it for every weapon, and leaving the
    // argument out puts it back to 0.
    WeaponSlot& own(int w, int level, bool evolved, int multitude = 0) {
        hero->stats[stat::Multitude] = multitude;
        hero->weapons[w] = {level, evolved, 0.0f};
        return hero->weapons[w];
    }

    // One firing of weapon w as the dispatch makes it.
    void fire(int w) {
        using Fire = void (*)(game::Game&, HeroState&, WeaponSlot&);
        // The position in this table is the weapon number, so the order must follow the weapon
        // constants. Entry 1 is empty because the spinning skulls have no fire routine: they act
        // through updateSpinningSkulls. Calling fire() with that weapon, or with a number above
        // 13, would call nothing valid.
        static const Fire kRoutines[14] = {
            &game::fireCrossbow,      nullptr,
            &game::firePlagueCircle,  &game::fireStormsWrath,
            &game::fireSword,         &game::fireHellfire,
            &game::fireDaggers,       &game::fireBoneBoomerang,
            &game::fireWillOWisps,    &game::fireSpikedChain,
            &game::fireMeteorShower,  &game::fireBoneTotem,
            &game::fireShadowTwister, &game::fireMoonbeam,
        };
        // The current weapon is set just for the duration of the call and is -1 again afterwards.
        // A test that goes on to call updateMoonbeam therefore sets it once more itself.
        game->sim.currentWeapon = w;
        // The slot's cool-down is not looked at before the call, so a test can fire twice in a
        // row. The routine gets the slot by reference and writes the new cool-down into it.
        kRoutines[w](*game, *hero, hero->weapons[w]);
        game->sim.currentWeapon = -1;
    }

    std::size_t effectsOf(std::uint8_t kind) const {
        std::size_t n = 0;
        for (const game::CombatEffect& e : game->sim.combatEffects) n += e.kind == kind ? 1 : 0;
        return n;
    }

    // Empties the simulation lists but leaves the hero alone: health, stats, items, unions and
    // weapon slots carry over, and a test that needs them fresh resets them itself. The grid is
    // rebuilt last so that it holds no indices of removed enemies.
    void clearWorld() {
        game->sim.enemies.clear();
        game->clearWeaponObjects();
        game->sim.combatEffects.clear();
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    }

    HeroState* hero = nullptr;
};

// ---- counts, damage and cool-downs by level, evolution and Multitude ----------------------------

TEST_F(WeaponsOne, EachWeaponMakesItsCountForLevelEvolutionAndMultitude) {
    const std::function<std::size_t(const game::Game&)> projectiles = [](const game::Game& g) {
        return g.sim.playerProjectiles.size();
    };
    // A row without a counting function belongs to a weapon that strikes at once and leaves no
    // object to count, so its drawn effects are counted. Multitude adds one per level in most
    // rows: the level 4 sword makes 2 swings, and 2 + 1 = 3 with one level. The evolved sword
    // stays at a single circle even with three levels.
    const struct {
        int weapon;
        int level;
        bool evolved;
        int multitude;
        std::size_t count;
        std::function<std::size_t(const game::Game&)> made;
    } cases[] = {
        {weapon::Crossbow, 1, false, 0, 1, projectiles},
        {weapon::Crossbow, 3, false, 1, 3, projectiles},
        {weapon::Crossbow, 5, true, 2, 6, projectiles},
        {weapon::Daggers, 1, false, 0, 1, projectiles},
        {weapon::Daggers, 4, false, 1, 4, projectiles},
        {weapon::Daggers, 5, true, 0, 9, projectiles},  // 6 forward and 3 back
        {weapon::BoneBoomerang, 1, false, 0, 1, projectiles},
        {weapon::BoneBoomerang, 5, true, 1, 4, projectiles},
        {weapon::WillOWisps, 1, false, 0, 2, projectiles},
        {weapon::WillOWisps, 5, true, 2, 8, projectiles},
        {weapon::Hellfire, 1, false, 0, 1, [](const game::Game& g) { return g.sim.fireZones.size(); }},
        {weapon::Hellfire, 5, false, 1, 4, [](const game::Game& g) { return g.sim.fireZones.size(); }},
        {weapon::MeteorShower, 1, false, 0, 1, [](const game::Game& g) { return g.sim.weaponStrikes.size(); }},
        {weapon::MeteorShower, 5, true, 2, 6, [](const game::Game& g) { return g.sim.weaponStrikes.size(); }},
        {weapon::ShadowTwister, 3, false, 0, 1, [](const game::Game& g) { return g.sim.tornadoes.size(); }},
        {weapon::ShadowTwister, 4, true, 2, 4, [](const game::Game& g) { return g.sim.tornadoes.size(); }},
        {weapon::StormsWrath, 1, false, 0, 1, nullptr},  // lightning bolts
        {weapon::StormsWrath, 5, false, 1, 4, nullptr},
        {weapon::SpikedChain, 1, false, 0, 1, nullptr},  // lashes
        {weapon::SpikedChain, 2, true, 1, 4, nullptr},
        {weapon::Sword, 3, false, 1, 2, nullptr},  // swings
        {weapon::Sword, 4, false, 1, 3, nullptr},
        {weapon::Sword, 4, false, 9, 8, nullptr},  // eleven swings, eight drawn
        {weapon::Sword, 5, true, 3, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "weapon " << c.weapon << " L" << c.level << " E" << c.evolved << " M" << c.multitude);
        // The counts are sizes of whole lists, so anything left from the row before would be added
        // to this one.
        clearWorld();
        ring();
        own(c.weapon, c.level, c.evolved, c.multitude);
        fire(c.weapon);
        std::size_t made = 0;
        if (c.made) {
            made = c.made(*game);
        } else if (c.weapon == weapon::StormsWrath) {
            made = effectsOf(combat_effect::LightningBolt);
        } else if (c.weapon == weapon::SpikedChain) {
            made = effectsOf(combat_effect::Lash);
        } else {
            // Of the rows without a counting function, the sword is the one left here.
            made = effectsOf(combat_effect::Swing);
        }
        EXPECT_EQ(made, c.count);
        hero->weapons[c.weapon] = {};
    }
}

// The factor is read from the hero instead of being written out, so the rows check what each
// weapon does with it. In the moon beam's rows the beam's own time, 1.8 s or 2.2 s when evolved,
// is added outside the factor: haste shortens the pause but not the time the beam burns.
TEST_F(WeaponsOne, CooldownsAfterFiringFollowTheirFormulas) {
    hero->stats[stat::Haste] = 2;
    hero->items[item::Hourglass] = 1;
    const float cf = hero->weaponCooldownFactor();
    const struct {
        int weapon;
        bool evolved;
        int multitude;
        float cooldown;
    } cases[] = {
        {weapon::Crossbow, false, 0, cf * 0.8f},
        {weapon::Crossbow, true, 0, cf * 0.8f * 0.5f},
        {weapon::PlagueCircle, false, 0, cf * 0.7f},
        {weapon::PlagueCircle, true, 2, cf * 0.7f / 1.6f},
        {weapon::StormsWrath, false, 0, cf * 1.8f},
        {weapon::StormsWrath, true, 1, cf * 1.8f * 0.6f},
        {weapon::Sword, true, 0, cf * 1.1f},
        {weapon::Hellfire, false, 1, cf * 2.6f},
        {weapon::Daggers, false, 0, cf * 0.55f},
        {weapon::Daggers, true, 0, cf * 0.55f * 0.8f},
        {weapon::BoneBoomerang, true, 0, cf * 1.4f},
        {weapon::WillOWisps, false, 0, cf * 1.6f},
        {weapon::SpikedChain, false, 1, cf * 1.4f},
        {weapon::MeteorShower, false, 0, cf * 3.4f},
        {weapon::MeteorShower, true, 0, cf * 3.4f * 0.7f},
        {weapon::BoneTotem, false, 0, cf * 6.0f},
        {weapon::ShadowTwister, true, 0, cf * 5.5f},
        {weapon::Moonbeam, false, 0, cf * 1.6f + 1.8f},
        {weapon::Moonbeam, true, 0, cf * 1.6f + 2.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "weapon " << c.weapon << " E" << c.evolved << " M" << c.multitude);
        clearWorld();
        // Targets are needed here, since several weapons set a short retry time instead of their
        // real cool-down when they find none.
        ring();
        own(c.weapon, 3, c.evolved, c.multitude);
        fire(c.weapon);
        EXPECT_FLOAT_EQ(hero->weapons[c.weapon].cooldown, c.cooldown);
        hero->weapons[c.weapon] = {};
    }
}

TEST_F(WeaponsOne, WithoutATargetTheTargetingWeaponsRetrySoonAndDrawNothing) {
    // The list is not empty, so this covers a search that sees an enemy and rejects it for its
    // distance.
    enemyAt({30.0f, 0.0f});  // out of every weapon's reach
    const struct {
        int weapon;
        float cooldown;
    } cases[] = {
        {weapon::Crossbow, 0.0f},    {weapon::StormsWrath, 0.2f},  {weapon::BoneBoomerang, 0.2f},
        {weapon::SpikedChain, 0.2f}, {weapon::MeteorShower, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        own(c.weapon, 5, true, 2);
        // A copy of the generator lets drawsSince count the numbers taken by the shot. Zero draws
        // means that a vain attempt does not shift the random results that follow it.
        const std::mt19937 before = game->sim.combatRng;
        // The slow time is shared state that the chain sets for its hits. It is zeroed here and
        // checked below because an early return must not leave it behind for the next weapon.
        game->sim.hitContext.slowTime = 0.0f;
        fire(c.weapon);
        EXPECT_EQ(hero->weapons[c.weapon].cooldown, c.cooldown);
        EXPECT_EQ(drawsSince(before, game->sim.combatRng), 0);
        EXPECT_TRUE(game->sim.playerProjectiles.empty());
        EXPECT_TRUE(game->sim.weaponStrikes.empty());
        EXPECT_TRUE(game->sim.combatEffects.empty());
        EXPECT_EQ(game->sim.hitContext.slowTime, 0.0f);
        EXPECT_EQ(game->sim.enemies[0].hp, kHp);
    }
}

// ---- the crossbow -------------------------------------------------------------------------------

TEST_F(WeaponsOne, CrossbowBoltsCarryTheirNumbersAndSpreadTenDegreesApart) {
    // The target stands straight up the y axis, so the middle of the fan should lie at 90 degrees,
    // 1.5707964 in radians.
    enemyAt({0.0f, 6.0f});
    hero->items[item::Quiver] = 2;
    hero->items[item::Ricochet] = 1;
    own(weapon::Crossbow, 5, true, 2);
    fire(weapon::Crossbow);
    ASSERT_EQ(game->sim.playerProjectiles.size(), 6u);
    const game::PlayerProjectile& first = game->sim.playerProjectiles.front();
    const game::PlayerProjectile& last = game->sim.playerProjectiles.back();
    // Six bolts leave five gaps of 10 degrees, so the outer two are 50 degrees apart, 25 to each
    // side of the aim.
    EXPECT_NEAR(angleOf(last.dir) - angleOf(first.dir), 50.0f * 0.017453292f, 1e-5f);
    // The middle of the fan points at the target.
    EXPECT_NEAR(0.5f * (angleOf(last.dir) + angleOf(first.dir)), 1.5707964f, 1e-5f);
    for (const game::PlayerProjectile& bolt : game->sim.playerProjectiles) {
        EXPECT_EQ(bolt.kind, game::projectile::Bolt);
        EXPECT_EQ(bolt.speed, 18.0f);
        // Level 5 counts as four steps above the first: 7.5 + 2.25 * 4 = 16.5, times 1.3 for the
        // evolved weapon, is 21.45.
        EXPECT_FLOAT_EQ(bolt.damage, (7.5f + 2.25f * 4.0f) * 1.3f);
        // The bolt lives long enough to cover the 13 m targeting reach at 18 m/s, about 0.72 s,
        // with 0.3 s to spare.
        EXPECT_FLOAT_EQ(bolt.life, 13.0f / 18.0f + 0.3f);
        EXPECT_EQ(bolt.pierce, 3 + 1 + 1 + 2);
        EXPECT_EQ(bolt.ricochets, 1);
        // The bolt keeps this flag at 0 even though the crossbow is evolved, unlike the boomerang,
        // which carries a 1.
        EXPECT_EQ(bolt.evolved, 0);
        EXPECT_EQ(bolt.owner, 0);
        EXPECT_NEAR(glm::length(bolt.position - hero->position), 0.6f, 1e-5f);
        // A new bolt has not moved yet, so both positions must start out the same.
        EXPECT_EQ(bolt.position, bolt.prevPosition);
    }
}

TEST_F(WeaponsOne, CrossbowTakesTheNearestLivingEnemyAndKeepsTheLowerIndexOnATie) {
    // At 1 m this one would win the search by distance, so a shot along (0, 1) alone would not
    // tell it apart; its zero health is what rules it out.
    enemyAt({0.0f, 1.0f}, EnemyKind::Skeleton, 0.0f);  // dead
    enemyAt({0.0f, 5.0f});
    enemyAt({5.0f, 0.0f});     // as near as the one before: not taken
    // The distance comes out exact, 12 * 12 + 5 * 5 = 13 * 13, so no rounding blurs the edge of
    // the reach.
    enemyAt({-12.0f, -5.0f});  // exactly 13 m: out of reach
    own(weapon::Crossbow, 1, false);
    fire(weapon::Crossbow);
    ASSERT_EQ(game->sim.playerProjectiles.size(), 1u);
    // A single bolt has no spread, so its direction is the aim itself: (0, 1) for the enemy at
    // index 1 and (1, 0) for the one at index 2.
    EXPECT_NEAR(game->sim.playerProjectiles[0].dir.x, 0.0f, 1e-6f);
    EXPECT_NEAR(game->sim.playerProjectiles[0].dir.y, 1.0f, 1e-6f);
}

TEST_F(WeaponsOne, ThrownWeaponsStopAtTheProjectileCapButTakeTheirCooldown) {
    ring();
    for (int w : {weapon::Crossbow, weapon::BoneBoomerang}) {
        SCOPED_TRACE(w);
        // One place is left below the cap of 3000. Both weapons would throw several projectiles at
        // these levels, so the volley has to break off after its first.
        game->sim.playerProjectiles.assign(2999, game::PlayerProjectile{});
        own(w, 5, true, 3);
        fire(w);
        EXPECT_EQ(game->sim.playerProjectiles.size(), 3000u);
        // A volley cut short still costs its cool-down.
        EXPECT_GT(hero->weapons[w].cooldown, 0.0f);
    }
}

// ---- the skulls, the plague circle and the storm -------------------------------------------------

TEST_F(WeaponsOne, SkullsCircleAndHitAnEnemyOnceInPointFourFiveSeconds) {
    own(weapon::SpinningSkulls, 1, false);
    const int e = enemyAt({3.2f, 0.0f});
    // The skulls have no fire routine and are driven by their update. The first skull starts on
    // the positive x axis, 3.2 m out, where the enemy stands.
    updateSpinningSkulls(*game, *hero, kDt);
    EXPECT_EQ(hero->skullPhase, 2.6f * kDt);
    EXPECT_EQ(game->sim.enemies[e].hp, kHp - 12.0f);
    EXPECT_EQ(game->sim.enemies[e].orbitHitCooldown, 0.45f);
    // At most one step of the 0.45 s can have passed, so the skull still overlaps the enemy but
    // must not hurt it again.
    updateSpinningSkulls(*game, *hero, kDt);
    EXPECT_EQ(game->sim.enemies[e].hp, kHp - 12.0f);  // not while its cool-down runs

    // The second of two skulls stands opposite the first.
    const int opposite = enemyAt({-3.2f, 0.0f});
    updateSpinningSkulls(*game, *hero, kDt);
    EXPECT_EQ(game->sim.enemies[opposite].hp, kHp - 12.0f);
    // Evolved skulls turn faster, hit harder and circle further out.
    hero->skullPhase = 0.0f;
    // With the phase back at 0, the six skulls stand 60 degrees apart and the sixth is at 5 * 60 =
    // 300 degrees.
    own(weapon::SpinningSkulls, 5, true);
    // Six skulls on an orbit of (3.2 + 0.8) x 1.25: the sixth one near 300 degrees.
    const int far = enemyAt({2.5f, -4.330127f});
    updateSpinningSkulls(*game, *hero, kDt);
    EXPECT_EQ(hero->skullPhase, 3.8f * kDt);
    // Four levels above the first add 4.5 each: 12 + 18 = 30, and the evolved factor of 1.5 makes
    // it 45.
    EXPECT_EQ(game->sim.enemies[far].hp, kHp - (12.0f + 4.5f * 4.0f) * 1.5f);
}

TEST_F(WeaponsOne, PlagueCirclePoisonsAndHealsOnlyWhenEvolvedAtMostTwoPerPulse) {
    const struct {
        bool evolved;
        int enemies;
        float heal;
    } cases[] = {{false, 7, 0.0f}, {true, 2, 0.8f}, {true, 7, 2.0f}, {true, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "E" << c.evolved << " enemies " << c.enemies);
        clearWorld();
        for (int i = 0; i < c.enemies; ++i) placeEnemy(*game, EnemyKind::Skeleton, {0.2f * float(i), 1.0f}, kHp);
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
        // Health starts well below full, so the healing is not cut off by the maximum.
        hero->hp = 50.0f;
        hero->auraPulse = 0.0f;
        own(weapon::PlagueCircle, 1, c.evolved);
        fire(weapon::PlagueCircle);
        EXPECT_FLOAT_EQ(hero->hp, 50.0f + c.heal);
        EXPECT_EQ(hero->auraPulse, c.enemies > 0 ? 1.0f : 0.0f);
        for (const game::EnemyState& e : game->sim.enemies) {
            EXPECT_EQ(e.poisonTime, 3.0f);
            EXPECT_EQ(e.burnTime, 0.0f);
        }
        // The poison time is set for this weapon's hits and must be back at 0, or the next
        // weapon's hits would poison too.
        EXPECT_EQ(game->sim.hitContext.poisonTime, 0.0f);
    }
    // Never above full health; with the blazing plague the circle also burns.
    clearWorld();
    for (int i = 0; i < 7; ++i) placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 0.5f}, kHp);
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    // Seven enemies would heal 2.0, but just 1.0 is missing, so the surplus has to be dropped.
    hero->hp = hero->maxHp - 1.0f;
    hero->unions[weapon_union::BlazingPlague] = 1;
    // The circle is still the evolved one from the last row above, because clearWorld() does not
    // touch the weapon slots.
    fire(weapon::PlagueCircle);
    EXPECT_EQ(hero->hp, hero->maxHp);
    EXPECT_EQ(game->sim.enemies[0].burnTime, 2.0f);
}

TEST_F(WeaponsOne, StormStrikesJumpOnAndSetBurningEnemiesOff) {
    const int a = enemyAt({3.0f, 0.0f});
    const int b = enemyAt({3.0f, 3.0f});
    // Burning is set by hand on both enemies, so whichever one the bolt or its jump hits can be
    // set off.
    game->sim.enemies[a].burnTime = 2.0f;
    game->sim.enemies[b].burnTime = 2.0f;
    hero->items[item::Conductor] = 1;
    own(weapon::StormsWrath, 1, false);
    fire(weapon::StormsWrath);
    EXPECT_EQ(effectsOf(combat_effect::LightningBolt), 1u);
    EXPECT_EQ(effectsOf(combat_effect::ChainArc), 1u);
    // Struck (and maybe jumped on): both burning enemies hit are set off.
    std::size_t hit = 0;
    // The hurt enemies are counted instead of assumed, so the check holds whether or not the jump
    // reaches the second enemy: one blast is due for each enemy hit.
    for (const game::EnemyState& e : game->sim.enemies) hit += e.hp < kHp ? 1 : 0;
    EXPECT_EQ(game->sim.pendingBlasts.size(), hit);
    // The flag must be down after the storm, or a later weapon would set burning enemies off as
    // well.
    EXPECT_EQ(game->sim.hitContext.detonateBurning, 0);
}

// ---- the sword and the chain ---------------------------------------------------------------------

TEST_F(WeaponsOne, SwordHitsInsideItsSectorAndTheEvolvedCircleAllAround) {
    // At 2 m this enemy is nearer than the one at the side, about 2.55 m, and the one behind, 2.5
    // m, so the swing points along y.
    const int front = enemyAt({0.0f, 2.0f});  // nearest: the aim
    const int side = enemyAt({2.5f, 0.5f});   // 78 degrees off the aim
    const int behind = enemyAt({0.0f, -2.5f});
    const int far = enemyAt({0.0f, 5.0f});  // beyond 3.3 + radius
    own(weapon::Sword, 1, false);
    fire(weapon::Sword);
    EXPECT_EQ(game->sim.enemies[front].hp, kHp - 31.0f);
    EXPECT_EQ(game->sim.enemies[side].hp, kHp);
    EXPECT_EQ(game->sim.enemies[behind].hp, kHp);
    EXPECT_EQ(game->sim.enemies[far].hp, kHp);

    // For the evolved sword a level of Multitude raises the damage instead of the count: 31 * 1.5
    // * 1.3 = 60.45.
    own(weapon::Sword, 1, true, 1);
    fire(weapon::Sword);
    const float evolved = 31.0f * 1.5f * 1.3f;
    // The first swing missed the enemies at the side and behind, so their loss comes from the
    // circle alone. The front one already lost health and is left out.
    EXPECT_FLOAT_EQ(game->sim.enemies[side].hp, kHp - evolved);
    EXPECT_FLOAT_EQ(game->sim.enemies[behind].hp, kHp - evolved);
    EXPECT_EQ(game->sim.enemies[far].hp, kHp);
}

TEST_F(WeaponsOne, ShieldBearersBlockTheSwingFromTheFrontButNotTheCircle) {
    const int warrior = enemyAt({0.0f, 2.0f}, EnemyKind::SkeletonWarrior);
    // The block depends on where the warrior looks, so the facing is set by hand to meet the swing
    // head-on.
    game->sim.enemies[warrior].facing = {0.0f, -1.0f};  // toward the hero
    own(weapon::Sword, 1, false);
    fire(weapon::Sword);
    // Three tenths of the damage gets through the shield, 31 * 0.3 = 9.3.
    EXPECT_FLOAT_EQ(game->sim.enemies[warrior].hp, kHp - 31.0f * 0.3f);
    game->sim.enemies[warrior].hp = kHp;
    // A hit can push an enemy away, so the warrior goes back to its place, and the grid is rebuilt
    // because it was moved by hand. Its facing is not reset by the test.
    game->sim.enemies[warrior].position = {0.0f, 2.0f};
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    own(weapon::Sword, 1, true);
    fire(weapon::Sword);
    EXPECT_FLOAT_EQ(game->sim.enemies[warrior].hp, kHp - 31.0f * 1.5f);
}

TEST_F(WeaponsOne, FrostHarvestFreezesWhatTheSwordHitsAndSlowsBosses) {
    const int skeleton = enemyAt({0.0f, 2.0f});
    // The boss stands slightly farther away than the skeleton and about 7 degrees off the aim, so
    // one swing hits both.
    const int boss = enemyAt({0.3f, 2.5f}, EnemyKind::Necromancer);
    hero->unions[weapon_union::FrostHarvest] = 1;
    own(weapon::Sword, 1, false);
    fire(weapon::Sword);
    EXPECT_EQ(game->sim.enemies[skeleton].stunTime, 0.6f);
    EXPECT_EQ(game->sim.enemies[boss].stunTime, 0.0f);
    // The boss gets a slow of 1 s in place of the 0.6 s freeze.
    EXPECT_EQ(game->sim.enemies[boss].slowTime, 1.0f);
}

TEST_F(WeaponsOne, ChainLashesHitInsideTheirRectangleSlowAndStunWhenEvolved) {
    const float c = 5.5f;  // length at level 1
    // The radius comes from the enemy table, so the enemies below stay 5 cm inside or outside the
    // edges if the skeleton's size changes.
    const float r = game::enemyKindInfo(static_cast<std::uint8_t>(EnemyKind::Skeleton)).radius;
    // The lash reaches an enemy whose rim touches the rectangle, so its length grows by the
    // enemy's radius. This one is 5 cm inside that limit.
    const int tip = enemyAt({c + r - 0.05f, 0.0f});
    const int near = enemyAt({0.3f, 0.0f});  // the target
    // The rectangle is 0.55 m wide to each side of its axis. With the radius added, this enemy is
    // 5 cm too far out, and the next one is 5 cm too far behind the hero.
    const int beside = enemyAt({3.0f, 0.55f + r + 0.05f});
    const int behind = enemyAt({-r - 0.05f, 0.0f});
    const int boss = enemyAt({3.0f, 0.0f}, EnemyKind::Necromancer);
    own(weapon::SpikedChain, 1, false);
    fire(weapon::SpikedChain);
    EXPECT_EQ(game->sim.enemies[tip].hp, kHp - 16.0f);
    EXPECT_EQ(game->sim.enemies[near].hp, kHp - 16.0f);
    EXPECT_EQ(game->sim.enemies[near].slowTime, 1.5f);
    EXPECT_EQ(game->sim.enemies[near].stunTime, 0.0f);
    EXPECT_EQ(game->sim.enemies[beside].hp, kHp);
    EXPECT_EQ(game->sim.enemies[behind].hp, kHp);
    // The slow is set for the lash alone and must be cleared once it is done.
    EXPECT_EQ(game->sim.hitContext.slowTime, 0.0f);

    game->sim.enemies[near].position = {0.3f, 0.0f};  // pushed back by the first lash
    // Positions changed by hand do not reach the grid until it is rebuilt.
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    own(weapon::SpikedChain, 1, true);
    fire(weapon::SpikedChain);
    EXPECT_EQ(game->sim.enemies[near].stunTime, 0.35f);
    // The boss lies within the lash too, but bosses are not stunned by the evolved chain.
    EXPECT_EQ(game->sim.enemies[boss].stunTime, 0.0f);
}

// ---- the thrown blades and wisps -----------------------------------------------------------------

TEST_F(WeaponsOne, EvolvedDaggersAlsoFlyBackwardsAndAZeroFacingThrowsAlongMinusY) {
    // A zero vector has no direction to throw along, so the routine has to fall back on a fixed
    // one.
    hero->facing = {0.0f, 0.0f};
    own(weapon::Daggers, 1, true);
    fire(weapon::Daggers);
    ASSERT_EQ(game->sim.playerProjectiles.size(), 3u);
    // Each forward dagger is 1.5 degrees off the axis, and the cosine of that is about 0.9997,
    // well past the limit of 0.99.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_LT(game->sim.playerProjectiles[i].dir.y, -0.99f);
    EXPECT_GT(game->sim.playerProjectiles[2].dir.y, 0.99f);
    // Two forward daggers side by side, 3 degrees apart, symmetric about the facing.
    EXPECT_FLOAT_EQ(game->sim.playerProjectiles[0].dir.x, -game->sim.playerProjectiles[1].dir.x);
    // The two directions lie near -91.5 and -88.5 degrees, with the lower angle first in the list.
    EXPECT_NEAR(angleOf(game->sim.playerProjectiles[1].dir) - angleOf(game->sim.playerProjectiles[0].dir), 3.0f * 0.017453292f,
                1e-5f);
}

TEST_F(WeaponsOne, BoomerangsAndWispsCarryTheirNumbers) {
    // Boomerangs need a target to fly at; the wisps fired later start from the hero's facing.
    enemyAt({0.0f, 8.0f});
    hero->stats[stat::Area] = 2;
    own(weapon::BoneBoomerang, 3, true);
    fire(weapon::BoneBoomerang);
    ASSERT_EQ(game->sim.playerProjectiles.size(), 2u);
    for (const game::PlayerProjectile& p : game->sim.playerProjectiles) {
        EXPECT_EQ(p.kind, game::projectile::Boomerang);
        EXPECT_EQ(p.speed, 17.0f);
        EXPECT_EQ(p.launchSpeed, 17.0f);
        EXPECT_EQ(p.param, 0.7f);
        EXPECT_EQ(p.life, 4.0f);
        // The count is so high that hits do not use the boomerang up in practice.
        EXPECT_EQ(p.pierce, 999);
        EXPECT_FLOAT_EQ(p.damage, (18.0f + 12.0f) * 1.5f);
        // Two levels give an area factor of 1.24, and the radius grows with its square root: 0.8 *
        // 1.1136 is about 0.89.
        EXPECT_FLOAT_EQ(p.radius, std::sqrt(1.24f) * 0.8f);
        EXPECT_EQ(p.evolved, 1);
    }
    EXPECT_NEAR(angleOf(game->sim.playerProjectiles[1].dir) - angleOf(game->sim.playerProjectiles[0].dir), 28.0f * 0.017453292f,
                1e-5f);

    // Wisps go into the same list as boomerangs, so it is emptied before they are counted.
    game->sim.playerProjectiles.clear();
    hero->facing = {1.0f, 0.0f};
    own(weapon::WillOWisps, 1, false);
    fire(weapon::WillOWisps);
    ASSERT_EQ(game->sim.playerProjectiles.size(), 2u);
    // Two wisps share the full turn evenly, the first along the facing and the second opposite it.
    EXPECT_NEAR(game->sim.playerProjectiles[0].dir.x, 1.0f, 1e-6f);
    EXPECT_NEAR(game->sim.playerProjectiles[1].dir.x, -1.0f, 1e-6f);
}

// ---- the weapons that leave objects --------------------------------------------------------------

TEST_F(WeaponsOne, HellfireWithoutATargetThrowsToARandomSpotAndAtSixtyFourPoolsNothing) {
    own(weapon::Hellfire, 1, false);
    const std::mt19937 before = game->sim.combatRng;
    fire(weapon::Hellfire);
    // With no enemy in the world the throw still happens. It takes two random numbers to pick a
    // spot between 2 m and 5 m from the hero.
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 2);
    ASSERT_EQ(game->sim.fireZones.size(), 1u);
    const float d = glm::length(game->sim.fireZones[0].position - hero->position);
    EXPECT_GE(d, 2.0f);
    EXPECT_LE(d, 5.0f);
    EXPECT_EQ(game->sim.fireZones[0].life, 3.0f);
    EXPECT_EQ(game->sim.fireZones[0].maxLife, 3.0f);
    EXPECT_FLOAT_EQ(game->sim.fireZones[0].radius, 1.3f);
    EXPECT_FLOAT_EQ(game->sim.fireZones[0].damage, 3.6f);
    EXPECT_EQ(game->sim.fireZones[0].owner, 0);
    EXPECT_EQ(effectsOf(combat_effect::Ring), 1u);

    ring();
    // The pool list is filled to its limit while targets are present, so the limit is what stops
    // the throw, not an empty search.
    game->sim.fireZones.assign(64, game::FireZone{});
    game->sim.combatEffects.clear();
    own(weapon::Hellfire, 5, true, 2);
    const std::mt19937 full = game->sim.combatRng;
    fire(weapon::Hellfire);
    EXPECT_EQ(game->sim.fireZones.size(), 64u);
    // The limit must be seen before a spot is chosen or a ring drawn, which leaves the random
    // sequence unchanged.
    EXPECT_EQ(drawsSince(full, game->sim.combatRng), 0);
    EXPECT_TRUE(game->sim.combatEffects.empty());
    // The full cool-down is taken even though no pool was made. The meteors differ here: they
    // retry after 0.3 s.
    EXPECT_FLOAT_EQ(hero->weapons[weapon::Hellfire].cooldown, hero->weaponCooldownFactor() * 2.6f);
}

TEST_F(WeaponsOne, MeteorsFallLaterOneAfterAnotherAndWaitAtTheStrikeCap) {
    ring();
    own(weapon::MeteorShower, 5, true);
    fire(weapon::MeteorShower);
    ASSERT_EQ(game->sim.weaponStrikes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const game::WeaponStrike& m = game->sim.weaponStrikes[i];
        // The four meteors land at 0.75, 0.87, 0.99 and 1.11 s, so they come down one after
        // another.
        EXPECT_FLOAT_EQ(m.timer, 0.75f + 0.12f * static_cast<float>(i));
        EXPECT_EQ(m.delay, m.timer);
        EXPECT_EQ(m.kind, game::strike::Meteor);
        // Level 5 gives 2.0 + 0.6 = 2.6 m, and evolution widens it to 3.51 m.
        EXPECT_FLOAT_EQ(m.radius, (2.0f + 0.6f) * 1.35f);
        EXPECT_FLOAT_EQ(m.damage, (22.0f + 36.0f) * 1.3f);
        EXPECT_EQ(m.evolved, 1);
        // The meteors come down on enemies of the ring, which stand 4 m from the hero.
        EXPECT_NEAR(glm::length(m.position - hero->position), 4.0f, 1e-4f);
    }

    game->sim.weaponStrikes.assign(128, game::WeaponStrike{});
    const std::mt19937 before = game->sim.combatRng;
    fire(weapon::MeteorShower);
    EXPECT_EQ(game->sim.weaponStrikes.size(), 128u);
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 0);
    // At the limit the shower waits as briefly as it does without a target, so it goes off soon
    // after a place is free.
    EXPECT_EQ(hero->weapons[weapon::MeteorShower].cooldown, 0.3f);
}

TEST_F(WeaponsOne, ATotemOverTheLimitReplacesTheOwnersTotemWithTheLeastLife) {
    // This totem goes in first and takes index 0. It would be the one removed if the search for
    // the least life ignored the owner.
    game::Totem other;
    other.owner = 1;
    other.life = 0.5f;  // the least life of all, but another hero's
    game->sim.totems.push_back(other);
    own(weapon::BoneTotem, 2, false, 1);  // a limit of two
    fire(weapon::BoneTotem);
    game->sim.totems.back().life = 3.0f;
    fire(weapon::BoneTotem);
    game->sim.totems.back().life = 3.0f;  // equal: the first of the two goes
    // The far position marks the older of the hero's two totems. With equal lives the first in the
    // list must go, so no totem may stand there afterwards.
    game->sim.totems[1].position = {9.0f, 9.0f};
    ASSERT_EQ(game->sim.totems.size(), 3u);
    // The hero already has two, so this shot removes one and adds one, and the size stays at
    // three.
    fire(weapon::BoneTotem);
    ASSERT_EQ(game->sim.totems.size(), 3u);
    EXPECT_EQ(game->sim.totems[0].owner, 1);
    EXPECT_EQ(game->sim.totems[0].life, 0.5f);
    int owned = 0;
    for (const game::Totem& t : game->sim.totems) {
        owned += t.owner == 0 ? 1 : 0;
        EXPECT_NE(t.position, glm::vec2(9.0f, 9.0f));
    }
    EXPECT_EQ(owned, 2);
    const game::Totem& fresh = game->sim.totems.back();
    EXPECT_EQ(fresh.life, 11.0f);
    EXPECT_EQ(fresh.maxLife, 11.0f);
    EXPECT_EQ(fresh.fireTimer, 0.3f);
    EXPECT_EQ(fresh.lightningTimer, 1.0f);
    // The new totem is the last in the list, 1.3 m ahead of the hero.
    EXPECT_NEAR(fresh.position.y, -1.3f, 1e-5f);  // in front of the hero, facing -y
}

TEST_F(WeaponsOne, TwistersLeaveInRandomDirectionsUpToTwentyFour) {
    own(weapon::ShadowTwister, 4, false, 1);
    const std::mt19937 before = game->sim.combatRng;
    fire(weapon::ShadowTwister);
    // One random number for each twister: level 4 gives two and Multitude one more.
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 3);
    ASSERT_EQ(game->sim.tornadoes.size(), 3u);
    for (const game::Tornado& t : game->sim.tornadoes) {
        EXPECT_NEAR(glm::length(t.position - hero->position), 2.0f, 1e-5f);
        EXPECT_NEAR(glm::length(t.velocity), 2.4f, 1e-5f);
        EXPECT_FLOAT_EQ(t.life, 4.5f + 0.9f);
        EXPECT_EQ(t.wanderTimer, 0.6f);
        EXPECT_EQ(t.wispTimer, 0.5f);
    }
    // With 23 in the list just one of the three new twisters fits under the limit of 24.
    game->sim.tornadoes.resize(23);
    fire(weapon::ShadowTwister);
    EXPECT_EQ(game->sim.tornadoes.size(), 24u);
}

// ---- the moon beam -------------------------------------------------------------------------------

TEST_F(WeaponsOne, TheMoonBeamTurnsForItsTimeAndHitsOncePerRevolution) {
    const int e = enemyAt({0.0f, 3.0f});  // a quarter turn ahead of the beam
    own(weapon::Moonbeam, 1, false);
    // fire() leaves the current weapon at -1, so it is set by hand before each direct update, as
    // the beam's hits belong to the moon beam.
    game->sim.currentWeapon = weapon::Moonbeam;
    updateMoonbeam(*game, *hero, kDt);
    EXPECT_EQ(hero->moonbeamAngle, 0.0f);  // dark until fired
    fire(weapon::Moonbeam);
    EXPECT_EQ(hero->moonbeamTime, 1.8f);
    EXPECT_EQ(hero->lanceTimer, 0.2f);

    int steps = 0;
    // The step limit ends the loop if the beam fails to burn out, so a fault shows up as a failed
    // check and not as a hang.
    while (hero->moonbeamTime > 0.0f && steps < 200) {
        game->sim.currentWeapon = weapon::Moonbeam;
        updateMoonbeam(*game, *hero, kDt);
        ++steps;
    }
    EXPECT_GE(steps, 108);  // 1.8 s, give or take the float sum of the steps
    EXPECT_LE(steps, 109);
    EXPECT_EQ(game->sim.enemies[e].hp, kHp - 12.0f);  // 360 degrees in 1.8 s: swept over once
    // Once its time has run out the beam must stand still, so one more update may not change the
    // angle.
    const float stopped = hero->moonbeamAngle;
    updateMoonbeam(*game, *hero, kDt);
    EXPECT_EQ(hero->moonbeamAngle, stopped);
}

TEST_F(WeaponsOne, TheMoonBeamWrapsBelowSixteenPiAndTheLanceKeepsItsWeapon) {
    own(weapon::Moonbeam, 1, true);
    hero->unions[weapon_union::RadiantLance] = 1;
    // Sixteen pi is about 50.265, so the beam passes the limit in the first step and must go on
    // from just above 0.
    hero->moonbeamAngle = 50.26f;
    fire(weapon::Moonbeam);
    game->sim.currentWeapon = weapon::Moonbeam;
    // Thirteen steps are about 0.217 s, just past the first lance at 0.2 s.
    for (int i = 0; i < 13; ++i) updateMoonbeam(*game, *hero, kDt);
    EXPECT_LT(hero->moonbeamAngle, 1.1f);
    EXPECT_GT(hero->moonbeamAngle, 0.0f);
    // The lance is fired from within the beam's update, and the current weapon must still be the
    // beam afterwards, or later hits would count for another weapon.
    EXPECT_EQ(game->sim.currentWeapon, weapon::Moonbeam);
    // After 0.2 s the first lance went; the next one is due 0.45 s after it.
    EXPECT_GT(hero->lanceTimer, 0.4f);
}

}  // namespace
