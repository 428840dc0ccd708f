// The weapon passes inside the fixed step: on a stage they run after the heroes' weapons every
// step; the effects age at the start of every step in play, even once the run is over.
#include <gtest/gtest.h>

#include <memory>

#include "game/combat/weapon_objects.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kDt = 1.0f / 60.0f;

class WeaponStep : public ::testing::Test {
protected:
    void SetUp() override {
        g = std::make_unique<Game>();
        g->screen = game::Screen::InRun;
        g->sim.requestedSeed = 77;
        g->resetRun(true);
        g->sim.world.inTown = false;

        game::PlayerProjectile bolt;
        bolt.dir = {1.0f, 0.0f};
        bolt.speed = 6.0f;
        bolt.life = 1.0f;
        bolt.radius = 0.25f;
        g->sim.playerProjectiles.push_back(bolt);
        game::addCombatEffect(*g, game::combat_effect::Ring, {}, {}, 0.01f, 1.0f);
        game::FireZone pool;
        pool.life = 3.0f;
        pool.tickTimer = 0.2f;
        game::addFireZone(*g, pool);
        g->spawnGroundZone({}, -1, game::ground_zone::Smoke, 1.0f, 1.0f, 3.0f, false);
        game::RuneMine mine;
        mine.armTimer = 0.6f;
        mine.life = 20.0f;
        game::addRuneMine(*g, mine);
        game::PendingBlast blast;
        blast.radius = 1.0f;
        game::addPendingBlast(*g, blast);
    }

    testsupport::ProgressSaveSwitch saving{false};
    std::unique_ptr<Game> g;
};

TEST_F(WeaponStep, AStageStepMovesAndAgesEveryWeaponList) {
    g->tick(kDt);
    // The old effect is gone; the one left is the ring of the blast that went off.
    ASSERT_EQ(g->sim.combatEffects.size(), 1u);
    EXPECT_EQ(g->sim.combatEffects[0].life, 0.35f);
    ASSERT_EQ(g->sim.playerProjectiles.size(), 1u);
    EXPECT_FLOAT_EQ(g->sim.playerProjectiles[0].position.x, 0.1f);
    EXPECT_FLOAT_EQ(g->sim.fireZones[0].tickTimer, 0.2f - kDt);
    EXPECT_FLOAT_EQ(g->sim.groundZones[0].tickTimer, 0.05f - kDt);
    EXPECT_FLOAT_EQ(g->sim.runeMines[0].armTimer, 0.6f - kDt);
    EXPECT_TRUE(g->sim.pendingBlasts.empty());
    EXPECT_EQ(g->sim.attackingHero, -1);
    EXPECT_EQ(g->sim.currentWeapon, -1);
}

TEST_F(WeaponStep, AfterTheRunOnlyTheEffectsAge) {
    g->sim.simMode = game::SimMode::RunOver;
    g->tick(kDt);
    EXPECT_TRUE(g->sim.combatEffects.empty());
    EXPECT_EQ(g->sim.playerProjectiles[0].position.x, 0.0f);
    EXPECT_EQ(g->sim.fireZones[0].tickTimer, 0.2f);
    EXPECT_EQ(g->sim.pendingBlasts.size(), 1u);
}

}  // namespace
