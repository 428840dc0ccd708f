// The fire rules of weapons 14 to 27 on a flat world with enemies placed by hand: what each
// weapon makes for a few (level, evolved, Multitude) combinations, the retries without a target,
// the list caps, the death mark's search, the orbiting shields and the whirlwind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/player_projectiles.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;
using game::HeroState;
using game::PlayerProjectile;
using testsupport::drawsSince;
using testsupport::placeEnemy;
namespace projectile = game::projectile;
namespace stat = game::stat;
namespace weapon = game::weapon;
namespace weapon_union = game::weapon_union;

// Fixed time step of the simulation, 60 per second. Step counts in these tests turn into seconds
// through it: twelve steps are 0.2 s.
constexpr float kDt = 1.0f / 60.0f;
// Pi / 180, so angles can be written in degrees and turned into radians at the point of use.
constexpr float kDegree = 0.017453292f;
// The hero's factors in every test: Might 2, Area 1, Haste 1.
constexpr float kHdf = 1.3f;
// Factor from Area. Some sizes take it whole and others take its square root: a mine's radius is
// 1.12 x 2.6 x 1.3, while a rune's is sqrt(1.12) x 0.55, and the spear's radius does not take it
// at all.
constexpr float kAf = 1.12f;
// Factor from Haste, applied to a weapon's full cooldown. The short retry times after a failed
// firing are compared without it.
constexpr float kCf = 0.92f;

// Fixture with one hero at the origin of a flat world. A test places enemies, arms a single weapon
// and calls step, then reads the lists in game->sim. The enemies must be in the grid before the
// step runs, which is why enemyAt rebuilds it each time.
class WeaponsTwo : public testsupport::FlatWorldTest {
protected:
    // Runs before each test, and the table tests call it again for each row to get a fresh world.
    // It places the hero anew, so references into the old hero's weapons must be taken again
    // afterwards. The hero starts at half health so that healing can show, and the generator gets
    // a fixed seed so that draws repeat from run to run.
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.combatRng.seed(5);
        hero = &testsupport::placeHero(*game, 0, {0.0f, 0.0f});
        hero->facing = {0.0f, 1.0f};
        hero->hp = 50.0f;
        hero->maxHp = 100.0f;
        hero->stats[stat::Might] = 2;
        hero->stats[stat::Area] = 1;
        hero->stats[stat::Haste] = 1;
        // The hero placed in slot 0 is also the attacker, which matches the owner 0 the tests
        // expect on strikes, marks and blasts.
        game->sim.attackingHero = 0;
    }

    // Gives the hero only this weapon, ready to fire.
    game::WeaponSlot& arm(int id, int level, bool evolved, int multitude) {
        // Clearing the other slots keeps a weapon armed earlier in the same test from firing in
        // the next step and adding its own records or draws. The cooldown of 0 lets the chosen
        // weapon fire at once.
        for (game::WeaponSlot& s : hero->weapons) s = {};
        hero->stats[stat::Multitude] = multitude;
        hero->weapons[id] = {level, evolved, 0.0f};
        return hero->weapons[id];
    }

    // Places an enemy, rebuilds the grid and returns the enemy's index. The default of 1000 health
    // is far more than a single hit takes, so damage can be read as the health lost. A test that
    // later moves an enemy by hand has to rebuild the grid itself.
    int enemyAt(glm::vec2 at, float hp = 1000.0f, EnemyKind kind = EnemyKind::Skeleton) {
        const int index = placeEnemy(*game, kind, at, hp);
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
        return index;
    }

    // One weapon step for the hero, as the fixed step runs it.
    void step(float dt = kDt) { game->updateHeroWeapons(*hero, dt); }

    // Set by SetUp and replaced each time a test calls SetUp again.
    HeroState* hero = nullptr;
};

// Compares each component within 1e-5, for positions as well as directions. An exact comparison
// would be too strict, because the expected values come from std::cos and std::sin on an angle
// converted from degrees.
void expectDir(glm::vec2 got, glm::vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
}

// Rotates counter-clockwise for positive degrees: (1, 0) turned by 90 becomes (0, 1). The signs of
// the fan angles in the tests below depend on this.
glm::vec2 turned(glm::vec2 v, float degrees) {
    const float a = degrees * kDegree;
    return {std::cos(a) * v.x - std::sin(a) * v.y, std::cos(a) * v.y + std::sin(a) * v.x};
}

// The records one firing made and the damage of the first.
struct Made {
    // Length of the whole list, so it equals the count of one firing only if the list was empty
    // before the step.
    int count = 0;
    float damage = 0.0f;
};

// Chooses the list a weapon writes to by its id; a weapon without a case of its own is read from
// the projectile list. An empty list gives damage 0 instead of reading a first element that does
// not exist, so a weapon that made nothing shows up as a failed expectation and not as a crash.
Made madeBy(const game::Game& g, int id) {
    switch (id) {
        case weapon::IceSpikes:
        case weapon::HammerOfJudgment:
            return {static_cast<int>(g.sim.weaponStrikes.size()),
                    g.sim.weaponStrikes.empty() ? 0.0f : g.sim.weaponStrikes[0].damage};
        case weapon::RuneMines:
            return {static_cast<int>(g.sim.runeMines.size()), g.sim.runeMines.empty() ? 0.0f : g.sim.runeMines[0].damage};
        case weapon::DreadWave:
            return {static_cast<int>(g.sim.dreadWaves.size()), g.sim.dreadWaves.empty() ? 0.0f : g.sim.dreadWaves[0].damage};
        case weapon::SmokeBomb:
        case weapon::ConsecratedGround:
            return {static_cast<int>(g.sim.groundZones.size()), g.sim.groundZones.empty() ? 0.0f : g.sim.groundZones[0].damage};
        default:
            return {static_cast<int>(g.sim.playerProjectiles.size()),
                    g.sim.playerProjectiles.empty() ? 0.0f : g.sim.playerProjectiles[0].damage};
    }
}

