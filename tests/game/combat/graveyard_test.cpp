// Graveyard risings on the flat test world: graves under a hero stay shut, the dead climb out
// one after another, where and when graves open at all, and the distant risings.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/combat/combat_helpers.h"
#include "game/core/game.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"

namespace {

using testsupport::placeHero;

class Graveyard : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        game->sim.runTime = 100.0f;
        game->sim.spawnRng.seed(77u);
        // Six graves in a row, 3 m apart, starting at the origin.
        game::GraveSite site;
        site.centre = {7.5f, 0.0f};
        for (int i = 0; i < 6; ++i) site.graveFronts.push_back({3.0f * static_cast<float>(i), 0.0f});
        game->sim.world.graveSites.push_back(site);
        scales = game->enemyDifficulty();
    }

    game::DifficultyScales scales;
};

TEST_F(Graveyard, HeroOnAGraveKeepsItShutAndTheDeadRiseOneAfterAnother) {
    placeHero(*game, 0, {0.5f, 0.0f});  // on grave 0, within 4.5 m of grave 1 too
    const std::int32_t risen = raiseUndeadAtGrave(*game, game->sim.world.graveSites[0], 10, 4.5f, scales, false);
    ASSERT_EQ(risen, 4);
    ASSERT_EQ(game->sim.enemies.size(), 4u);
    for (std::size_t j = 0; j < game->sim.enemies.size(); ++j) {
        const game::EnemyState& e = game->sim.enemies[j];
        EXPECT_GE(std::hypot(e.position.x - 0.5f, e.position.y), 4.5f);
        EXPECT_FLOAT_EQ(e.riseTimer, 0.7f + 0.22f * static_cast<float>(j));
        EXPECT_GE(e.attackTimer, 2.0f);
        EXPECT_EQ(e.farTime, 0.0f);
    }
    // A distant rising ignores where the heroes stand, and its dead count as far at once.
    game->sim.enemies.clear();
    EXPECT_EQ(raiseUndeadAtGrave(*game, game->sim.world.graveSites[0], 10, 0.0f, scales, true), 6);
    for (const game::EnemyState& e : game->sim.enemies) EXPECT_EQ(e.farTime, 0.01f);
}

TEST_F(Graveyard, GravesStayShutWhereAndWhenTheyMust) {
    placeHero(*game, 0, {10.0f, 10.0f});
    const struct {
        const char* what;
        int stage;
        bool town;
        float runTime;
        std::int32_t nearCount;  // against a budget of 20
        bool rises;
    } cases[] = {
        {"stage 1 after 15 s", 1, false, 100.0f, 0, true},
        {"stage 3", 3, false, 100.0f, 0, true},
        {"stage 1 before 15 s", 1, false, 10.0f, 0, false},
        {"demon lands", 2, false, 100.0f, 0, false},
        {"the town", 1, true, 100.0f, 0, false},
        {"final lair", 4, false, 100.0f, 0, false},
        {"budget exceeded by 15 %", 1, false, 100.0f, 23, false},
    };
    for (const auto& c : cases) {
        game->sim.enemies.clear();
        game->sim.world.graveSites[0].cooldown = 0.0f;
        game->sim.world.stage = c.stage;
        game->sim.world.inTown = c.town;
        game->sim.runTime = c.runTime;
        const std::int32_t risen = updateGraveyardRisings(*game, scales, 20.0f, c.nearCount);
        EXPECT_EQ(risen > 0, c.rises) << c.what;
        EXPECT_EQ(static_cast<std::int32_t>(game->sim.enemies.size()), risen) << c.what;
    }
}

TEST_F(Graveyard, DirectorRisingsRespectTheBudgetAndTheCooldown) {
    placeHero(*game, 0, {10.0f, 10.0f});
    // Budget 10 with 9 near: at most trunc(11.5) - 9 = 2 rise.
    EXPECT_EQ(updateGraveyardRisings(*game, scales, 10.0f, 9), 2);
    EXPECT_GE(game->sim.world.graveSites[0].cooldown, 9.0f);
    EXPECT_EQ(game->sim.director.graveNoticeShown, 1);
    // Cooling down: shut until it has run out.
    EXPECT_EQ(updateGraveyardRisings(*game, scales, 100.0f, 0), 0);
    // A hero farther than 24 m: shut.
    game->sim.world.graveSites[0].cooldown = 0.0f;
    game->sim.heroes[0].position = {40.0f, 10.0f};
    EXPECT_EQ(updateGraveyardRisings(*game, scales, 100.0f, 0), 0);
}

TEST_F(Graveyard, DistantRisingNeedsEveryJoinedHeroSixtyMetresAway) {
    // The roll of 0.4 decides first; find a seed whose first draw passes it.
    placeHero(*game, 0, {100.0f, 0.0f});
    placeHero(*game, 1, {40.0f, 0.0f}).down = true;  // down, but still too close
    std::uint32_t seed = 1;
    for (;; ++seed) {
        std::mt19937 probe(seed);
        if (static_cast<float>(probe() >> 8) * (1.0f / 16777216.0f) < 0.4f) break;
    }
    game->sim.spawnRng.seed(seed);
    EXPECT_FALSE(tryGraveRising(*game, scales, 60.0f, 3));
    game->sim.heroes[1].joined = false;
    game->sim.spawnRng.seed(seed);
    game->sim.director.farEnemyCount = 0;
    EXPECT_TRUE(tryGraveRising(*game, scales, 60.0f, 3));
    EXPECT_EQ(game->sim.director.farEnemyCount, 3);
    EXPECT_EQ(game->sim.enemies.size(), 3u);
}

}  // namespace
