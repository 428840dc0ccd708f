// The horde's step on the flat test world: separation, contact damage, the steering of the roles
// (dash ranges, the shooter's bands, the warrior's turn, the golden skeleton's flight), and the
// rising dead.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "engine/math/det_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_table.h"
#include "game/combat/enemy_update.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyDashState;
using game::EnemyKind;
using game::EnemyState;
using testsupport::placeEnemy;
using testsupport::placeHero;

constexpr float kDt = 1.0f / 60.0f;

class EnemyUpdate : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        game->sim.enemies.reserve(64);
    }

    // A stunned enemy stands still through the steering, so only separation and contact act.
    EnemyState& standing(EnemyKind kind, glm::vec2 at, std::int32_t id) {
        EnemyState& e = game->sim.enemies[static_cast<std::size_t>(placeEnemy(*game, kind, at))];
        e.id = id;
        e.stunTime = 10.0f;
        return e;
    }

    std::map<std::int32_t, glm::vec2> positionsById() const {
        std::map<std::int32_t, glm::vec2> out;
        for (const EnemyState& e : game->sim.enemies) out[e.id] = e.position;
        return out;
    }
};

TEST_F(EnemyUpdate, SameSpotPartsByIdNeverByChance) {
    placeHero(*game, 0, {60.0f, 0.0f});
    standing(EnemyKind::Skeleton, {5.0f, 5.0f}, 7);
    standing(EnemyKind::Skeleton, {5.0f, 5.0f}, 8);
    const std::mt19937 combat = game->sim.combatRng;
    const std::mt19937 spawn = game->sim.spawnRng;
    game->updateEnemies(kDt);

    for (const EnemyState& e : game->sim.enemies) {
        const glm::vec2 moved = e.position - glm::vec2{5.0f, 5.0f};
        EXPECT_NEAR(std::hypot(moved.x, moved.y), 0.05f, 1e-6f) << "id " << e.id;
        // The direction comes from the id alone.
        const std::uint32_t u = static_cast<std::uint32_t>(e.id) * 2654435761u;
        const float a = static_cast<float>(u % 6283u) * 0.001f;
        EXPECT_NEAR(moved.x, 0.05f * engine::detCosf(a), 1e-6f);
        EXPECT_NEAR(moved.y, 0.05f * engine::detSinf(a), 1e-6f);
    }
    EXPECT_TRUE(combat == game->sim.combatRng);
    EXPECT_TRUE(spawn == game->sim.spawnRng);
}

TEST_F(EnemyUpdate, SeparationIgnoresListOrderAndBodiesAtOtherHeights) {
    placeHero(*game, 0, {60.0f, 0.0f});
    const glm::vec2 spots[4] = {{0.0f, 0.0f}, {0.5f, 0.1f}, {0.9f, -0.2f}, {0.2f, 0.6f}};
    for (int i = 0; i < 4; ++i) standing(EnemyKind::Skeleton, spots[i], 100 + i);
    game->updateEnemies(kDt);
    const auto forward = positionsById();

    game->sim.enemies.clear();
    for (int i = 3; i >= 0; --i) standing(EnemyKind::Skeleton, spots[i], 100 + i);
    game->updateEnemies(kDt);
    const auto backward = positionsById();
    for (const auto& [id, p] : forward) {
        EXPECT_EQ(p.x, backward.at(id).x) << id;
        EXPECT_EQ(p.y, backward.at(id).y) << id;
    }

    // One of two overlapping enemies stands on a prop more than 1 m up: neither moves.
    game->sim.enemies.clear();
    standing(EnemyKind::Skeleton, {0.0f, 0.0f}, 1);
    standing(EnemyKind::Skeleton, {0.4f, 0.0f}, 2).height = 1.2f;
    game->updateEnemies(kDt);
    EXPECT_EQ(game->sim.enemies[0].position.x, 0.0f);
    EXPECT_EQ(game->sim.enemies[1].position.x, 0.4f);
}

