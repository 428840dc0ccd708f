// The stage generator's frame and its first two steps: landmarks in the gaps between the
// teleporter sites, and chasms with their bridges. Everything here runs inside the lockstep step,
// so each draw, each test and each single-precision operation keeps the order it is written in.
#include "game/world/stage_generator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/world/props.h"

namespace game {
namespace {

constexpr float kTurn = 6.2831855f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr int kLandmarkTries = 24;
constexpr int kChasmTries = 50;
// A chasm longer than this gets two bridges, at 30 % and 70 % of its length.
constexpr float kTwoBridgeLength = 60.0f;

float distanceSquared(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

bool nearAnyPoint(const std::vector<glm::vec2>& points, glm::vec2 p, float reach) {
    for (const glm::vec2& q : points)
        if (distanceSquared(p, q) < reach * reach) return true;
    return false;
}

// The directions the landmarks are sought in: between neighbouring site angles, or four quarter
// turns from a random base when there are fewer than two sites.
std::vector<float> gapDirections(StageGenerator& gen) {
    const Game& g = gen.game;
    std::vector<float> angles;
    const int count = std::min<int>(g.sim.world.siteCount, kTeleporterSiteCount);
    for (int i = 0; i < count; ++i) {
        const glm::vec2 site = g.sim.world.teleporterSites[static_cast<std::size_t>(i)];
        angles.push_back(engine::detAtan2(site.y, site.x));
    }
    std::sort(angles.begin(), angles.end());
    std::vector<float> gaps;
    const std::size_t n = angles.size();
    if (n >= 2) {
        for (std::size_t k = 0; k < n; ++k) {
            const float next = k + 1 < n ? angles[k + 1] : angles[0] + kTurn;
            gaps.push_back((angles[k] + next) * 0.5f);
        }
    } else {
        const float base = gen.unit() * kTurn;
        for (int k = 0; k < 4; ++k) gaps.push_back(static_cast<float>(k) * kQuarterTurn + base);
    }
    return gaps;
}

// Do the nine samples of every segment of a new chasm of half width w keep clear of the coast,
// the centre, the sites, the landmarks and the chasms accepted before it?
bool chasmLineClear(const StageGenerator& gen, const std::vector<glm::vec2>& points, float w,
                    const std::vector<Chasm>& accepted) {
    const Game& g = gen.game;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec2 from = points[i];
        const glm::vec2 to = points[i + 1];
        for (int k = 0; k <= 8; ++k) {
            const float t = static_cast<float>(k) * 0.125f;
            const glm::vec2 p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            if (g.sim.world.terrain.landDepth(p) <= w + 14.0f) return false;
            if (p.x * p.x + p.y * p.y < (w + 22.0f) * (w + 22.0f)) return false;
            if (nearAnyPoint(gen.sites, p, w + 20.0f) || nearAnyPoint(gen.pulledSites, p, w + 20.0f)) return false;
            for (const Landmark& lm : g.sim.world.landmarks) {
                const float reach = w + 10.0f + landmarkKindInfo(lm.kind).clearRadius;
                if (distanceSquared(p, lm.position) < reach * reach) return false;
            }
            for (const Chasm& other : accepted)
                for (const glm::vec2& q : other.points)
                    if (distanceSquared(p, q) <= 1296.0f) return false;
        }
    }
    return true;
}

float polylineLength(const std::vector<glm::vec2>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) length += engine::distance2d(points[i], points[i - 1]);
    return length;
}

// A bridge must join two banks of about the same height with firm land under both ends. The
// terrain has no chasms and no hills yet, so these are the heights of the open ground.
bool bridgeEndsFirm(const Terrain& terrain, const Bridge& b) {
    const glm::vec2 e1{b.centre.x - b.along.x * b.halfLength, b.centre.y - b.along.y * b.halfLength};
    const glm::vec2 e2{b.centre.x + b.along.x * b.halfLength, b.centre.y + b.along.y * b.halfLength};
    if (!(std::fabs(terrain.height(e1, false) - terrain.height(e2, false)) < 2.6f)) return false;
    return terrain.landDepth(e1) > 8.0f && terrain.landDepth(e2) > 8.0f;
}

}  // namespace

std::uint32_t stageGeneratorSeed(std::int32_t stage, std::uint32_t runSeed) {
    return static_cast<std::uint32_t>(stage) * 374761393u - runSeed * 2048144777u + 17u;
}

float StageGenerator::unit() { return randomUnit(rng); }

std::uint32_t StageGenerator::raw() { return static_cast<std::uint32_t>(rng()); }

bool StageGenerator::nearSites(glm::vec2 p, float r) const {
    if (p.x * p.x + p.y * p.y < (r + 8.0f) * (r + 8.0f)) return true;
    return nearAnyPoint(sites, p, r + 6.0f) || nearAnyPoint(pulledSites, p, r + 6.0f);
}

bool StageGenerator::nearLandmark(glm::vec2 p, float r) const {
    for (const Landmark& lm : game.sim.world.landmarks) {
        const float reach = r + landmarkKindInfo(lm.kind).clearRadius;
        if (distanceSquared(p, lm.position) < reach * reach) return true;
    }
    return false;
}

