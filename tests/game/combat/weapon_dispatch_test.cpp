// The weapon dispatch: cool-downs, the weapons that act every step, the spear's own target
// search, the attack poses, the weapon phase of the fixed step, and clearing the weapon objects.
#include <gtest/gtest.h>

#include "game/combat/enemy_grid.h"
#include "game/combat/weapon_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"

namespace {

using game::EnemyKind;
using game::HeroState;
namespace weapon = game::weapon;

constexpr float kDt = 1.0f / 60.0f;
constexpr std::uint8_t kKnight = 1;
constexpr std::uint8_t kMage = 2;

// One knight stands at the origin, and most tests call updateHeroWeapons directly, so that nothing
// else of the game step touches the cool-downs.
class WeaponDispatch : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        hero = &testsupport::placeHero(*game, 0, {0.0f, 0.0f}, kKnight);
        // A full step leaves attackingHero at -1 once the weapons have acted. Tests that call the
        // weapon update by itself have to name the attacker here.
        game->sim.attackingHero = 0;
    }

    // A spear target at that distance along +x, with the grid rebuilt over it.
    void enemyAt(float x) {
        testsupport::placeEnemy(*game, EnemyKind::Skeleton, {x, 0.0f});
        // The grid holds the enemies as they stand now. A test that moves one afterwards must
        // rebuild it before the next update, or the target search works with the old place.
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    }

    HeroState* hero = nullptr;
};

TEST_F(WeaponDispatch, CooldownsRunDownButEveryStepWeaponsKeepTheirs) {
    // The first value is the weapon's level, where 0 means not owned, and the last is its
    // cool-down in seconds.
    hero->weapons[weapon::Crossbow] = {1, false, 0.3f};
    hero->weapons[weapon::SpinningSkulls] = {1, false, 0.7f};
    hero->weapons[weapon::OrbitingShields] = {2, false, 0.5f};
    hero->weapons[weapon::Sword] = {0, false, 0.9f};  // not owned
    hero->auraPulse = 1.0f;
    // Any value other than -1 would do here; it shows that the update itself puts -1 back.
    game->sim.currentWeapon = 5;

    game->updateHeroWeapons(*hero, kDt);
    EXPECT_EQ(hero->weapons[weapon::Crossbow].cooldown, 0.3f - kDt);
    EXPECT_EQ(hero->weapons[weapon::SpinningSkulls].cooldown, 0.7f);
    EXPECT_EQ(hero->weapons[weapon::OrbitingShields].cooldown, 0.5f);
    EXPECT_EQ(hero->weapons[weapon::Sword].cooldown, 0.9f);
    // The pulse fades by 3 per second, so one step takes it from 1 to 0.95.
    EXPECT_EQ(hero->auraPulse, 1.0f - 3.0f * kDt);
    EXPECT_EQ(game->sim.currentWeapon, -1);
    EXPECT_EQ(hero->attackAnimTimer, 10.0f);  // nothing fired, no pose

    // With the first call that makes 31 steps, or 1.55 of fading from a pulse of 1. Exactly 0 at
    // the end shows that it stops there and does not go negative.
    for (int i = 0; i < 30; ++i) game->updateHeroWeapons(*hero, kDt);
    EXPECT_EQ(hero->auraPulse, 0.0f);
}

TEST_F(WeaponDispatch, ANewSpearFiresAfterPointThreeSecondsAtTheNearestEnemy) {
    enemyAt(10.0f);
    hero->weapons[weapon::SpearOfLight] = {1, false, 0.3f};
    int steps = 0;
    // Firing shows as the cool-down jumping from about 0 up to the full reload, hence the test
    // against 1. The limit of 100 steps ends the loop if the spear never fires.
    while (hero->weapons[weapon::SpearOfLight].cooldown < 1.0f && steps < 100) {
        game->updateHeroWeapons(*hero, kDt);
        ++steps;
    }
    // 0.3 s less the float rounding of eighteen steps of 1/60 s.
    EXPECT_EQ(steps, 18);
    EXPECT_FLOAT_EQ(hero->weapons[weapon::SpearOfLight].cooldown, 2.6f);
    // Pose 2 is the throw, and its timer starts again from 0 in the step that fires.
    EXPECT_EQ(hero->attackAnim, 2);
    EXPECT_EQ(hero->attackAnimTimer, 0.0f);
}

// The range excludes its end: 15.0 m is already too far while 14.9 m is hit. Without a target the
// spear waits 0.2 s and not its whole reload, so it can answer soon after an enemy comes near.
TEST_F(WeaponDispatch, SpearWithoutATargetWithinFifteenMetresRetriesAfterPointTwo) {
    for (float x : {15.0f, 40.0f}) {
        game->sim.enemies.clear();
        enemyAt(x);
        hero->weapons[weapon::SpearOfLight] = {1, false, 0.0f};
        game->updateHeroWeapons(*hero, kDt);
        EXPECT_EQ(hero->weapons[weapon::SpearOfLight].cooldown, 0.2f) << x;
    }
    game->sim.enemies[0].position.x = 14.9f;
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    hero->weapons[weapon::SpearOfLight].cooldown = 0.0f;
    // While fury lasts the reload is cut to 0.66 of its length, here 0.66 x 2.6 = 1.716 s.
    hero->furyTime = 1.0f;
    game->updateHeroWeapons(*hero, kDt);
    EXPECT_FLOAT_EQ(hero->weapons[weapon::SpearOfLight].cooldown, 0.66f * 2.6f);
}

