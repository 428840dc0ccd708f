// The spawn director: it keeps the horde alive around the heroes. Every random number comes from
// the spawn stream in a fixed order of draws (peers, replays and resumed runs reproduce it), and
// every angle goes through the deterministic sine.
#include "game/combat/spawn_director.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/audio/sound_tables.h"
#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {

static void spawnDistantPacks(Game& game, const DifficultyScales& scales, float coopFactor);
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kNoCoastRadius = 100000.0f;
constexpr std::uint8_t kEclipseEvent = 4;

// The point at angle a (direction (cos a, sin a)) and distance d from p.
glm::vec2 pointAround(glm::vec2 p, float a, float d) {
    return {p.x + engine::detCosf(a) * d, p.y + engine::detSinf(a) * d};
}

float distanceSquared(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

// A party with nobody standing still spawns around slot 0, without a draw (the spawn stream's
// contract for a random living hero when there is none).
std::int32_t anchorHero(Game& game) { return std::max(game.randomLivingHero(), 0); }

// With caves on the stage the director rests while every living hero is inside one, and also
// while no hero lives at all (the empty case of that test). Stages without caves never rest.
bool heroesAllInCaves(const Game& game) {
    if (game.sim.world.terrain.caveAreas.empty()) return false;
    for (const HeroState& hero : game.sim.heroes) {
        if (inParty(hero) && !hero.down && game.caveNumberAt(hero.position) == 0) return false;
    }
    return true;
}

bool eclipseRunning(const Game& game) {
    return game.sim.events.worldEvents.activeEvent == kEclipseEvent && game.sim.events.worldEvents.eventTimeLeft > 0.0f;
}

}  // namespace

void Game::updateSpawnDirector(float dt) {
    // With the world events: they and the necromancer king's arrival run first, also while the
    // director rests.
    updateWorldEvents(dt);
    necroKingArrival(dt);
    if (heroesAllInCaves(*this)) return;

    const DifficultyScales scales = enemyDifficulty();

    if (stressMode) {
        // The stress crowd: only keep it full.
        const std::size_t cap = static_cast<std::size_t>(std::clamp(stressEnemyCount, 0, kMaxEnemies));
        while (sim.enemies.size() < cap) {
            const float a = kTwoPi * randomUnit(sim.spawnRng);
            const float d = 6.0f + 22.0f * randomUnit(sim.spawnRng);
            const std::uint32_t k = static_cast<std::uint32_t>(sim.spawnRng()) % 20u;
            const std::int32_t h = anchorHero(*this);
            const int slot = k < 12u ? 0 : (k < 17u ? 1 : 2);
            spawnEnemy(slot, pointAround(sim.heroes[h].position, a, d));
        }
        return;
    }

    const float x = static_cast<float>(std::max(joinedHeroCount() - 1, 0));
    const float coop = 1.0f + 0.6f * x;
    const float shooterFactor = 1.0f + 0.15f * x;

    float rate = sim.world.teleporterState == 1 ? 1.6f : 1.0f;
    if (eclipseRunning(*this)) rate = rate * 1.5f;
    if (sim.events.worldEvents.challengeShrine >= 0) rate = rate * 1.3f;
    if (sim.world.finalStage) rate = rate * (sim.events.kingSpawned ? 1.1f : 0.4f);

    sim.director.spawnTimer -= dt;
    const float budget = scales.population * spawnMultiplier * coop * rate;
    if (sim.director.spawnTimer > 0.0f) return;
    sim.director.spawnTimer = kSpawnPassPeriod;

    std::int32_t nearCount = despawnFarEnemies(*this);
    spawnDistantPacks(*this, scales, coop);
    nearCount += updateGraveyardRisings(*this, scales, budget, nearCount);

    const float w = ((scales.slotWeights[0] + scales.slotWeights[1]) + scales.slotWeights[2]) + scales.slotWeights[3];
    std::int32_t shooters = 0;
    for (const EnemyState& e : sim.enemies)
        if (enemyRole(e.kind) == kRoleShooter) ++shooters;

    const std::int32_t groups = static_cast<std::int32_t>(coop * 10.0f + 0.5f);
    for (std::int32_t g = 0; g < groups && budget > static_cast<float>(nearCount); ++g) {
        const float u = randomUnit(sim.spawnRng);
        int slot = chooseSpawnSlot(scales.slotWeights, 4, u * w);
        if (slot == kRoleShooter) {
            const auto cap = static_cast<std::int32_t>(static_cast<float>(3 * sim.world.stage + 10) * shooterFactor);
            if (shooters >= cap) slot = 0;
            ++shooters;  // a shooter draw counts toward the pass's tally even when refused
        }
        const std::size_t before = sim.enemies.size();
        spawnEnemyGroup(slot);
        nearCount += static_cast<std::int32_t>(sim.enemies.size() - before);
    }
}

