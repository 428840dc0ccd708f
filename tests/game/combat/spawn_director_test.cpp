// The spawn director on the flat test world: the first passes up to the population target, the
// spawn stream's draws per group, the family sizes of stage 2, the stress crowd, the cull, and
// when the director rests.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using game::EnemyKind;
using testsupport::drawsSince;
using testsupport::placeEnemy;
using testsupport::placeHero;

constexpr float kDt = 1.0f / 60.0f;

class SpawnDirector : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        game->sim.spawnRng.seed(1234u);
        game->sim.events.nextEventTime = 90.0f;  // as at a run's start: no world event is due yet
        placeHero(*game, 0, {10.0f, -5.0f});
    }
};

TEST_F(SpawnDirector, FirstPassesFillStageOneToItsTargetOfEighteen) {
    // Budget 18 for one hero at 0 s; a pass places at most 10 groups of one skeleton each.
    game->updateSpawnDirector(kDt);
    ASSERT_EQ(game->sim.enemies.size(), 10u);
    EXPECT_FLOAT_EQ(game->sim.director.spawnTimer, 0.25f);
    for (const game::EnemyState& e : game->sim.enemies) {
        EXPECT_EQ(e.kind, static_cast<std::uint8_t>(EnemyKind::Skeleton));
        const float d = std::hypot(e.position.x - 10.0f, e.position.y + 5.0f);
        EXPECT_GE(d, 28.0f - 1e-3f);
        EXPECT_LE(d, 34.0f + 1e-3f);
        EXPECT_EQ(e.squad, 0) << "no recruits on stage 1 before 40 s";
    }
    // No pass until the timer runs out; the next one tops up to exactly 18, and the one after
    // adds nothing.
    for (int i = 0; i < 10; ++i) game->updateSpawnDirector(kDt);
    EXPECT_EQ(game->sim.enemies.size(), 10u);
    game->sim.director.spawnTimer = 0.0f;
    game->updateSpawnDirector(kDt);
    EXPECT_EQ(game->sim.enemies.size(), 18u);
    game->sim.director.spawnTimer = 0.0f;
    game->updateSpawnDirector(kDt);
    EXPECT_EQ(game->sim.enemies.size(), 18u);
}

TEST_F(SpawnDirector, GroupDrawsFollowTheFixedOrder) {
    // Hero pick (1), per try the angle, [the side when moving] and the distance, the spawn's own
    // attack timer (1), the elite roll (1) and, from 40 s on stage 1, the recruit roll (1).
    const struct {
        const char* what;
        float runTime;
        bool moving;
        int draws;
    } cases[] = {
        {"standing, early", 10.0f, false, 5},
        {"standing, recruits possible", 50.0f, false, 6},
        {"moving, early", 10.0f, true, 6},
    };
    for (const auto& c : cases) {
        game->sim.enemies.clear();
        game->sim.runTime = c.runTime;
        game->sim.heroes[0].velocity = c.moving ? glm::vec2{0.0f, 5.0f} : glm::vec2{0.0f, 0.0f};
        const std::mt19937 before = game->sim.spawnRng;
        game->spawnEnemyGroup(0);
        EXPECT_EQ(game->sim.enemies.size(), 1u) << c.what;
        EXPECT_EQ(drawsSince(before, game->sim.spawnRng), c.draws) << c.what;
    }
}

TEST_F(SpawnDirector, MovingHeroGetsMostSpawnsBehindHimAndNoneAhead) {
    game->sim.heroes[0].velocity = {0.0f, 6.0f};  // heading +z
    int behind = 0;
    for (int i = 0; i < 400; ++i) {
        const glm::vec2 p = enemySpawnPoint(*game);
        const float d = std::hypot(p.x - 10.0f, p.y + 5.0f);
        const float ahead = (p.y + 5.0f) / d;  // cosine to the heading
        // At least 55 degrees off straight ahead; 55 % within 70 degrees of straight behind.
        EXPECT_LT(ahead, 0.5736f + 1e-4f);
        if (ahead < 0.0f) ++behind;
    }
    // Behind the hero: 55 % + 45 % x 20/55, about 71 %.
    EXPECT_GT(behind, 250);
    EXPECT_LT(behind, 320);
}