// Fires each weapon once with a target near and checks how many records it made, the damage of the
// first and the cooldown taken. Rows with several levels pin the growth per level: the rune goes
// from 12 at level 1 to 30 at level 5, 4.5 a level, so level 4 expects 12 + 3 x 4.5 = 25.5.
TEST_F(WeaponsTwo, EachWeaponMakesItsCountAndDamageAndTakesItsCooldown) {
    // Damage is written as hero factor x base for the level x evolved factor, so a failing row
    // shows which part is off. For "ice L5 E M2" that is 1.3 x 26 x 1.3 = 43.94, with a cooldown
    // of 2 x 0.92 = 1.84 s.
    const struct {
        const char* what;
        int id, level;
        bool evolved;
        int multitude, count;
        float damage, cooldown;
    } cases[] = {
        {"ice L1", weapon::IceSpikes, 1, false, 0, 6, kHdf * 10.0f, 2.0f * kCf},
        {"ice L3 M1", weapon::IceSpikes, 3, false, 1, 16, kHdf * 18.0f, 2.0f * kCf},
        {"ice L5 E M2", weapon::IceSpikes, 5, true, 2, 65, kHdf * 26.0f * 1.3f, 2.0f * kCf},
        {"rune L1", weapon::CursedRune, 1, false, 0, 1, kHdf * 12.0f, kCf * 3.0f},
        {"rune L4 M1", weapon::CursedRune, 4, false, 1, 3, kHdf * 25.5f, kCf * 3.0f},
        {"rune L5 E M2", weapon::CursedRune, 5, true, 2, 5, kHdf * 30.0f * 1.3f, kCf * 3.0f},
        {"mines L1", weapon::RuneMines, 1, false, 0, 1, kHdf * 22.0f, kCf * 1.2f},
        {"mines L5 E M2", weapon::RuneMines, 5, true, 2, 3, kHdf * 54.0f * 1.3f, kCf * 1.2f * 0.7f},
        {"wave L1", weapon::DreadWave, 1, false, 0, 1, kHdf * 9.0f, kCf * 3.0f},
        {"wave L5 E M2", weapon::DreadWave, 5, true, 2, 4, kHdf * 25.0f * 1.3f, kCf * 3.0f},
        {"spear L1", weapon::SpearOfLight, 1, false, 0, 1, kHdf * 26.0f, kCf * 2.6f},
        {"spear L4 M1", weapon::SpearOfLight, 4, false, 1, 3, kHdf * 56.0f, kCf * 2.6f},
        {"spear L5 E M2", weapon::SpearOfLight, 5, true, 2, 6, kHdf * 66.0f * 1.4f, kCf * 2.6f},
        {"darts L1", weapon::PoisonDarts, 1, false, 0, 3, kHdf * 5.0f, kCf * 1.1f},
        {"darts L3 M1", weapon::PoisonDarts, 3, false, 1, 5, kHdf * 9.0f, kCf * 1.1f},
        {"darts L5 E M2", weapon::PoisonDarts, 5, true, 2, 9, kHdf * 13.0f * 1.2f, kCf * 1.1f},
        {"smoke L1", weapon::SmokeBomb, 1, false, 0, 1, kHdf * 5.0f, kCf * 5.0f},
        {"smoke L5 E M2", weapon::SmokeBomb, 5, true, 2, 3, kHdf * 15.0f * 1.3f, kCf * 5.0f},
        {"shield L1", weapon::ShieldThrow, 1, false, 0, 1, kHdf * 18.0f, kCf * 2.2f},
        {"shield L5 E M2", weapon::ShieldThrow, 5, true, 2, 4, kHdf * 46.0f * 1.3f, kCf * 2.2f},
        {"hammer L1", weapon::HammerOfJudgment, 1, false, 0, 1, kHdf * 26.0f, kCf * 3.2f},
        {"hammer L4 M1", weapon::HammerOfJudgment, 4, false, 1, 3, kHdf * 56.0f, kCf * 3.2f},
        {"hammer L5 E M2", weapon::HammerOfJudgment, 5, true, 2, 6, kHdf * 66.0f * 1.3f, kCf * 3.2f},
        {"ground L1", weapon::ConsecratedGround, 1, false, 0, 1, kHdf * 6.0f, kCf * 4.5f},
        {"ground L5 E M2", weapon::ConsecratedGround, 5, true, 2, 3, kHdf * 16.0f * 1.3f, kCf * 4.5f},
        {"axes L1", weapon::ThrowingAxes, 1, false, 0, 1, kHdf * 15.0f, kCf * 1.6f},
        {"axes L3 M1", weapon::ThrowingAxes, 3, false, 1, 3, kHdf * 27.0f, kCf * 1.6f},
        {"axes L5 E M2", weapon::ThrowingAxes, 5, true, 2, 6, kHdf * 39.0f * 1.4f, kCf * 1.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each row; records left by the row before would be counted too.
        SetUp();
        // Four metres away, near enough for the aiming weapons. Without a target they would only
        // set their retry time, as the next test shows.
        enemyAt({4.0f, 0.0f});
        // Taken after SetUp, since the slot belongs to the hero that SetUp has just placed.
        const game::WeaponSlot& slot = arm(c.id, c.level, c.evolved, c.multitude);
        step();
        const Made made = madeBy(*game, c.id);
        EXPECT_EQ(made.count, c.count);
        EXPECT_FLOAT_EQ(made.damage, c.damage);
        EXPECT_FLOAT_EQ(slot.cooldown, c.cooldown);
        // The step must leave no weapon marked as the current one when it ends.
        EXPECT_EQ(game->sim.currentWeapon, -1);
    }
}

// Runs the weapons that need a target with the nearest enemy out of reach. Each must set its own
// short retry, make nothing and leave the random generator untouched, so that an idle weapon does
// not shift the draws of others.
TEST_F(WeaponsTwo, WithoutATargetAWeaponRetriesSoonAndMakesNothing) {
    const struct {
        const char* what;
        int id;
        float retry;
    } cases[] = {
        {"ice spikes", weapon::IceSpikes, 0.2f},      {"spear", weapon::SpearOfLight, 0.2f},
        {"death mark", weapon::DeathMark, 0.3f},      {"darts", weapon::PoisonDarts, 0.2f},
        {"shield throw", weapon::ShieldThrow, 0.2f},  {"hammer", weapon::HammerOfJudgment, 0.3f},
        {"whirlwind", weapon::BloodyWhirlwind, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        enemyAt({0.0f, 15.5f});  // beyond every one of these reaches
        const game::WeaponSlot& slot = arm(c.id, 5, true, 2);
        const std::mt19937 before = game->sim.combatRng;
        step();
        // Compared exactly and without the Haste factor: a retry of 0.2 s scaled by 0.92 would be
        // 0.184 and fail here.
        EXPECT_EQ(slot.cooldown, c.retry);
        EXPECT_EQ(drawsSince(before, game->sim.combatRng), 0);
        EXPECT_TRUE(game->sim.playerProjectiles.empty());
        EXPECT_TRUE(game->sim.weaponStrikes.empty());
        // The whirlwind and the death mark add nothing to the lists above, so their failure to
        // fire is read from the hero's spin time and the enemy's mark.
        EXPECT_EQ(hero->whirlTime, 0.0f);
        EXPECT_EQ(game->sim.enemies[0].vulnerableTime, 0.0f);
    }
}

// With the enemy straight down the y axis, the two rows lie 17.5 degrees to either side of the
// aim, 35 degrees apart. Within a row the spikes start 1 m from the hero and appear one after
// another.
TEST_F(WeaponsTwo, IceSpikeRowsFanOutTowardTheTargetAndGrowOutward) {
    enemyAt({0.0f, -6.0f});
    arm(weapon::IceSpikes, 1, false, 1);  // two rows of six
    step();
    ASSERT_EQ(game->sim.weaponStrikes.size(), 12u);
    // About 0.952 m between spikes, so the sixth stands 1 + 5 x 0.952 = 5.76 m out and has a timer
    // of 0.01 + 5 x 0.06 = 0.31 s.
    const float spacing = 0.9f * std::sqrt(kAf);
    for (int row = 0; row < 2; ++row) {
        const glm::vec2 along = turned({0.0f, -1.0f}, row == 0 ? -17.5f : 17.5f);
        for (int j = 0; j < 6; ++j) {
            // Rows are stored one after another: index 6 is the first spike of the second row.
            const game::WeaponStrike& s = game->sim.weaponStrikes[static_cast<std::size_t>(row * 6 + j)];
            EXPECT_NEAR(s.position.x, along.x * (1.0f + spacing * static_cast<float>(j)), 1e-4f);
            EXPECT_NEAR(s.position.y, along.y * (1.0f + spacing * static_cast<float>(j)), 1e-4f);
            EXPECT_FLOAT_EQ(s.timer, 0.01f + 0.06f * static_cast<float>(j));
            EXPECT_EQ(s.delay, s.timer);
            EXPECT_FLOAT_EQ(s.radius, kAf * 0.75f);
            EXPECT_EQ(s.kind, game::strike::IceSpike);
            EXPECT_EQ(s.owner, 0);
        }
    }
}

// Fills the strike list nearly or wholly before firing. The list must stop exactly at its cap, and
// the weapon pays its full cooldown even when no spike fits, unlike the hammers, which fall back
// to a short retry.
TEST_F(WeaponsTwo, IceSpikesAtTheStrikeCapPlaceWhatFitsAndStillTakeTheFullCooldown) {
    enemyAt({5.0f, 0.0f});
    game::WeaponStrike filler;
    filler.kind = game::strike::Hammer;
    // A spike's timer here is at most 0.31 s, so the fillers' 10 s cannot be taken for one in the
    // check below.
    filler.timer = 10.0f;
    // In the second pass the list is already full, so the timer loop has nothing to look at and
    // only the size and the cooldown are tested.
    for (const std::size_t start : {std::size_t{253}, game::kMaxStrikes}) {
        SCOPED_TRACE(start);
        game->sim.weaponStrikes.assign(start, filler);
        game::WeaponSlot& slot = arm(weapon::IceSpikes, 1, false, 1);  // two rows of six
        step();
        EXPECT_EQ(game->sim.weaponStrikes.size(), game::kMaxStrikes);
        // The first row filled the list; the second stopped at once.
        for (std::size_t i = start; i < game->sim.weaponStrikes.size(); ++i)
            EXPECT_FLOAT_EQ(game->sim.weaponStrikes[i].timer, 0.01f + 0.06f * static_cast<float>(i - start));
        EXPECT_FLOAT_EQ(slot.cooldown, 2.0f * kCf);
    }
}

// Runes need no target: no enemy is placed here and they still leave. Each takes one draw for its
// direction, and the test replays those draws on a copy of the generator.
TEST_F(WeaponsTwo, RunesLeaveInRandomDirectionsAndNoneAreDrawnAtTheProjectileCap) {
    arm(weapon::CursedRune, 5, true, 0);  // three runes
    // Copied just before the step, so it yields the same values in the same order as the firing.
    // The loop below must therefore visit the runes in the order they were made.
    std::mt19937 copy = game->sim.combatRng;
    step();
    ASSERT_EQ(game->sim.playerProjectiles.size(), 3u);
    for (const PlayerProjectile& p : game->sim.playerProjectiles) {
        const float u = game::randomUnit(copy);
        // One draw in 0 to 1 becomes an angle over the full circle: 0.25 gives a quarter turn,
        // close to (0, 1). The engine's own sine and cosine are used so that both sides compute it
        // the same way.
        const glm::vec2 dir(engine::detCosf(6.2831855f * u), engine::detSinf(6.2831855f * u));
        expectDir(p.dir, dir);
        // The hero stands at the origin, so the position is just the starting offset of 0.6 m
        // along the flight direction.
        expectDir(p.position, dir * 0.6f);
        EXPECT_EQ(p.kind, projectile::Rune);
        EXPECT_EQ(p.pierce, 999);
        EXPECT_FLOAT_EQ(p.param, std::sqrt(kAf) * 10.0f);
        EXPECT_FLOAT_EQ(p.radius, std::sqrt(kAf) * 0.55f);
        EXPECT_FLOAT_EQ(p.life, 5.6f * 1.5f);
    }

    // With the projectile list full, the weapon must skip the draws as well as the runes, yet it
    // still takes its whole cooldown of 0.92 x 3 = 2.76 s.
    game->sim.playerProjectiles.assign(game::kMaxPlayerProjectiles, PlayerProjectile{});
    game::WeaponSlot& slot = arm(weapon::CursedRune, 5, true, 0);
    const std::mt19937 before = game->sim.combatRng;
    step();
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 0);
    EXPECT_EQ(game->sim.playerProjectiles.size(), game::kMaxPlayerProjectiles);
    EXPECT_FLOAT_EQ(slot.cooldown, kCf * 3.0f);
}

// Two bounds apply to the owner's mines: how many may lie at once and how many one cast lays. The
// whole list has a cap too. A cast that lays at least one mine takes the full cooldown; one that
// lays none retries after 0.3 s.
TEST_F(WeaponsTwo, MinesStopAtTheOwnersLimitAndLayAtMostMultitudePlusOne) {
    game::RuneMine theirs;
    theirs.owner = 1;
    game::RuneMine mine;
    mine.owner = 0;
    // In the row with others' mines, Multitude 1 allows two per cast, but only one is laid on top
    // of the seven owned, so the limit there is eight and the other hero's 30 do not use it up.
    // With 64 mines of the other hero the list itself is full and the owner's free room does not
    // help.
    const struct {
        const char* what;
        int level;
        bool evolved;
        int multitude, owned, others, laid;
        float cooldown;
    } cases[] = {
        {"at the limit", 1, false, 0, 5, 0, 0, 0.3f},
        {"evolved L5 M2 holds 19", 5, true, 2, 19, 0, 0, 0.3f},
        {"two short of 19", 5, true, 2, 17, 0, 2, kCf * 1.2f * 0.7f},
        {"three per cast", 5, true, 2, 0, 0, 3, kCf * 1.2f * 0.7f},
        {"others' mines do not count", 1, false, 1, 7, 30, 1, kCf * 1.2f},
        {"a full mine list", 5, false, 2, 0, 64, 0, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game->sim.runeMines.assign(static_cast<std::size_t>(c.owned), mine);
        game->sim.runeMines.insert(game->sim.runeMines.end(), static_cast<std::size_t>(c.others), theirs);
        const game::WeaponSlot& slot = arm(weapon::RuneMines, c.level, c.evolved, c.multitude);
        step();
        EXPECT_EQ(static_cast<int>(game->sim.runeMines.size()), c.owned + c.others + c.laid);
        EXPECT_FLOAT_EQ(slot.cooldown, c.cooldown);
    }

    // Starts over because the last row left a full mine list. This part checks where the mines of
    // one cast lie.
    SetUp();
    arm(weapon::RuneMines, 5, true, 2);
    step();
    ASSERT_EQ(game->sim.runeMines.size(), 3u);
    expectDir(game->sim.runeMines[0].position, {0.0f, 0.0f});
    // The first mine lies at the hero's feet and the others 1.6 m away at 120 degrees times their
    // index: about (-0.8, 1.39) for the second and (-0.8, -1.39) for the third.
    expectDir(game->sim.runeMines[1].position, turned({1.6f, 0.0f}, 120.0f));
    expectDir(game->sim.runeMines[2].position, turned({1.6f, 0.0f}, 240.0f));
    EXPECT_EQ(game->sim.runeMines[2].armTimer, 0.6f);
    EXPECT_EQ(game->sim.runeMines[2].life, 20.0f);
    EXPECT_FLOAT_EQ(game->sim.runeMines[2].radius, kAf * 2.6f * 1.3f);
}

// The waves of one cast are all made in the same step and are set apart only by their starting
// radius and id. No enemy is placed, since the weapon needs no target.
TEST_F(WeaponsTwo, DreadWavesFollowEachOtherWithTheirOwnIds) {
    game->sim.nextWaveId = 41;
    arm(weapon::DreadWave, 3, false, 2);
    step();
    ASSERT_EQ(game->sim.dreadWaves.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const game::DreadWave& w = game->sim.dreadWaves[i];
        // Later waves start below zero: 0, -2.5 and -5. At a speed of 14 each 2.5 is worth about
        // 0.18 s, so they follow one another without a timer of their own.
        EXPECT_EQ(w.radius, -2.5f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(w.maxRadius, kAf * 6.3f);
        EXPECT_EQ(w.speed, 14.0f);
        EXPECT_EQ(w.knockback, 1.3f);
        EXPECT_EQ(w.fromMine, 0);
        EXPECT_EQ(w.id, 41 + static_cast<int>(i));
    }
    // Each wave used up one id, 41 to 43, so the counter stands at the next free one.
    EXPECT_EQ(game->sim.nextWaveId, 44);
}

// First a normal firing at an enemy, then a direct call of the firing function in the form the
// union uses, which is given its direction and does not look for a target.
TEST_F(WeaponsTwo, SpearsFanAtTwelveDegreesAndTheUnionSpearIsSingleAtHalfDamage) {
    enemyAt({0.0f, 8.0f});
    arm(weapon::SpearOfLight, 4, false, 1);
    step();
    ASSERT_EQ(game->sim.playerProjectiles.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const PlayerProjectile& p = game->sim.playerProjectiles[static_cast<std::size_t>(i)];
        // The fan is centred on the aim: three spears give -12, 0 and +12 degrees.
        const glm::vec2 dir = turned({0.0f, 1.0f}, 12.0f * static_cast<float>(i - 1));
        expectDir(p.dir, dir);
        expectDir(p.position, dir * 0.8f);
        EXPECT_EQ(p.kind, projectile::Spear);
        EXPECT_EQ(p.speed, 24.0f);
        EXPECT_EQ(p.life, 0.7f);
        EXPECT_EQ(p.radius, 0.5f);
    }

    game->sim.playerProjectiles.clear();
    game::WeaponSlot& slot = arm(weapon::SpearOfLight, 5, true, 2);
    // An arbitrary value that no firing would set, so that any write to the cooldown is noticed.
    slot.cooldown = 0.7f;
    // The call needs no namespace prefix because its arguments are types from game. The direction
    // differs from that of the enemy at (0, 8), so the check on it also proves that the argument
    // is used.
    fireSpearOfLight(*game, *hero, slot, {1.0f, 0.0f}, true);
    ASSERT_EQ(game->sim.playerProjectiles.size(), 1u);
    expectDir(game->sim.playerProjectiles[0].dir, {1.0f, 0.0f});
    // Level 5, evolved and Multitude 2 would normally throw six spears of 120.12 damage. The union
    // throws one at half of that, 1.3 x 66 x 1.4 x 0.5 = 60.06.
    EXPECT_FLOAT_EQ(game->sim.playerProjectiles[0].damage, kHdf * 66.0f * 1.4f * 0.5f);
    EXPECT_EQ(game->sim.playerProjectiles[0].radius, 0.65f);
    EXPECT_EQ(slot.cooldown, 0.7f);  // the union's spear leaves the cool-down alone
}

// Fires three projectile weapons in turn at the same enemy and checks the fan and the fields
// particular to each. The projectile list is cleared between them because the checks index from 0.
TEST_F(WeaponsTwo, DartsShieldsAndAxesCarryTheirKindsFields) {
    enemyAt({6.0f, 0.0f});
    arm(weapon::PoisonDarts, 5, true, 0);
    step();
    ASSERT_EQ(game->sim.playerProjectiles.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const PlayerProjectile& p = game->sim.playerProjectiles[static_cast<std::size_t>(i)];
        // Seven darts spaced 9 degrees apart around the aim, from -27 to +27, with the fourth
        // flying straight at the enemy.
        expectDir(p.dir, turned({1.0f, 0.0f}, 9.0f * static_cast<float>(i - 3)));
        EXPECT_EQ(p.pierce, 2);
        EXPECT_FLOAT_EQ(p.poisonDps, kHdf * 12.0f * 2.0f);
        EXPECT_EQ(p.radius, 0.22f);
    }

    game->sim.playerProjectiles.clear();
    arm(weapon::ShieldThrow, 3, false, 1);  // b = 1: two shields at -17.5 and +17.5 degrees
    step();
    ASSERT_EQ(game->sim.playerProjectiles.size(), 2u);
    expectDir(game->sim.playerProjectiles[0].dir, turned({1.0f, 0.0f}, -17.5f));
    expectDir(game->sim.playerProjectiles[1].dir, turned({1.0f, 0.0f}, 17.5f));
    EXPECT_EQ(game->sim.playerProjectiles[0].ricochets, 1 + 2);
    EXPECT_EQ(game->sim.playerProjectiles[0].pierce, 0);
    EXPECT_EQ(game->sim.playerProjectiles[0].kind, projectile::Shield);

    // Axes: mirrored pairs turned away from the aim, each spinning back toward it.
    game->sim.playerProjectiles.clear();
    arm(weapon::ThrowingAxes, 5, false, 1);  // four axes
    step();
    ASSERT_EQ(game->sim.playerProjectiles.size(), 4u);
    // Even k turn clockwise and odd k counter-clockwise. For k = 2 the amount is 28 + 22 x (3 div
    // 2) = 50, and for k = 3 it is 28 + 22 x 2 = 72.
    const float turns[] = {-28.0f, 50.0f, -50.0f, 72.0f};  // 28 + 22 x ((k + 1) div 2)
    for (int k = 0; k < 4; ++k) {
        const PlayerProjectile& p = game->sim.playerProjectiles[static_cast<std::size_t>(k)];
        expectDir(p.dir, turned({1.0f, 0.0f}, turns[k]));
        // The spin has the opposite sign to the turn: the axe thrown at -28 degrees gets +2.4 and
        // curves back counter-clockwise toward the aim.
        EXPECT_EQ(p.spin, k % 2 == 0 ? 2.4f : -2.4f);
        EXPECT_EQ(p.pierce, 2 + 2);
        EXPECT_FLOAT_EQ(p.radius, std::sqrt(kAf) * 0.45f);
        EXPECT_EQ(p.life, 1.25f);
    }

    // With nobody within 10 m the axes go along the facing.
    game->sim.playerProjectiles.clear();
    // Half a metre past the 10 m reach. The grid still holds the old position until it is rebuilt
    // on the next line.
    game->sim.enemies[0].position = {10.5f, 0.0f};
    game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    arm(weapon::ThrowingAxes, 1, false, 0);
    step();
    ASSERT_EQ(game->sim.playerProjectiles.size(), 1u);
    // The facing is (0, 1), so the single axe leaves 28 degrees clockwise of it, near (0.47,
    // 0.88). The weapon throws anyway where others would wait and retry.
    expectDir(game->sim.playerProjectiles[0].dir, turned({0.0f, 1.0f}, -28.0f));
}

// The count of draws is part of what is tested: the first circle takes none and the extra ones
// take a fixed number, so later random results do not depend on where the circles ended up.
TEST_F(WeaponsTwo, SmokeAndConsecratedCirclesSpreadWithOneDrawEach) {
    arm(weapon::SmokeBomb, 1, false, 2);
    std::mt19937 before = game->sim.combatRng;
    step();
    ASSERT_EQ(game->sim.groundZones.size(), 3u);
    // Three circles but two draws, one for the direction of each extra circle.
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 2);
    const float r = kAf * 2.6f;
    for (std::size_t i = 1; i < 3; ++i) {
        const glm::vec2 at = game->sim.groundZones[i].position;
        // The extra circles lie at a fixed distance in a random direction: r = 1.12 x 2.6 = 2.912,
        // so their centres are 3.79 m from the hero.
        EXPECT_NEAR(std::sqrt(at.x * at.x + at.y * at.y), 1.3f * r, 1e-4f);
        EXPECT_FLOAT_EQ(game->sim.groundZones[i].radius, r);
        EXPECT_EQ(game->sim.groundZones[i].kind, game::ground_zone::Smoke);
    }

    // Consecrated ground: the extra circle lies under an enemy within 8 m, the draw taken anyway.
    game->sim.groundZones.clear();
    // At (3, 4) the enemy is exactly 5 m away, inside the 8 m reach. Being the only one, it is the
    // choice whatever the draw gives.
    enemyAt({3.0f, 4.0f});
    arm(weapon::ConsecratedGround, 1, true, 1);
    before = game->sim.combatRng;
    step();
    ASSERT_EQ(game->sim.groundZones.size(), 2u);
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 2);  // the enemy choice and the spot
    const float main = kAf * 2.4f * 1.35f;
    EXPECT_FLOAT_EQ(game->sim.groundZones[0].radius, main);
    expectDir(game->sim.groundZones[1].position, {3.0f, 4.0f});
    // The extra circle is smaller than the main one: 0.8 x 3.63, about 2.9 m.
    EXPECT_FLOAT_EQ(game->sim.groundZones[1].radius, 0.8f * main);
    EXPECT_FLOAT_EQ(game->sim.groundZones[1].duration, 3.5f * 1.4f);
    EXPECT_EQ(game->sim.groundZones[1].evolved, 1);
}

// Runs the mark three times: on one unmarked enemy, on two freshly marked ones, and on one whose
// mark is nearly over. The level allows three marks a cast, yet the lone enemy takes just one hit,
// because its new 6 s mark rules it out for the remaining searches.
TEST_F(WeaponsTwo, TheDeathMarkMarksOnceAndNeverRemarksAFreshMark) {
    const int e = enemyAt({3.0f, 0.0f});
    game::WeaponSlot& slot = arm(weapon::DeathMark, 3, false, 0);  // count 3, d = 2
    step();
    // A reference into the enemy list. Once another enemy is placed below, the test goes back to
    // indexing the list.
    const game::EnemyState& marked = game->sim.enemies[static_cast<std::size_t>(e)];
    EXPECT_EQ(marked.vulnerableTime, 6.0f);
    EXPECT_FLOAT_EQ(marked.vulnerableMult, 1.25f + 0.08f);
    EXPECT_FLOAT_EQ(marked.runeBurst, kHdf * 27.0f);
    EXPECT_EQ(marked.markOwner, 0);
    // One hit of hdf x (L + 2), already made stronger by its own mark.
    EXPECT_NEAR(1000.0f - marked.hp, kHdf * 5.0f * (1.25f + 0.08f), 1e-3f);
    EXPECT_FLOAT_EQ(slot.cooldown, kCf * 2.2f);

    // Every enemy in reach is freshly marked: 2 x count attempts, nothing marked, a 0.3 s retry.
    enemyAt({-3.0f, 0.0f});
    // Above the limit of one second, so this enemy counts as freshly marked although its mark is
    // shorter than a new one.
    game->sim.enemies[1].vulnerableTime = 1.5f;
    const float hp[] = {game->sim.enemies[0].hp, game->sim.enemies[1].hp};
    slot.cooldown = 0.0f;
    const std::mt19937 before = game->sim.combatRng;
    step();
    // Each candidate in reach costs one draw in each search, including those then turned down for
    // their fresh mark.
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 2 * 3 * 2);  // six searches over two candidates
    EXPECT_EQ(slot.cooldown, 0.3f);
    EXPECT_EQ(game->sim.enemies[0].hp, hp[0]);
    EXPECT_EQ(game->sim.enemies[1].hp, hp[1]);

    // A mark with one second or less left may be renewed; a dead enemy is never chosen.
    game->sim.enemies[1].vulnerableTime = 1.0f;
    game->sim.enemies[0].hp = 0.0f;
    slot.cooldown = 0.0f;
    step();
    EXPECT_EQ(game->sim.enemies[1].vulnerableTime, 6.0f);
    EXPECT_EQ(game->sim.enemies[0].hp, 0.0f);
    EXPECT_FLOAT_EQ(slot.cooldown, kCf * 2.2f);
}

