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
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The separation's search also has an eight-wide form, chosen when the processor has it.
#define QV_SEPARATION_AVX2 1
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

// Climbing onto a prop, falling off one, or standing on the ground: the enemy's height above the
// ground after it moved. f0 is the world height of its feet before the move.
void settleHeight(Game& game, EnemyState& e, std::int32_t target, float f0, float dt) {
    const float radius = enemyKindInfo(e.kind).radius;
    if (!(e.height > 0.0f) && std::isfinite(e.position.x) && std::isfinite(e.position.y) &&
        !propsWithinReach(game, e.position, radius)) {
        // On the ground with no prop in reach: its feet are the ground and stay there, whatever
        // the (finite) ground height is, so the costly height query is not made. What follows
        // would give exactly this: no contact, f = support = ground, height ground - ground.
        e.verticalSpeed = 0.0f;
        e.height = 0.0f;
        return;
    }
    const float ground = game.groundHeight(e.position);
    const HeroState& hero = game.sim.heroes[target];
    // A hero standing on a prop draws the enemies below up after him.
    const float heroSupport = hero.onProp ? hero.floorHeight : -1e9f;
    float f = e.height > 0.0f ? f0 : ground;
    const PropContact contact = game.collideProps(e.position, radius, f);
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
    // Both outside the cave zone are both in zone 0: only a cave walker needs the zones worked out.
    const glm::vec2 targetPosition = game.sim.heroes[target].position;
    if ((targetPosition.x > kCaveZoneX || e.position.x > kCaveZoneX) &&
        game.caveNumberAt(targetPosition) != game.caveNumberAt(e.position)) {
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

namespace {

// A body's reach at most 65536 m out: the rounding of the query squares there stays far below
// the margin of their reach.
constexpr float kLocalExtent = 65536.0f;

bool isLocal(glm::vec2 p) { return std::fabs(p.x) < kLocalExtent && std::fabs(p.y) < kLocalExtent; }

// The push on a body from an overlapping one at about the same height, not on the same spot (d =
// body - other, t the sum of their radii, d2 = |d|^2 from 1e-6 up to t^2): half the overlap away
// from the other.
inline glm::vec2 apartPush(glm::vec2 d, float t, float d2) {
    const float len = std::sqrt(d2);
    return {d.x / len * (t - len) * 0.5f, d.y / len * (t - len) * 0.5f};
}

// The same spot: a direction fixed by the id, never a random number.
glm::vec2 sameSpotPush(std::int32_t id) {
    const std::uint32_t u = static_cast<std::uint32_t>(id) * 2654435761u;
    const float a = static_cast<float>(u % 6283u) * 0.001f;
    return {engine::detCosf(a) * 0.05f, engine::detSinf(a) * 0.05f};
}

// The buckets of the grid's query square over cells x0..x1 by y0..y1, each once, in no
// particular order (the partners found in them are put in order afterwards); -1 when the square is
// so large that the query walks every point instead, 0 when it is empty.
// Inlined into each search below, so that it gets their instructions.
inline __attribute__((always_inline)) int queryBuckets(const engine::SpatialGrid& grid, int x0, int x1, int y0, int y1,
                                                       int* buckets) {
    if (grid.items.empty()) return 0;
    const std::int64_t cols = static_cast<std::int64_t>(x1) - x0 + 1;
    const std::int64_t rows = static_cast<std::int64_t>(y1) - y0 + 1;
    if (cols <= 0 || rows <= 0) return 0;
    constexpr int kMax = engine::SpatialGrid::kMaxQueryCells;
    if (cols > kMax || rows > kMax || cols * rows > kMax) return -1;
    int n = 0;
    for (std::int64_t j = 0; j < rows; ++j) {
        const int cy = static_cast<int>(static_cast<std::uint32_t>(y0) + static_cast<std::uint32_t>(j));
        for (std::int64_t i = 0; i < cols; ++i) {
            const int cx = static_cast<int>(static_cast<std::uint32_t>(x0) + static_cast<std::uint32_t>(i));
            const int b = engine::SpatialGrid::bucketOf(cx, cy);
            // Cells of one square rarely share a bucket: the comparisons almost never hit.
            bool repeated = false;
            for (int q = 0; q < n; ++q) repeated |= buckets[q] == b;
            if (!repeated) buckets[n++] = b;
        }
    }
    return n;
}

// The separation's reach around a body: its own radius plus the largest radius present. Bodies
// push only when closer than the sum of their radii, so every body that pushes lies within it; the
// small margin covers the rounding of the distance test. The grid hands over the candidates of a
// narrower square by ascending bucket, then ascending index, exactly as those of the grid's usual
// wider square (its buckets are a subset of the wider square's, in the same order), so the bodies
// that push come in the same order; the others add nothing.
float separationReach(float radius, float largestRadius) { return radius + largestRadius + 0.01f; }

// Every enemy's separation one by one, in list order, through the grid's query.
void separateOneByOne(Game& game) {
    const auto count = static_cast<std::int32_t>(game.sim.grid.enemyGridPoints.size());
    const std::int32_t n = std::min(count, static_cast<std::int32_t>(game.sim.enemies.size()));
    for (std::int32_t i = 0; i < n; ++i) {
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(i)];
        const float radius = enemyKindInfo(e.kind).radius;
        EnemySeparation visitor{game,   i,        game.sim.grid.enemyGridPoints[static_cast<std::size_t>(i)],
                                radius, e.height, e.id};
        game.sim.grid.enemyGrid.forEachNear(visitor.point,
                                            separationReach(radius, game.sim.grid.enemyBodies.largestRadius), visitor);
        const float share = isBossKind(e.kind) ? 0.1f : 1.0f;
        e.position.x += visitor.push.x * share;
        e.position.y += visitor.push.y * share;
    }
}

// What the search for a body's partners reads: the bodies in the grid's order and the grid's
// bucket starts.
struct SlotArrays {
    const engine::SpatialGrid& grid;
    const float* xs;
    const float* zs;
    const float* radii;
    const int* cellStart;
    int slots;
    float largestRadius;
};

// The buckets of body k's query square (see queryBuckets).
inline __attribute__((always_inline)) int squareBuckets(const SlotArrays& a, int k, int* buckets) {
    const float reach = separationReach(a.radii[k], a.largestRadius);
    const float x = a.xs[k];
    const float z = a.zs[k];
    const float inv = a.grid.invCellSize;
    return queryBuckets(a.grid, engine::SpatialGrid::cellCoord((x - reach) * inv), engine::SpatialGrid::cellCoord((x + reach) * inv),
                        engine::SpatialGrid::cellCoord((z - reach) * inv), engine::SpatialGrid::cellCoord((z + reach) * inv), buckets);
}

// The slots after k among the query's buckets (all slots after k when the query walks every
// point, bucketCount -1) whose bodies are within reach of body k, or NaN, into hits: ascending
// within each bucket, the buckets in the list's order; returns how many. Four bodies at a time through the same single-precision steps as the pair's
// own test (no fused operations), so a lane lets through exactly what that test would. The arrays
// hold readable entries past the last body; lanes past a range are masked off.
int laterHits(const SlotArrays& a, int k, int* hits) {
    int buckets[engine::SpatialGrid::kMaxQueryCells];
    const int bucketCount = squareBuckets(a, k, buckets);
    int n = 0;
    const auto range = [&](int from, int to) {
#if defined(__SSE2__)
        const __m128 px = _mm_set1_ps(a.xs[k]);
        const __m128 pz = _mm_set1_ps(a.zs[k]);
        const __m128 pr = _mm_set1_ps(a.radii[k]);
        for (int m = from; m < to; m += 4) {
            const __m128 dx = _mm_sub_ps(px, _mm_loadu_ps(a.xs + m));
            const __m128 dz = _mm_sub_ps(pz, _mm_loadu_ps(a.zs + m));
            const __m128 t = _mm_add_ps(_mm_loadu_ps(a.radii + m), pr);
            const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
            unsigned mask = static_cast<unsigned>(_mm_movemask_ps(_mm_cmpnge_ps(d2, _mm_mul_ps(t, t))));
            if (to - m < 4) mask &= (1u << (to - m)) - 1u;
            while (mask != 0u) {
                hits[n++] = m + __builtin_ctz(mask);
                mask &= mask - 1u;
            }
        }
#else
        for (int m = from; m < to; ++m) hits[n++] = m;
#endif
    };
    if (bucketCount < 0) {
        range(k + 1, a.slots);
        return n;
    }
    for (int q = 0; q < bucketCount; ++q) {
        const int end = a.cellStart[buckets[q] + 1];
        if (end <= k + 1) continue;  // only earlier slots (and its own)
        range(std::max(a.cellStart[buckets[q]], k + 1), end);
    }
    return n;
}

#if defined(QV_SEPARATION_AVX2)
// For each mask of eight lanes, the lanes set in it, ascending, left-packed.
struct PackedLanes {
    std::uint8_t lanes[256][8];
    constexpr PackedLanes() : lanes{} {
        for (int mask = 0; mask < 256; ++mask) {
            int n = 0;
            for (int lane = 0; lane < 8; ++lane)
                if ((mask >> lane) & 1) lanes[mask][n++] = static_cast<std::uint8_t>(lane);
        }
    }
};
constexpr PackedLanes kPackedLanes;

// laterHits eight bodies at a time, for processors that have the wider registers: the same
// single-precision steps in every lane, so the same bits. The arrays hold seven readable entries
// past the last body, and hits room for eight past the last partner.
__attribute__((target("avx2,popcnt,sse4.1"))) int laterHitsWide(const SlotArrays& a, int k, int* hits) {
    int buckets[engine::SpatialGrid::kMaxQueryCells];
    const int bucketCount = squareBuckets(a, k, buckets);
    int n = 0;
    // The hits written below never overlap the bodies read.
    const float* __restrict xs = a.xs;
    const float* __restrict zs = a.zs;
    const float* __restrict radii = a.radii;
    const int* __restrict cellStart = a.cellStart;
    const int slots = a.slots;
    const __m256 px = _mm256_set1_ps(xs[k]);
    const __m256 pz = _mm256_set1_ps(zs[k]);
    const __m256 pr = _mm256_set1_ps(radii[k]);
    // The ranges as laterHits takes them (a lambda would not get the wider instructions).
    const int rangeCount = bucketCount < 0 ? 1 : bucketCount;
    for (int q = 0; q < rangeCount; ++q) {
        int from = k + 1;
        int to = slots;
        if (bucketCount >= 0) {
            to = cellStart[buckets[q] + 1];
            if (to <= k + 1) continue;  // only earlier slots (and its own)
            from = std::max(cellStart[buckets[q]], k + 1);
        }
        for (int m = from; m < to; m += 8) {
            const __m256 dx = _mm256_sub_ps(px, _mm256_loadu_ps(xs + m));
            const __m256 dz = _mm256_sub_ps(pz, _mm256_loadu_ps(zs + m));
            const __m256 t = _mm256_add_ps(_mm256_loadu_ps(radii + m), pr);
            const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dz, dz));
            unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(d2, _mm256_mul_ps(t, t), _CMP_NGE_UQ)));
            if (to - m < 8) mask &= (1u << (to - m)) - 1u;
            const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPackedLanes.lanes[mask]));
            const __m256i found = _mm256_add_epi32(_mm256_cvtepu8_epi32(packed), _mm256_set1_epi32(m));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(hits + n), found);
            n += __builtin_popcount(mask);
        }
    }
    return n;
}
#endif