// A pose may start once its timer has reached 0.6 s, that value included: 0.6 passes and 0.59 does
// not. The refused cases also check that the timer is left as it was, so the running pose is not
// cut short.
TEST_F(WeaponDispatch, PoseOnlyWhenTheLastHasPlayedAndTheHeroIsNotSliding) {
    enemyAt(5.0f);
    const struct {
        const char* what;
        std::uint8_t heroClass;
        float timer;
        bool sliding;
        bool posed;
    } cases[] = {
        {"a knight ready to throw", kKnight, 0.6f, false, true},
        {"the last pose still plays", kKnight, 0.59f, false, false},
        {"sliding", kKnight, 5.0f, true, false},
        {"a mage has no pose for the spear", kMage, 5.0f, false, false},
    };
    for (const auto& c : cases) {
        hero->heroClass = c.heroClass;
        hero->sliding = c.sliding;
        hero->attackAnimTimer = c.timer;
        hero->attackAnim = 0;
        // The previous case has put the spear on its reload, so it is made ready again; otherwise
        // a missing pose would prove nothing.
        hero->weapons[weapon::SpearOfLight] = {1, false, 0.0f};
        game->updateHeroWeapons(*hero, kDt);
        EXPECT_EQ(hero->attackAnim, c.posed ? 2 : 0) << c.what;
        EXPECT_EQ(hero->attackAnimTimer, c.posed ? 0.0f : c.timer) << c.what;
    }
}

// Default objects are enough because just the list lengths are compared. A new list of weapon
// objects is covered only when it is added here by name.
TEST_F(WeaponDispatch, ClearingWeaponObjectsKeepsEffectsAndEnemies) {
    game->sim.playerProjectiles.resize(3);
    game->sim.fireZones.resize(2);
    game->sim.weaponStrikes.resize(2);
    game->sim.totems.resize(1);
    game->sim.tornadoes.resize(1);
    game->sim.runeMines.resize(4);
    game->sim.groundZones.resize(1);
    game->sim.dreadWaves.resize(2);
    game->sim.pendingBlasts.resize(5);
    game->sim.combatEffects.resize(6);
    game->sim.enemies.resize(7);
    game->clearWeaponObjects();
    EXPECT_TRUE(game->sim.playerProjectiles.empty());
    EXPECT_TRUE(game->sim.fireZones.empty());
    EXPECT_TRUE(game->sim.weaponStrikes.empty());
    EXPECT_TRUE(game->sim.totems.empty());
    EXPECT_TRUE(game->sim.tornadoes.empty());
    EXPECT_TRUE(game->sim.runeMines.empty());
    EXPECT_TRUE(game->sim.groundZones.empty());
    EXPECT_TRUE(game->sim.dreadWaves.empty());
    EXPECT_TRUE(game->sim.pendingBlasts.empty());
    EXPECT_EQ(game->sim.combatEffects.size(), 6u);
    EXPECT_EQ(game->sim.enemies.size(), 7u);
}

TEST_F(WeaponDispatch, TheStepRunsTheWeaponsOfLivingHeroesOnStagesOnly) {
    testsupport::ProgressSaveSwitch saving{false};
    game->screen = game::Screen::InRun;
    game->sim.requestedSeed = 5;
    // The run is reset before the heroes are placed and armed, so that their state belongs to the
    // new run.
    game->resetRun(true);
    HeroState& living = testsupport::placeHero(*game, 0, {0.0f, 0.0f}, kKnight);
    HeroState& down = testsupport::placeHero(*game, 1, {2.0f, 0.0f}, kKnight);
    down.down = true;
    down.lives = 0;
    // Both heroes carry the same spear with the same second to wait, so a difference after the
    // step comes from one of them being down.
    for (HeroState* h : {&living, &down}) h->weapons[weapon::SpearOfLight] = {1, false, 1.0f};

    game->tick(kDt);
    EXPECT_EQ(living.weapons[weapon::SpearOfLight].cooldown, 1.0f - kDt);
    EXPECT_EQ(down.weapons[weapon::SpearOfLight].cooldown, 1.0f);
    EXPECT_EQ(game->sim.attackingHero, -1);
    EXPECT_EQ(game->sim.currentWeapon, -1);

    // The second step leaves the cool-down where the first one put it: in town the weapons stand
    // still and do not even reload.
    game->sim.world.inTown = true;
    game->tick(kDt);
    EXPECT_EQ(living.weapons[weapon::SpearOfLight].cooldown, 1.0f - kDt);
}

}  // namespace