// The larger multiplier wins, so a weaker mark cannot undo a stronger one. The stored burst of 1
// gives way to the new 1.3 x 39 x 1.3 = 65.91.
TEST_F(WeaponsTwo, TheEvolvedMarkIsStrongerButKeepsAStrongerEarlierMark) {
    const int e = enemyAt({3.0f, 0.0f});
    game->sim.enemies[static_cast<std::size_t>(e)].vulnerableMult = 3.0f;
    game->sim.enemies[static_cast<std::size_t>(e)].runeBurst = 1.0f;
    arm(weapon::DeathMark, 5, true, 0);
    step();
    const game::EnemyState& marked = game->sim.enemies[static_cast<std::size_t>(e)];
    EXPECT_EQ(marked.vulnerableMult, 3.0f);
    EXPECT_FLOAT_EQ(marked.runeBurst, kHdf * 39.0f * 1.3f);
}

// Adds helpers that put an enemy exactly where a shield will be. They assume a hero at the origin,
// Area 1 and a level 1 ring that is not evolved.
class OrbitingShields : public WeaponsTwo {
protected:
    // An enemy where shield 0 of a fresh L1 ring stands after one step.
    int enemyUnderFirstShield(EnemyKind kind = EnemyKind::Skeleton) {
        // The origin is only a temporary spot; the next call moves the enemy onto the ring.
        const int e = enemyAt({0.0f, 0.0f}, 1000.0f, kind);
        putUnderFirstShield(e, 1);
        return e;
    }