TEST_F(EnemyUpdate, PairedSeparationAddsEveryPushInTheOrderOfTheEnemysOwnQuery) {
    // A dense crowd, some bodies more than 1 m up, some pairs on the very same spot. Each enemy
    // must move by the bits of its own grid query over the full reach (radius + 1.9), candidates
    // taken in the query's order, one by one. The crowd of the narrower kinds alone stays compact,
    // also with a group of it kilometres away on both axes (the compact search then takes wider
    // columns); with every kind (the bosses' wide bodies included) and a group 8192 m east whose
    // cells share their buckets with the crowd's, the pass searches the grid's buckets; with an
    // enemy far outside it takes every enemy one by one itself.
    enum class Crowd { Compact, CompactApart, Spread, FarOff };
    for (const Crowd crowd : {Crowd::Compact, Crowd::CompactApart, Crowd::Spread, Crowd::FarOff}) {
        const bool compact = crowd == Crowd::Compact || crowd == Crowd::CompactApart;
        const bool farOff = crowd == Crowd::FarOff;
        game->sim.enemies.clear();
        game->sim.enemies.reserve(1300);
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 1200; ++i) {
            glm::vec2 at{-12.0f + 24.0f * unit(rng), -12.0f + 24.0f * unit(rng)};
            if (i % 97 == 5) at = game->sim.enemies[static_cast<std::size_t>(i - 3)].position;
            if (!compact && i % 50 == 7) at.x += 8192.0f;  // 4096 cells east: the same bucket
            if (crowd == Crowd::CompactApart && i % 3 == 1) at += glm::vec2{3000.0f, -2500.0f};
            auto kind = static_cast<EnemyKind>(i % game::kEnemyKindCount);
            if (compact && game::enemyKindInfo(static_cast<std::uint8_t>(kind)).radius > 0.9f) kind = EnemyKind::SkeletonWarrior;
            EnemyState& e = game->sim.enemies[static_cast<std::size_t>(placeEnemy(*game, kind, at))];
            if (i % 13 == 0) e.height = 1.5f * unit(rng);
        }
        if (farOff) placeEnemy(*game, EnemyKind::Skeleton, {1e5f, 0.0f});

        game::rebuildEnemyGrid(game->sim.grid, game->sim.enemies);
        game::saveEnemyBodies(game->sim.grid, game->sim.enemies);
        ASSERT_EQ(game->sim.grid.enemyBodies.local, !farOff);
        std::vector<glm::vec2> expected;
        for (std::size_t i = 0; i < game->sim.enemies.size(); ++i) {
            const EnemyState& e = game->sim.enemies[i];
            const float radius = game::enemyKindInfo(e.kind).radius;
            game::EnemySeparation visitor{
                *game, static_cast<std::int32_t>(i), game->sim.grid.enemyGridPoints[i], radius, e.height, e.id};
            game->sim.grid.enemyGrid.forEachNear(visitor.point, radius + game::kEnemyReachMargin, visitor);
            const float share = game::isBossKind(e.kind) ? 0.1f : 1.0f;
            expected.push_back({e.position.x + visitor.push.x * share, e.position.y + visitor.push.y * share});
        }
        game::separateEnemies(*game);

        int moved = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const glm::vec2 p = game->sim.enemies[i].position;
            EXPECT_EQ(p.x, expected[i].x) << i;
            EXPECT_EQ(p.y, expected[i].y) << i;
            if (p != game->sim.grid.enemyGridPoints[i]) ++moved;
        }
        EXPECT_GT(moved, 1000) << "the crowd presses";
    }
}

TEST_F(EnemyUpdate, OnlyPropsWithinReachLiftAnEnemyOffTheGroundAndRaisedOnesFall) {
    placeHero(*game, 0, {30.0f, 0.0f});
    // A low crate (top 0.3 m) to step onto, and a tall block whose side only blocks.
    game::PropCollider low;
    low.radius = 0.5f;
    low.top = 0.3f;
    game::PropCollider tall;
    tall.x = 6.0f;
    tall.z = 4.0f;
    tall.radius = 0.5f;
    tall.top = 3.0f;
    game->sim.world.propColliders = {low, tall};
    game->buildColliderGrid(50.0f);
    const float r = game::enemyKindInfo(static_cast<std::uint8_t>(EnemyKind::Skeleton)).radius;
    const int onCrate = placeEnemy(*game, EnemyKind::Skeleton, {0.5f + r - 0.2f, 0.0f});
    const int clear = placeEnemy(*game, EnemyKind::Skeleton, {3.0f, -3.0f});
    const int besideBlock = placeEnemy(*game, EnemyKind::Skeleton, {6.0f + 0.5f + r + 0.1f, 4.0f});
    const int raised = placeEnemy(*game, EnemyKind::Skeleton, {3.0f, 6.0f});
    game->sim.enemies[static_cast<std::size_t>(raised)].height = 2.0f;
    game->updateEnemies(kDt);

    const auto& enemies = game->sim.enemies;
    EXPECT_EQ(enemies[static_cast<std::size_t>(onCrate)].height, 0.3f);
    EXPECT_EQ(enemies[static_cast<std::size_t>(clear)].height, 0.0f);
    EXPECT_EQ(enemies[static_cast<std::size_t>(besideBlock)].height, 0.0f);
    const EnemyState& falling = enemies[static_cast<std::size_t>(raised)];
    EXPECT_LT(falling.height, 2.0f);
    EXPECT_GT(falling.height, 1.9f);
    EXPECT_LT(falling.verticalSpeed, 0.0f);
}

