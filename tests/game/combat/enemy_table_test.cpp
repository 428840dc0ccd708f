// The enemy kinds and elites: the difficulty curve, the elite chance, making an elite, spawning
// one enemy, the move speed, the squad speed factor and the boss health curve.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/combat/combat_helpers.h"
#include "game/combat/elites.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EliteKind;
using game::EnemyKind;
using testsupport::FlatWorldTest;

// Tests write the stage, clock, heroes or enemy records straight into the game and call one rule,
// with no simulation step in between, so an expected number depends only on the state set there.
// Cases of one test share the same game, so a loop must overwrite or clear what the case before it
// left. The spawn tests also compare generator states, because a draw too many or too few would
// shift the spawns that follow. The reach test at the end works on a bare record and needs no
// world.
class EnemyTable : public FlatWorldTest {};

TEST_F(EnemyTable, DifficultyFollowsTheClockAndTheStage) {
    struct Case {
        const char* what;
        int stage;
        float t;
        float population, hp, damage;
        // Weights are relative to slot 0, which stays at 1, and do not add up to 1. Slot 3 is the
        // shooters.
        float weights[4];
    };
    // With m in minutes, the stage 1 populations fit 18 + 30m + 4m². At 75 s, m = 1.25 gives 18 +
    // 37.5 + 6.25 = 61.75; at 600 s the sum would be 718, so the cap of 700 holds. The row at 590
    // s lies just under it, which pins the cap from both sides.
    const Case cases[] = {
        {"stage 1 opens", 1, 0.0f, 18.0f, 1.0f, 0.6f, {1.0f, 0.0f, 0.0f, 0.0f}},
        {"halfway up the stage-1 damage ramp", 1, 75.0f, 61.75f, 1.515625f, 0.9697917f, {1.0f, 0.2f, 0.0f, 0.0f}},
        {"shooters still absent at 180 s", 1, 180.0f, 144.0f, 2.29f, 1.5225f, {1.0f, 0.8f, 0.0875f, 0.0f}},
        {"just below the population cap", 1, 590.0f, 699.7778f, 5.900278f, 2.880625f, {1.0f, 0.8f, 0.35f, 0.22f}},
        {"population capped", 1, 600.0f, 700.0f, 6.0f, 2.916667f, {1.0f, 0.8f, 0.35f, 0.22f}},
        {"stage 2 opens, no ramp", 2, 0.0f, 20.7f, 1.45f, 1.3f, {1.0f, 0.0f, 0.0f, 0.0f}},
        {"stage 3 opens with shooters", 3, 0.0f, 23.4f, 1.9f, 1.6f, {1.0f, 0.0f, 0.0f, 0.165f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->sim.world.stage = c.stage;
        game->sim.runTime = c.t;
        // The name before :: is looked up among namespaces and types only, so the fixture's
        // pointer game does not hide the namespace game.
        const game::DifficultyScales s = game->enemyDifficulty();
        // The tolerance is wider than for the scales because populations run into the hundreds,
        // where a float is coarser and the table is rounded to four decimals.
        EXPECT_NEAR(s.population, c.population, 2e-3f);
        EXPECT_NEAR(s.hpScale, c.hp, 1e-5f);
        EXPECT_NEAR(s.damageScale, c.damage, 1e-5f);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.slotWeights[k], c.weights[k], 1e-6f) << "slot " << k;
    }
}

TEST_F(EnemyTable, HeroStrengthRaisesHealthAndDamage) {
    struct Case {
        const char* what;
        int heroes;
        int downHeroes;
        int level;
        int itemsEach;
        float hp, damage;
    };
    // Damage starts from the 0.6 of a stage 1 opening. Two heroes give 0.6 x 1.1 = 0.66, and a
    // strength of 2.5 gives 0.6 x (1 + 0.5 x 1.5) = 1.05.
    const Case cases[] = {
        {"nobody joined", 0, 0, 1, 0, 1.0f, 0.6f},
        {"one fresh hero", 1, 0, 1, 0, 1.0f, 0.6f},
        // o = min(1.27 x 1.15, 2.5) = 1.4605; health x 1.9 x o, damage x (1 + 0.5 (o - 1)) x 1.3.
        {"four heroes at level 30 with ten items", 4, 0, 30, 10, 2.774950f, 0.9595950f},
        {"a down hero still counts", 2, 1, 1, 0, 1.3f, 0.66f},
        {"the strength factor stops at 2.5", 1, 0, 112, 20, 2.5f, 1.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this reset, slots 2 and 3 of the four-hero case would still be joined in the
        // two-hero case after it.
        for (game::HeroState& hero : game->sim.heroes) hero = game::HeroState{};
        for (int p = 0; p < c.heroes; ++p) {
            game::HeroState& hero = testsupport::placeHero(*game, p, {0.0f, 0.0f});
            hero.level = c.level;
            hero.items[game::item::WolfFang] = c.itemsEach;
            hero.down = p < c.downHeroes;
        }
        const game::DifficultyScales s = game->enemyDifficulty();
        EXPECT_NEAR(s.hpScale, c.hp, 1e-5f);
        EXPECT_NEAR(s.damageScale, c.damage, 1e-5f);
        EXPECT_EQ(s.population, 18.0f);  // the heroes move the scales, not the population
    }
}

TEST_F(EnemyTable, EliteChanceStartsAfterAMinuteAndGrowsWithStageAndParty) {
    struct Case {
        int stage;
        float t;
        int heroes;
        float chance;
    };
    // The first minute without elites binds stage 1 only: stage 3 has a chance at 0 s. The limit
    // itself counts, so 60.0 s already gives 0.0088. Four heroes raise 0.0232 by 45 % to 0.03364,
    // and the last row reaches the ceiling of 0.1.
    const Case cases[] = {
        {1, 59.9f, 1, 0.0f},    {1, 60.0f, 1, 0.0088f}, {3, 0.0f, 1, 0.0232f},
        {3, 0.0f, 4, 0.03364f}, {2, 10000.0f, 1, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " t " << c.t << " heroes " << c.heroes);
        // Writes the flag of all slots, so a smaller party also removes the heroes of a larger one
        // before it.
        for (int p = 0; p < game::kHeroSlots; ++p) game->sim.heroes[p].joined = p < c.heroes;
        game->sim.world.stage = c.stage;
        game->sim.runTime = c.t;
        EXPECT_NEAR(eliteChance(*game), c.chance, 1e-6f);
    }
}

TEST_F(EnemyTable, ApplyEliteLeavesBossesAndNoneAlone) {
    struct Case {
        EnemyKind kind;
        EliteKind elite;
        float hp;
        std::uint8_t storedElite;
    };
    // Health is multiplied in place: 10 becomes 45 for frost (x 4.5) and 80 for golden (x 8). A
    // boss keeps both its health and elite 0, whichever elite is asked for.
    const Case cases[] = {
        {EnemyKind::Skeleton, EliteKind::FrostElite, 45.0f, 2},
        {EnemyKind::Imp, EliteKind::GoldenSkeleton, 80.0f, 4},
        {EnemyKind::Skeleton, EliteKind::None, 10.0f, 0},
        {EnemyKind::Necromancer, EliteKind::FireElite, 10.0f, 0},
        {EnemyKind::LordOfAshes, EliteKind::SwiftElite, 10.0f, 0},
    };
    for (const Case& c : cases) {
        game::EnemyState e;
        e.kind = static_cast<std::uint8_t>(c.kind);
        e.hp = 10.0f;
        game->applyElite(e, c.elite);
        EXPECT_EQ(e.hp, c.hp) << static_cast<int>(c.kind);
        EXPECT_EQ(e.elite, c.storedElite) << static_cast<int>(c.kind);
    }
    // The table is indexed by the enum's value, so its rows must keep the enum's order.
    EXPECT_EQ(game::kEliteTable[static_cast<int>(EliteKind::GoldenSkeleton)].damageFactor, 0.0f);
}

TEST_F(EnemyTable, SpawnedEnemyStartsFromAZeroedRecordAndOneSpawnDraw) {
    game->sim.runTime = 150.0f;  // health scale 2.0625
    game->sim.nextEnemyId = 41;
    // A copy taken before the spawn, to replay the draw the spawn is expected to make.
    std::mt19937 expected = game->sim.spawnRng;
    game->spawnEnemy(0, {3.0f, -4.0f});

    ASSERT_EQ(game->sim.enemies.size(), 1u);
    const game::EnemyState& e = game->sim.enemies[0];
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.position, glm::vec2(3.0f, -4.0f));
    EXPECT_EQ(e.prevPosition, e.position);
    EXPECT_FLOAT_EQ(e.hp, 10.0f * 2.0625f);
    EXPECT_EQ(e.id, 41);
    EXPECT_EQ(game->sim.nextEnemyId, 42);
    // This draw also advances the copy, so the state comparison below has to come after it; equal
    // states then prove that exactly one draw was made.
    EXPECT_EQ(e.attackTimer, 1.5f + 3.0f * game::randomUnit(expected));
    EXPECT_EQ(game->sim.spawnRng, expected);
    // The record's "none" markers, and the facing along +z until the enemy first moves.
    EXPECT_EQ(e.facing, glm::vec2(0.0f, 1.0f));
    // Zero would name hero slot 0, so "no hitter" and "no source" need values outside the slots.
    EXPECT_EQ(e.lastHitter, -1);
    EXPECT_EQ(e.lastWeapon, 255);
    EXPECT_EQ(e.burnSource, 255);
    EXPECT_EQ(e.poisonSource, 255);
    EXPECT_EQ(e.dashState, 0);
    EXPECT_EQ(e.markOwner, 0);
    EXPECT_EQ(e.elite, 0);
    EXPECT_EQ(e.dotTick, 0.0f);
    EXPECT_EQ(e.squad, 0);
}

TEST_F(EnemyTable, SpawnMapsKindsToTheStagesFamily) {
    struct Case {
        int stage;
        int asked;
        EnemyKind made;
    };
    // Kinds five apart fill the same role in the two families: at stage 1 both 2 and 7 become the
    // warrior, and 9 becomes the boss. Stage 2 turns the same roles into demons; stages 3 and 4 go
    // back to the undead.
    const Case cases[] = {
        {1, 2, EnemyKind::SkeletonWarrior}, {1, 7, EnemyKind::SkeletonWarrior},
        {1, 9, EnemyKind::Necromancer},     {2, 0, EnemyKind::Imp},
        {2, 3, EnemyKind::Cultist},         {2, 4, EnemyKind::LordOfAshes},
        {3, 6, EnemyKind::SkeletonRogue},   {4, 8, EnemyKind::SkeletonArcher},
    };
    for (const Case& c : cases) {
        game->sim.enemies.clear();
        game->sim.world.stage = c.stage;
        game->spawnEnemy(c.asked, {0.0f, 0.0f});
        ASSERT_EQ(game->sim.enemies.size(), 1u);
        EXPECT_EQ(game->sim.enemies[0].kind, static_cast<std::uint8_t>(c.made))
            << "stage " << c.stage << " kind " << c.asked;
    }
}

TEST_F(EnemyTable, SpawnRefusesPastTheCapAndUnknownKindsWithoutADraw) {
    // One snapshot covers all three refusals below, since a draw in any of them would leave the
    // states different.
    const std::mt19937 before = game->sim.spawnRng;
    game->spawnEnemy(10, {0.0f, 0.0f});
    game->spawnEnemy(-1, {0.0f, 0.0f});
    EXPECT_TRUE(game->sim.enemies.empty());

    // Fills the list exactly to the cap, so a single further spawn is the first that must be
    // refused.
    game->sim.enemies.resize(game::kMaxEnemies);
    game->spawnEnemy(0, {0.0f, 0.0f});
    EXPECT_EQ(game->sim.enemies.size(), static_cast<std::size_t>(game::kMaxEnemies));
    EXPECT_EQ(game->sim.spawnRng, before);
    EXPECT_EQ(game->sim.nextEnemyId, 1);
}

TEST_F(EnemyTable, MoveSpeedTakesEliteSlowAndClock) {
    game::EnemyState e;
    e.kind = static_cast<std::uint8_t>(EnemyKind::Imp);
    EXPECT_FLOAT_EQ(enemyMoveSpeed(*game, e), 2.9f);
    // Set directly rather than through applyElite, as only the stored elite matters for speed.
    e.elite = static_cast<std::uint8_t>(EliteKind::SwiftElite);
    e.slowTime = 0.5f;
    game->sim.runTime = 9000.0f;  // the clock's bonus stops at 20 %
    // The factors multiply: swift 1.65, base 2.9, slowed 0.6 and clock 1.2 give about 3.445.
    EXPECT_FLOAT_EQ(enemyMoveSpeed(*game, e), 1.65f * 2.9f * 0.6f * 1.2f);
}

TEST_F(EnemyTable, OnlyChargingSquadMembersRunFaster) {
    game->sim.director.squads[2].state = static_cast<std::uint8_t>(game::SquadState::Charging);
    game->sim.director.squads[1].state = static_cast<std::uint8_t>(game::SquadState::Flanking);
    const struct {
        std::uint8_t squad;
        // An enemy's squad number is one more than the index in the squads list, and 0 means no
        // squad. So 3 reads squads[2], which charges, and 2 reads squads[1], which only flanks.
        // The large numbers must yield 1 as well.
        float factor;
    } cases[] = {{3, 1.2f}, {2, 1.0f}, {0, 1.0f}, {255, 1.0f}, {25, 1.0f}, {200, 1.0f}};
    for (const auto& c : cases) {
        game::EnemyState e;
        e.squad = c.squad;
        EXPECT_EQ(game::squadSpeedFactor(*game, e), c.factor) << "squad " << static_cast<int>(c.squad);
    }
}

TEST_F(EnemyTable, BossHealthScaleIsAPowerOfTheHeroesStrength) {
    // Nobody joined: no strength, no evolved weapons, and no division by the empty party.
    EXPECT_EQ(bossHealthScale(*game), 1.0f);

    // The clock and stage are raised to show that they leave this scale alone: neither appears in
    // the expected value, nor does the party size.
    game->sim.runTime = 300.0f;
    game->sim.world.stage = 3;
    for (int p = 0; p < 4; ++p) {
        game::HeroState& hero = testsupport::placeHero(*game, p, {0.0f, 0.0f});
        hero.level = 30;
        // Ten of another item give the same strength as the ten fangs in the hero test, so the
        // count matters and not the item.
        hero.items[game::item::Pouch] = 10;
        // Hero p evolves slots p and p + 4, so the eight evolved weapons sit in different slots
        // and still average two per hero.
        hero.weapons[p].evolved = true;
        hero.weapons[p + 4].evolved = true;
    }
    // o = 1.4605, two evolved weapons per hero.
    const double want = std::pow(1.4605, 0.85) * (1.0 + 0.12 * 2.0);
    // The expected value is about 1.3798 x 1.24 = 1.711.
    EXPECT_NEAR(bossHealthScale(*game), want, 2e-5);

    // A party no stronger than fresh heroes scales nothing.
    for (game::HeroState& hero : game->sim.heroes) {
        for (game::WeaponSlot& slot : hero.weapons) slot.evolved = false;
        hero.level = 1;
        hero.items[game::item::Pouch] = 0;
    }
    EXPECT_NEAR(bossHealthScale(*game), 1.0f, 1e-6f);
}

TEST(EnemyReach, ABodyOnTheRimCountsOnlyWhereTheRimIs) {
    game::EnemyState e;
    e.kind = static_cast<std::uint8_t>(EnemyKind::HornedBrute);
    // The same sum of radii has to come out inside enemyReach, as the cases on the rim rely on
    // exact equality. They lie on an axis, where the squared distance is rim x rim plus zero; a
    // diagonal point could round to either side.
    const float rim = game::enemyKindInfo(e.kind).radius + 1.5f;  // centre distance at which bodies touch
    const struct {
        glm::vec2 at;
        bool within;
        bool withinOrOn;
    } cases[] = {
        {{0.0f, 0.0f}, true, true},  {{0.99f * rim, 0.0f}, true, true},   {{rim, 0.0f}, false, true},
        {{0.0f, -rim}, false, true}, {{1.01f * rim, 0.0f}, false, false},
    };
    for (const auto& c : cases) {
        e.position = c.at;
        const game::EnemyReach reach = game::enemyReach(e, {0.0f, 0.0f}, 1.5f);
        EXPECT_EQ(reach.within(), c.within) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(reach.withinOrOn(), c.withinOrOn) << c.at.x << ", " << c.at.y;
    }
    // The offset runs from the point to the enemy.
    e.position = {5.0f, -2.0f};
    const game::EnemyReach reach = game::enemyReach(e, {1.0f, 1.0f}, 0.5f);
    // Swapped arguments would give (-4, 3) with the same squared distance of 16 + 9 = 25, so only
    // this check fixes the direction.
    EXPECT_EQ(reach.offset, glm::vec2(4.0f, -3.0f));
    EXPECT_EQ(reach.distance2, 25.0f);
}

}  // namespace