    // Moves the enemy to where shield 0 of an L1 ring stands after that many steps from phase 0
    // (a hit knocks it away).
    void putUnderFirstShield(int e, int steps) {
        const float phase = 1.8f * kDt * static_cast<float>(steps);
        const float ring = kAf * 2.4f;
        game->sim.enemies[static_cast<std::size_t>(e)].position = {std::cos(phase) * ring, std::sin(phase) * ring};
        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
    }
};

// The wait between hits is stored on the enemy and not in the weapon slot, whose cooldown stays 0
// because the ring works in each step. A weapon step does not age the enemy's timer, so the test
// sets it back by hand.
TEST_F(OrbitingShields, AShieldHitsAnEnemyOnceEveryFortyFiveHundredths) {
    const int e = enemyUnderFirstShield();
    arm(weapon::OrbitingShields, 1, false, 0);
    step();
    const float once = 1000.0f - game->sim.enemies[static_cast<std::size_t>(e)].hp;
    EXPECT_FLOAT_EQ(once, kHdf * 20.0f);
    EXPECT_EQ(game->sim.enemies[static_cast<std::size_t>(e)].orbitHitCooldown, 0.45f);
    EXPECT_EQ(game->sim.enemies[static_cast<std::size_t>(e)].stunTime, 0.0f);
    EXPECT_EQ(hero->weapons[weapon::OrbitingShields].cooldown, 0.0f);

    // The first hit pushed the enemy off the ring. Put back under the shield, it can only be
    // spared by its hit timer and not by distance.
    putUnderFirstShield(e, 2);
    step();
    EXPECT_FLOAT_EQ(1000.0f - game->sim.enemies[static_cast<std::size_t>(e)].hp, once);

    game->sim.enemies[static_cast<std::size_t>(e)].orbitHitCooldown = 0.0f;  // as the enemy update ages it
    step();
    EXPECT_GT(1000.0f - game->sim.enemies[static_cast<std::size_t>(e)].hp, once);
}

