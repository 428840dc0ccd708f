#pragma once
// One cave shaped like the stage generator's, for the door, geometry and drawing tests: three
// mouths on the surface, their entrance chambers (radius 3.2) 5000 units east, a treasure chamber
// (radius 9) and a side chamber (radius 5.5), joined by bent tunnels that leave every entrance
// chamber through the point 7 units behind its mouth. Built from integers and the deterministic
// sine only, so it is the same cave in every build.
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"

namespace testsupport {

inline constexpr float kCaveShift = 5000.0f;
inline constexpr std::int32_t kTestTreasureChamber = 3;
inline constexpr std::int32_t kTestSideChamber = 4;

// The surface points: three mouths, then the treasure and side chambers' spots.
inline const glm::vec2 kTestMouths[3] = {{55.0f, 5.0f}, {90.0f, -35.0f}, {130.0f, 35.0f}};
inline const glm::vec2 kTestTreasureSpot{95.0f, 8.0f};
inline const glm::vec2 kTestSideSpot{70.0f, -15.0f};

// A tunnel from chamber `from` to chamber `to`, through the point behind the mouth when `from` is
// an entrance chamber, then over four bent steps.
inline game::CaveTunnel makeTestTunnel(const game::CaveArea& area, std::int32_t from, std::int32_t to,
                                       const game::CaveEntrance* mouth, float bend) {
    game::CaveTunnel t;
    t.from = from;
    t.to = to;
    const game::CaveChamber& a = area.chambers[static_cast<std::size_t>(from)];
    const game::CaveChamber& b = area.chambers[static_cast<std::size_t>(to)];
    glm::vec2 start{a.x, a.z};
    t.points.push_back(start);
    if (mouth != nullptr) {
        start -= 7.0f * glm::vec2(engine::detSinf(mouth->angle), engine::detCosf(mouth->angle));
        t.points.push_back(start);
    }
    const glm::vec2 end{b.x, b.z};
    const glm::vec2 d = end - start;
    const glm::vec2 side = glm::vec2(-d.y, d.x) / engine::length2d(d);
    for (int i = 1; i <= 4; ++i) {
        const float o = static_cast<float>(i) / 5.0f;
        const float wobble = static_cast<float>(engine::detSin(static_cast<double>(o) * 3.1415927)) * bend;
        t.points.push_back(start + d * o + side * wobble);
    }
    t.points.push_back(end);
    for (std::size_t i = 0; i < t.points.size(); ++i) t.widths.push_back(1.9f + 0.35f * static_cast<float>(i % 3));
    return t;
}

// Puts the test cave into the game's terrain and cave list (as its only cave).
inline void addTestCave(game::Game& g) {
    game::CaveArea area;
    game::Cave cave;
    for (std::int32_t e = 0; e < 3; ++e) {
        const glm::vec2 p = kTestMouths[e];
        const glm::vec2 out = p - kTestTreasureSpot;
        game::CaveEntrance entrance;
        entrance.position = p;
        entrance.angle = engine::detAtan2(out.x, out.y);
        entrance.chamber = e;
        cave.entrances.push_back(entrance);
        area.chambers.push_back({p.x + kCaveShift, p.y, 3.2f, 1});
    }
    area.chambers.push_back({kTestTreasureSpot.x + kCaveShift, kTestTreasureSpot.y, 9.0f, 0});
    area.chambers.push_back({kTestSideSpot.x + kCaveShift, kTestSideSpot.y, 5.5f, 0});
    area.tunnels.push_back(makeTestTunnel(area, 0, kTestSideChamber, &cave.entrances[0], 2.5f));
    area.tunnels.push_back(makeTestTunnel(area, 1, kTestSideChamber, &cave.entrances[1], -3.0f));
    area.tunnels.push_back(makeTestTunnel(area, 2, kTestTreasureChamber, &cave.entrances[2], 4.0f));
    area.tunnels.push_back(makeTestTunnel(area, kTestSideChamber, kTestTreasureChamber, nullptr, -2.0f));
    cave.treasureChamber = kTestTreasureChamber;

    std::vector<game::CaveArea> areas{std::move(area)};
    g.sim.world.terrain.setCaveAreas(std::move(areas));
    g.sim.world.caves.clear();
    g.sim.world.caves.push_back(std::move(cave));
    g.sim.world.caveDecorDirty = true;
}

// The centre of a chamber of the test cave.
inline glm::vec2 testChamberCentre(const game::Game& g, std::int32_t chamber) {
    const game::CaveChamber& c = g.sim.world.terrain.caveAreas[0].chambers[static_cast<std::size_t>(chamber)];
    return {c.x, c.z};
}

}  // namespace testsupport
