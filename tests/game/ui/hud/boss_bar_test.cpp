// The boss health bar: the health fraction, the trailing damage band and what
// Game::drawFuryAndHealth keeps of the boss it follows.
#include <gtest/gtest.h>

#include "game/combat/enemy.h"
#include "game/core/game.h"
#include "game/ui/hud/boss_bar.h"
#include "support/combat_scene.h"
#include "support/flat_world.h"
#include "support/imgui_frame.h"

namespace {

TEST(BossBar, HealthFractionAgainstAtLeastOne) {
    EXPECT_FLOAT_EQ(game::bossHealthFraction(50.0f, 200.0f), 0.25f);
    EXPECT_FLOAT_EQ(game::bossHealthFraction(0.5f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(game::bossHealthFraction(0.5f, 0.25f), 0.5f);
    EXPECT_EQ(game::bossHealthFraction(-30.0f, 200.0f), 0.0f);
    EXPECT_EQ(game::bossHealthFraction(300.0f, 200.0f), 1.0f);
}

TEST(BossBar, TrailJumpsForANewBossRisesAtOnceAndFallsSmoothly) {
    float trail = 1.0f;
    std::int32_t followed = 0;
    // A new boss: the trail starts at its fraction, not at the old value.
    game::advanceBossTrail(trail, followed, 7, 0.6f, 0.1f);
    EXPECT_EQ(trail, 0.6f);
    EXPECT_EQ(followed, 7);
    // A hit: the trail follows a quarter of the way at dt 0.1 (2.5 dt).
    game::advanceBossTrail(trail, followed, 7, 0.2f, 0.1f);
    EXPECT_FLOAT_EQ(trail, 0.5f);
    // A long frame is capped at the whole distance.
    game::advanceBossTrail(trail, followed, 7, 0.2f, 1.0f);
    EXPECT_FLOAT_EQ(trail, 0.2f);
    // A heal above the trail lifts it at once.
    game::advanceBossTrail(trail, followed, 7, 0.9f, 0.0f);
    EXPECT_EQ(trail, 0.9f);
    // Another boss at lower health does not slide from the old boss's value.
    game::advanceBossTrail(trail, followed, 8, 0.3f, 0.1f);
    EXPECT_EQ(trail, 0.3f);
    EXPECT_EQ(followed, 8);
}

TEST(BossBar, FollowsTheTrackedBossAndForgetsItWhenGone) {
    testsupport::ImGuiFrames frames;
    auto g = testsupport::makeFlatWorldGame();
    const int boss = testsupport::placeEnemy(*g, game::EnemyKind::LordOfAshes, {0.0f, 0.0f}, 400.0f);
    g->sim.boss.bossId = g->sim.enemies[static_cast<std::size_t>(boss)].id;
    g->sim.boss.bossMaxHp = 1000.0f;

    frames.next();
    g->drawFuryAndHealth(60.0f);
    EXPECT_EQ(g->frameState.bossBarId, g->sim.boss.bossId);
    EXPECT_FLOAT_EQ(g->frameState.bossBarTrail, 0.4f);
    EXPECT_GT(ImGui::GetBackgroundDrawList()->VtxBuffer.Size, 0);

    g->sim.enemies[static_cast<std::size_t>(boss)].hp = 100.0f;
    frames.next();
    g->drawFuryAndHealth(60.0f);
    EXPECT_LT(g->frameState.bossBarTrail, 0.4f);
    EXPECT_GT(g->frameState.bossBarTrail, 0.1f);

    g->sim.boss.bossId = 0;  // no tracked boss any more
    frames.next();
    g->drawFuryAndHealth(60.0f);
    EXPECT_EQ(g->frameState.bossBarId, 0);
}

}  // namespace