// Places a normal enemy and a boss on opposite sides of the larger, faster evolved ring, so that
// one step hits both and their different effects can be compared.
TEST_F(OrbitingShields, EvolvedShieldsStunEnemiesAndSlowBosses) {
    const int skeleton = enemyUnderFirstShield();
    const float phase = 2.3f * kDt;
    const float ring = kAf * 3.0f * 1.2f;
    // Replaces the level 1 spot with one on the evolved ring, 1.12 x 3 x 1.2 = 4.03 m out. The
    // grid learns of this move when enemyAt places the boss on the next line.
    game->sim.enemies[static_cast<std::size_t>(skeleton)].position = {std::cos(phase) * ring, std::sin(phase) * ring};
    const int boss = enemyAt({-std::cos(phase) * ring, -std::sin(phase) * ring}, 1000.0f, EnemyKind::Necromancer);
    arm(weapon::OrbitingShields, 5, true, 1);  // n = 1 + 1 + 1 + 3 = 6: shield 3 is opposite shield 0
    step();
    EXPECT_EQ(game->sim.enemies[static_cast<std::size_t>(skeleton)].stunTime, 0.5f);
    EXPECT_EQ(game->sim.enemies[static_cast<std::size_t>(boss)].slowTime, 1.0f);
    EXPECT_EQ(game->sim.enemies[static_cast<std::size_t>(boss)].stunTime, 0.0f);
    EXPECT_LT(game->sim.enemies[static_cast<std::size_t>(boss)].hp, 1000.0f);
}