TEST_F(SpawnDirector, StageTwoFamiliesCountTheirFollowersAndTheCapStopsThemQuietly) {
    game->sim.world.stage = 2;
    game->spawnEnemyGroup(0);
    ASSERT_EQ(game->sim.enemies.size(), 3u);
    for (const game::EnemyState& e : game->sim.enemies) EXPECT_EQ(e.kind, static_cast<std::uint8_t>(EnemyKind::Imp));
    game->sim.enemies.clear();
    game->spawnEnemyGroup(1);
    ASSERT_EQ(game->sim.enemies.size(), 2u);
    for (const game::EnemyState& e : game->sim.enemies) EXPECT_EQ(e.kind, static_cast<std::uint8_t>(EnemyKind::Hellhound));

    // Two short of the cap: the imp and one follower fit, the second follower is missing.
    game->sim.enemies.assign(game::kMaxEnemies - 2, game->sim.enemies.front());
    game->spawnEnemyGroup(0);
    EXPECT_EQ(game->sim.enemies.size(), static_cast<std::size_t>(game::kMaxEnemies));
}

TEST_F(SpawnDirector, StressCrowdStopsAtTheLowerOfItsCountAndTheCap) {
    game->stressMode = true;
    game->stressEnemyCount = 40;
    game->updateSpawnDirector(kDt);
    EXPECT_EQ(game->sim.enemies.size(), 40u);
    game->sim.enemies.resize(35);
    game->updateSpawnDirector(kDt);
    EXPECT_EQ(game->sim.enemies.size(), 40u);

    game->stressEnemyCount = 9000;
    game->updateSpawnDirector(kDt);
    EXPECT_EQ(game->sim.enemies.size(), static_cast<std::size_t>(game::kMaxEnemies));
}

TEST_F(SpawnDirector, CullRemovesAtMostSixLongFarEnemiesAndNeverInTheCaves) {
    game->sim.world.terrain.mainRadius = 500.0f;  // a bounded island, where culling is allowed
    game->sim.runTime = 600.0f;
    for (int i = 0; i < 10; ++i) {
        const int k = placeEnemy(*game, EnemyKind::Skeleton, {300.0f + static_cast<float>(i), 0.0f});
        game->sim.enemies[k].farTime = 120.0f;
    }
    const int cave = placeEnemy(*game, EnemyKind::Skeleton, {4000.0f, 0.0f});
    game->sim.enemies[cave].farTime = 500.0f;
    const int near = placeEnemy(*game, EnemyKind::Skeleton, {20.0f, 0.0f});
    game->sim.enemies[near].farTime = 0.0f;
    const int fresh = placeEnemy(*game, EnemyKind::Skeleton, {320.0f, 0.0f});
    game->sim.enemies[fresh].farTime = 0.01f;  // a distant pack's member: far, but not for long

    EXPECT_EQ(despawnFarEnemies(*game), 1);
    EXPECT_EQ(game->sim.enemies.size(), 13u - 6u);
    EXPECT_EQ(game->sim.director.farEnemyCount, 6);
    bool caveKept = false;
    for (const game::EnemyState& e : game->sim.enemies) caveKept |= e.position.x > 3500.0f;
    EXPECT_TRUE(caveKept);
}

TEST_F(SpawnDirector, RestsOnlyWhileEveryLivingHeroIsInACave) {
    // No caves: a party with nobody standing still brings the horde (around slot 0).
    game->sim.heroes[0].down = true;
    game->updateSpawnDirector(kDt);
    EXPECT_GT(game->sim.enemies.size(), 0u);

    // With caves, the same party has nobody outside one: the director rests.
    game->sim.enemies.clear();
    game->sim.director.spawnTimer = 0.0f;
    game::CaveArea area;
    area.chambers.push_back({4000.0f, 0.0f, 10.0f, 1});
    std::vector<game::CaveArea> areas{area};
    game->sim.world.terrain.setCaveAreas(std::move(areas));
    game->updateSpawnDirector(kDt);
    EXPECT_EQ(game->sim.enemies.size(), 0u);

    // A living hero in the cave: still resting; one outside: the director runs.
    game->sim.heroes[0].down = false;
    game->sim.heroes[0].position = {4000.0f, 0.0f};
    game->updateSpawnDirector(kDt);
    EXPECT_EQ(game->sim.enemies.size(), 0u);
    placeHero(*game, 1, {0.0f, 0.0f});
    game->updateSpawnDirector(kDt);
    EXPECT_GT(game->sim.enemies.size(), 0u);
}

}  // namespace