void Game::spawnEnemyGroup(int slot) {
    const glm::vec2 p = enemySpawnPoint(*this);
    const std::size_t first = sim.enemies.size();
    spawnEnemy(slot, p);
    const bool added = sim.enemies.size() > first;

    if (added) {
        const float u = randomUnit(sim.spawnRng);
        if (eliteChance(*this) > u) {
            const std::uint32_t raw = static_cast<std::uint32_t>(sim.spawnRng());
            applyElite(sim.enemies[first], static_cast<EliteKind>(raw % 3u + 1u));
        }
    }

    // The recruit draw is made whether or not the first enemy was added.
    bool recruits = false;
    if (!bossArenaRunning(sim.boss) && !(sim.world.stage == 1 && sim.runTime < 40.0f)) {
        const float u = randomUnit(sim.spawnRng);
        recruits = u < std::min(0.25f + 0.1f * static_cast<float>(sim.world.stage - 1), 0.55f);
    }
    if (!added) return;
    if (recruits) sim.enemies[first].squad = 255;

    const std::uint8_t kind = sim.enemies[first].kind;
    int extra = 0;
    if (kind == static_cast<std::uint8_t>(EnemyKind::Imp)) extra = 2;
    if (kind == static_cast<std::uint8_t>(EnemyKind::Hellhound)) extra = 1;
    for (int i = 0; i < extra; ++i) {
        const float a = kTwoPi * randomUnit(sim.spawnRng);
        const float d = 1.2f + randomUnit(sim.spawnRng);
        const std::size_t before = sim.enemies.size();
        spawnEnemy(kind, pointAround(p, a, d));
        // At the cap the follower is simply missing.
        if (recruits && sim.enemies.size() > before) sim.enemies.back().squad = 255;
    }
}

glm::vec2 enemySpawnPoint(Game& game) {
    const std::int32_t h = anchorHero(game);
    const glm::vec2 origin = game.sim.heroes[h].position;
    glm::vec2 v{0.0f, 0.0f};
    for (const HeroState& hero : game.sim.heroes) {
        if (hero.joined && !hero.down && distanceSquared(hero.position, origin) < 0.0001f) v = hero.velocity;
    }
    const bool moving = v.x * v.x + v.y * v.y > 1.0f;
    // The heading of the motion, the angle whose direction is (sin, cos).
    const float heading = moving ? engine::detAtan2(v.x, v.y) : 0.0f;

    glm::vec2 best = origin;
    float bestScore = -1e9f;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const float u = randomUnit(game.sim.spawnRng);
        float angle;
        if (moving) {
            const float s = randomUnit(game.sim.spawnRng);
            const float sign = s < 0.5f ? -1.0f : 1.0f;
            // 55 % within 70 degrees of straight behind the hero, the rest 70 to 125 degrees off.
            const float off = u < 0.55f ? u / 0.55f * 1.2217305f : ((u - 0.55f) / 0.45f * 55.0f + 70.0f) * 0.017453292f;
            angle = (heading + kPi) + sign * off;
        } else {
            angle = kTwoPi * u;
        }
        const float d = 28.0f + 6.0f * randomUnit(game.sim.spawnRng);
        const glm::vec2 candidate{origin.x + engine::detSinf(angle) * d, origin.y + engine::detCosf(angle) * d};
        float score = 0.0f;
        if (game.sim.world.terrain.landDepth(candidate) < 2.0f) score -= 100.0f;
        for (const HeroState& hero : game.sim.heroes) {
            if (hero.joined && !hero.down && distanceSquared(hero.position, candidate) < 501.76f) score -= 50.0f;
        }
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
        if (score >= 0.0f) break;
    }
    if (game.testSwitches.autotest && moving) {
        game.runStats.hordeSpawnsWhileRunning += 1;
        const glm::vec2 to = best - origin;
        const float reach = engine::length2d(to) * engine::length2d(v);
        if (reach > 0.0f && engine::dot2d(to, v) / reach > 0.707f) game.runStats.hordeSpawnsAhead += 1;
    }
    game.keepInWalkable(best, 2.0f);
    return best;
}