// The widest pair's reach the compact search takes: a horde with wider bodies takes the bucket
// search.
constexpr float kWidestPairReach = 2.0f;
// The columns of the compact search are at least this narrow, and its rows and columns at most
// this many per body (or 4096 for a small horde): they are counted afresh every step, so a horde
// spread thin takes the bucket search, and one spread wide gets wider columns.
constexpr float kNarrowestColumn = 0.125f;
constexpr std::int64_t kPairLinesPerBody = 4;

#if defined(__SSE2__)
// For each mask of four lanes, the lanes set in it, ascending, left-packed, and how many.
struct PackedLanes4 {
    alignas(16) std::int32_t lanes[16][4];
    int count[16];
    constexpr PackedLanes4() : lanes{}, count{} {
        for (int mask = 0; mask < 16; ++mask) {
            int n = 0;
            for (int lane = 0; lane < 4; ++lane)
                if ((mask >> lane) & 1) lanes[mask][n++] = lane;
            count[mask] = n;
        }
    }
};
constexpr PackedLanes4 kPackedLanes4;
#endif

// The first index from `from` on whose key is not below `bound`: the keys ascend, and a key past
// the end (with three more readable after it) is larger than any bound. Four keys at a time, as
// the ends of the runs mostly move by a few bodies.
inline int firstNotBelow(const int* keys, int from, int bound) {
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi32(bound);
    for (;;) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + from));
        const int below = kPackedLanes4.count[_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(four, limit)))];
        from += below;
        if (below < 4) return from;
    }
