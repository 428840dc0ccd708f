// Coasts, height, normal and the changes of the terrain record.

#include "game/world/terrain.h"

#include <utility>

#include "game/world/terrain_detail.h"

namespace game {

using namespace terrain_detail;

namespace {

// A main radius this large means an endless main island: no coast, no rim, no island mode.
constexpr float kNoCoastRadius = 100000.0f;
// The squares of the hill index: 16 m.
constexpr float kHillIndexInvCell = 0.0625f;

// Takes the length d already computed by the caller. At or near the centre there is no usable
// direction, so +x stands in and the division by almost zero is avoided.
glm::vec2 directionOf(glm::vec2 v, float d) {
    if (d > 1e-4f) {
        return {v.x / d, v.y / d};
    }
    return {1.0f, 0.0f};
}

}  // namespace

// The noise is sampled on the unit direction, not on p itself, so all points on one ray share one
// radius and the coast closes without a seam. The first term scales the whole radius, the second
// adds up to 3 units either way: for a radius of 100 the coast lies between 90 and 110.
float Terrain::mainCoastRadius(glm::vec2 p) const {
    const glm::vec2 dir = directionOf(p, engine::length2d(p));
    const float n32 = valueNoise({dir.x * 7.0f + 41.0f, dir.y * 7.0f + 41.0f}, 32);
    const float n31 = valueNoise({dir.x * 2.5f + 17.0f, dir.y * 2.5f + 17.0f}, 31);
    return (0.93f + 0.14f * n31) * mainRadius + (n32 - 0.5f) * 6.0f;
}

// For a radius of 100 this gives 89.8, just under the lowest coast of 90. height skips the coast
// noise on the strength of this bound, so a change to the factors in mainCoastRadius must be
// carried over here.
float Terrain::mainCoastFloor() const {
    // (0.93 + 0.14 n) R + (m - 0.5) 6 with both noises in [0, 1] is at least 0.93 R - 3; the
    // margin covers the rounding of the noise and of the products.
    return 0.929f * mainRadius - 3.1f;
}

// Positive on land, zero at the coast, negative beyond it. It is measured along the ray from the
// origin, so it is not the shortest distance to the coast.
float Terrain::mainIslandDepth(glm::vec2 p) const { return mainCoastRadius(p) - engine::length2d(p); }

// The isle's index shifts the noise samples, which gives each isle its own outline; reordering the
// list would therefore reshape the coasts. An index out of range yields radius 0.
float Terrain::isleCoastRadius(std::int32_t isle, glm::vec2 p) const {
    if (isle < 0 || static_cast<std::size_t>(isle) >= isles.size()) {
        return 0.0f;
    }
    const Isle& is = isles[static_cast<std::size_t>(isle)];
    const glm::vec2 rel{p.x - is.x, p.y - is.z};
    const glm::vec2 dir = directionOf(rel, engine::length2d(rel));
    const float k = static_cast<float>(isle);
    const float o37 = 5.0f * k + 53.0f;
    const float o36 = 7.0f * k + 23.0f;
    const float n37 = valueNoise({dir.x * 6.0f + o37, dir.y * 6.0f + o37}, 37);
    const float n36 = valueNoise({dir.x * 2.2f + o36, dir.y * 2.2f + o36}, 36);
    return (0.92f + 0.14f * n36) * is.radius + (n37 - 0.5f) * 2.0f;
}

float Terrain::isleDepth(std::int32_t isle, glm::vec2 p) const {
    if (isle < 0 || static_cast<std::size_t>(isle) >= isles.size()) {
        // So low that an invalid isle cannot win the comparison of depths.
        return -1e9f;
    }
    const Isle& is = isles[static_cast<std::size_t>(isle)];
    const glm::vec2 rel{p.x - is.x, p.y - is.z};
    const float d = engine::length2d(rel);
    // Far from the isle the noisy coast cannot matter: skip the noise.
    if (d > 1.3f * is.radius + 8.0f) {
        // Uses the widest possible coast instead of the real one, so the result can only overstate
        // the depth and is still clearly negative. For an isle of radius 10, a point 22 away gives
        // 11.6 - 22 = -10.4.
        return (1.06f * is.radius + 1.0f) - d;
    }
    return isleCoastRadius(isle, p) - d;
}

// The depth of all land together is the greatest depth over the main island and the isles. The
// isle is set to -1 for the main island, and a tie keeps the earlier candidate because the
// comparison is strict.
float Terrain::landDepthAndIsle(glm::vec2 p, std::int32_t& isle) const {
    float best = mainIslandDepth(p);
    isle = -1;
    const auto count = static_cast<std::int32_t>(isles.size());
    for (std::int32_t i = 0; i < count; ++i) {
        const float d = isleDepth(i, p);
        if (d > best) {
            best = d;
            isle = i;
        }
    }
    return best;
}

float Terrain::landDepth(glm::vec2 p) const {
    std::int32_t isle;
    return landDepthAndIsle(p, isle);
}

// Names the land with the greatest depth even when p is out at sea, so the result alone does not
// tell whether p is on land; landDepth does.
std::int32_t Terrain::isleAt(glm::vec2 p) const {
    std::int32_t isle;
    landDepthAndIsle(p, isle);
    return isle;
}

namespace {

// One hill's pull on the height h at p; hills out of reach leave it as it is.
inline float applyHill(const Hill& hill, glm::vec2 p, float h) {
    const float r = hill.radius + 5.0f;
    const float dx = p.x - hill.x;
    const float dz = p.y - hill.z;
    const float d2 = dx * dx + dz * dz;
    if (d2 <= r * r) {
        const float d = std::sqrt(d2);
        // The share is 1 at the hill's radius and 0 at the reach 5 units further out: with radius
        // 7.5, a distance of 10 gives (10 - 12.5) / -5 = 0.5. Each hill pulls on the height left
        // by the one before, so where hills overlap their order changes the result.
        h = h + smooth((d - r) / (hill.radius - r)) * (hill.plateau - h);
    }
    return h;
}

}  // namespace

// Relief with hills but without chasms or rim, which is what setChasms needs for its bridge ends.
float Terrain::hilledRelief(glm::vec2 p) const {
    float h = baseRelief(p);
    // A differing count marks the index as stale and falls back to the full list. Only the count
    // is compared, so hills moved in place would need buildHillIndex again.
    if (hillIndex.columns > 0 && hillIndex.hillCount == hills.size()) {
        // Only the hills of the point's square can reach it, in the same order; outside the
        // index (or at NaN) none can.
        const float gx = (p.x - hillIndex.originX) * kHillIndexInvCell;
        const float gz = (p.y - hillIndex.originZ) * kHillIndexInvCell;
        if (!(gx >= 0.0f && gx < static_cast<float>(hillIndex.columns) && gz >= 0.0f &&
              gz < static_cast<float>(hillIndex.rows))) {
            return h;
        }
        // Squares are stored row by row. Both offsets are known to be non-negative here, so the
        // truncating casts round down.
        const auto cell = static_cast<std::size_t>(static_cast<std::int32_t>(gx) + static_cast<std::int32_t>(gz) * hillIndex.columns);
        const std::int32_t end = hillIndex.cellStart[cell + 1];
        for (std::int32_t k = hillIndex.cellStart[cell]; k < end; ++k) {
            h = applyHill(hills[static_cast<std::size_t>(hillIndex.hills[static_cast<std::size_t>(k)])], p, h);
        }
        return h;
    }
    for (const Hill& hill : hills) h = applyHill(hill, p, h);
    return h;
}

// Builds one flat list of hill numbers grouped by square: count the entries per square, sum the
// counts into start offsets, then fill. On an early return the index stays empty and hilledRelief
// walks every hill, which is slower but gives the same heights.
void Terrain::buildHillIndex() {
    hillIndex = HillIndex{};
    if (hills.empty()) return;
    // Each hill is entered in every square its reach touches, with a margin far above the
    // rounding of the squares and of the distance test.
    constexpr float kMargin = 1.0f;
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
    for (std::size_t i = 0; i < hills.size(); ++i) {
        const Hill& hill = hills[i];
        const float reach = std::fabs(hill.radius + 5.0f) + kMargin;
        // Written as a negated test so that NaN is rejected too.
        if (!(std::fabs(hill.x) < 1e5f && std::fabs(hill.z) < 1e5f && reach < 1e4f)) return;  // no index: every hill
        minX = i == 0 ? hill.x - reach : std::min(minX, hill.x - reach);
        minZ = i == 0 ? hill.z - reach : std::min(minZ, hill.z - reach);
        maxX = i == 0 ? hill.x + reach : std::max(maxX, hill.x + reach);
        maxZ = i == 0 ? hill.z + reach : std::max(maxZ, hill.z + reach);
    }
    const auto squareOf = [](float offset) { return static_cast<std::int32_t>(offset * kHillIndexInvCell); };
    // The extra square holds the far edge: a span of 40 is 2.5 squares, truncated to 2, so 3
    // columns are needed.
    const std::int32_t columns = squareOf(maxX - minX) + 1;
    const std::int32_t rows = squareOf(maxZ - minZ) + 1;
    // Caps the grid at 1048576 squares, since a few hills far apart would otherwise span a huge
    // and mostly empty one.
    if (static_cast<std::int64_t>(columns) * rows > (1 << 20)) return;

    HillIndex index;
    index.originX = minX;
    index.originZ = minZ;
    index.columns = columns;
    index.rows = rows;
    index.cellStart.assign(static_cast<std::size_t>(columns * rows) + 1, 0);
    // Counting and filling must visit exactly the same squares, or the fill would run past a
    // square's range; sharing this walk guarantees it.
    const auto forEachSquare = [&](const Hill& hill, auto&& visit) {
        const float reach = std::fabs(hill.radius + 5.0f) + kMargin;
        const std::int32_t c0 = std::max(squareOf(hill.x - reach - minX), 0);
        const std::int32_t c1 = std::min(squareOf(hill.x + reach - minX), columns - 1);
        const std::int32_t r0 = std::max(squareOf(hill.z - reach - minZ), 0);
        const std::int32_t r1 = std::min(squareOf(hill.z + reach - minZ), rows - 1);
        for (std::int32_t r = r0; r <= r1; ++r)
            for (std::int32_t c = c0; c <= c1; ++c) visit(static_cast<std::size_t>(c + r * columns));
    };
    // Counts go one place ahead, so the running sum below leaves each square's start in its own
    // place: counts 2, 0, 1 are stored as 0, 2, 0, 1 and become 0, 2, 2, 3.
    for (const Hill& hill : hills) forEachSquare(hill, [&](std::size_t cell) { ++index.cellStart[cell + 1]; });
    for (std::size_t cell = 0; cell + 1 < index.cellStart.size(); ++cell) index.cellStart[cell + 1] += index.cellStart[cell];
    index.hills.resize(static_cast<std::size_t>(index.cellStart.back()));
    // Write positions, one per square; a copy, because cellStart must keep the starts.
    std::vector<std::int32_t> fill(index.cellStart.begin(), index.cellStart.end() - 1);
    // Going through the hills in list order keeps that order inside every square, which the
    // order-dependent blending in applyHill requires.
    for (std::size_t i = 0; i < hills.size(); ++i) {
        forEachSquare(hills[i], [&](std::size_t cell) { index.hills[static_cast<std::size_t>(fill[cell]++)] = static_cast<std::int32_t>(i); });
    }
    index.hillCount = hills.size();
    hillIndex = std::move(index);
}

// The cases exclude one another from the top: cave zone, island mode, flat ground, then full
// relief. The first two return before hills, chasms and rim are considered.
float Terrain::height(glm::vec2 p, bool underDeck) const {
    if (!caveAreas.empty() && p.x > kCaveZoneX) {
        // Walkable floor at 0, falling to -26 just outside the chambers and tunnels.
        const CaveHit hit = nearestCaveFeature(p);
        return -26.0f * smoothstep(0.9f, 2.6f, hit.signedDistance);
    }

    const bool coast = mainRadius < kNoCoastRadius;
    if (islandMode != 0 && coast) {
        // Isles floating over a sea: flat land with a slight ripple at the shore, then a drop.
        std::int32_t isle;
        const float l = landDepthAndIsle(p, isle);
        // The edges run from high to low, so both ramps grow as the land depth shrinks. At depth 5
        // neither acts and the isle's own height remains; at -5 the drop of 90 is complete.
        const float s1 = smoothstep(4.0f, 0.5f, l);
        const float s2 = smoothstep(0.5f, -5.0f, l);
        const float base = isle >= 0 ? isles[static_cast<std::size_t>(isle)].height : 0.0f;
        const float ripple = valueNoise({p.x / 3.0f, p.y / 3.0f}, 35);
        return (base + ((ripple - 0.5f) * 0.5f) * s1) - 90.0f * s2;
    }

    // Stays 0 on an endless island and well inside the coast; with a main radius of 100 the test
    // below skips every point within 83.3 of the origin.
    float rim = 0.0f;
    // Well inside the coast (6.5 units inside its lowest radius) the land depth is above 6 and
    // the rim cannot start, whatever the coast's noise: its queries are skipped there.
    if (coast && !(engine::length2d(p) < mainCoastFloor() - 6.5f)) {
        const float l = landDepth(p);
        if (l < 6.0f) {
            const float n33 = valueNoise({p.x / 5.0f, p.y / 5.0f}, 33);
            const float n34 = valueNoise({p.x / 2.2f, p.y / 2.2f}, 34);
            // The ground rises outwards here: the first ramp climbs to 24, give or take 3.5 of
            // noise, at depth -9, and the second adds 10 more by depth -30.
            rim = ((((n33 - 0.5f) * 5.0f + (n34 - 0.5f) * 2.0f) + 24.0f) * smoothstep(6.0f, -9.0f, l)) +
                  10.0f * smoothstep(-9.0f, -30.0f, l);
        }
    }
    if (flatAll != 0 || flat != 0) {
        return rim;
    }

    float h = hilledRelief(p);
    if (!chasms.empty()) {
        // Carving comes after the hills, so a chasm also cuts through a pad laid across it.
        h = carveChasms(p, h, underDeck);
    }
    return h + rim;
}

// Takes height differences over 0.6 units on each axis and uses that same 0.6 as the vertical
// part, which saves dividing by the spacing. Ground rising 1 in 1 along x gives (-0.6, 0.6, 0)
// before normalising. The vertical part also keeps the length from being zero. Each call costs
// four height queries.
glm::vec3 Terrain::normal(glm::vec2 p) const {
    const float nx = height({p.x - 0.3f, p.y}) - height({p.x + 0.3f, p.y});
    const float ny = 0.6f;
    const float nz = height({p.x, p.y - 0.3f}) - height({p.x, p.y + 0.3f});
    const float inv = 1.0f / std::sqrt((nx * nx + ny * ny) + nz * nz);
    return {nx * inv, ny * inv, nz * inv};
}

void Terrain::reset(std::int32_t newSeed) {
    // Seed 0 is replaced by 1, so both give the same terrain. The seed is set before the relief
    // cells are drawn below.
    seed = newSeed == 0 ? 1u : static_cast<std::uint32_t>(newSeed);
    hills.clear();
    isles.clear();
    chasms.clear();
    caveAreas.clear();
    hillIndex = HillIndex{};
    drawReliefCells();
    ++version;
}

// Plateaus are measured from the base relief alone, so a hill's level does not depend on other
// hills or on the previous list. Bridge ends are not updated here: call setChasms afterwards, as
// refreshChasms does.
void Terrain::setHills(std::vector<Hill> list) {
    for (Hill& hill : list) {
        hill.plateau = baseRelief({hill.x, hill.z}) + hill.offset;
    }
    hills = std::move(list);
    buildHillIndex();
    ++version;
}

void Terrain::setChasms(std::vector<Chasm>&& list) {
    // Passing the terrain's own list is allowed and only recomputes the derived values; the move
    // is skipped because moving a vector onto itself could lose its contents.
    if (&list != &chasms) {
        chasms = std::move(list);
    }
    for (Chasm& c : chasms) {
        // Starts over, because a list laid again still carries its earlier length.
        c.length = 0.0f;
        if (c.points.empty()) {
            // Nothing to carve: a box that holds no position.
            c.minX = c.minZ = 1e9f;
            c.maxX = c.maxZ = -1e9f;
        } else {
            c.minX = c.maxX = c.points[0].x;
            c.minZ = c.maxZ = c.points[0].y;
        }
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const glm::vec2 q = c.points[i];
            if (i > 0) {
                c.length += engine::length2d(q - c.points[i - 1]);
            }
            c.minX = std::min(c.minX, q.x);
            c.minZ = std::min(c.minZ, q.y);
            c.maxX = std::max(c.maxX, q.x);
            c.maxZ = std::max(c.maxZ, q.y);
        }
        // Decks rest on the ground at both ends, hills included, before any carving.
        for (Bridge& b : c.bridges) {
            const glm::vec2 start{b.centre.x - b.along.x * b.halfLength, b.centre.y - b.along.y * b.halfLength};
            const glm::vec2 far{b.centre.x + b.along.x * b.halfLength, b.centre.y + b.along.y * b.halfLength};
            b.startHeight = hilledRelief(start);
            b.endHeight = hilledRelief(far);
        }
    }
    ++version;
}

