// The stage generator's caves: three or four mouths around a ring point, an entrance chamber
// behind each, a treasure chamber near their middle, one or two side chambers, and wobbling
// tunnels between them, all built 5000 units east of the mouths. Inside the lockstep step: the
// draws and the single-precision arithmetic keep the order they are written in.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/world/stage_generator.h"
#include "game/world/terrain_detail.h"

namespace game {
namespace {

constexpr float kTurn = 6.2831855f;
constexpr double kHalfPi = 1.5707963267948966;
constexpr float kInteriorShift = 5000.0f;  // a chamber of surface spot (x, z) lies at (x + 5000, z)
constexpr int kCaveTries = 60;
constexpr int kEntranceCandidates = 36;

float distanceSquared(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

glm::vec2 surfaceSpot(float x, float z) { return {x - kInteriorShift, z}; }

// Is p within the reach (plus each feature's own radius) of a chamber or a tunnel point of the
// cave areas accepted so far, measured above ground? A mouth candidate is refused only strictly
// inside that reach; every point of a finished interior must lie strictly beyond it, so there
// the edge itself counts as near (touching).
bool nearEarlierArea(const std::vector<CaveArea>& areas, glm::vec2 p, float reach, bool touching = false) {
    for (const CaveArea& area : areas) {
        for (const CaveChamber& ch : area.chambers) {
            const float r = ch.radius + reach;
            const float d2 = distanceSquared(p, surfaceSpot(ch.x, ch.z));
            if (touching ? d2 <= r * r : d2 < r * r) return true;
        }
        for (const CaveTunnel& tunnel : area.tunnels) {
            for (std::size_t i = 0; i < tunnel.points.size(); ++i) {
                const float r = terrain_detail::tunnelWidth(tunnel.widths, i) + reach;
                const float d2 = distanceSquared(p, surfaceSpot(tunnel.points[i].x, tunnel.points[i].y));
                if (touching ? d2 <= r * r : d2 < r * r) return true;
            }
        }
    }
    return false;
}

// Every test of a mouth candidate that needs no draw and no normal.
bool mouthCandidateClear(const StageGenerator& gen, glm::vec2 p, const Cave& building,
                         const std::vector<CaveArea>& areas) {
    const Game& g = gen.game;
    if (g.sim.world.terrain.landDepth(p) < 22.0f) return false;
    if (p.x * p.x + p.y * p.y < 900.0f) return false;
    for (const glm::vec2& q : gen.sites)
        if (distanceSquared(p, q) < 400.0f) return false;
    for (const glm::vec2& q : gen.pulledSites)
        if (distanceSquared(p, q) < 400.0f) return false;
    if (gen.nearLandmark(p, 14.0f)) return false;
    if (g.sim.world.terrain.nearestChasm(p, 12.0f).chasm >= 0) return false;
    for (const Chasm& chasm : g.sim.world.terrain.chasms) {
        for (const Bridge& b : chasm.bridges) {
            const glm::vec2 e1{b.centre.x - b.along.x * b.halfLength, b.centre.y - b.along.y * b.halfLength};
            const glm::vec2 e2{b.centre.x + b.along.x * b.halfLength, b.centre.y + b.along.y * b.halfLength};
            if (distanceSquared(p, e1) < 225.0f || distanceSquared(p, e2) < 225.0f) return false;
        }
    }
    // Interiors are compared above ground, so a second cave keeps its tunnels away from the first.
    if (nearEarlierArea(areas, p, 20.0f)) return false;
    for (const CaveEntrance& e : building.entrances)
        if (distanceSquared(p, e.position) <= 1600.0f) return false;
    for (const Cave& cave : g.sim.world.caves)
        for (const CaveEntrance& e : cave.entrances)
            if (distanceSquared(p, e.position) <= 2025.0f) return false;
    return true;
}

// The best of 36 candidates around the ring point c: firm, gently sloping ground (a slope near 0.1
// scores best), facing down the slope, or away from c on level ground. False when none qualifies.
bool chooseMouth(StageGenerator& gen, glm::vec2 c, const Cave& building, const std::vector<CaveArea>& areas,
                 CaveEntrance& chosen) {
    float best = -1e9f;
    for (int k = 0; k < kEntranceCandidates; ++k) {
        const float dd = gen.unit() * 58.0f + 22.0f;
        const float b = gen.unit() * kTurn;
        const glm::vec2 offset = polarPoint(b, dd);
        const glm::vec2 p{c.x + offset.x, c.y + offset.y};
        if (!mouthCandidateClear(gen, p, building, areas)) continue;
        const glm::vec3 nr = gen.game.sim.world.terrain.normal(p);
        if (nr.y < 0.74f) continue;
        const float score = gen.unit() * 0.03f - std::fabs((1.0f - nr.y) - 0.1f);
        if (score > best) {
            best = score;
            glm::vec2 facing{p.x - c.x, p.y - c.y};
            if (1.0f - nr.y > 0.025f && nr.x * nr.x + nr.z * nr.z > 1e-6f) facing = {nr.x, nr.z};
            chosen.position = p;
            chosen.angle = engine::detAtan2(facing.x, facing.y);
            chosen.chamber = 0;
        }
    }
    return best > -1e8f;
}

// Side chamber k, halfway between the treasure chamber and mouth k mod n, pushed sideways and
// kept at least 18 from the treasure chamber.
CaveChamber sideChamber(StageGenerator& gen, const Cave& cave, const CaveChamber& treasure, std::size_t k) {
    const glm::vec2 tc = surfaceSpot(treasure.x, treasure.z);
    const glm::vec2 e = cave.entrances[k % cave.entrances.size()].position;
    const float off = (gen.unit() - 0.5f) * 22.0f;
    const glm::vec2 d{e.x - tc.x, e.y - tc.y};
    const float L = std::sqrt(d.x * d.x + d.y * d.y);
    glm::vec2 q{0.5f * tc.x + 0.5f * e.x - d.y / L * off, 0.5f * tc.y + 0.5f * e.y + d.x / L * off};
    if (distanceSquared(q, tc) < 324.0f) {
        const glm::vec2 g{(q.x - tc.x) + 0.01f, (q.y - tc.y) + 0.01f};
        const float gl = std::sqrt(g.x * g.x + g.y * g.y);
        q = {tc.x + g.x / gl * 18.0f, tc.y + g.y / gl * 18.0f};
    }
    CaveChamber chamber;
    chamber.radius = gen.unit() * 1.6f + 4.8f;
    chamber.x = q.x + kInteriorShift;
    chamber.z = q.y;
    chamber.entrance = 0;
    return chamber;
}

// Does the finished interior lie under firm land, apart from the caves accepted before it?
bool interiorFits(const Terrain& terrain, const CaveArea& area, const std::vector<CaveArea>& earlier) {
    for (const CaveTunnel& tunnel : area.tunnels) {
        for (std::size_t i = 0; i < tunnel.points.size(); ++i) {
            const glm::vec2 p = surfaceSpot(tunnel.points[i].x, tunnel.points[i].y);
            if (!(terrain.landDepth(p) > 6.0f)) return false;
            if (nearEarlierArea(earlier, p, 18.0f, true)) return false;
        }
    }
    for (const CaveChamber& ch : area.chambers)
        if (!(terrain.landDepth(surfaceSpot(ch.x, ch.z)) > ch.radius + 4.0f)) return false;
    return true;
}

// One try at a cave; true when it was accepted (its area appended, its record in the game).
bool tryCave(StageGenerator& gen, std::vector<CaveArea>& areas) {
    const float ring = (gen.unit() * 0.3f + 0.25f) * gen.radius;
    const float a = gen.unit() * kTurn;
    const glm::vec2 c = polarPoint(a, ring);
    const int wanted = gen.unit() < 0.4f ? 4 : 3;

    Cave cave;
    for (int i = 0; i < wanted; ++i) {
        CaveEntrance mouth;
        if (chooseMouth(gen, c, cave, areas, mouth)) cave.entrances.push_back(mouth);
    }
    const std::size_t n = cave.entrances.size();
    if (n < 2) return false;

    CaveArea area;
    glm::vec2 sum{0.0f, 0.0f};
    for (CaveEntrance& e : cave.entrances) {
        e.chamber = static_cast<std::int32_t>(area.chambers.size());
        area.chambers.push_back({e.position.x + kInteriorShift, e.position.y, 3.2f, 1});
        sum = {sum.x + e.position.x, sum.y + e.position.y};
    }
    const glm::vec2 mean{sum.x / static_cast<float>(n), sum.y / static_cast<float>(n)};

    const auto treasureIndex = static_cast<std::int32_t>(area.chambers.size());
    const float off = gen.unit() * 6.0f;
    const float a2 = gen.unit() * kTurn;
    const glm::vec2 shift = polarPoint(a2, off);
    CaveChamber treasure;
    treasure.x = (mean.x + shift.x) + kInteriorShift;
    treasure.z = mean.y + shift.y;
    treasure.radius = gen.unit() * 2.0f + 8.0f;
    treasure.entrance = 0;
    area.chambers.push_back(treasure);

    const std::size_t sides = n > 3 ? 2 : 1;
    for (std::size_t k = 0; k < sides; ++k) area.chambers.push_back(sideChamber(gen, cave, treasure, k));

    // Each mouth's chamber to the nearest of the treasure and side chambers, each side chamber to
    // the treasure chamber, and now and then a passage between the first two mouths.
    for (const CaveEntrance& e : cave.entrances) {
        const CaveChamber& from = area.chambers[static_cast<std::size_t>(e.chamber)];
        std::int32_t nearest = treasureIndex;
        float bestDistance = 0.0f;
        for (std::size_t j = static_cast<std::size_t>(treasureIndex); j < area.chambers.size(); ++j) {
            const CaveChamber& to = area.chambers[j];
            const float d2 = distanceSquared({from.x, from.z}, {to.x, to.z});
            if (j == static_cast<std::size_t>(treasureIndex) || d2 < bestDistance) {
                bestDistance = d2;
                nearest = static_cast<std::int32_t>(j);
            }
        }
        buildCaveTunnel(gen.rng, area, cave, e.chamber, nearest);
    }
    for (std::size_t k = 0; k < sides; ++k)
        buildCaveTunnel(gen.rng, area, cave, treasureIndex + 1 + static_cast<std::int32_t>(k), treasureIndex);
    if (n >= 3 && gen.unit() < 0.5f)
        buildCaveTunnel(gen.rng, area, cave, cave.entrances[0].chamber, cave.entrances[1].chamber);

    if (!interiorFits(gen.game.sim.world.terrain, area, areas)) return false;
    cave.treasureChamber = treasureIndex;
    cave.populated = 0;
    cave.visited = 0;
    areas.push_back(std::move(area));
    gen.game.sim.world.caves.push_back(std::move(cave));
    return true;
}

}  // namespace

void buildCaveTunnel(std::mt19937& rng, CaveArea& area, const Cave& cave, std::int32_t from, std::int32_t to) {
    const CaveChamber& start = area.chambers[static_cast<std::size_t>(from)];
    const CaveChamber& end = area.chambers[static_cast<std::size_t>(to)];
    std::vector<glm::vec2> corners = {{start.x, start.z}};
    if (start.entrance != 0) {
        // From a mouth's chamber the tunnel first runs 7 units back, away from the way it faces.
        const CaveEntrance* named = nullptr;
        for (const CaveEntrance& e : cave.entrances)
            if (e.chamber == from) named = &e;
        if (named != nullptr) {
            // 7 * (sin, cos) of the mouth's angle: each product in double, narrowed once.
            const double a = static_cast<double>(named->angle);
            const auto backX = static_cast<float>(7.0 * engine::detSin(a));
            const auto backZ = static_cast<float>(7.0 * engine::detSin(a + kHalfPi));
            corners.push_back({start.x - backX, start.z - backZ});
        }
    }
    corners.push_back({end.x, end.z});

    const float p1 = randomUnit(rng) * 6.283f;
    const float p2 = randomUnit(rng) * 6.283f;
    const float p3 = randomUnit(rng) * 6.283f;
    const float f1 = (std::floor(2.0f * randomUnit(rng)) + 1.0f) * 6.283f;
    const float f2 = (std::floor(3.0f * randomUnit(rng)) + 2.0f) * 6.283f;

    CaveTunnel tunnel;
    tunnel.from = from;
    tunnel.to = to;
    float sum = 0.0f;
    const std::size_t segments = corners.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const glm::vec2 a = corners[i];
        const glm::vec2 d{corners[i + 1].x - a.x, corners[i + 1].y - a.y};
        const float L = std::sqrt(d.x * d.x + d.y * d.y);
        const float m = std::max(L, 0.001f);
        const glm::vec2 side{-d.y / m, d.x / m};
        const int steps = std::max(static_cast<int>(L * 0.25f), 2);
        // Only the last stretch wobbles fully; the short run behind a mouth stays nearly straight.
        const float amp = std::min(L * 0.13f, 7.0f) * (i + 1 == segments ? 1.0f : 0.2f);
        for (int j = i == 0 ? 0 : 1; j <= steps; ++j) {
            const float o = static_cast<float>(j) / static_cast<float>(steps);
            // The wobble is simulation data: every peer computes it with the deterministic sine.
            const float wobble = engine::detSinf(o * f1 + p1) * 0.7f + engine::detSinf(o * f2 + p2) * 0.3f;
            const float offset = wobble * engine::detSinf(o * 3.1415927f) * amp;
            tunnel.points.push_back({a.x + d.x * o + side.x * offset, a.y + d.y * o + side.y * offset});
            sum += L / static_cast<float>(steps);
            const float jitter = randomUnit(rng) * 0.25f;
            tunnel.widths.push_back(jitter + ((engine::detSinf(sum * 0.23f + p3) + 1.0f) * 0.65f + 1.75f));
        }
    }
    area.tunnels.push_back(std::move(tunnel));
}

void placeCaves(StageGenerator& gen) {
    const int count = 1 + (gen.radius > 150.0f ? 1 : 0);
    std::vector<CaveArea> areas;
    for (int n = 0; n < count; ++n)
        for (int attempt = 0; attempt < kCaveTries; ++attempt)
            if (tryCave(gen, areas)) break;
    gen.game.sim.world.terrain.setCaveAreas(std::move(areas));
}

}  // namespace game