#else
    while (keys[from] < bound) ++from;
    return from;
#endif
}

// The later partners of every body (k < m, slots) within reach of each other, into
// EnemyBodies::partnerStart and partners, each body's in no particular order; false when the
// horde's bodies are too wide or it is spread too thin, and nothing is found.
//
// The bodies are sorted into rows at least as high as the widest pair's reach, and within a row
// by narrow columns, in two counting sorts (by column, then stably by row). Rows and columns are
// powers of two wide, so scaling by their inverse is exact: bodies two rows apart are farther
// apart than any two radii, and so are bodies more than `span` columns apart. A body's partners
// thus lie among the bodies after it in its own row up to `span` columns on, and in the next row
// within `span` columns either side: two runs of the sorted arrays, whose ends move only forward
// as the bodies are taken in order. The test is the pair's own, in the same single-precision
// steps (body minus partner, its radius plus theirs: only signs and the order of one addition
// differ, which change no bit), so it lets through exactly the pairs within reach. Narrow
// columns keep the runs close to the reach itself.
bool cellPartners(EnemyBodies& bodies) {
    const int slots = static_cast<int>(bodies.count);
    if (slots == 0) return false;
    const float reach = 2.0f * bodies.largestRadius + 0.02f;
    if (!(reach <= kWidestPairReach)) return false;
    float rowHeight = kNarrowestColumn;
    while (rowHeight < reach) rowHeight *= 2.0f;
    const float* xs = bodies.x.data();
    const float* zs = bodies.z.data();
    const float* radii = bodies.radius.data();
    float lowX = xs[0];
    float highX = xs[0];
    float lowZ = zs[0];
    float highZ = zs[0];
    for (int k = 1; k < slots; ++k) {
        lowX = std::min(lowX, xs[k]);
        highX = std::max(highX, xs[k]);
        lowZ = std::min(lowZ, zs[k]);
        highZ = std::max(highZ, zs[k]);
    }
    // Local bodies lie within 65536 m, so every scaled coordinate is floored exactly by the grid's
    // own conversion. It is monotonic, so the extremes give the first and last row and column.
    const auto floorOf = [](float v) { return engine::SpatialGrid::cellCoord(v); };
    const std::int64_t limit = std::max<std::int64_t>(kPairLinesPerBody * slots, 4096);
    const float invRow = 1.0f / rowHeight;
    const int firstRow = floorOf(lowZ * invRow);
    const std::int64_t rows = static_cast<std::int64_t>(floorOf(highZ * invRow)) - firstRow + 1;
    if (rows > limit) return false;
    float columnWidth = kNarrowestColumn;
    float invColumn = 1.0f / columnWidth;
    int firstColumn = floorOf(lowX * invColumn);
    std::int64_t columns = static_cast<std::int64_t>(floorOf(highX * invColumn)) - firstColumn + 1;
    while (columns > limit) {
        columnWidth *= 2.0f;
        invColumn = 1.0f / columnWidth;
        firstColumn = floorOf(lowX * invColumn);
        columns = static_cast<std::int64_t>(floorOf(highX * invColumn)) - firstColumn + 1;
    }
    // Exact: the reach scaled by a power of two.
    const int span = static_cast<int>(std::ceil(reach * invColumn));
    // `span` empty columns on either side, so that a run never reaches into another row.
    const std::int64_t stride = columns + 2 * span;
    if (rows * stride > (std::int64_t{1} << 29)) return false;

    // Each body's column, then its row, by slot.
    bodies.slotColumn.resize(bodies.count);
    bodies.slotRow.resize(bodies.count);
    int* slotColumn = bodies.slotColumn.data();
    int* slotRow = bodies.slotRow.data();
    for (int k = 0; k < slots; ++k) {
        slotColumn[k] = floorOf(xs[k] * invColumn) - firstColumn + span;
        slotRow[k] = floorOf(zs[k] * invRow) - firstRow;
    }
    // By column, then stably by row: cellSlot lists the slots by row, then column.
    const auto countingSort = [](const int* keyOf, const int* from, int* to, int n, int keys, std::vector<int>& start) {
        start.assign(static_cast<std::size_t>(keys) + 1, 0);
        int* s = start.data();
        for (int q = 0; q < n; ++q) ++s[keyOf[from[q]] + 1];
        for (int c = 1; c <= keys; ++c) s[c] += s[c - 1];
        for (int q = 0; q < n; ++q) to[s[keyOf[from[q]]]++] = from[q];
    };
    bodies.sortScratch.resize(bodies.count);
    bodies.cellSlot.resize(bodies.count);
    int* byColumn = bodies.sortScratch.data();
    int* cellSlot = bodies.cellSlot.data();
    // The slots themselves as the first pass's input.
    for (int k = 0; k < slots; ++k) cellSlot[k] = k;
    countingSort(slotColumn, cellSlot, byColumn, slots, static_cast<int>(stride), bodies.cellStart);
    countingSort(slotRow, byColumn, cellSlot, slots, static_cast<int>(rows), bodies.cellStart);

    // The sorted bodies; far points and the largest key past the end, as for the slot arrays.
    constexpr std::size_t kPadding = 8;
    bodies.cellX.resize(bodies.count + kPadding);
    bodies.cellZ.resize(bodies.count + kPadding);
    bodies.cellRadius.resize(bodies.count + kPadding);
    bodies.cellKey.resize(bodies.count + kPadding);
    float* cellX = bodies.cellX.data();
    float* cellZ = bodies.cellZ.data();
    float* cellRadius = bodies.cellRadius.data();
    int* cellKey = bodies.cellKey.data();
    for (int at = 0; at < slots; ++at) {
        const int k = cellSlot[at];
        cellX[at] = xs[k];
        cellZ[at] = zs[k];
        cellRadius[at] = radii[k];
        cellKey[at] = slotRow[k] * static_cast<int>(stride) + slotColumn[k];
    }
    for (std::size_t at = bodies.count; at < bodies.count + kPadding; ++at) {
        cellX[at] = 1e30f;
        cellZ[at] = 1e30f;
        cellRadius[at] = 0.0f;
        cellKey[at] = INT32_MAX;
    }

    // The pairs, as (first, second) in the sorted order: every lane is written, and only those
    // within reach are kept, so the search has no branch on what it finds.
    std::vector<int>& pairs = bodies.pairs;
    int found = 0;
    int ownEnd = 0;
    int nextFrom = 0;
    int nextEnd = 0;
    const int rowStride = static_cast<int>(stride);
    for (int a = 0; a < slots; ++a) {
        const int key = cellKey[a];
        ownEnd = firstNotBelow(cellKey, ownEnd, key + span + 1);
        nextFrom = firstNotBelow(cellKey, nextFrom, key + rowStride - span);
        nextEnd = firstNotBelow(cellKey, nextEnd, key + rowStride + span + 1);
        const int runs[2][2] = {{a + 1, ownEnd}, {nextFrom, nextEnd}};
        const std::size_t room = 2u * static_cast<std::size_t>(found) + 2u * static_cast<std::size_t>(ownEnd - a + nextEnd - nextFrom + 8);
        if (room > pairs.size()) pairs.resize(room * 2);
        int* out = pairs.data();
#if defined(__SSE2__)
        const __m128 px = _mm_set1_ps(cellX[a]);
        const __m128 pz = _mm_set1_ps(cellZ[a]);
        const __m128 pr = _mm_set1_ps(cellRadius[a]);
        const __m128i first = _mm_set1_epi32(a);
#endif
        for (const auto& run : runs) {
            const int to = run[1];
#if defined(__SSE2__)
            for (int b = run[0]; b < to; b += 4) {
                const __m128 dx = _mm_sub_ps(px, _mm_loadu_ps(cellX + b));
                const __m128 dz = _mm_sub_ps(pz, _mm_loadu_ps(cellZ + b));
                const __m128 t = _mm_add_ps(_mm_loadu_ps(cellRadius + b), pr);
                const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
                unsigned mask = static_cast<unsigned>(_mm_movemask_ps(_mm_cmpnge_ps(d2, _mm_mul_ps(t, t))));
                if (to - b < 4) mask &= (1u << (to - b)) - 1u;
                // The found lanes, left-packed, each beside a: all eight entries are written.
                const __m128i second = _mm_add_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(kPackedLanes4.lanes[mask])),
                                                     _mm_set1_epi32(b));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * found), _mm_unpacklo_epi32(first, second));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * found + 4), _mm_unpackhi_epi32(first, second));
                found += kPackedLanes4.count[mask];
            }
