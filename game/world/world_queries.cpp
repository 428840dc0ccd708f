// Keeping movers on walkable ground and placers clear of the world's features, and telling which
// cave interior a point belongs to. Every query reads the terrain and the stage-object lists and
// changes nothing but the point it is handed; all of them run inside the lockstep step, so they
// use single precision in a fixed order and the engine's own sine.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/world/world_helpers.h"

namespace game {

// The two halves of keepInWalkable: out of the nearest chasm (between the rails on its
// bridges), and back onto a cave floor.
static void keepOutOfChasms(const Game& game, glm::vec2& point, float radius);

namespace {

// Moves p along its direction from centre to the distance `radius` from it, unless p sits on the
// centre itself (there is no direction to keep).
void pullToward(glm::vec2& p, glm::vec2 centre, float coastRadius, float clearance) {
    const glm::vec2 rel{p.x - centre.x, p.y - centre.y};
    const float d = engine::length2d(rel);
    if (clearance > coastRadius - d && d >= 0.001f) {
        const float to = std::max(coastRadius - clearance, 0.0f);
        p = {centre.x + rel.x / d * to, centre.y + rel.y / d * to};
    }
}

float landmarkClearRadius(std::uint8_t kind) {
    return kind < kLandmarkKindCount ? kLandmarkKinds[kind].clearRadius : 0.0f;
}

}  // namespace

void Game::keepInWalkable(glm::vec2& point, float radius) const {
    if (point.x > kCaveZoneX && !sim.world.terrain.caveAreas.empty()) {
        // Cave floors have their own walls; the clearance plays no part there.
        keepInsideCave(*this, point);
        return;
    }
    if (sim.world.terrain.islandMode != 0) {
        const std::int32_t isle = sim.world.terrain.isleAt(point);
        if (isle >= 0) {
            // The town's isles have no chasms.
            const Isle& is = sim.world.terrain.isles[static_cast<std::size_t>(isle)];
            pullToward(point, {is.x, is.z}, sim.world.terrain.isleCoastRadius(isle, point), radius);
            return;
        }
    }
    // Well inside the lowest coast radius no pull can happen: the coast's noise is skipped there.
    if (!(engine::length2d(point) + radius < sim.world.terrain.mainCoastFloor() - 0.01f)) {
        pullToward(point, {0.0f, 0.0f}, sim.world.terrain.mainCoastRadius(point), radius);
    }
    if (!sim.world.terrain.chasms.empty()) {
        // A fixed margin: wide movers must still be able to cross bridges.
        keepOutOfChasms(*this, point, 1.0f);
    }
}

static void keepOutOfChasms(const Game& game, glm::vec2& point, float radius) {
    const ChasmHit hit = game.sim.world.terrain.nearestChasm(point, radius);
    if (hit.chasm < 0 || hit.distance >= hit.halfWidth + radius) {
        return;
    }
    const Chasm& chasm = game.sim.world.terrain.chasms[static_cast<std::size_t>(hit.chasm)];
    const std::int32_t onBridge = chasm.bridgeAt(point, -1.0f);
    if (onBridge < 0) {
        glm::vec2 dir{-hit.dir.y, hit.dir.x};  // on the centre line: a quarter turn left of it
        if (hit.distance > 1e-4f) {
            dir = {(point.x - hit.point.x) / hit.distance, (point.y - hit.point.y) / hit.distance};
        }
        const float out = hit.halfWidth + radius;
        point = {hit.point.x + dir.x * out, hit.point.y + dir.y * out};
        return;
    }
    // On the deck: stay between the rails, on the side the point is on.
    const Bridge& b = chasm.bridges[static_cast<std::size_t>(onBridge)];
    const float lateral = engine::dot2d({point.x - b.centre.x, point.y - b.centre.y}, b.across);
    const float limit = b.halfWidth - std::min(radius, 0.45f);
    const float excess = std::fabs(lateral) - limit;
    if (excess > 0.0f) {
        const float back = lateral > 0.0f ? excess : -excess;
        point = {point.x - b.across.x * back, point.y - b.across.y * back};
    }
}

void keepInsideCave(const Game& game, glm::vec2& point) {
    // Two passes settle a point that the first pull moved into a neighbouring feature's reach.
    for (int pass = 0; pass < 2; ++pass) {
        const CaveHit hit = game.sim.world.terrain.nearestCaveFeature(point);
        if (hit.area < 0 || hit.signedDistance <= -0.5f) {
            return;
        }
        const glm::vec2 rel{point.x - hit.point.x, point.y - hit.point.y};
        const float d = engine::length2d(rel);
        glm::vec2 u{0.0f, 1.0f};
        if (d > 1e-4f) {
            u = {rel.x / d, rel.y / d};
        }
        const float to = std::max(hit.radius - 0.5f, 0.0f);
        point = {hit.point.x + u.x * to, hit.point.y + u.y * to};
    }
}

bool Game::isSpotFree(glm::vec2 point, float radius) const {
    if (point.x > kCaveZoneX) {
        return false;
    }
    if (sim.world.terrain.nearestChasm(point, radius + 2.5f).chasm >= 0) {
        return false;
    }
    for (const Chasm& chasm : sim.world.terrain.chasms) {
        for (const Bridge& b : chasm.bridges) {
            const float reach = b.halfLength + 1.5f;
            const glm::vec2 start{b.centre.x - b.along.x * reach, b.centre.y - b.along.y * reach};
            const glm::vec2 end{b.centre.x + b.along.x * reach, b.centre.y + b.along.y * reach};
            if (engine::length2d({point.x - start.x, point.y - start.y}) < radius + 3.5f ||
                engine::length2d({point.x - end.x, point.y - end.y}) < radius + 3.5f) {
                return false;
            }
        }
    }
    for (const Landmark& lm : sim.world.landmarks) {
        const float clear = radius + landmarkClearRadius(lm.kind) + 2.0f;
        if (engine::length2d({point.x - lm.position.x, point.y - lm.position.y}) < clear) {
            return false;
        }
    }
    for (const Cave& cave : sim.world.caves) {
        for (const CaveEntrance& e : cave.entrances) {
            if (engine::length2d({point.x - e.position.x, point.y - e.position.y}) < radius + 6.5f) {
                return false;
            }
            const glm::vec2 front{e.position.x + 4.5f * engine::detSinf(e.angle),
                                  e.position.y + 4.5f * engine::detCosf(e.angle)};
            if (engine::length2d({point.x - front.x, point.y - front.y}) < radius + 2.5f) {
                return false;
            }
        }
    }
    for (const Barrel& barrel : sim.world.barrels) {  // exploded barrels keep their spot
        if (engine::length2d({point.x - barrel.position.x, point.y - barrel.position.y}) < radius + 1.0f) {
            return false;
        }
    }
    return true;
}

glm::vec2 Game::reflectIntoLand(glm::vec2 origin, glm::vec2 target) const {
    glm::vec2 result = target;
    if (sim.world.terrain.landDepth(target) < 2.0f) {
        result = {2.0f * origin.x - target.x, 2.0f * origin.y - target.y};
    }
    keepInWalkable(result, 2.0f);
    return result;
}

std::int32_t Game::caveNumberAt(glm::vec2 point) const {
    if (point.x <= kCaveZoneX) {
        return 0;
    }
    const CaveHit hit = sim.world.terrain.nearestCaveFeature(point);
    return hit.area >= 0 ? hit.area + 1 : 1;
}

std::int32_t Game::caveIndexAt(glm::vec2 point) const {
    const std::int32_t number = caveNumberAt(point);
    if (number == 0) {
        return -1;
    }
    // Far from every area the zone still counts as the first cave, as the number does.
    return static_cast<std::size_t>(number) <= sim.world.caves.size() ? number - 1 : -1;
}

bool Game::playerInCave(int hero) const {
    if (hero < 0 || hero >= kHeroSlots || sim.world.terrain.caveAreas.empty()) return false;
    return sim.heroes[hero].joined && sim.heroes[hero].position.x > kCaveZoneX;
}

}  // namespace game
