// Next waypoints around chasms, over bridges and through cave graphs, on hand-made terrains.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/core/game.h"

namespace {

using game::Bridge;
using game::CaveArea;
using game::CaveChamber;
using game::CaveTunnel;
using game::Chasm;
using game::Game;

// A chasm along z at x = 0 from z = -30 to 30, in four points.
Chasm zChasm() {
    Chasm c;
    c.points = {{0.0f, -30.0f}, {0.0f, -10.0f}, {0.0f, 10.0f}, {0.0f, 30.0f}};
    c.maxHalfWidth = 4.0f;
    return c;
}

// A bridge across that chasm at z: travel along x, deck half width 2, half length 5.
Bridge bridgeAt(float z) {
    Bridge b;
    b.centre = {0.0f, z};
    b.along = {1.0f, 0.0f};
    b.across = {0.0f, 1.0f};
    b.halfWidth = 2.0f;
    b.halfLength = 5.0f;
    return b;
}

CaveTunnel straightTunnel(std::int32_t from, std::int32_t to, glm::vec2 a, glm::vec2 b) {
    CaveTunnel t;
    t.from = from;
    t.to = to;
    t.points = {a, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}, b};
    t.widths = {2.0f, 2.0f, 2.0f};
    return t;
}

// Chambers 0 (4000, 0), 1 (4060, 0), 2 (4060, 60) and a side chamber 3 (4000, -60), plus an
// isolated chamber 4 (4200, 100). Tunnels run centre to centre, each 60 long:
// 0: chamber 0 -> 1, 1: chamber 2 -> 1, 2: chamber 3 -> 0.
CaveArea caveGraph() {
    CaveArea a;
    a.chambers = {CaveChamber{4000.0f, 0.0f, 5.0f, 1}, CaveChamber{4060.0f, 0.0f, 6.0f, 0},
                  CaveChamber{4060.0f, 60.0f, 8.0f, 0}, CaveChamber{4000.0f, -60.0f, 5.0f, 1},
                  CaveChamber{4200.0f, 100.0f, 3.0f, 0}};
    a.tunnels = {straightTunnel(0, 1, {4000.0f, 0.0f}, {4060.0f, 0.0f}),
                 straightTunnel(2, 1, {4060.0f, 60.0f}, {4060.0f, 0.0f}),
                 straightTunnel(3, 0, {4000.0f, -60.0f}, {4000.0f, 0.0f})};
    return a;
}

struct WayCase {
    const char* what;
    glm::vec2 from;
    glm::vec2 target;
    glm::vec2 expected;
};

class PathWaypoints : public ::testing::Test {
protected:
    std::unique_ptr<Game> game = std::make_unique<Game>();

    void check(const WayCase& c) const {
        const glm::vec2 got = game->pathWaypoint(c.from, c.target);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.what;
    }
};

TEST_F(PathWaypoints, WithoutBridgesTheDetourGoesRoundTheNearerEnd) {
    game->sim.world.terrain.setChasms({zChasm()});
    const WayCase cases[] = {
        {"clear way", {-10.0f, 40.0f}, {10.0f, 40.0f}, {10.0f, 40.0f}},
        {"crossing near the north end", {-10.0f, 20.0f}, {10.0f, 20.0f}, {0.0f, 34.0f}},
        {"crossing near the south end", {-10.0f, -20.0f}, {10.0f, -20.0f}, {0.0f, -34.0f}},
        {"starting on the centre line is no crossing", {0.0f, 20.0f}, {10.0f, 20.0f}, {10.0f, 20.0f}},
        {"ending on the centre line is no crossing", {-10.0f, 20.0f}, {0.0f, 20.0f}, {0.0f, 20.0f}},
        {"a walker on the line's first point", {0.0f, -30.0f}, {10.0f, -20.0f}, {10.0f, -20.0f}},
        {"passing exactly over the line's last point", {-10.0f, 30.0f}, {10.0f, 30.0f}, {10.0f, 30.0f}},
        {"parallel to the line", {-1.0f, -20.0f}, {-1.0f, 20.0f}, {-1.0f, 20.0f}},
        {"a chasm far away", {-100.0f, 20.0f}, {-80.0f, 20.0f}, {-80.0f, 20.0f}},
    };
    for (const WayCase& c : cases) check(c);
}

