// The training islet: the meter's arithmetic and its bounds, the weapons of a hero on the islet
// hitting the dummy (and only while the town holds no enemies), burn ticks booked apart from the
// weapon, and the dummy that never moves or dies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "game/combat/combat_records.h"
#include "game/core/game.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;
using game::HeroState;
using game::TrainingMeter;

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<Game> isletTown(std::int32_t seed) {
    auto g = std::make_unique<Game>();
    g->gpu.propModels[static_cast<std::size_t>(game::PropKind::BlacksmithStall)].indexCount = 36;
    g->sim.requestedSeed = seed;
    g->startTownRun();
    return g;
}

// Hero 0 put 2 m before the training islet's centre, facing the dummy.
void standOnTheTrainingIslet(Game& g) {
    const std::int32_t islet = game::trainingIsletIndex();
    const glm::vec2 d = game::isletDirection(islet);
    HeroState& hero = g.sim.heroes[0];
    hero.position = hero.prevPosition = game::isletCentre(islet) - 2.0f * d;
    hero.height = hero.prevHeight = g.groundHeight(hero.position);
    hero.velocity = glm::vec2(0.0f);
    hero.facing = d;
}

TEST(TrainingMeter, HitsOutsideTheHeroesTheSourcesOrBelowZeroAreIgnored) {
    Game g;
    struct Case {
        int hero;
        int slot;
        float amount;
    };
    // A tick on a fresh dummy names hero -1: it must not reach any meter.
    const Case ignored[] = {{-1, 0, 5.0f}, {4, 0, 5.0f}, {0, -1, 5.0f}, {0, 32, 5.0f}, {0, 0, 0.0f}, {0, 0, -3.0f}};
    for (const Case& c : ignored) g.recordTrainingDamage(c.hero, c.slot, c.amount);
    for (const TrainingMeter& meter : g.sim.islandRun.training.meters) {
        EXPECT_EQ(meter.active, 0);
        EXPECT_EQ(meter.total, 0.0);
    }
    g.recordTrainingDamage(3, 29, 5.0f);
    EXPECT_EQ(g.sim.islandRun.training.meters[3].active, 1);
    EXPECT_EQ(g.sim.islandRun.training.meters[3].bySource[29], 5.0);
}

TEST(TrainingMeter, RecentDamagePerSecondCoversTheTimeSoFarThenTheLastFiveSeconds) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = isletTown(3);
    for (game::WeaponSlot& weapon : g->sim.heroes[0].weapons) weapon.level = 0;  // only the booked hits count
    standOnTheTrainingIslet(*g);
    g->updateTrainingIslet(kDt);  // the arrival starts a new measurement
    const auto run = [&](int steps, float perStep) {
        for (int i = 0; i < steps; ++i) {
            g->recordTrainingDamage(0, 31, perStep);
            g->updateTrainingIslet(kDt);
        }
    };
    run(120, 10.0f);
    const TrainingMeter& meter = g->sim.islandRun.training.meters[0];
    EXPECT_NEAR(meter.measuredTime, 2.0f, 1e-3f);
    EXPECT_NEAR(game::trainingRecentDps(meter), 1200.0f / 2.0f, 6.0f);
    run(26 * 60, 10.0f);
    run(2 * 60, 20.0f);  // 30 s in: the last five seconds held 3 s at 600 and 2 s at 1200 per second
    EXPECT_NEAR(game::trainingRecentDps(meter), (3.0f * 600.0f + 2.0f * 1200.0f) / 5.0f, 40.0f);

    // Leaving the islet and coming back starts afresh.
    g->sim.heroes[0].position = g->sim.heroes[0].prevPosition = {0.0f, 4.0f};
    g->updateTrainingIslet(kDt);
    standOnTheTrainingIslet(*g);
    g->updateTrainingIslet(kDt);
    EXPECT_EQ(meter.active, 0);
    EXPECT_EQ(meter.total, 0.0);
}