#else
            for (int b = run[0]; b < to; ++b) {
                const float dx = cellX[a] - cellX[b];
                const float dz = cellZ[a] - cellZ[b];
                const float t = cellRadius[b] + cellRadius[a];
                out[2 * found] = a;
                out[2 * found + 1] = b;
                found += static_cast<int>(!(dx * dx + dz * dz >= t * t));
            }
#endif
        }
    }

    // Each pair under its first slot: afterwards partnerStart[k] is the first of body k's.
    bodies.partnerStart.assign(bodies.count + 2, 0);
    int* partnerStart = bodies.partnerStart.data();
    int* out = pairs.data();
    for (int q = 0; q < found; ++q) {
        const int sa = cellSlot[out[2 * q]];
        const int sb = cellSlot[out[2 * q + 1]];
        out[2 * q] = std::min(sa, sb);
        out[2 * q + 1] = std::max(sa, sb);
        ++partnerStart[out[2 * q] + 2];
    }
    for (int k = 2; k < slots + 2; ++k) partnerStart[k] += partnerStart[k - 1];
    bodies.partners.resize(static_cast<std::size_t>(found));
    for (int q = 0; q < found; ++q) bodies.partners[static_cast<std::size_t>(partnerStart[out[2 * q] + 1]++)] = out[2 * q + 1];
    return true;
}