TEST_F(PathWaypoints, OnlyTheFirstCrossedChasmInListOrderCounts) {
    Chasm other = zChasm();
    for (glm::vec2& p : other.points) p.x += 20.0f;  // a second chasm at x = 20, crossed first
    game->sim.world.terrain.setChasms({zChasm(), other});
    check({"the first listed chasm decides", {-10.0f, 20.0f}, {30.0f, 20.0f}, {0.0f, 34.0f}});
    game->sim.world.terrain.setChasms({other, zChasm()});
    check({"listed the other way", {-10.0f, 20.0f}, {30.0f, 20.0f}, {20.0f, 34.0f}});
}

TEST_F(PathWaypoints, BridgesAreUsedWhenTheyAreTheCheaperWay) {
    Chasm c = zChasm();
    c.bridges = {bridgeAt(0.0f)};
    game->sim.world.terrain.setChasms({c});
    const WayCase cases[] = {
        {"the near end of the bridge", {-20.0f, 0.0f}, {20.0f, 0.0f}, {-5.5f, 0.0f}},
        {"from the east", {20.0f, 5.0f}, {-20.0f, 5.0f}, {5.5f, 0.0f}},
        {"round the end beats a distant bridge", {-10.0f, 25.0f}, {10.0f, 25.0f}, {0.0f, 34.0f}},
        // Standing on the deck (within half width + 0.5 across, half length + 1 along): off the
        // far end, 1.5 beyond the deck, on the target's side.
        {"on the deck heading east", {-5.5f, 2.4f}, {10.0f, 5.0f}, {6.5f, 0.0f}},
        {"on the deck heading west", {3.0f, 0.0f}, {-10.0f, 0.0f}, {-6.5f, 0.0f}},
        {"just off the deck's side is not on it", {-3.0f, 2.6f}, {10.0f, 2.6f}, {-5.5f, 0.0f}},
    };
    for (const WayCase& w : cases) check(w);
}

TEST_F(PathWaypoints, TheCheapestOfSeveralBridgesWinsAndTiesKeepTheFirst) {
    Chasm c = zChasm();
    c.bridges = {bridgeAt(-15.0f), bridgeAt(12.0f), bridgeAt(15.0f)};
    game->sim.world.terrain.setChasms({c});
    check({"nearest bridge", {-20.0f, 11.0f}, {20.0f, 11.0f}, {-5.5f, 12.0f}});
    c.bridges = {bridgeAt(-10.0f), bridgeAt(10.0f)};
    game->sim.world.terrain.setChasms({c});
    check({"equal costs: the first bridge", {-20.0f, 0.0f}, {20.0f, 0.0f}, {-5.5f, -10.0f}});
}

TEST_F(PathWaypoints, InsideACaveTheSameChamberOrANearTunnelPointIsTheTarget) {
    CaveArea other;
    other.chambers = {CaveChamber{9000.0f, 0.0f, 5.0f, 1}};
    game->sim.world.terrain.setCaveAreas({caveGraph(), other});
    const WayCase cases[] = {
        {"same chamber", {4001.0f, 1.0f}, {3999.0f, -1.0f}, {3999.0f, -1.0f}},
        {"same tunnel within 3.5", {4030.0f, 0.0f}, {4033.0f, 0.0f}, {4033.0f, 0.0f}},
        {"same tunnel, 3.5 ahead", {4020.0f, 0.0f}, {4050.0f, 0.0f}, {4023.5f, 0.0f}},
        {"same tunnel, 3.5 back", {4040.0f, 0.0f}, {4010.0f, 0.0f}, {4036.5f, 0.0f}},
        {"another area", {4000.0f, 0.0f}, {9000.0f, 0.0f}, {9000.0f, 0.0f}},
        {"no area at the start", {5000.0f, 500.0f}, {4000.0f, 0.0f}, {4000.0f, 0.0f}},
        {"no way to an isolated chamber", {4000.0f, 0.0f}, {4200.0f, 100.0f}, {4200.0f, 100.0f}},
    };
    for (const WayCase& c : cases) check(c);
}

