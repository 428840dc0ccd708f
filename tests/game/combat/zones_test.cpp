// Burning pools, smoke and consecrated ground, and the orbiting shields stopping enemy shots.
#include <gtest/gtest.h>

#include <random>

#include "game/combat/enemy_grid.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;
using game::FireZone;
using testsupport::drawsSince;
using testsupport::placeEnemy;
namespace item = game::item;
namespace weapon = game::weapon;
namespace weapon_union = game::weapon_union;

// At this step 0.05 s takes three steps and one second takes sixty, give or take one for the
// rounding of the summed floats.
constexpr float kDt = 1.0f / 60.0f;

// Places zones by hand and runs their updates directly, without firing the weapons that would make
// them.
class Zones : public testsupport::FlatWorldTest {
protected:
    // The hero stands 20 m from the origin, where the zones are placed, so he takes no part unless
    // a test moves him in.
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.combatRng.seed(11);
        hero = &testsupport::placeHero(*game, 0, {0.0f, -20.0f});
    }

    // A pool at the origin that is due to tick at once, since its timer starts at 0. An owner of
    // -1 stands for no hero.
    static FireZone pool(std::int32_t owner, float life) {
        FireZone zone;
        zone.position = {0.0f, 0.0f};
        zone.life = life;
        zone.maxLife = life;
        zone.radius = 2.0f;
        zone.damage = 10.0f;
        zone.tickTimer = 0.0f;
        zone.owner = owner;
        return zone;
    }

    game::HeroState* hero = nullptr;
};

// With a life of 1 s the pool ticks three times for 10 each, 1000 down to 970; a fourth tick at
// 1.35 s would come after its end.
TEST_F(Zones, AFirePoolTicksInItsFirstStepAndEveryFortyFiveHundredthsUntilItsLifeRunsOut) {
    const int e = placeEnemy(*game, EnemyKind::Skeleton, {1.0f, 0.0f}, 1000.0f);
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    ASSERT_TRUE(game::addFireZone(*game, pool(-1, 1.0f)));
    game->updateFireZones(kDt);
    EXPECT_EQ(game->sim.enemies[e].hp, 990.0f);
    int steps = 1;
    while (!game->sim.fireZones.empty() && steps < 100) {
        game->updateFireZones(kDt);
        ++steps;
    }
    EXPECT_EQ(game->sim.enemies[e].hp, 970.0f);  // at 0, 0.45 and 0.9 s
    EXPECT_GE(steps, 60);
    EXPECT_LE(steps, 61);
    // The update must put back the current weapon and the hit context it used, or the pool's burn
    // would carry over to later hits.
    EXPECT_EQ(game->sim.currentWeapon, -1);
    EXPECT_EQ(game->sim.hitContext.burnTime, 0.0f);
}