TEST_F(EnemyUpdate, HeroTakesTheLargestTouchNotTheSumAndNotFromBelow) {
    // Hit points lost by a fresh hero at the origin with enemies of these kinds on him.
    const auto loss = [this](std::vector<EnemyKind> kinds, float heroHeight, std::uint8_t elite) {
        game->sim.enemies.clear();
        game::HeroState& hero = placeHero(*game, 0, {0.0f, 0.0f});
        hero.invulnerable = 0.0f;
        hero.height = heroHeight;
        hero.slowTime = 0.0f;
        std::int32_t id = 1;
        for (EnemyKind k : kinds) {
            standing(k, {0.3f * static_cast<float>(id), 0.0f}, id).elite = elite;
            ++id;
        }
        const float before = hero.hp;
        game->updateEnemies(kDt);
        return before - game->sim.heroes[0].hp;
    };
    const float warrior = loss({EnemyKind::SkeletonWarrior}, 0.0f, 0);
    EXPECT_GT(warrior, 0.0f);
    EXPECT_EQ(loss({EnemyKind::Skeleton, EnemyKind::SkeletonWarrior, EnemyKind::Skeleton}, 0.0f, 0), warrior);
    // Jumping more than 0.7 of the warrior's 2.4 m over its feet.
    EXPECT_EQ(loss({EnemyKind::SkeletonWarrior}, 1.8f, 0), 0.0f);
    EXPECT_GT(loss({EnemyKind::SkeletonWarrior}, 1.6f, 0), 0.0f);
    // A frost elite chills the hero it touches; a golden skeleton deals nothing.
    EXPECT_GT(loss({EnemyKind::Skeleton}, 0.0f, static_cast<std::uint8_t>(game::EliteKind::FrostElite)), 0.0f);
    EXPECT_EQ(game->sim.heroes[0].slowTime, 2.0f);
    EXPECT_EQ(loss({EnemyKind::Skeleton}, 0.0f, static_cast<std::uint8_t>(game::EliteKind::GoldenSkeleton)), 0.0f);
}

TEST_F(EnemyUpdate, RisingDeadAreInertAndHarmless) {
    placeHero(*game, 0, {0.0f, 0.0f});
    EnemyState& e =
        game->sim.enemies[static_cast<std::size_t>(placeEnemy(*game, EnemyKind::SkeletonWarrior, {0.2f, 0.0f}))];
    e.riseTimer = 0.9f;
    e.attackTimer = 2.0f;
    const float hp = game->sim.heroes[0].hp;
    for (int i = 0; i < 30; ++i) game->updateEnemies(kDt);
    const EnemyState& after = game->sim.enemies[0];
    EXPECT_EQ(after.position.x, 0.2f);
    EXPECT_EQ(after.attackTimer, 2.0f);
    EXPECT_EQ(after.idle, 1);
    EXPECT_GT(after.riseTimer, 0.0f);
    EXPECT_EQ(game->sim.heroes[0].hp, hp);
}

// Steering straight along +x toward a target s metres away, one step.
struct SteerCase {
    EnemyKind kind;
    float s;
    std::uint8_t dashState;  // after the step
};