// A shield hit may call down a blast when the hero holds the union. The chance is only drawn while
// the blast list has room, so a full list must leave the generator untouched.
TEST_F(OrbitingShields, HolyShieldDrawsOncePerHitAndNotAtAllWithAFullBlastList) {
    const int e = enemyUnderFirstShield();
    arm(weapon::OrbitingShields, 1, false, 0);
    // Storm's Wrath must be held for the blast, and its level enters the damage. The long cooldown
    // keeps it from firing on its own and taking draws.
    hero->weapons[weapon::StormsWrath] = {3, false, 99.0f};
    hero->unions[weapon_union::HolyShield] = 1;

    game->sim.pendingBlasts.assign(game::kMaxPendingBlasts, game::PendingBlast{});
    std::mt19937 before = game->sim.combatRng;
    step();
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 0);
    EXPECT_LT(game->sim.enemies[static_cast<std::size_t>(e)].hp, 1000.0f);  // the hit itself still lands

    // With room: one draw per hit, and a blast when it comes under 0.2.
    game->sim.pendingBlasts.clear();
    int blasts = 0;
    // Repeats until a blast comes. At a chance of 0.2 a hit, forty misses in a row have a
    // probability of about 0.0001, and the fixed seed makes the outcome the same in each run.
    for (int tries = 0; tries < 40 && blasts == 0; ++tries) {
        // Each try needs the same start: the hit timer cleared, the ring back at phase 0 and the
        // enemy returned from its knockback. Otherwise the step might land no hit and take no
        // draw.
        game->sim.enemies[static_cast<std::size_t>(e)].orbitHitCooldown = 0.0f;
        hero->shieldPhase = 0.0f;
        putUnderFirstShield(e, 1);
        // Looks at the next value on a copy, so the test knows beforehand whether this hit must
        // bring a blast while the real generator stays where it is.
        std::mt19937 peek = game->sim.combatRng;
        const float u = game::randomUnit(peek);
        before = game->sim.combatRng;
        step();
        EXPECT_EQ(drawsSince(before, game->sim.combatRng), 1);
        blasts = static_cast<int>(game->sim.pendingBlasts.size());
        EXPECT_EQ(blasts, u < 0.2f ? 1 : 0);
    }
    ASSERT_EQ(blasts, 1);
    const game::PendingBlast& b = game->sim.pendingBlasts[0];
    EXPECT_FLOAT_EQ(b.damage, kHdf * (16.0f + 12.0f));
    EXPECT_EQ(b.radius, 1.4f);
    EXPECT_EQ(b.detonates, 1);
    EXPECT_EQ(b.weapon, weapon::StormsWrath);
    EXPECT_EQ(b.owner, 0);
    ASSERT_FALSE(game->sim.combatEffects.empty());
    EXPECT_EQ(game->sim.combatEffects.back().kind, game::combat_effect::LightningBolt);
}