// The first row gives hero 0 both Tar and the union but leaves the pool without an owner, so
// neither may count. In the Tar row the burn grows from 2 to 4 s with two of the item, and a slow
// is added.
TEST_F(Zones, APoolsBurnSlowAndPoisonComeFromItsOwner) {
    const struct {
        const char* what;
        std::int32_t owner;
        int tar;
        bool plague;
        float burn, slow, poison;
    } cases[] = {
        {"no owner", -1, 3, true, 2.0f, 0.0f, 0.0f},
        {"plain owner", 0, 0, false, 2.0f, 0.0f, 0.0f},
        {"tar", 0, 2, false, 4.0f, 1.0f, 0.0f},
        {"blazing plague", 0, 0, true, 2.0f, 0.0f, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game->sim.enemies.clear();
        game->sim.fireZones.clear();
        // The hero is kept from row to row, so both values are set each time, including back to
        // none.
        hero->items[item::Tar] = c.tar;
        hero->unions[weapon_union::BlazingPlague] = c.plague ? 1 : 0;
        const int e = placeEnemy(*game, EnemyKind::Skeleton, {0.0f, 0.0f}, 1000.0f);
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
        game::addFireZone(*game, pool(c.owner, 3.0f));
        game->updateFireZones(kDt);
        EXPECT_EQ(game->sim.enemies[e].burnTime, c.burn);
        EXPECT_EQ(game->sim.enemies[e].burnDps, 5.0f);
        EXPECT_EQ(game->sim.enemies[e].slowTime, c.slow);
        EXPECT_EQ(game->sim.enemies[e].poisonTime, c.poison);
        EXPECT_EQ(game->sim.fireZones[0].tickTimer, 0.45f);
    }
    // Fills the list to its cap; a further pool is refused and the caller learns of it through the
    // return value.
    game->sim.fireZones.resize(game::kMaxFireZoneCount);
    EXPECT_FALSE(game::addFireZone(*game, pool(0, 1.0f)));
}

// Compares the two kinds of ground zone on the same enemies: evolved smoke slows and draws for
// each hit, plain consecrated ground does neither but heals its owner.
TEST_F(Zones, GroundZonesTickAfterFiveHundredthsSlowFreezeAndHeal) {
    hero->position = {0.5f, 0.0f};
    hero->hp = 50.0f;
    for (int i = 0; i < 3; ++i) placeEnemy(*game, EnemyKind::Skeleton, {0.3f * float(i), 1.0f}, 1000.0f);
    const int boss = placeEnemy(*game, EnemyKind::Necromancer, {0.0f, -1.0f}, 1000.0f);
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);

    // Evolved smoke: a slow for all, one draw per hit that lands (a boss is slowed, not stunned).
    game->spawnGroundZone({0.0f, 0.0f}, 0, game::ground_zone::Smoke, 3.0f, 10.0f, 2.0f, true);
    const game::GroundZone& zone = game->sim.groundZones[0];
    EXPECT_EQ(zone.life, 2.0f);
    EXPECT_EQ(zone.duration, 2.0f);
    EXPECT_EQ(zone.tickTimer, 0.05f);
    std::mt19937 before = game->sim.combatRng;
    int firstTick = 0;
    // The first tick is due after 0.05 s, three steps of 1/60 s. Rounding may push it to the
    // fourth, so both are accepted, and the loop stops there so that only one tick is measured.
    for (int s = 1; s <= 5 && firstTick == 0; ++s) {
        game->updateGroundZonesAndShieldBlocks(kDt);
        if (game->sim.enemies[0].hp < 1000.0f) firstTick = s;
    }
    EXPECT_GE(firstTick, 3);
    EXPECT_LE(firstTick, 4);
    // Three skeletons and the boss: one draw each, even though the boss cannot be stunned.
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game->sim.enemies[i].hp, 990.0f) << i;
        EXPECT_GE(game->sim.enemies[i].slowTime, 0.7f) << i;
    }
    EXPECT_EQ(game->sim.enemies[boss].stunTime, 0.0f);
    EXPECT_EQ(hero->hp, 50.0f);  // smoke heals nobody
    EXPECT_EQ(game->sim.groundZones[0].tickTimer, 0.5f);

    // Consecrated ground, not evolved: no slow, no draws, and it heals its owner inside it.
    game->sim.groundZones.clear();
    game->spawnGroundZone({0.0f, 0.0f}, 0, game::ground_zone::Consecrated, 3.0f, 10.0f, 2.0f, false);
    // Skips the starting delay so that one update brings exactly one tick.
    game->sim.groundZones[0].tickTimer = 0.0f;
    const float slowBefore = game->sim.enemies[0].slowTime;
    before = game->sim.combatRng;
    game->updateGroundZonesAndShieldBlocks(kDt);
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 0);
    EXPECT_EQ(game->sim.enemies[0].hp, 980.0f);
    EXPECT_EQ(game->sim.enemies[0].slowTime, slowBefore);
    // One tick heals 0.6, whatever the number of enemies hit would suggest: the hero alone gains
    // it for standing inside.
    EXPECT_FLOAT_EQ(hero->hp, 50.6f);
    // The distance equals the radius of 3, so the test for being inside must be a strict one.
    hero->position = {3.0f, 0.0f};  // on the rim: not inside
    game->sim.groundZones[0].tickTimer = 0.0f;
    game->updateGroundZonesAndShieldBlocks(kDt);
    EXPECT_FLOAT_EQ(hero->hp, 50.6f);

    // At the cap a new zone is dropped without any sign to the caller; only the unchanged size
    // shows it.
    game->sim.groundZones.resize(game::kMaxGroundZones);
    game->spawnGroundZone({0.0f, 0.0f}, 0, game::ground_zone::Smoke, 3.0f, 10.0f, 2.0f, false);
    EXPECT_EQ(game->sim.groundZones.size(), game::kMaxGroundZones);
}

// This hero has no Area bonus, so the plain ring is 2.4 m wide and the evolved one 2.4 x 1.2 =
// 2.88 m. The plain blocking reach lies between 0.9 and 0.97 m.
TEST_F(Zones, OrbitingShieldsStopShotsWithinTheirBlockingReachOnly) {
    hero->position = {0.0f, 0.0f};
    hero->shieldPhase = 0.0f;
    hero->weapons[weapon::OrbitingShields].level = 1;  // two shields at (2.4, 0) and (-2.4, 0)
    const struct {
        const char* what;
        glm::vec2 shot;
        bool evolved;
        bool blocked;
    } cases[] = {
        {"on a shield", {2.4f, 0.0f}, false, true},
        {"beyond the hitting radius, within the blocking reach", {2.4f, 0.9f}, false, true},
        {"just beyond the blocking reach", {2.4f, 0.97f}, false, false},
        {"between the shields", {0.0f, 2.4f}, false, false},
        {"evolved: a larger reach on a larger ring", {2.88f, 1.1f}, true, true},
        {"evolved: three shields leave the spot of a plain one open", {-2.4f, 0.0f}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hero->weapons[weapon::OrbitingShields].evolved = c.evolved;
        game->sim.enemyProjectiles.clear();
        game::EnemyProjectile far;
        far.position = {30.0f, 30.0f};
        game::EnemyProjectile near;
        near.position = c.shot;
        // The tested shot goes in first. If it is blocked, the far one moves to index 0, so the x
        // value below tells which of the two is left.
        game->sim.enemyProjectiles.push_back(near);
        game->sim.enemyProjectiles.push_back(far);
        game->updateGroundZonesAndShieldBlocks(kDt);
        ASSERT_EQ(game->sim.enemyProjectiles.size(), c.blocked ? 1u : 2u);
        EXPECT_EQ(game->sim.enemyProjectiles[0].position.x, c.blocked ? 30.0f : c.shot.x);
    }
    // A downed hero's shields stop nothing.
    hero->down = true;
    game->sim.enemyProjectiles.clear();
    game::EnemyProjectile shot;
    // The last row left the weapon evolved, so this spot lies right on a shield and would be
    // blocked if the hero were up.
    shot.position = {2.88f, 0.0f};
    game->sim.enemyProjectiles.push_back(shot);
    game->updateGroundZonesAndShieldBlocks(kDt);
    EXPECT_EQ(game->sim.enemyProjectiles.size(), 1u);
}

}  // namespace