// Every overlapping pair once. The bodies are taken in the grid's order (slot k); each looks only
// at the slots after its own among the buckets of its query square, so a pair is met once, by its
// first body, and both receive their push then: the first its own, the second the same turned
// round (exactly, as every step of it only changes sign), or each its own on the same spot. A
// body's pushes thus arrive by ascending slot of the pushing body: those of the earlier slots
// while they are taken, its later ones while it is taken itself. That is the order in which the
// grid's query hands its candidates over, so every sum is added in the same order as one by one.
// It needs every overlapping pair to lie in each other's query square, which holds for local
// bodies (EnemyBodies::local).
void separatePairs(Game& game) {
    const engine::SpatialGrid& grid = game.sim.grid.enemyGrid;
    EnemyBodies& bodies = game.sim.grid.enemyBodies;
    const auto slots = static_cast<int>(bodies.count);
    const float* xs = bodies.x.data();
    const float* zs = bodies.z.data();
    const float* radii = bodies.radius.data();
    const float* heights = bodies.height.data();
    const int* items = grid.items.data();
    glm::vec2* push = bodies.push.data();
    const auto enemyCount = static_cast<int>(game.sim.enemies.size());

    // The pair of slots k < m, already found within reach by the four-wide test.
    const auto pair = [&](int k, int m) __attribute__((always_inline)) {
        const glm::vec2 d{xs[k] - xs[m], zs[k] - zs[m]};
        const float t = radii[m] + radii[k];
        const float d2 = d.x * d.x + d.y * d.y;
        if (d2 >= t * t) return;
        if (std::fabs(heights[k] - heights[m]) > 1.0f) return;
        const int i = items[k];
        const int j = items[m];
        if (d2 < 1e-6f) {
            if (i < enemyCount) push[i] += sameSpotPush(game.sim.enemies[static_cast<std::size_t>(i)].id);
            if (j < enemyCount) push[j] += sameSpotPush(game.sim.enemies[static_cast<std::size_t>(j)].id);
            return;
        }
        const glm::vec2 p = apartPush(d, t, d2);
        push[i].x += p.x;
        push[i].y += p.y;
        push[j].x -= p.x;
        push[j].y -= p.y;
    };
    // Body k's partners into the order of the grid's query, by ascending bucket, then index: the
    // order of the slots. A body has few partners.
    const auto inOrder = [](int* list, int n) {
        for (int h = 1; h < n; ++h) {
            const int m = list[h];
            int at = h;
            for (; at > 0 && list[at - 1] > m; --at) list[at] = list[at - 1];
            list[at] = m;
        }
    };
    if (cellPartners(bodies)) {
        const int* partnerStart = bodies.partnerStart.data();
        int* partners = bodies.partners.data();
        for (int k = 0; k < slots; ++k) {
            int* list = partners + partnerStart[k];
            const int n = partnerStart[k + 1] - partnerStart[k];
            inOrder(list, n);
            for (int h = 0; h < n; ++h) pair(k, list[h]);
        }
        return;
    }
    const SlotArrays arrays{grid, xs, zs, radii, grid.cellStart.data(), slots, bodies.largestRadius};
    int* hits = bodies.hits.data();
#if defined(QV_SEPARATION_AVX2)
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif
    for (int k = 0; k < slots; ++k) {
#if defined(QV_SEPARATION_AVX2)
        const int n = wide ? laterHitsWide(arrays, k, hits) : laterHits(arrays, k, hits);
#else
        const int n = laterHits(arrays, k, hits);
#endif
        inOrder(hits, n);
        for (int h = 0; h < n; ++h) pair(k, hits[h]);
    }
}

}  // namespace