// Checks the spacing in time, then the two cases at the strike cap: room for one hammer and room
// for none.
TEST_F(WeaponsTwo, HammersFallOneAfterAnotherOnRandomEnemiesUntilTheCap) {
    enemyAt({5.0f, 0.0f});
    enemyAt({0.0f, -5.0f});
    arm(weapon::HammerOfJudgment, 5, true, 0);  // four hammers
    step();
    ASSERT_EQ(game->sim.weaponStrikes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // The hammers fall 0.15 s apart, at 0.55, 0.70, 0.85 and 1.00 s. With four hammers and two
        // enemies at least one enemy is chosen more than once.
        EXPECT_FLOAT_EQ(game->sim.weaponStrikes[i].timer, 0.55f + 0.15f * static_cast<float>(i));
        EXPECT_EQ(game->sim.weaponStrikes[i].kind, game::strike::Hammer);
        EXPECT_FLOAT_EQ(game->sim.weaponStrikes[i].radius, kAf * 2.8f * 1.3f);
    }

    // One free place. Placing a single hammer out of four is enough for the full cooldown of 0.92
    // x 3.2 = 2.944 s.
    game->sim.weaponStrikes.assign(game::kMaxStrikes - 1, game::WeaponStrike{});
    game::WeaponSlot& slot = arm(weapon::HammerOfJudgment, 5, true, 0);
    step();
    EXPECT_EQ(game->sim.weaponStrikes.size(), game::kMaxStrikes);
    EXPECT_FLOAT_EQ(slot.cooldown, kCf * 3.2f);  // one was placed

    slot.cooldown = 0.0f;
    const std::mt19937 before = game->sim.combatRng;
    step();
    // A full list is noticed before any target is chosen, so no draw is spent.
    EXPECT_EQ(drawsSince(before, game->sim.combatRng), 0);
    EXPECT_EQ(slot.cooldown, 0.3f);
}