void placeLandmarks(StageGenerator& gen) {
    Game& g = gen.game;
    const std::vector<float> gaps = gapDirections(gen);

    // The four kinds of the world style in a shuffled order: three raw draws.
    std::uint8_t order[4] = {0, 1, 2, 3};
    std::swap(order[3], order[gen.raw() & 3u]);
    std::swap(order[2], order[gen.raw() % 3u]);
    std::swap(order[1], order[gen.raw() & 1u]);
    const std::uint8_t rowOffset = g.worldStyle() == 1 ? 4 : 0;

    for (std::size_t k = 0; k < gaps.size() && k < 4; ++k) {
        const auto kind = static_cast<std::uint8_t>(rowOffset + order[k]);
        const float c = landmarkKindInfo(kind).clearRadius;
        for (int attempt = 0; attempt < kLandmarkTries; ++attempt) {
            const float angle = (gen.unit() - 0.5f) * 0.5f + gaps[k];
            const float distance = (gen.unit() * 0.28f + 0.48f) * gen.radius;
            const glm::vec2 p = polarPoint(angle, distance);
            if (g.sim.world.terrain.landDepth(p) < c + 16.0f) continue;
            if (p.x * p.x + p.y * p.y < (c + 22.0f) * (c + 22.0f)) continue;
            if (nearAnyPoint(gen.sites, p, c + 20.0f) || nearAnyPoint(gen.pulledSites, p, c + 20.0f)) continue;
            bool crowded = false;
            for (const Landmark& other : g.sim.world.landmarks)
                crowded = crowded || distanceSquared(p, other.position) <= 3600.0f;
            if (crowded) continue;
            Landmark landmark;
            landmark.position = p;
            // Facing the origin, give or take 0.3 radians.
            landmark.yaw = engine::detAtan2(-p.x, -p.y) + (gen.unit() - 0.5f) * 0.6f;
            landmark.baseY = 0.0f;
            landmark.kind = kind;
            landmark.discovered = 0;
            g.sim.world.landmarks.push_back(landmark);
            break;
        }
    }
}

void placeChasms(StageGenerator& gen) {
    Game& g = gen.game;
    const float R = gen.radius;
    const int count = 2 + (R > 150.0f ? 1 : 0);
    std::vector<Chasm> accepted;
    for (int n = 0; n < count; ++n) {
        for (int attempt = 0; attempt < kChasmTries; ++attempt) {
            const float w = gen.unit() * 1.2f + 3.6f;
            const float a = gen.unit() * kTurn;
            const float d = (gen.unit() * 0.42f + 0.3f) * R;
            const float b = (gen.unit() - 0.5f) * 0.9f + (a + kQuarterTurn);
            const float l = gen.unit() * 24.0f + 48.0f;
            const glm::vec2 c = polarPoint(a, d);
            const glm::vec2 dir = polarPoint(b, 1.0f);
            const glm::vec2 side{-dir.y, dir.x};

            Chasm chasm;
            chasm.maxHalfWidth = w;
            for (int i = 0; i < 4; ++i) {
                const float jitter = (gen.unit() - 0.5f) * (i == 1 || i == 2 ? 10.0f : 3.0f);
                const float along = (static_cast<float>(i) / 3.0f - 0.5f) * l;
                chasm.points.push_back({along * dir.x + c.x + jitter * side.x, along * dir.y + c.y + jitter * side.y});
            }
            if (!chasmLineClear(gen, chasm.points, w, accepted)) continue;

            const float f = polylineLength(chasm.points);
            std::vector<float> fractions;
            if (f <= kTwoBridgeLength)
                fractions.push_back(gen.unit() * 0.2f + 0.4f);
            else
                fractions = {0.3f, 0.7f};
            for (const float t : fractions) {
                const float s = t * f;
                glm::vec2 along{1.0f, 0.0f};
                const glm::vec2 q = chasm.pointAt(s, &along);
                Bridge bridge;
                bridge.arc = s;
                bridge.centre = q;
                bridge.along = {-along.y, along.x};
                bridge.across = along;
                bridge.halfWidth = 1.7f;
                bridge.halfLength = w + 2.4f;
                chasm.bridges.push_back(bridge);
            }
            bool firm = true;
            for (const Bridge& bridge : chasm.bridges) {
                if (!bridgeEndsFirm(g.sim.world.terrain, bridge)) {
                    firm = false;
                    break;
                }
            }
            if (!firm) continue;
            accepted.push_back(std::move(chasm));
            break;
        }
    }
    std::vector<Chasm> copy = accepted;
    g.sim.world.terrain.setChasms(std::move(copy));
}

void Game::generateStageWorld() {
    clearStageObjects();  // caves, barrels, landmarks, door cooldowns; the cave walls rebuild
    if (sim.world.stage >= 4 || sim.world.inTown) {
        sim.world.terrain.setChasms({});
        sim.world.terrain.setCaveAreas({});
        return;
    }
    StageGenerator gen{*this, std::mt19937(stageGeneratorSeed(sim.world.stage, sim.runSeed)), stageWorldRadius(sim.world.stage),
                       teleporterSiteList(false), teleporterSiteList(true)};
    placeLandmarks(gen);
    placeChasms(gen);
    placeCaves(gen);
    placeBarrels(gen);
}

}  // namespace game