// Recomputes each area's bounding box and its tunnels' lengths; like setChasms, it accepts the
// terrain's own list.
void Terrain::setCaveAreas(std::vector<CaveArea>&& list) {
    if (&list != &caveAreas) {
        caveAreas = std::move(list);
    }
    for (CaveArea& a : caveAreas) {
        // Starts inside out so that the first chamber or tunnel point sets all four sides. An area
        // with neither stays inside out, even after the margin below, and holds no position.
        a.minX = 1e9f;
        a.minZ = 1e9f;
        a.maxX = -1e9f;
        a.maxZ = -1e9f;
        for (const CaveChamber& ch : a.chambers) {
            a.minX = std::min(a.minX, ch.x - ch.radius);
            a.minZ = std::min(a.minZ, ch.z - ch.radius);
            a.maxX = std::max(a.maxX, ch.x + ch.radius);
            a.maxZ = std::max(a.maxZ, ch.z + ch.radius);
        }
        for (CaveTunnel& t : a.tunnels) {
            t.length = 0.0f;
            for (std::size_t i = 0; i < t.points.size(); ++i) {
                const glm::vec2 q = t.points[i];
                const float w = tunnelWidth(t.widths, i);
                a.minX = std::min(a.minX, q.x - w);
                a.minZ = std::min(a.minZ, q.y - w);
                a.maxX = std::max(a.maxX, q.x + w);
                a.maxZ = std::max(a.maxZ, q.y + w);
                if (i > 0) {
                    t.length += engine::length2d(q - t.points[i - 1]);
                }
            }
        }
        // The margin of 4 reaches past the signed distance of 2.6 at which height has the cave
        // floor fully dropped.
        a.minX -= 4.0f;
        a.minZ -= 4.0f;
        a.maxX += 4.0f;
        a.maxZ += 4.0f;
    }
    ++version;
}

}  // namespace game