std::int32_t despawnFarEnemies(Game& game) {
    const bool cullAllowed = game.sim.world.stage < 4 && game.sim.world.terrain.mainRadius < kNoCoastRadius;
    const bool arena = bossArenaRunning(game.sim.boss);
    const float population = game.enemyDifficulty().population;  // before the party and rate factors
    const float x = static_cast<float>(std::max(game.joinedHeroCount() - 1, 0));
    const auto farLimit =
        static_cast<std::int32_t>(std::min(0.3f * population + 8.0f, 90.0f) * (1.0f + 0.6f * x) * 1.5f);

    std::int32_t nearCount = 0;
    std::int32_t farCount = 0;
    std::int32_t culled = 0;
    // Backward, so that the enemy swapped into a removed one's place has been counted already.
    for (std::size_t i = game.sim.enemies.size(); i-- > 0;) {
        const EnemyState& e = game.sim.enemies[i];
        if (e.farTime <= 0.0f) {
            ++nearCount;
            continue;
        }
        bool heroNear = false;
        for (const HeroState& hero : game.sim.heroes) {
            if (hero.joined && !hero.down && distanceSquared(hero.position, e.position) < 6400.0f) heroNear = true;
        }
        if (heroNear && e.position.x <= kCaveZoneX) {
            ++nearCount;
            continue;
        }
        ++farCount;
        if (cullAllowed && !arena && culled < 6 && e.hp > 0.0f && e.position.x <= kCaveZoneX &&
            (e.farTime > 100.0f || (farCount > farLimit && e.farTime > 15.0f))) {
            game.sim.enemies[i] = game.sim.enemies.back();
            game.sim.enemies.pop_back();
            ++culled;
            --farCount;
        }
    }
    if (game.testSwitches.autotest) {
        game.runStats.straysRemoved += culled;
        game.runStats.mostFarAtOnce = std::max(game.runStats.mostFarAtOnce, farCount);
    }
    game.sim.director.farEnemyCount = farCount;
    return nearCount;
}

static void spawnDistantPacks(Game& game, const DifficultyScales& scales, float coopFactor) {
    if (game.sim.world.stage >= 4 || game.sim.world.finalStage || bossArenaRunning(game.sim.boss) ||
        game.sim.world.terrain.mainRadius >= kNoCoastRadius || game.sim.world.terrain.islandMode != 0 ||
        (game.sim.world.stage == 1 && game.sim.runTime < 20.0f))
        return;
    const auto cap = static_cast<std::int32_t>(std::min(0.3f * scales.population + 8.0f, 90.0f) * coopFactor);
    if (game.sim.director.farEnemyCount >= cap) return;
    const int packs = game.sim.director.farEnemyCount < cap / 2 ? 2 : 1;
    const float w3 = (scales.slotWeights[0] + scales.slotWeights[1]) + scales.slotWeights[2];
    if (w3 <= 0.0f) return;

    for (int pack = 0; pack < packs; ++pack) {
        const std::uint32_t size = static_cast<std::uint32_t>(game.sim.spawnRng());
        if (tryGraveRising(game, scales, 60.0f, static_cast<std::int32_t>(size % 3u + 2u))) continue;

        glm::vec2 candidate{0.0f, 0.0f};
        bool found = false;
        for (int attempt = 0; attempt < 8 && !found; ++attempt) {
            const float a = kTwoPi * randomUnit(game.sim.spawnRng);
            const float r = std::sqrt(randomUnit(game.sim.spawnRng)) * game.sim.world.terrain.mainRadius;
            candidate = pointAround({0.0f, 0.0f}, a, r);
            if (game.sim.world.terrain.landDepth(candidate) < 6.0f || !game.isSpotFree(candidate, 3.0f)) continue;
            bool heroNear = false;
            for (const HeroState& hero : game.sim.heroes) {
                if (hero.joined && distanceSquared(hero.position, candidate) < 3600.0f) heroNear = true;
            }
            found = !heroNear;
        }
        if (!found) return;

        const float u = randomUnit(game.sim.spawnRng);
        const int slot = chooseSpawnSlot(scales.slotWeights, 3, u * w3);
        const std::uint32_t raw = static_cast<std::uint32_t>(game.sim.spawnRng());
        const std::uint32_t count = slot == kRoleHeavy ? (raw & 1u) + 1u : raw % 3u + 2u;
        for (std::uint32_t i = 0; i < count; ++i) {
            const float a = kTwoPi * randomUnit(game.sim.spawnRng);
            glm::vec2 at = candidate;
            if (i > 0) at = pointAround(candidate, a, 1.5f + randomUnit(game.sim.spawnRng));
            const std::size_t before = game.sim.enemies.size();
            game.spawnEnemy(slot, at);
            if (game.sim.enemies.size() == before) return;
            // Far at once: a distant pack never blocks the spawns near the heroes.
            game.sim.enemies.back().farTime = 0.01f;
            ++game.sim.director.farEnemyCount;
        }
        if (game.testSwitches.autotest) game.runStats.farWanderers += 1;
    }
}

void spawnHordeRing(Game& game) {
    const std::int32_t n = std::min(24 + static_cast<std::int32_t>(game.sim.runTime / 8.0f), 80);
    const int slot = game.sim.runTime > 180.0f ? 1 : 0;
    for (const HeroState& hero : game.sim.heroes) {
        if (!hero.joined || hero.down) continue;
        // Copied: the spawns below do not move heroes, but the ring stays anchored all the same.
        const glm::vec2 centre = hero.position;
        for (std::int32_t i = 0; i < n; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
            game.spawnEnemy(slot, pointAround(centre, a, 17.0f));
        }
    }
    raiseGravesForHorde(game);
    game.showNotice("Horda!");
    game.playSfx(engine::SfxId::Horde, 0.8f, 1.0f);
}

}  // namespace game