TEST(TrainingIslet, TheWeaponsOfAHeroOnTheIsletHitTheDummyWhichNeitherMovesNorDies) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = isletTown(3);
    HeroState& hero = g->sim.heroes[0];
    for (int w = 0; w < 8; ++w) hero.weapons[w].level = 3;
    standOnTheTrainingIslet(*g);
    for (int i = 0; i < 60 * 6; ++i) g->updateTrainingIslet(kDt);

    const TrainingMeter& meter = g->sim.islandRun.training.meters[0];
    EXPECT_EQ(meter.active, 1);
    EXPECT_GT(meter.total, 0.0);
    double weapons = 0.0;
    for (int w = 0; w < 8; ++w) weapons += meter.bySource[w];
    EXPECT_GT(weapons, 0.0);
    EXPECT_TRUE(g->sim.enemies.empty()) << "the dummy is an enemy only inside the step";
    EXPECT_EQ(g->sim.islandRun.training.dummyReady, 1);
    EXPECT_EQ(g->sim.islandRun.training.dummy.hp, 1e9f);
    EXPECT_EQ(g->sim.islandRun.training.dummy.id, game::kTrainingDummyId);
    const std::int32_t islet = game::trainingIsletIndex();
    EXPECT_EQ(g->sim.islandRun.training.dummy.position,
              (game::kIslets[static_cast<std::size_t>(islet)].distance + 1.0f) * game::isletDirection(islet));

    // With an enemy in the town the weapons stay silent and their objects go.
    const double before = meter.total;
    g->sim.enemies.push_back(game::EnemyState{});
    g->sim.enemies.back().hp = 10.0f;
    for (int i = 0; i < 60; ++i) g->updateTrainingIslet(kDt);
    EXPECT_EQ(meter.total, before);
    EXPECT_TRUE(g->sim.playerProjectiles.empty());
    EXPECT_TRUE(g->sim.fireZones.empty());
}

TEST(TrainingIslet, ABurnTickOnTheDummyIsBookedAsBurningForItsLastHitter) {
    testsupport::ProgressSaveSwitch saving{false};
    auto g = isletTown(3);
    game::EnemyState dummy;
    dummy.id = game::kTrainingDummyId;
    dummy.hp = 1e9f;
    dummy.lastHitter = 1;
    g->sim.attackingHero = -1;
    g->sim.currentWeapon = 4;
    g->sim.hitContext.source = game::HitSource::BurnTick;
    g->damageEnemy(dummy, 7.0f, glm::vec2(0.0f), 0.0f, false);
    g->sim.hitContext.source = game::HitSource::Weapon;
    EXPECT_EQ(g->sim.islandRun.training.meters[1].bySource[29], 7.0);
    EXPECT_EQ(g->sim.islandRun.training.meters[1].bySource[4], 0.0) << "not under the weapon";
}

}  // namespace

namespace {

TEST(DummyWobble, HitsInQuickSuccessionNeverTipItBeyondItsLimitNorSpinItTooFast) {
    game::IsletViewState view;
    float time = 0.0f;
    float flash = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        // A weapon hit every fifth frame (the flash jumps back to 0.12), fading in between.
        const bool hit = frame % 5 == 0;
        flash = hit ? 0.12f : std::max(flash - 1.0f / 60.0f, 0.0f);
        time += 1.0f / 60.0f;
        game::stepDummyWobble(view, flash, time);
        EXPECT_LE(std::abs(view.wobbleAngle), 0.35f);
        if (hit) {
            EXPECT_LE(std::abs(view.wobbleVelocity), 4.0f + 60.0f * 0.35f / 60.0f);
        }
    }
    // Left alone it settles.
    for (int frame = 0; frame < 600; ++frame) game::stepDummyWobble(view, 0.0f, time += 1.0f / 60.0f);
    EXPECT_LT(std::abs(view.wobbleAngle), 0.01f);
}

}  // namespace
