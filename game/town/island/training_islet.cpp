// The training islet's simulation: while a hero stands on it and the town holds no enemies, a
// dummy that never moves or dies is the one enemy of the heroes' weapons, and every hit on it is
// booked on the hitting hero's meter. It runs in the town's fixed step: the weapons draw from the
// run's streams exactly as on a stage, so every peer and every replay books the same hits.
#include <algorithm>
#include <cstddef>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_grid.h"
#include "game/core/game.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

constexpr float kDummyHealth = 1e9f;

glm::vec2 dummyPoint(std::int32_t islet) {
    return (kIslets[static_cast<std::size_t>(islet)].distance + 1.0f) * isletDirection(islet);
}

EnemyState makeDummy(std::int32_t islet) {
    EnemyState dummy;
    const glm::vec2 d = isletDirection(islet);
    dummy.kind = 0;
    dummy.position = dummyPoint(islet);
    dummy.prevPosition = dummy.position;
    dummy.hp = kDummyHealth;
    dummy.id = kTrainingDummyId;
    dummy.facing = -d;
    return dummy;
}

}  // namespace

float trainingRecentDps(const TrainingMeter& meter) {
    const float span = std::min(5.0f, meter.measuredTime);
    if (span <= 0.2f) return 0.0f;
    float sum = 0.0f;
    for (const float bucket : meter.ring) sum += bucket;
    return sum / span;
}

bool Game::onTrainingIslet(const HeroState& hero) const {
    const std::int32_t islet = trainingIsletIndex();
    if (islet < 0 || sim.world.terrain.isles.empty() || !hero.joined || inCloudTravel(hero)) return false;
    return sim.world.terrain.isleAt(hero.position) == islet;
}

void Game::recordTrainingDamage(int hero, int slot, float amount) {
    if (hero < 0 || hero >= kHeroSlots || slot < 0 || slot >= kTrainingSourceCount || !(amount > 0.0f)) return;
    TrainingMeter& meter = sim.islandRun.training.meters[hero];
    meter.active = 1;
    meter.total += amount;
    meter.bySource[slot] += amount;
    meter.ring[meter.ringIndex] += amount;
}

void Game::updateTrainingIslet(float dt) {
    const std::int32_t islet = trainingIsletIndex();
    if (sim.world.terrain.isles.empty() || islet < 0) return;
    TrainingIslet& training = sim.islandRun.training;

    bool anyone = false;
    bool on[kHeroSlots] = {};
    for (int h = 0; h < kHeroSlots; ++h) {
        const HeroState& hero = sim.heroes[h];
        on[h] = !hero.down && onTrainingIslet(hero);
        // Every visit starts a new measurement.
        if (on[h] && training.heroOnIslet[h] == 0) training.meters[h] = TrainingMeter{};
        training.heroOnIslet[h] = on[h] ? 1 : 0;
        anyone = anyone || on[h];
    }
    if (!anyone || !sim.enemies.empty()) {
        clearWeaponObjects();
        return;
    }

    if (training.dummyReady == 0) {
        training.dummy = makeDummy(islet);
        training.dummyReady = 1;
    }
    EnemyState& dummy = training.dummy;
    dummy.hitFlash = std::max(dummy.hitFlash - dt, 0.0f);
    dummy.orbitHitCooldown = std::max(dummy.orbitHitCooldown - dt, 0.0f);
    dummy.stunTime = std::max(dummy.stunTime - dt, 0.0f);

    sim.enemies.push_back(dummy);
    rebuildEnemyGrid(sim.grid, sim.enemies);

    sim.attackingHero = -1;
    for (EnemyState& e : sim.enemies) tickEnemyBurnPoison(*this, e, dt);
    for (int h = 0; h < kHeroSlots; ++h) {
        if (!on[h]) continue;
        sim.attackingHero = h;
        updateHeroWeapons(sim.heroes[h], dt);
    }
    updatePlayerProjectiles(dt);
    updateFireZones(dt);
    updateWeaponObjects(dt);
    updateGroundZonesAndShieldBlocks(dt);
    sim.attackingHero = -1;
    sim.currentWeapon = -1;
    sim.pendingBlasts.clear();

    for (const EnemyState& e : sim.enemies)
        if (e.id == kTrainingDummyId) dummy = e;
    dummy.position = dummyPoint(islet);
    dummy.prevPosition = dummy.position;
    dummy.height = 0.0f;
    dummy.prevHeight = 0.0f;
    dummy.verticalSpeed = 0.0f;
    dummy.hp = kDummyHealth;
    sim.enemies.clear();
    rebuildEnemyGrid(sim.grid, sim.enemies);

    for (int h = 0; h < kHeroSlots; ++h) {
        TrainingMeter& meter = training.meters[h];
        if (!on[h] || meter.active == 0) continue;
        meter.measuredTime += dt;
        meter.ringTimer += dt;
        while (meter.ringTimer >= kTrainingRingBucketTime) {
            meter.ringTimer -= kTrainingRingBucketTime;
            meter.ringIndex = (meter.ringIndex + 1) % kTrainingRingBuckets;
            meter.ring[meter.ringIndex] = 0.0f;
        }
    }
}

}  // namespace game
