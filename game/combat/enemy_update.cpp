// The whole horde's step: timers, rising and stun, the target and the steering, walkable ground,
// climbing and falling, the grid rebuild, fire spread, separation and contact damage. Up to 5000
// enemies pass through it every step, so it allocates nothing once the lists have grown, and the
// neighbour searches go through the 2 m grid.
#include "game/combat/enemy_update.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/math/det_math.h"
#include "engine/math/spatial_grid.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/elites.h"
#include "game/combat/enemy_grid.h"
#include "game/combat/enemy_table.h"
#include "game/combat/spawn_director.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr float kFarDistanceSquared = 1764.0f;  // 42 m
constexpr float kClimbSpeed = 3.0f;
constexpr float kFallGravity = 30.0f;
const glm::vec3 kRiseDustColour{0.33f, 0.26f, 0.2f};

// The buckets the grid's near query visits for the square centre +- radius, ascending and each
// once, written exactly as the query computes them; -1 when the square is so large that the query
// walks every point instead (in bucket order as well), 0 when it is empty.
int gatherQueryBuckets(const engine::SpatialGrid& grid, glm::vec2 centre, float radius, int* buckets) {
    if (grid.items.empty()) return 0;
    const int cx0 = engine::SpatialGrid::cellCoord((centre.x - radius) * grid.invCellSize);
    const int cx1 = engine::SpatialGrid::cellCoord((centre.x + radius) * grid.invCellSize);
    const int cy0 = engine::SpatialGrid::cellCoord((centre.y - radius) * grid.invCellSize);
    const int cy1 = engine::SpatialGrid::cellCoord((centre.y + radius) * grid.invCellSize);
    const std::int64_t cols = static_cast<std::int64_t>(cx1) - cx0 + 1;
    const std::int64_t rows = static_cast<std::int64_t>(cy1) - cy0 + 1;
    if (cols <= 0 || rows <= 0) return 0;
    constexpr int kMax = engine::SpatialGrid::kMaxQueryCells;
    if (cols > kMax || rows > kMax || cols * rows > kMax) return -1;
    int n = 0;
    for (std::int64_t j = 0; j < rows; ++j) {
        const int cy = static_cast<int>(static_cast<std::uint32_t>(cy0) + static_cast<std::uint32_t>(j));
        for (std::int64_t i = 0; i < cols; ++i) {
            const int cx = static_cast<int>(static_cast<std::uint32_t>(cx0) + static_cast<std::uint32_t>(i));
            const int b = engine::SpatialGrid::bucketOf(cx, cy);
            int pos = n;
            while (pos > 0 && buckets[pos - 1] > b) --pos;
            if (pos > 0 && buckets[pos - 1] == b) continue;
            for (int m = n; m > pos; --m) buckets[m] = buckets[m - 1];
            buckets[pos] = b;
            ++n;
        }
    }
    return n;
}

// Climbing onto a prop, falling off one, or standing on the ground: the enemy's height above the
// ground after it moved. f0 is the world height of its feet before the move.
void settleHeight(Game& game, EnemyState& e, std::int32_t target, float f0, float dt) {
    const float ground = game.groundHeight(e.position);
    const HeroState& hero = game.sim.heroes[target];
    // A hero standing on a prop draws the enemies below up after him.
    const float heroSupport = hero.onProp ? hero.floorHeight : -1e9f;
    float f = e.height > 0.0f ? f0 : ground;
    const PropContact contact = game.collideProps(e.position, enemyKindInfo(e.kind).radius, f);
    const float top = contact.blockingTop;
    const float support = std::max(contact.standTop, ground);
    if (top > f && !isBossKind(e.kind) && heroSupport > f + 0.3f && f + 6.0f > top) {
        f += kClimbSpeed * dt;
        e.verticalSpeed = 0.0f;
    } else if (f > support + 0.01f) {
        e.verticalSpeed -= kFallGravity * dt;
        f = std::max(f + dt * e.verticalSpeed, support);
        if (f <= support) e.verticalSpeed = 0.0f;
    } else {
        f = support;
        e.verticalSpeed = 0.0f;
    }
    e.height = std::max(f - ground, 0.0f);
}

