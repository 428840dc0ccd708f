// The bot in the caves: where it stands on a cave's graph of chambers and tunnels, the shortest
// way to an entrance other than the one it came in by, and the walk along a tunnel.
#include "tools/autotest/bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/world/terrain_detail.h"
#include "tools/autotest/test_tools.h"

namespace game::Bot {

namespace {

// Turns the hero's position into one point to walk to, worked out afresh on each call of
// caveTarget. The hero is first placed in a tunnel or chamber by locateInCave, planCaveRoute then
// finds the shortest way out from there, and followPath makes the first leg of it into a point a
// little ahead on the tunnel's centre line. Routes are not kept; what lasts between calls sits in
// BotState: the tunnel being walked, the progress and stall time in it, the entry entrance and the
// visited caves. unexploredCaveTarget serves the hero outside and skips the caves that caveTarget
// has put on the visited list.
constexpr float kTunnelStallLimit = 6.0f;  // seconds outside a tunnel's walls without gaining ground

// Does no range check, so the index must have passed validChamber or come from a loop over the
// chambers. The chamber's z becomes the second component of the vector.
glm::vec2 chamberCentre(const CaveArea& area, std::int32_t chamber) {
    const CaveChamber& c = area.chambers[static_cast<std::size_t>(chamber)];
    return {c.x, c.z};
}

// A negative index stands for "no tunnel" throughout, so this one test covers both an unset index
// and one past the end.
bool validTunnel(const CaveArea& area, std::int32_t t) {
    return t >= 0 && static_cast<std::size_t>(t) < area.tunnels.size();
}

bool validChamber(const CaveArea& area, std::int32_t c) {
    return c >= 0 && static_cast<std::size_t>(c) < area.chambers.size();
}

}  // namespace

// Returns how far the point lies outside the tunnel's walls, negative inside, and sets arc to the
// length along the centre line at the chosen spot. The segment is chosen by distance to the wall,
// not to the centre line, so a wide segment can win over a nearer narrow one. With fewer than two
// points the result is 1e9 and arc is 0.
float distanceAlongPath(glm::vec2 point, const CaveTunnel& tunnel, float& arc) {
    arc = 0.0f;
    if (tunnel.points.size() < 2) return 1e9f;
    float best = 1e9f;
    float before = 0.0f;
    bool first = true;
    for (std::size_t i = 0; i + 1 < tunnel.points.size(); ++i) {
        const glm::vec2 a = tunnel.points[i];
        const glm::vec2 b = tunnel.points[i + 1];
        const glm::vec2 ab = b - a;
        // The floor keeps two coincident points from causing a division by zero; such a segment
        // then counts as 0.001 long.
        const float len2 = std::max(engine::dot2d(ab, ab), 1e-6f);
        const float t = std::clamp(engine::dot2d(point - a, ab) / len2, 0.0f, 1.0f);
        const glm::vec2 q = a + t * ab;
        const float wa = terrain_detail::tunnelWidth(tunnel.widths, i);
        const float wb = terrain_detail::tunnelWidth(tunnel.widths, i + 1);
        // The width is interpolated between the segment's ends and used as a half-width. For a
        // segment from (0,0) to (10,0) with widths 2 and 4, the point (5,5) gives t = 0.5, a width
        // of 3, a result of 5 - 3 = 2 and an arc of 5.
        const float d = engine::distance2d(point, q) - (wa + (wb - wa) * t);
        const float len = std::sqrt(len2);
        if (first || d < best) {
            best = d;
            arc = before + t * len;
            first = false;
        }
        before += len;
    }
    return best;
}

// Sets the next point to walk to in the tunnel and returns true once the hero may head for the
// goal chamber's centre. It also returns true, with the hero's own position as target, when an
// index is invalid. Each call can add one kStep to the stall time, so it counts calls as
// simulation steps.
bool followPath(BotState& bot, const CaveArea& area, std::int32_t tunnel, std::int32_t goal, glm::vec2 hero,
                glm::vec2& target) {
    if (!validTunnel(area, tunnel) || !validChamber(area, goal)) {
        target = hero;
        return true;
    }
    const CaveTunnel& t = area.tunnels[static_cast<std::size_t>(tunnel)];
    const float length = t.length;
    // Arc lengths count from the end opposite the goal.
    const bool towardTo = t.to == goal;
    float arc = 0.0f;
    const float outside = distanceAlongPath(hero, t, arc);
    const float s = towardTo ? arc : length - arc;
    // Progress and stall time belong to one tunnel walked in one direction; a change of either
    // starts both again from where the hero is now.
    if (tunnel != bot.tunnel || goal != bot.tunnelGoal) {
        bot.tunnel = tunnel;
        bot.tunnelGoal = goal;
        bot.tunnelProgress = s;
        bot.tunnelStall = 0.0f;
    }
    const float reached = bot.tunnelProgress;
    // Progress does not fall here when the hero is pushed back, which keeps the aim from swinging
    // to and fro. The value before this line is kept in reached, to tell later whether ground was
    // gained.
    bot.tunnelProgress = std::max(bot.tunnelProgress, s);
    auto ahead = [&](float progress) {
        const float along = progress + 3.0f;
        return t.pointAt(towardTo ? along : length - along);
    };
    // Moves the aim on when the hero is already within 1 m of it although his projected arc lags
    // behind. With progress 10 the aim is at 13; a hero standing there raises progress to 11 and
    // the aim to 14. This counts as gained ground for the stall time.
    while (length > bot.tunnelProgress + 3.0f && engine::distance2d(hero, ahead(bot.tunnelProgress)) < 1.0f) {
        bot.tunnelProgress += 1.0f;
    }
    // A hero who cut a sharp bend through a chamber can stand against the chamber's wall with the
    // point ahead behind rock, and would push there for ever: once it has stood outside the
    // tunnel without gaining ground for a while, it walks back onto the centre line where that is
    // nearest, and goes on from there.
    const bool backing = outside > 0.0f && bot.tunnelStall > kTunnelStallLimit;
    // While backing, the stall time is left above the limit, so the walk back lasts until the hero
    // is inside the walls again. Then backing turns false and the time drops to zero.
    if (!backing) bot.tunnelStall = outside > 0.0f && bot.tunnelProgress <= reached ? bot.tunnelStall + kStep : 0.0f;
    if (bot.tunnelStall > kTunnelStallLimit) {
        // The one place where progress may go down within a walk. Without it the aim would jump to
        // the old point behind the rock as soon as the hero was back inside.
        bot.tunnelProgress = s;
        target = t.pointAt(arc);
        return false;
    }
    if (length <= bot.tunnelProgress + 3.0f) {
        target = chamberCentre(area, goal);
        return true;
    }
    target = ahead(bot.tunnelProgress);
    return false;
}

// Dijkstra's search over the chambers, with tunnel lengths as costs. The result names the goal,
// the chamber where the path starts and the first tunnel to take from it. A goal can be set while
// reachable stays unset, when no path leads there.
CaveRoute planCaveRoute(const CaveArea& area, const Cave& cave, std::int32_t entryEntrance, CavePlace start) {
    CaveRoute route;
    const std::size_t n = area.chambers.size();
    if (n == 0) return route;
    std::vector<double> dist(n, 1e18);
    std::vector<std::uint8_t> settled(n, 0);
    std::vector<std::int32_t> viaTunnel(n, -1);
    std::vector<std::int32_t> viaChamber(n, -1);
    if (validTunnel(area, start.tunnel)) {
        const CaveTunnel& t = area.tunnels[static_cast<std::size_t>(start.tunnel)];
        if (validChamber(area, t.from) && validChamber(area, t.to)) {
            const double s = start.arc;
            const double rest = static_cast<double>(t.length) - s;
            // A hero inside a tunnel starts from both its ends at once: at arc 12 of 30 the from
            // end costs 12 and the to end 18. A tunnel that returns to its own chamber has one end
            // to seed, so the shorter way counts.
            if (t.from == t.to) {
                dist[static_cast<std::size_t>(t.from)] = std::min(s, rest);
            } else {
                dist[static_cast<std::size_t>(t.from)] = s;
                dist[static_cast<std::size_t>(t.to)] = rest;
            }
        }
    } else if (validChamber(area, start.chamber)) {
        dist[static_cast<std::size_t>(start.chamber)] = 0.0;
    }
    for (;;) {
        std::int32_t u = -1;
        for (std::size_t i = 0; i < n; ++i) {
            if (settled[i] || dist[i] >= 1e17) continue;
            if (u < 0 || dist[i] < dist[static_cast<std::size_t>(u)]) u = static_cast<std::int32_t>(i);
        }
        if (u < 0) break;
        settled[static_cast<std::size_t>(u)] = 1;
        for (std::size_t ti = 0; ti < area.tunnels.size(); ++ti) {
            const CaveTunnel& t = area.tunnels[ti];
            if (t.from != u && t.to != u) continue;
            const std::int32_t v = t.from == u ? t.to : t.from;
            if (!validChamber(area, v)) continue;
            const double d = dist[static_cast<std::size_t>(u)] + static_cast<double>(t.length);
            // The strict comparison also keeps a start tunnel's ends from being reached through
            // that same tunnel: with arc 0 the far end already costs the full length, and an equal
            // cost does not replace it.
            if (d < dist[static_cast<std::size_t>(v)]) {
                dist[static_cast<std::size_t>(v)] = d;
                viaTunnel[static_cast<std::size_t>(v)] = static_cast<std::int32_t>(ti);
                viaChamber[static_cast<std::size_t>(v)] = u;
            }
        }
    }
    // The goal: the nearest entrance chamber other than the one the hero came in by.
    const bool single = cave.entrances.size() == 1;
    double bestDist = 0.0;
    for (std::size_t e = 0; e < cave.entrances.size(); ++e) {
        // A cave with a single entrance has no other way out, so there the entry entrance is
        // allowed as the goal.
        if (!single && static_cast<std::int32_t>(e) == entryEntrance) continue;
        const std::int32_t c = cave.entrances[e].chamber;
        if (!validChamber(area, c)) continue;
        if (route.goal < 0 || dist[static_cast<std::size_t>(c)] < bestDist) {
            route.goal = c;
            bestDist = dist[static_cast<std::size_t>(c)];
        }
    }
    if (route.goal < 0 || bestDist >= 1e17) return route;
    route.reachable = true;
    // Walk back from the goal to the chamber the path starts at.
    std::int32_t c = route.goal;
    std::int32_t guard = static_cast<std::int32_t>(n) + 1;
    // Each turn overwrites the first tunnel and chamber, so the values left are those nearest the
    // start. If the goal is itself a starting chamber the loop does not run and firstTunnel keeps
    // its default.
    while (viaChamber[static_cast<std::size_t>(c)] >= 0 && guard-- > 0) {
        route.firstTunnel = viaTunnel[static_cast<std::size_t>(c)];
        route.firstChamber = c;
        c = viaChamber[static_cast<std::size_t>(c)];
    }
    route.startChamber = c;
    return route;
}

CavePlace locateInCave(const TestTools& tools, const BotState& bot, std::int32_t c, glm::vec2 hero) {
    const Game& game = tools.game;
    CavePlace place;
    const CaveArea& area = game.sim.world.terrain.caveAreas[static_cast<std::size_t>(c)];
    // The tunnel already being walked is tried first, with 0.3 m of slack beyond its walls. Where
    // tunnels meet, this keeps the hero's place from flipping between them and resetting his
    // progress.
    if (validTunnel(area, bot.tunnel)) {
        float arc = 0.0f;
        if (distanceAlongPath(hero, area.tunnels[static_cast<std::size_t>(bot.tunnel)], arc) < 0.3f) {
            place.tunnel = bot.tunnel;
            place.arc = arc;
            return place;
        }
    }
    const CaveHit hit = game.sim.world.terrain.nearestCaveFeature(hero);
    if (hit.area == c && validTunnel(area, hit.tunnel)) {
        place.tunnel = hit.tunnel;
        place.arc = hit.arc;
        return place;
    }
    if (hit.area == c && validChamber(area, hit.chamber)) {
        place.chamber = hit.chamber;
        return place;
    }
    // Used when the nearest feature belongs to another cave or gives no valid index: the chamber
    // with the nearest centre is taken, however far off it is.
    float best = 0.0f;
    for (std::size_t i = 0; i < area.chambers.size(); ++i) {
        const float d = engine::distance2d(hero, chamberCentre(area, static_cast<std::int32_t>(i)));
        if (place.chamber < 0 || d < best) {
            place.chamber = static_cast<std::int32_t>(i);
            best = d;
        }
    }
    return place;
}

glm::vec2 caveTarget(TestTools& tools, int slot, std::int32_t c, bool& inTunnel) {
    Game& game = tools.game;
    inTunnel = false;
    BotState& bot = tools.autotest.bots[slot];
    const glm::vec2 hero = game.sim.heroes[slot].position;
    if (c < 0 || static_cast<std::size_t>(c) >= game.sim.world.terrain.caveAreas.size() ||
        static_cast<std::size_t>(c) >= game.sim.world.caves.size()) {
        return hero;
    }
    const CaveArea& area = game.sim.world.terrain.caveAreas[static_cast<std::size_t>(c)];
    const Cave& cave = game.sim.world.caves[static_cast<std::size_t>(c)];

    // Chosen once and then kept. If it were worked out on every call, the entry would change as
    // the hero neared another entrance, and the goal would turn round with it.
    if (bot.entryEntrance < 0) {
        float best = 0.0f;
        for (std::size_t e = 0; e < cave.entrances.size(); ++e) {
            const std::int32_t ch = cave.entrances[e].chamber;
            if (!validChamber(area, ch)) continue;
            const float d = engine::distance2d(hero, chamberCentre(area, ch));
            if (bot.entryEntrance < 0 || d < best) {
                bot.entryEntrance = static_cast<std::int32_t>(e);
                best = d;
            }
        }
    }

    const CavePlace place = locateInCave(tools, bot, c, hero);
    const CaveRoute route = planCaveRoute(area, cave, bot.entryEntrance, place);
    glm::vec2 target = hero;
    if (route.goal >= 0) {
        target = chamberCentre(area, route.goal);
        if (route.reachable) {
            if (place.tunnel < 0) {
                if (route.firstTunnel >= 0) {
                    inTunnel = !followPath(bot, area, route.firstTunnel, route.firstChamber, hero, target);
                } else {
                    bot.tunnel = -1;  // the goal is the chamber the hero stands in
                }
            } else {
                const CaveTunnel& t = area.tunnels[static_cast<std::size_t>(place.tunnel)];
                // If the goal lies at either end of this tunnel the hero walks straight to it,
                // even where the planned route would leave by the other end.
                const std::int32_t end = (route.goal == t.from || route.goal == t.to) ? route.goal : route.startChamber;
                const bool reached = followPath(bot, area, place.tunnel, end, hero, target);
                inTunnel = !reached;
                // Near the tunnel's end the hero may still be placed in it, so the next leg is
                // begun at once. This call stores the new tunnel in the bot, and locateInCave
                // tries that one first next time.
                if (reached && end != route.goal && route.firstTunnel >= 0) {
                    inTunnel = !followPath(bot, area, route.firstTunnel, route.firstChamber, hero, target);
                }
            }
        }
    }

    // Remember the cave by its first entrance so that it is not sought again from outside.
    if (!cave.entrances.empty()) {
        const glm::vec2 first = cave.entrances[0].position;
        bool known = false;
        for (const glm::vec2 q : bot.visitedCaves) known = known || engine::distance2d(q, first) < 1.0f;
        if (!known) bot.visitedCaves.push_back(first);
    }
    return target;
}

bool unexploredCaveTarget(const TestTools& tools, int slot, glm::vec2& target) {
    const Game& game = tools.game;
    const BotState& bot = tools.autotest.bots[slot];
    const glm::vec2 hero = game.sim.heroes[slot].position;
    bool found = false;
    // Also the search radius: entrances more than 80 m away are passed over, and target is left
    // untouched when none is found.
    float best = 80.0f;
    for (const Cave& cave : game.sim.world.caves) {
        if (cave.entrances.empty()) continue;
        bool visited = false;
        for (const glm::vec2 q : bot.visitedCaves) {
            visited = visited || engine::distance2d(q, cave.entrances[0].position) < 1.0f;
        }
        if (visited) continue;
        for (const CaveEntrance& e : cave.entrances) {
            const float a = e.angle;
            // The point 2 m from the entrance along its angle; the second sine, a quarter turn on,
            // serves as the cosine. Angle 0 gives an offset of (0, 2). Distance and blacklist are
            // tested at this point, not at the entrance.
            const glm::vec2 front =
                e.position + 2.0f * glm::vec2{engine::detSinf(a), engine::detSinf(a + 1.5707963267948966f)};
            const float d = engine::distance2d(hero, front);
            if (d > best || isBlacklisted(tools, slot, front)) continue;
            if (!found || d < best) {
                best = d;
                target = front;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace game::Bot
