// Where a walker should head next to reach a target: over a bridge or around the end of a chasm on
// the surface, and through the chamber-and-tunnel graph inside a cave. Nothing is remembered
// between calls, so enemies may ask every step; the enemies' steering is part of the lockstep
// simulation, hence single precision in a fixed order and no library trigonometry.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/math/vec2_math.h"
#include "game/core/game.h"

namespace game {

static glm::vec2 caveWaypoint(const Game& game, glm::vec2 from, glm::vec2 to);

namespace {

// The distance of an unreached chamber, and the worst cost a detour may have.
constexpr float kUnreached = 1e18f;
// A cave walker advances this far along a tunnel per answer.
constexpr float kTunnelStep = 3.5f;

// Unit vector from a to b; a zero vector when they coincide.
glm::vec2 unitFrom(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d{b.x - a.x, b.y - a.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len > 0.0f) {
        return {d.x / len, d.y / len};
    }
    return {0.0f, 0.0f};
}

// Does the segment from -> target properly cross the chasm's centre line? Touching it at an end
// of either segment does not count.
bool segmentCrosses(const Chasm& chasm, glm::vec2 from, glm::vec2 target) {
    const glm::vec2 r{target.x - from.x, target.y - from.y};
    for (std::size_t i = 1; i < chasm.points.size(); ++i) {
        const glm::vec2 a = chasm.points[i - 1];
        const glm::vec2 b = chasm.points[i];
        const glm::vec2 e{b.x - a.x, b.y - a.y};
        const float den = e.y * r.x - e.x * r.y;
        if (std::fabs(den) < 1e-6f) {
            continue;
        }
        const float t = (e.y * (a.x - from.x) - e.x * (a.y - from.y)) / den;
        if (!(t > 0.0f && t < 1.0f)) {
            continue;
        }
        const float u = (r.y * (a.x - from.x) - r.x * (a.y - from.y)) / den;
        if (u > 0.0f && u < 1.0f) {
            return true;
        }
    }
    return false;
}

// Can the chasm's box, grown by its widest half width + 1, meet the segment's box at all?
bool boxesMeet(const Chasm& chasm, glm::vec2 from, glm::vec2 target) {
    const float margin = chasm.maxHalfWidth + 1.0f;
    if (std::max(from.x, target.x) < chasm.minX - margin || std::min(from.x, target.x) > chasm.maxX + margin) {
        return false;
    }
    if (std::max(from.y, target.y) < chasm.minZ - margin || std::min(from.y, target.y) > chasm.maxZ + margin) {
        return false;
    }
    return true;
}

// A graph node a walker can start from or arrive at: a chamber and the way still to go to it.
struct CaveNode {
    std::int32_t chamber;
    float cost;
};

// The nodes of a cave position: its chamber, or both ends of its tunnel.
void caveNodes(const CaveArea& area, const CaveHit& hit, std::vector<CaveNode>& out) {
    if (hit.tunnel < 0) {
        out.push_back({hit.chamber, 0.0f});
        return;
    }
    const CaveTunnel& tn = area.tunnels[static_cast<std::size_t>(hit.tunnel)];
    out.push_back({tn.from, hit.arc});
    out.push_back({tn.to, tn.length - hit.arc});
}

}  // namespace

glm::vec2 Game::pathWaypoint(glm::vec2 from, glm::vec2 to) const {
    if (from.x > kCaveZoneX) {
        return caveWaypoint(*this, from, to);
    }
    const Chasm* crossed = nullptr;
    for (const Chasm& chasm : sim.world.terrain.chasms) {
        if (chasm.points.size() < 2 || !boxesMeet(chasm, from, to)) {
            continue;
        }
        if (segmentCrosses(chasm, from, to)) {
            crossed = &chasm;
            break;
        }
    }
    if (crossed == nullptr) {
        return to;
    }

    // Already on a bridge of that chasm: walk off its far end, on the target's side.
    for (const Bridge& b : crossed->bridges) {
        const glm::vec2 d{from.x - b.centre.x, from.y - b.centre.y};
        if (std::fabs(engine::dot2d(d, b.across)) < b.halfWidth + 0.5f &&
            std::fabs(engine::dot2d(d, b.along)) < b.halfLength + 1.0f) {
            const float side = engine::dot2d({to.x - b.centre.x, to.y - b.centre.y}, b.along) >= 0.0f ? 1.0f : -1.0f;
            const float reach = (b.halfLength + 1.5f) * side;
            return {b.centre.x + b.along.x * reach, b.centre.y + b.along.y * reach};
        }
    }

    // The cheapest detour: the near end of a bridge, or around an end of the chasm.
    float best = kUnreached;
    glm::vec2 result = to;
    for (const Bridge& b : crossed->bridges) {
        const float side = engine::dot2d({from.x - b.centre.x, from.y - b.centre.y}, b.along) >= 0.0f ? 1.0f : -1.0f;
        const float reach = (b.halfLength + 0.5f) * side;
        const glm::vec2 nearEnd{b.centre.x + b.along.x * reach, b.centre.y + b.along.y * reach};
        const glm::vec2 farEnd{b.centre.x - b.along.x * reach, b.centre.y - b.along.y * reach};
        const float cost =
            engine::distance2d(farEnd, nearEnd) + engine::distance2d(nearEnd, from) + engine::distance2d(to, farEnd);
        if (cost < best) {
            best = cost;
            result = nearEnd;
        }
    }
    const std::vector<glm::vec2>& pts = crossed->points;
    const std::size_t n = pts.size();
    const glm::vec2 back = unitFrom(pts[0], pts[1]);
    const glm::vec2 on = unitFrom(pts[n - 2], pts[n - 1]);
    const glm::vec2 ends[2] = {{pts[0].x - 4.0f * back.x, pts[0].y - 4.0f * back.y},
                               {pts[n - 1].x + 4.0f * on.x, pts[n - 1].y + 4.0f * on.y}};
    for (const glm::vec2& end : ends) {
        const float cost = engine::distance2d(end, from) + engine::distance2d(to, end);
        if (cost < best) {
            best = cost;
            result = end;
        }
    }
    return result;
}

static glm::vec2 caveWaypoint(const Game& game, glm::vec2 from, glm::vec2 to) {
    const CaveHit a = game.sim.world.terrain.nearestCaveFeature(from);
    const CaveHit b = game.sim.world.terrain.nearestCaveFeature(to);
    if (a.area < 0 || a.area != b.area) {
        return to;  // no cave here, or another cave: walk straight
    }
    const CaveArea& area = game.sim.world.terrain.caveAreas[static_cast<std::size_t>(a.area)];
    const auto chamberCount = static_cast<std::int32_t>(area.chambers.size());
    const auto validChamber = [chamberCount](std::int32_t c) { return c >= 0 && c < chamberCount; };

    if (a.tunnel >= 0 && b.tunnel == a.tunnel) {
        if (std::fabs(b.arc - a.arc) < kTunnelStep) {
            return to;
        }
        const CaveTunnel& tn = area.tunnels[static_cast<std::size_t>(a.tunnel)];
        return tn.pointAt(b.arc > a.arc ? a.arc + kTunnelStep : a.arc - kTunnelStep);
    }
    if (a.chamber >= 0 && b.chamber == a.chamber) {
        return to;
    }

    std::vector<CaveNode> sources;
    std::vector<CaveNode> targets;
    caveNodes(area, a, sources);
    caveNodes(area, b, targets);

    // Dijkstra from each source over the few chambers, with a linear minimum search.
    const auto count = static_cast<std::size_t>(chamberCount);
    std::vector<float> dist(count);
    std::vector<char> visited(count);
    std::vector<std::int32_t> incoming(count);
    std::vector<std::int32_t> bestIncoming;
    float best = kUnreached;
    const CaveNode* bestSource = nullptr;
    const CaveNode* bestTarget = nullptr;
    for (const CaveNode& source : sources) {
        if (!validChamber(source.chamber)) {
            continue;
        }
        std::fill(dist.begin(), dist.end(), kUnreached);
        std::fill(visited.begin(), visited.end(), 0);
        std::fill(incoming.begin(), incoming.end(), -1);
        dist[static_cast<std::size_t>(source.chamber)] = 0.0f;
        for (std::int32_t round = 0; round < chamberCount; ++round) {
            std::int32_t pick = -1;
            for (std::int32_t c = 0; c < chamberCount; ++c) {
                const auto ci = static_cast<std::size_t>(c);
                if (visited[ci] == 0 && (pick < 0 || dist[ci] < dist[static_cast<std::size_t>(pick)])) {
                    pick = c;
                }
            }
            if (pick < 0 || dist[static_cast<std::size_t>(pick)] >= 1e17f) {
                break;
            }
            visited[static_cast<std::size_t>(pick)] = 1;
            const float here = dist[static_cast<std::size_t>(pick)];
            const auto tunnelCount = static_cast<std::int32_t>(area.tunnels.size());
            for (std::int32_t t = 0; t < tunnelCount; ++t) {
                const CaveTunnel& tn = area.tunnels[static_cast<std::size_t>(t)];
                std::int32_t other = -1;
                if (tn.from == pick) {
                    other = tn.to;
                } else if (tn.to == pick) {
                    other = tn.from;
                } else {
                    continue;
                }
                if (!validChamber(other)) {
                    continue;
                }
                const float via = here + tn.length;
                if (via < dist[static_cast<std::size_t>(other)]) {
                    dist[static_cast<std::size_t>(other)] = via;
                    incoming[static_cast<std::size_t>(other)] = t;
                }
            }
        }
        for (const CaveNode& target : targets) {
            if (!validChamber(target.chamber)) {
                continue;
            }
            const float total = source.cost + dist[static_cast<std::size_t>(target.chamber)] + target.cost;
            if (total < best) {
                best = total;
                bestSource = &source;
                bestTarget = &target;
                bestIncoming = incoming;
            }
        }
    }
    if (bestSource == nullptr) {
        return to;
    }

    if (a.tunnel >= 0) {
        // Head along the tunnel toward the end the best route leaves by.
        const CaveTunnel& tn = area.tunnels[static_cast<std::size_t>(a.tunnel)];
        float arc = bestSource->chamber == tn.to ? a.arc + kTunnelStep : a.arc - kTunnelStep;
        arc = std::min(std::max(arc, 0.0f), tn.length);
        return tn.pointAt(arc);
    }

    const std::int32_t s = bestSource->chamber;
    const std::int32_t g = bestTarget->chamber;
    const float rim = area.chambers[static_cast<std::size_t>(s)].radius + 2.5f;  // just past the rim
    if (s != g) {
        // Walk the route back from the goal to find the tunnel that leaves this chamber.
        std::int32_t c = g;
        std::int32_t leaving = -1;
        for (std::int32_t step = 0; step < chamberCount && c != s; ++step) {
            const std::int32_t t = bestIncoming[static_cast<std::size_t>(c)];
            if (t < 0) {
                return to;
            }
            leaving = t;
            const CaveTunnel& tn = area.tunnels[static_cast<std::size_t>(t)];
            c = tn.to == c ? tn.from : tn.to;
        }
        if (c != s || leaving < 0) {
            return to;
        }
        const CaveTunnel& tn = area.tunnels[static_cast<std::size_t>(leaving)];
        const float len = tn.length;
        const float arc = s == tn.from ? std::min(len, rim) : std::max(len - rim, 0.0f);
        return tn.pointAt(arc);
    }

    // The target lies on a tunnel leaving this chamber: make for the tunnel's mouth first.
    if (b.tunnel < 0) {
        return to;
    }
    const CaveTunnel& tn = area.tunnels[static_cast<std::size_t>(b.tunnel)];
    const float len = tn.length;
    const float e = s == tn.from ? std::min(rim, b.arc) : len - std::min(rim, len - b.arc);
    if (std::fabs(e - b.arc) < 0.5f) {
        return to;
    }
    return tn.pointAt(e);
}

}  // namespace game