void saveEnemyBodies(EnemyGridRun& grid, const std::vector<EnemyState>& enemies) {
    const std::vector<int>& items = grid.enemyGrid.items;
    EnemyBodies& bodies = grid.enemyBodies;
    const std::size_t count = items.size();
    constexpr std::size_t kPadding = 8;
    // A far point for the padding: the wide tests reject it (their lanes are masked as well).
    bodies.x.assign(count + kPadding, 1e30f);
    bodies.z.assign(count + kPadding, 1e30f);
    bodies.radius.assign(count + kPadding, 0.0f);
    bodies.height.assign(count + kPadding, 0.0f);
    bodies.push.assign(grid.enemyGridPoints.size(), glm::vec2(0.0f, 0.0f));
    bodies.hits.resize(count + kPadding);
    bodies.count = count;
    bodies.largestRadius = 0.0f;
    bodies.local = true;
    // The grid orders every point once: each enemy's slot, kept for the moment in the bucket
    // search's scratch, so that the large enemy records are read in list order.
    int* slotOf = bodies.hits.data();
    for (std::size_t k = 0; k < count; ++k) slotOf[items[k]] = static_cast<int>(k);
    for (std::size_t j = 0; j < count; ++j) {
        const auto k = static_cast<std::size_t>(slotOf[j]);
        const EnemyState& e = enemies[j];
        const glm::vec2 p = grid.enemyGridPoints[j];
        const float radius = enemyKindInfo(e.kind).radius;
        bodies.x[k] = p.x;
        bodies.z[k] = p.y;
        bodies.radius[k] = radius;
        bodies.height[k] = e.height;
        bodies.largestRadius = std::max(bodies.largestRadius, radius);
        if (!isLocal(p)) bodies.local = false;
    }
}

