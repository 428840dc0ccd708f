// Boss hazards: bone rain, burning ground and graves. Each waits out its delay, then acts on the
// heroes it covers; a grave raises an enemy, burning ground burns on for its life. Removal moves
// the last hazard into the hole, which is looked at next.
#include "game/combat/boss_hazards.h"

#include <cstddef>
#include <cstdint>

#include "engine/audio/sound_tables.h"
#include "engine/math/vec2_math.h"
#include "game/combat/weapon_objects.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {

// Keeps sim.bossHazards, a capped, unordered list that spawnBossHazard fills from the kind table
// and updateBossHazards drains. The update counts delays down and, once one has run out, branches
// on the kind; all three branches deal their damage through bossHazardHitsHeroes. Since a hit or a
// removal can disturb the list, the update copies what it needs from a hazard beforehand or looks
// it up again by index.
static void bossHazardHitsHeroes(Game& game, const BossHazard& hazard);
namespace {

constexpr float kHazardClearance = 3.0f;  // hazards are pushed this far into walkable ground
constexpr float kBurnTick = 0.5f;
constexpr float kJumpClearance = 0.8f;  // feet this far above the ground clear burning ground

// Constant time, at the price of order. Needs i below the size; for the last element it assigns it
// to itself and pops it. Afterwards a reference to slot i means another hazard or none, so callers
// must not read their old one.
void removeAt(std::vector<BossHazard>& list, std::size_t i) {
    list[i] = list.back();
    list.pop_back();
}

}  // namespace

// At the cap the request is dropped silently. The position is a by-value copy, so the push into
// walkable ground does not reach the caller.
void Game::spawnBossHazard(BossHazardKind kind, glm::vec2 position, float damage) {
    if (sim.bossHazards.size() >= kMaxBossHazards) return;
    keepInWalkable(position, kHazardClearance);
    const BossHazardInfo& info = bossHazardInfo(static_cast<std::uint8_t>(kind));
    BossHazard hazard;
    hazard.position = position;
    hazard.radius = info.radius;
    hazard.delay = info.delay;
    // The update lowers delay but leaves totalDelay alone, so the two together tell how far the
    // wait has come.
    hazard.totalDelay = info.delay;
    hazard.life = info.life;
    hazard.damage = damage;
    // Zero makes burning ground hurt on the very step it triggers, not half a second later.
    hazard.tickTimer = 0.0f;
    hazard.kind = static_cast<std::uint8_t>(kind);
    sim.bossHazards.push_back(hazard);
    if (testSwitches.autotest) runStats.bossHazards += 1;
}

static void bossHazardHitsHeroes(Game& game, const BossHazard& hazard) {
    // Copied: a hit may change the lists the hazard lives in.
    const BossHazard h = hazard;
    const bool burning = h.kind == static_cast<std::uint8_t>(BossHazardKind::BurningGround);
    const char* cause = bossHazardInfo(h.kind).cause;
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& hero = game.sim.heroes[p];
        if (!hero.joined || hero.down) continue;
        // Half the hero's own radius counts: bone rain of 2.2 m reaches a hero of radius 0.4 m up
        // to 2.4 m away.
        if (engine::distance2d(hero.position, h.position) > h.radius + 0.5f * hero.radius) continue;
        // A jumping hero clears burning ground; bone rain and graves hit him all the same.
        if (burning && hero.height - game.groundHeight(hero.position) > kJumpClearance) continue;
        game.damageHero(p, h.damage, cause, -1, h.kind);
        if (game.testSwitches.autotest) game.runStats.hazardHits += 1;
    }
}