// An escort of the boss arena touching the hero throws him back toward the arena's centre at
// 9 m/s (at least; a faster run inward is kept).
void throwBackToArena(HeroState& hero, glm::vec2 centre) {
    const float dx = centre.x - hero.position.x;
    const float dz = centre.y - hero.position.y;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance <= 0.001f) return;
    const glm::vec2 n{dx / distance, dz / distance};
    const float along = n.x * hero.velocity.x + n.y * hero.velocity.y;
    if (along < 9.0f) hero.velocity += n * (9.0f - along);
}

// Steps 1 to 9 of one enemy: everything before the grid is rebuilt.
void moveEnemy(Game& game, EnemyState& e, bool arena, float dt) {
    e.prevPosition = e.position;
    e.prevHeight = e.height;
    e.hitFlash = std::max(e.hitFlash - dt, 0.0f);
    tickEnemyBurnPoison(game, e, dt);
    e.orbitHitCooldown = std::max(e.orbitHitCooldown - dt, 0.0f);

    if (e.riseTimer > 0.0f) {
        // Dust every eighth of a second of the last 0.7 s out of the ground.
        if (e.riseTimer <= 0.7f && std::trunc(8.0f * e.riseTimer) != std::trunc(8.0f * (e.riseTimer - dt))) {
            const glm::vec3 at{e.position.x, game.groundHeight(e.position) + 0.15f, e.position.y};
            game.spawnParticles(at, 3, kRiseDustColour, 3.5f, 0.2f);
        }
        e.idle = 1;
        e.riseTimer = std::max(e.riseTimer - dt, 0.0f);
        return;
    }
    if (e.stunTime > 0.0f) {
        e.stunTime -= dt;  // may end slightly below 0
        return;
    }

    std::int32_t target = game.nearestHero(e.position, true);
    if (target < 0) return;
    if (game.caveNumberAt(game.sim.heroes[target].position) != game.caveNumberAt(e.position)) {
        e.idle = 1;  // the hero is in another zone: it waits where it is
        return;
    }

    const glm::vec2 heroPosition = game.sim.heroes[target].position;
    glm::vec2 v{heroPosition.x - e.position.x, heroPosition.y - e.position.y};
    if (v.x * v.x + v.y * v.y > kFarDistanceSquared && !isBossKind(e.kind) && !arena) {
        e.squad = 0;  // left behind: out of its squad, and no longer a recruit
        e.farTime += dt;
    } else {
        e.farTime = 0.0f;
    }

    const float f0 = e.height > 0.0f ? game.groundHeight(e.position) + e.height : 0.0f;

    // The boss arena steers escorts and the waiting horde first, then a squad its members.
    if (!keepOutOfBossArena(game, e, dt) && !steerSquadMember(game, e, target, v, dt)) {
        e.idle = 0;
        const float s = std::sqrt(v.x * v.x + v.y * v.y);
        if (!game.sim.world.terrain.chasms.empty() || e.position.x > kCaveZoneX) {
            const glm::vec2 toward{e.position.x + v.x, e.position.y + v.y};
            const glm::vec2 waypoint = game.pathWaypoint(e.position, toward);
            const glm::vec2 w{waypoint.x - e.position.x, waypoint.y - e.position.y};
            const float w2 = w.x * w.x + w.y * w.y;
            if (w2 > 1e-4f) {
                // The same length toward the waypoint.
                const float wl = std::sqrt(w2);
                v = {w.x * s / wl, w.y * s / wl};
            }
        }
        steerEnemy(game, e, target, v, s, dt);
    }

    game.keepInWalkable(e.position, 3.0f);
    settleHeight(game, e, target, f0, dt);
}

}  // namespace

// The four-wide separation test loads a body as the four floats x, z, radius, height.
static_assert(sizeof(EnemyBody) == 4 * sizeof(float) && offsetof(EnemyBody, radius) == 2 * sizeof(float) &&
              offsetof(EnemyBody, height) == 3 * sizeof(float));