void EnemySeparation::operator()(int index) {
    if (index == self || index < 0 || static_cast<std::size_t>(index) >= game.sim.grid.enemyGridPoints.size() ||
        static_cast<std::size_t>(index) >= game.sim.enemies.size())
        return;
    const auto j = static_cast<std::size_t>(index);
    const EnemyState& other = game.sim.enemies[j];
    const glm::vec2 at = game.sim.grid.enemyGridPoints[j];
    const glm::vec2 d{point.x - at.x, point.y - at.y};
    const float t = enemyKindInfo(other.kind).radius + radius;
    const float d2 = d.x * d.x + d.y * d.y;
    if (d2 >= t * t) return;
    if (std::fabs(height - other.height) > 1.0f) return;
    if (d2 < 1e-6f) {
        push += sameSpotPush(id);
        return;
    }
    const glm::vec2 p = apartPush(d, t, d2);
    push.x += p.x;
    push.y += p.y;
}

void separateEnemies(Game& game) {
    if (!game.sim.grid.enemyBodies.local) {
        separateOneByOne(game);
        return;
    }
    separatePairs(game);
    const auto count = static_cast<std::int32_t>(game.sim.grid.enemyGridPoints.size());
    const std::int32_t n = std::min(count, static_cast<std::int32_t>(game.sim.enemies.size()));
    for (std::int32_t i = 0; i < n; ++i) {
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(i)];
        const glm::vec2 push = game.sim.grid.enemyBodies.push[static_cast<std::size_t>(i)];
        const float share = isBossKind(e.kind) ? 0.1f : 1.0f;
        e.position.x += push.x * share;
        e.position.y += push.y * share;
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

    const bool arena = bossArenaRunning(sim.boss);
    for (std::size_t i = 0; i < sim.enemies.size(); ++i) moveEnemy(*this, sim.enemies[i], arena, dt);

    rebuildEnemyGrid(sim.grid, sim.enemies);
    saveEnemyBodies(sim.grid, sim.enemies);
    spreadBurning(*this, dt);
    separateEnemies(*this);
    const auto count = static_cast<std::int32_t>(sim.grid.enemyGridPoints.size());

    // Contact damage: each hero takes the largest touch among the enemies on him, once a step.
    const float damageScale = enemyDifficulty().damageScale;
    for (int p = 0; p < kHeroSlots; ++p) {
        HeroState& hero = sim.heroes[p];
        if (!hero.joined || hero.down) continue;
        EnemyContact contact{*this, sim.grid.enemyGridPoints.data(), count, hero.position, hero.radius, hero.height};
        sim.grid.enemyGrid.forEachNear(hero.position, hero.radius + kEnemyReachMargin, contact);
        if (contact.arena) throwBackToArena(hero, sim.boss.bossArena.centre);
        if (contact.best > 0.0f) {
            if (contact.frost && hero.invulnerable <= 0.0f) hero.slowTime = 2.0f;
            damageHero(p, contact.best * damageScale, "Dotyk", contact.kind, contact.elite);
        }
    }

    // The boss's own step ends the update.
    if (EnemyState* boss = trackedBoss()) updateBossAi(*this, *boss, dt);
}

}  // namespace game