void Game::updateBossHazards(float dt) {
    // No increment here: a branch advances i only when its hazard stays, so the one moved into the
    // hole still gets its step.
    for (std::size_t i = 0; i < sim.bossHazards.size();) {
        BossHazard& h = sim.bossHazards[i];
        const float before = h.delay;
        h.delay -= dt;
        if (h.delay > 0.0f) {
            ++i;
            continue;
        }
        const glm::vec2 at = h.position;
        const float ground = groundHeight(at);

        switch (static_cast<BossHazardKind>(h.kind)) {
            case BossHazardKind::Grave: {
                bossHazardHitsHeroes(*this, h);
                // Drawn whether or not the boss has raged, so each grave takes one number from
                // combatRng either way. Once raged, u = 0.3 gives slot 0, 0.65 slot 1 and 0.8 slot
                // 2; before that it is slot 0.
                const float u = randomUnit(sim.combatRng);
                int slot = 0;
                if (sim.boss.bossRaged) slot = u < 0.5f ? 0 : (u >= 0.8f ? 2 : 1);
                removeAt(sim.bossHazards, i);
                const std::size_t count = sim.enemies.size();
                spawnEnemy(slot, at);
                // The new enemy is touched only if the list grew by exactly one; otherwise back()
                // could be an unrelated enemy.
                if (sim.enemies.size() == count + 1) {
                    EnemyState& risen = sim.enemies.back();
                    // Must match the 0.7 that enemyRiseOffset divides by, or the enemy would not
                    // start at its full depth.
                    risen.riseTimer = 0.7f;
                    risen.attackTimer = 2.0f;
                    // As a member it joins the fight at once: keepOutOfBossArena does not send it
                    // to the ring, and it is not picked as an escort.
                    risen.arenaMember = 1;
                    if (testSwitches.autotest) runStats.necroUndergroundSkeletons += 1;
                }
                spawnParticles(glm::vec3(at.x, ground + 0.2f, at.y), 12, glm::vec3(0.35f, 0.28f, 0.22f), 5.0f, 0.22f);
                spawnParticles(glm::vec3(at.x, ground + 0.3f, at.y), 6, sim.world.lighting.bossGlowColor, 3.0f, 0.18f);
                playSfxAt(engine::SfxId::Trap, at.x, at.y, 0.5f, 0.15f);
                continue;
            }
            case BossHazardKind::BurningGround: {
                // The delay keeps falling below zero while the ground burns, so before is positive
                // only on the triggering step and the sound plays once.
                if (before > 0.0f) playSfxAt(engine::SfxId::Fire, at.x, at.y, 0.5f, 0.08f);
                h.life -= dt;
                h.tickTimer -= dt;
                if (h.tickTimer <= 0.0f) {
                    // Each tick deals the full damage. With steps of 0.125 s a life of 3.5 s lasts
                    // 28 steps and hits on the 1st, 5th and so on to the 25th, seven times.
                    h.tickTimer = kBurnTick;
                    bossHazardHitsHeroes(*this, h);
                    spawnParticles(glm::vec3(at.x, ground + 0.2f, at.y), 3, glm::vec3(1.0f, 0.5f, 0.15f), 3.0f, 0.18f);
                }
                // Read through the index rather than h, because the hits above may have changed
                // the list and left h dangling.
                if (sim.bossHazards[i].life <= 0.0f) {
                    removeAt(sim.bossHazards, i);
                    continue;
                }
                ++i;
                continue;
            }
            case BossHazardKind::BoneRain:
            // An unknown kind lands here, matching bossHazardInfo, which gives it row 0, the bone
            // rain values.
            default: {
                const float radius = h.radius;
                bossHazardHitsHeroes(*this, h);
                spawnParticles(glm::vec3(at.x, ground + 0.3f, at.y), 10, glm::vec3(0.9f, 0.86f, 0.75f), 7.0f, 0.2f);
                playSfxAt(engine::SfxId::Trap, at.x, at.y, 0.6f, 0.08f);
                addCameraShake(-1, 0.08f);
                addCombatEffect(*this, combat_effect::Ring, at, at, 0.3f, radius);
                removeAt(sim.bossHazards, i);
                continue;
            }
        }
    }
}

}  // namespace game