float saveEnemyBodies(Game& game) {
    const std::vector<int>& items = game.sim.enemyGrid.items;
    game.sim.enemyBodies.resize(items.size());
    float largest = 0.0f;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto j = static_cast<std::size_t>(items[k]);
        const EnemyState& e = game.sim.enemies[j];
        const float radius = enemyKindInfo(e.kind).radius;
        game.sim.enemyBodies[k] = EnemyBody{game.sim.enemyGridPoints[j], radius, e.height};
        largest = std::max(largest, radius);
    }
    return largest;
}

void EnemySeparation::overlap(const EnemyBody& other, glm::vec2 d, float t, float d2) {
    if (std::fabs(body.height - other.height) > 1.0f) return;
    if (d2 < 1e-6f) {
        // The same spot: a direction fixed by the id, never a random number.
        const std::uint32_t u = static_cast<std::uint32_t>(id) * 2654435761u;
        const float a = static_cast<float>(u % 6283u) * 0.001f;
        push.x += engine::detCosf(a) * 0.05f;
        push.y += engine::detSinf(a) * 0.05f;
        return;
    }
    const float len = std::sqrt(d2);
    push.x += d.x / len * (t - len) * 0.5f;
    push.y += d.y / len * (t - len) * 0.5f;
}

void separateEnemies(Game& game, float largestRadius) {
    const engine::SpatialGrid& grid = game.sim.enemyGrid;
    const auto count = static_cast<std::int32_t>(game.sim.enemyGridPoints.size());
    const std::int32_t n = std::min(count, static_cast<std::int32_t>(game.sim.enemies.size()));
    for (std::int32_t i = 0; i < n; ++i) {
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(i)];
        EnemySeparation visitor{
            EnemyBody{game.sim.enemyGridPoints[static_cast<std::size_t>(i)], enemyKindInfo(e.kind).radius, e.height}, e.id};
        // The grid hands over its candidates by ascending bucket, then ascending index, and only
        // bodies closer than the sum of the two radii push. Every such body lies within the own
        // radius plus the largest radius present, so a query square of that reach meets the same
        // pushing bodies in the same order as the wider square of the grid's usual margin (its
        // buckets are a subset of the wider square's, in the same order); the others add nothing.
        // The small margin covers the rounding of the distance test.
        const float reach = visitor.body.radius + largestRadius + 0.01f;
        int buckets[engine::SpatialGrid::kMaxQueryCells];
        const int bucketCount = gatherQueryBuckets(grid, visitor.body.point, reach, buckets);
        const EnemyBody* bodies = game.sim.enemyBodies.data();
        const int* items = grid.items.data();
        // Self is always within reach of itself (distance 0), so the index is looked at only for
        // bodies within reach.
        const auto visitOne = [&](int k) {
            const EnemyBody& other = bodies[k];
            const glm::vec2 d{visitor.body.point.x - other.point.x, visitor.body.point.y - other.point.y};
            const float t = other.radius + visitor.body.radius;
            const float d2 = d.x * d.x + d.y * d.y;
            if (d2 >= t * t) return;
            if (items[k] != i) visitor.overlap(other, d, t, d2);
        };
        const auto visitRange = [&](int from, int to) {
            int k = from;
#if defined(__SSE2__)
            // Four bodies at a time through the same single-precision steps (no fused
            // operations), so a lane tests exactly what visitOne tests; only the bodies the lanes
            // let through (within reach, or NaN) are visited again one by one, in order.
            const __m128 px = _mm_set1_ps(visitor.body.point.x);
            const __m128 pz = _mm_set1_ps(visitor.body.point.y);
            const __m128 pr = _mm_set1_ps(visitor.body.radius);
            for (; k + 4 <= to; k += 4) {
                __m128 x = _mm_loadu_ps(&bodies[k].point.x);
                __m128 z = _mm_loadu_ps(&bodies[k + 1].point.x);
                __m128 r = _mm_loadu_ps(&bodies[k + 2].point.x);
                __m128 h = _mm_loadu_ps(&bodies[k + 3].point.x);
                _MM_TRANSPOSE4_PS(x, z, r, h);
                const __m128 dx = _mm_sub_ps(px, x);
                const __m128 dz = _mm_sub_ps(pz, z);
                const __m128 t = _mm_add_ps(r, pr);
                const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
                unsigned mask = static_cast<unsigned>(_mm_movemask_ps(_mm_cmpnge_ps(d2, _mm_mul_ps(t, t))));
                while (mask != 0u) {
                    visitOne(k + __builtin_ctz(mask));
                    mask &= mask - 1u;
                }
            }
#endif
            for (; k < to; ++k) visitOne(k);
        };
        if (bucketCount < 0) {
            visitRange(0, static_cast<int>(grid.items.size()));
        } else {
            for (int q = 0; q < bucketCount; ++q) {
                const auto b = static_cast<std::size_t>(buckets[q]);
                visitRange(grid.cellStart[b], grid.cellStart[b + 1]);
            }
        }
        const float share = isBossKind(e.kind) ? 0.1f : 1.0f;
        e.position.x += visitor.push.x * share;
        e.position.y += visitor.push.y * share;
    }
}