// Follows one evolved spin from start to end. Ten enemies stand in reach so that the healing of
// one tick would pass its cap if each hit counted in full.
TEST_F(WeaponsTwo, TheWhirlwindSpinsHitsEveryFifthOfASecondAndHealsAtMostOneAndAHalf) {
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 0.6f;
        enemyAt({std::cos(a) * 1.5f, std::sin(a) * 1.5f});
    }
    game::WeaponSlot& slot = arm(weapon::BloodyWhirlwind, 1, true, 1);
    step();  // starts the spin
    EXPECT_EQ(hero->whirlTime, 2.6f);
    // The spin time is added to the cooldown, 2.208 + 2.6 = 4.808 s, so the pause is counted from
    // the end of the spin.
    EXPECT_FLOAT_EQ(slot.cooldown, kCf * 2.4f + 2.6f);
    EXPECT_EQ(game->sim.enemies[0].hp, 1000.0f);

    step();  // the first hit comes in the next step
    // 1.3 x 16 x 1.3 x 1.25 = 33.8 for each tick.
    const float damage = kHdf * 16.0f * 1.3f * 1.25f;
    EXPECT_FLOAT_EQ(1000.0f - game->sim.enemies[0].hp, damage);
    EXPECT_FLOAT_EQ(hero->hp, 50.0f + 1.5f);
    // Only one step of turning, since the step that started the spin did not turn the hero.
    EXPECT_FLOAT_EQ(hero->whirlAngle, 14.0f * kDt);

    int steps = 0;
    // Waits for the second hit. After one hit 966.2 health is left and after two 932.4; the limit
    // of 933.4 lies between them, with 1 to spare for rounding. The bound of 30 steps ends the
    // loop if the hit never comes.
    while (game->sim.enemies[0].hp > 1000.0f - 2.0f * damage + 1.0f && steps < 30) {
        step();
        ++steps;
    }
    EXPECT_GE(steps, 12);  // 0.2 s later, give or take the rounding of the step sum
    EXPECT_LE(steps, 13);
    EXPECT_FLOAT_EQ(hero->hp, 53.0f);

    // The spin ends after its time; the ticks stop with it.
    for (int i = 0; i < 200; ++i) {
        hero->weapons[weapon::BloodyWhirlwind].cooldown = 10.0f;  // no new spin
        step();
    }
    EXPECT_LE(hero->whirlTime, 0.0f);
    const float hpAfter = game->sim.enemies[0].hp;
    step();
    EXPECT_EQ(game->sim.enemies[0].hp, hpAfter);
}

// Each pass leaves one reason not to heal: a living hero without the evolution, then an evolved
// weapon whose hero is down. The update is called directly on a spin set up by hand, so no firing
// is involved.
TEST_F(WeaponsTwo, AWhirlwindThatIsNotEvolvedOrWhoseHeroIsDownDoesNotHeal) {
    enemyAt({1.0f, 0.0f});
    for (const bool evolved : {false, true}) {
        SCOPED_TRACE(evolved);
        arm(weapon::BloodyWhirlwind, 3, evolved, 0);
        hero->down = evolved;  // the evolved case is down
        hero->hp = 40.0f;
        hero->whirlTime = 1.0f;
        hero->whirlTick = 0.0f;
        updateBloodyWhirlwind(*game, *hero, kDt);
        EXPECT_EQ(hero->hp, 40.0f);
        // The tick timer was started again, so a tick did take place and the unchanged health is
        // not due to a missing one.
        EXPECT_EQ(hero->whirlTick, 0.2f);
    }
}

}  // namespace