TEST_F(EnemyUpdate, DashStartsOnlyStrictlyInsideItsRange) {
    placeHero(*game, 0, {100.0f, 0.0f});
    const SteerCase cases[] = {
        {EnemyKind::SkeletonRogue, 3.9f, 0},  {EnemyKind::SkeletonRogue, 4.1f, 1}, {EnemyKind::SkeletonRogue, 10.9f, 1},
        {EnemyKind::SkeletonRogue, 11.1f, 0}, {EnemyKind::HornedBrute, 4.9f, 0},   {EnemyKind::HornedBrute, 5.1f, 1},
        {EnemyKind::HornedBrute, 14.9f, 1},   {EnemyKind::HornedBrute, 15.1f, 0},  {EnemyKind::Skeleton, 6.0f, 0},
    };
    for (const SteerCase& c : cases) {
        EnemyState e;
        e.kind = static_cast<std::uint8_t>(c.kind);
        e.attackTimer = 0.0f;
        steerEnemy(*game, e, 0, {c.s, 0.0f}, c.s, kDt);
        EXPECT_EQ(e.dashState, c.dashState) << static_cast<int>(c.kind) << " at " << c.s;
        // Without a dash it walks on.
        if (c.dashState == 0) {
            EXPECT_GT(e.position.x, 0.0f);
        }
    }
    // A swift elite skeleton dashes too; a swift elite archer does not.
    EnemyState swift;
    swift.elite = static_cast<std::uint8_t>(game::EliteKind::SwiftElite);
    steerEnemy(*game, swift, 0, {6.0f, 0.0f}, 6.0f, kDt);
    EXPECT_EQ(swift.dashState, static_cast<std::uint8_t>(EnemyDashState::WindUp));
    EnemyState archer = swift;
    archer.dashState = 0;
    archer.kind = static_cast<std::uint8_t>(EnemyKind::SkeletonArcher);
    archer.attackTimer = 5.0f;
    steerEnemy(*game, archer, 0, {6.0f, 0.0f}, 6.0f, kDt);
    EXPECT_EQ(archer.dashState, 0);
}

TEST_F(EnemyUpdate, ShooterKeepsItsBandAndStandsWhileAiming) {
    const struct {
        float s;
        int along;  // sign of the move toward the target
        bool sideways;
    } cases[] = {{7.9f, -1, false}, {8.0f, 0, true}, {12.0f, 0, true}, {12.1f, 1, false}};
    for (const auto& c : cases) {
        EnemyState e;
        e.kind = static_cast<std::uint8_t>(EnemyKind::SkeletonArcher);
        e.id = 3;
        e.attackTimer = 5.0f;
        steerEnemy(*game, e, 0, {c.s, 0.0f}, c.s, kDt);
        const int along = e.position.x > 0.0f ? 1 : (e.position.x < 0.0f ? -1 : 0);
        EXPECT_EQ(along, c.along) << c.s;
        EXPECT_EQ(e.position.y != 0.0f, c.sideways) << c.s;
    }
    // Its timer has run out within 15 m: it aims for 0.9 s and does not move; the combat stream
    // gives the next timer.
    EnemyState e;
    e.kind = static_cast<std::uint8_t>(EnemyKind::SkeletonArcher);
    const std::mt19937 before = game->sim.combatRng;
    steerEnemy(*game, e, 0, {14.0f, 0.0f}, 14.0f, kDt);
    EXPECT_EQ(e.windup, 0.9f);
    EXPECT_GE(e.attackTimer, 3.3f);
    EXPECT_EQ(e.position.x, 0.0f);
    EXPECT_EQ(testsupport::drawsSince(before, game->sim.combatRng), 1);
}

TEST_F(EnemyUpdate, WarriorTurnsAtMostItsRatePerStep) {
    EnemyState e;
    e.kind = static_cast<std::uint8_t>(EnemyKind::SkeletonWarrior);
    e.facing = {0.0f, 1.0f};
    steerEnemy(*game, e, 0, {10.0f, 0.0f}, 10.0f, kDt);
    const float turned = std::atan2(e.facing.x, e.facing.y);
    EXPECT_NEAR(turned, 1.8f * kDt, 1e-5f);
    // Facing away it still creeps on at 0.3 of its pace along its facing.
    EXPECT_GT(e.position.y, 0.0f);
}

TEST_F(EnemyUpdate, GoldenSkeletonFleesAlongTheShore) {
    game->sim.world.terrain.mainRadius = 60.0f;
    game->sim.world.terrain.version += 1;
    const glm::vec2 dir{1.0f, 0.0f};
    const float coast = game->sim.world.terrain.mainCoastRadius(dir);
    EnemyState e;
    e.kind = static_cast<std::uint8_t>(EnemyKind::Skeleton);
    e.elite = static_cast<std::uint8_t>(game::EliteKind::GoldenSkeleton);
    e.position = {coast - 4.0f, 0.0f};
    // The hero is inland: straight flight would lead out to sea.
    steerEnemy(*game, e, 0, {-10.0f, 0.0f}, 10.0f, kDt);
    EXPECT_LT(e.position.x, coast - 4.0f) << "slightly inland";
    EXPECT_GT(std::fabs(e.position.y), 3.0f * (coast - 4.0f - e.position.x)) << "mostly along the coast";
}

}  // namespace