TEST_F(PathWaypoints, FollowingTheAnswersWalksATunnelInStepsOf3_5) {
    game->sim.world.terrain.setCaveAreas({caveGraph()});
    const glm::vec2 target{4050.0f, 0.0f};
    glm::vec2 at{4010.0f, 0.0f};
    int steps = 0;
    while (at != target && steps < 20) {
        const glm::vec2 next = game->pathWaypoint(at, target);
        if (next != target) {
            EXPECT_NEAR(next.x - at.x, 3.5f, 1e-3f) << "step " << steps;
            EXPECT_EQ(next.y, 0.0f);
        }
        at = next;
        ++steps;
    }
    EXPECT_EQ(at, target);
    EXPECT_EQ(steps, 12);  // 11 steps of 3.5 bring it within 3.5 of the target
}

TEST_F(PathWaypoints, ACaveGraphRouteLeavesByTheRightTunnel) {
    game->sim.world.terrain.setCaveAreas({caveGraph()});
    const WayCase cases[] = {
        // The side chamber's tunnel also leaves chamber 0, but the way to chamber 2 is via 1.
        {"0 to 2: into tunnel 0, 2.5 past the rim", {4000.0f, 0.0f}, {4060.0f, 60.0f}, {4007.5f, 0.0f}},
        {"2 to 0: leaving by tunnel 1 from its start", {4060.0f, 60.0f}, {4000.0f, 0.0f}, {4060.0f, 49.5f}},
        {"1 to 3: leaving by tunnel 0 from its end", {4060.0f, 0.0f}, {4000.0f, -60.0f}, {4051.5f, 0.0f}},
        {"0 to 3: the side tunnel", {4000.0f, 0.0f}, {4000.0f, -60.0f}, {4000.0f, -7.5f}},
        // From a tunnel: toward the end the cheaper route leaves by.
        {"mid tunnel 0 toward chamber 2", {4030.0f, 0.0f}, {4060.0f, 60.0f}, {4033.5f, 0.0f}},
        {"mid tunnel 0 toward chamber 3", {4030.0f, 0.0f}, {4000.0f, -60.0f}, {4026.5f, 0.0f}},
        // The target on a tunnel of this chamber: its mouth first, unless already there.
        {"target down the side tunnel", {4000.0f, 0.0f}, {4000.0f, -30.0f}, {4000.0f, -7.5f}},
        {"target at the side tunnel's mouth", {4000.0f, 0.0f}, {4000.8f, -7.2f}, {4000.8f, -7.2f}},
    };
    for (const WayCase& c : cases) check(c);
}

TEST_F(PathWaypoints, EqualRoutesRoundARingKeepTheFirstFound) {
    // Four chambers on a square, 40 apart, joined in a ring: 0 -> 1 -> 2 -> 3 -> 0.
    CaveArea ring;
    ring.chambers = {CaveChamber{5000.0f, 0.0f, 4.0f, 1}, CaveChamber{5040.0f, 0.0f, 4.0f, 0},
                     CaveChamber{5040.0f, 40.0f, 4.0f, 0}, CaveChamber{5000.0f, 40.0f, 4.0f, 0}};
    ring.tunnels = {straightTunnel(0, 1, {5000.0f, 0.0f}, {5040.0f, 0.0f}),
                    straightTunnel(1, 2, {5040.0f, 0.0f}, {5040.0f, 40.0f}),
                    straightTunnel(2, 3, {5040.0f, 40.0f}, {5000.0f, 40.0f}),
                    straightTunnel(3, 0, {5000.0f, 40.0f}, {5000.0f, 0.0f})};
    game->sim.world.terrain.setCaveAreas({ring});
    const WayCase cases[] = {
        // Both ways to the opposite chamber are 80 long; the lower chamber reached first wins.
        {"opposite chamber", {5000.0f, 0.0f}, {5040.0f, 40.0f}, {5000.0f + 6.5f, 0.0f}},
        // Mid tunnel to mid tunnel, 80 both ways: the first source (the tunnel's start) keeps it.
        {"mid tunnel to the opposite tunnel", {5020.0f, 0.0f}, {5020.0f, 40.0f}, {5016.5f, 0.0f}},
    };
    for (const WayCase& c : cases) check(c);
}

}  // namespace