void EnemyContact::operator()(int index) {
    if (index < 0 || index >= count || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
    const EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
    const EnemyKindInfo& info = enemyKindInfo(e.kind);
    if (isKeptOutOfBossArena(game, e) || e.riseTimer > 0.0f) return;
    const glm::vec2 at = points[index];
    const float dx = at.x - heroPosition.x;
    const float dz = at.y - heroPosition.y;
    const float reach = info.radius + heroRadius;
    // The distance first: it is the cheap test, and all three tests only skip.
    if (dx * dx + dz * dz >= reach * reach) return;
    // Only feet at about the same height touch: a hero jumping over it, or an enemy on a prop
    // above him, deals nothing.
    const float feet = game.groundHeight(at) + e.height;
    if (heroFeet - feet > 0.7f * info.height || feet - heroFeet > 1.4f) return;

    const float damage = eliteInfo(e.elite).damageFactor * info.damage *
                         (e.dashState == static_cast<std::uint8_t>(EnemyDashState::Dash) ? 1.5f : 1.0f);
    if (damage > best) {
        kind = e.kind;
        elite = e.elite;
    }
    best = std::max(best, damage);
    if (e.elite == static_cast<std::uint8_t>(EliteKind::FrostElite)) frost = true;
    if (e.inArena != 0) arena = true;
}

void Game::updateEnemies(float dt) {
    updateBossArena(*this, dt);
    updateEnemySquads(*this, dt);

    const bool arena = bossArenaRunning(*this);
    for (std::size_t i = 0; i < sim.enemies.size(); ++i) moveEnemy(*this, sim.enemies[i], arena, dt);

    rebuildEnemyGrid(*this);
    const float largestRadius = saveEnemyBodies(*this);
    spreadBurning(dt);
    separateEnemies(*this, largestRadius);
    const auto count = static_cast<std::int32_t>(sim.enemyGridPoints.size());

    // Contact damage: each hero takes the largest touch among the enemies on him, once a step.
    const float damageScale = enemyDifficulty().damageScale;
    for (int p = 0; p < kHeroSlots; ++p) {
        HeroState& hero = sim.heroes[p];
        if (!hero.joined || hero.down) continue;
        EnemyContact contact{*this, sim.enemyGridPoints.data(), count, hero.position, hero.radius, hero.height};
        sim.enemyGrid.forEachNear(hero.position, hero.radius + kEnemyReachMargin, contact);
        if (contact.arena) throwBackToArena(hero, sim.bossArena.centre);
        if (contact.best > 0.0f) {
            if (contact.frost && hero.invulnerable <= 0.0f) hero.slowTime = 2.0f;
            damageHero(p, contact.best * damageScale, "Dotyk", contact.kind, contact.elite);
        }
    }

    // The boss's own step ends the update.
    if (EnemyState* boss = trackedBoss()) updateBossAi(*this, *boss, dt);
}

}  // namespace game
