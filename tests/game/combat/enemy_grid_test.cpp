// The enemy grid as the combat code queries it: the order in which a query's hits draw from the
// combat stream (ascending bucket, then ascending index, on both sides of the 64-cell limit), and
// far enemies that share a bucket reaching the visitor only to be rejected by distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "engine/math/spatial_grid.h"
#include "game/combat/enemy_grid.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;

class EnemyGrid : public testsupport::FlatWorldTest {};

// Scatters enemies over the disc in an order unrelated to their cells, plus one far enemy in every
// case that shares the bucket of a near one (4096 cells further along x), then hits the disc with
// a one-in-two crit on every hit and checks which hits doubled.
void expectHitsInBucketOrder(game::Game& g, glm::vec2 centre, float radius) {
    g.sim.enemies.clear();
    g.sim.heroes[0].items[game::item::WolfFang] = 5;  // one draw per hit, doubles below 0.5
    g.sim.attackingHero = 0;
    std::mt19937 scatter(1234);
    std::vector<int> near;
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(scatter() % 6283) * 0.001f;
        const float d = static_cast<float>(scatter() % 1000) * 0.001f * radius;
        const glm::vec2 at(centre.x + d * std::cos(a), centre.y + d * std::sin(a));
        near.push_back(testsupport::placeEnemy(g, EnemyKind::Skeleton, at));
        if (i % 6 == 0) testsupport::placeEnemy(g, EnemyKind::Skeleton, {at.x + 8192.0f, at.y});
    }
    game::rebuildEnemyGrid(g.sim.grid, g.sim.enemies);

    // The reference order, written apart from the grid: by the bucket of each enemy's 2 m cell,
    // then by index.
    std::vector<std::pair<int, int>> order;
    for (int i : near) {
        const glm::vec2 p = g.sim.enemies[static_cast<std::size_t>(i)].position;
        const int cx = static_cast<int>(std::floor(p.x * 0.5f));
        const int cy = static_cast<int>(std::floor(p.y * 0.5f));
        order.emplace_back(engine::SpatialGrid::bucketOf(cx, cy), i);
    }
    std::sort(order.begin(), order.end());
    std::vector<int> visited;
    for (const auto& entry : order) visited.push_back(entry.second);
    ASSERT_NE(visited, near) << "the scene must tell the bucket order from the list order";
    std::mt19937 draws = g.sim.combatRng;
    std::vector<float> expected(g.sim.enemies.size(), 100.0f);
    for (const auto& [bucket, i] : order)
        expected[static_cast<std::size_t>(i)] = 0.5f > game::randomUnit(draws) ? 80.0f : 90.0f;

    EXPECT_EQ(g.damageEnemiesInRadius(centre, radius, 10.0f, 0.0f), static_cast<int>(near.size()));
    EXPECT_EQ(g.sim.combatRng, draws);
    for (std::size_t i = 0; i < g.sim.enemies.size(); ++i) EXPECT_EQ(g.sim.enemies[i].hp, expected[i]) << "enemy " << i;
}

TEST_F(EnemyGrid, SixtyFourCellsHitInBucketOrder) {
    testsupport::placeHero(*game, 0, {0.0f, 0.0f});
    // Reach 6 + 1.9 around (8, 8): cells 0..7 on both axes, 64 cells, gathered bucket by bucket.
    expectHitsInBucketOrder(*game, {8.0f, 8.0f}, 6.0f);
}

TEST_F(EnemyGrid, LargerSquaresWalkEveryEnemyInTheSameOrder) {
    testsupport::placeHero(*game, 0, {0.0f, 0.0f});
    // Around (8, 9) the same reach spans cells 0..8 in y: 72 cells, so every stored enemy is
    // handed over, in the grid's stored order (bucket, then index), and the far ones are rejected.
    expectHitsInBucketOrder(*game, {8.0f, 9.0f}, 6.0f);
    // Far beyond the per-cell limit.
    expectHitsInBucketOrder(*game, {-30.0f, 55.0f}, 40.0f);
}

}  // namespace
