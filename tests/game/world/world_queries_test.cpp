// Keeping points on walkable ground, placement tests and the cave-zone queries, on hand-made
// terrains.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/core/game.h"
#include "game/world/world_helpers.h"

namespace {

using game::Barrel;
using game::Bridge;
using game::Cave;
using game::CaveArea;
using game::CaveChamber;
using game::CaveEntrance;
using game::CaveTunnel;
using game::Chasm;
using game::Game;
using game::Isle;
using game::Landmark;

// A chasm along z at x, from z = -30 to 30 (full half width 4 between z = -23 and 23), with an
// optional bridge across it at z = 0: travel along x, deck half width 2, half length 5.
Chasm zChasm(float x, bool withBridge) {
    Chasm c;
    c.points = {{x, -30.0f}, {x, -10.0f}, {x, 10.0f}, {x, 30.0f}};
    c.maxHalfWidth = 4.0f;
    if (withBridge) {
        Bridge b;
        b.arc = 30.0f;
        b.centre = {x, 0.0f};
        b.along = {1.0f, 0.0f};
        b.across = {0.0f, 1.0f};
        b.halfWidth = 2.0f;
        b.halfLength = 5.0f;
        c.bridges.push_back(b);
    }
    return c;
}

CaveArea chamberArea(float x, float z, float radius) {
    CaveArea a;
    a.chambers.push_back({x, z, radius, 1});
    return a;
}

class WorldQueries : public ::testing::Test {
protected:
    std::unique_ptr<Game> game = std::make_unique<Game>();

    void setChasms(std::vector<Chasm> list) { game->sim.world.terrain.setChasms(std::move(list)); }
    void setAreas(std::vector<CaveArea> list) { game->sim.world.terrain.setCaveAreas(std::move(list)); }

    glm::vec2 walk(glm::vec2 p, float radius) const {
        game->keepInWalkable(p, radius);
        return p;
    }
};

struct WalkCase {
    const char* what;
    glm::vec2 point;
    float radius;
    glm::vec2 expected;
};

TEST_F(WorldQueries, ChasmsPushOutWithAFixedMarginButBridgesHoldBetweenTheirRails) {
    setChasms({zChasm(0.0f, true)});
    const WalkCase cases[] = {
        {"on the deck, too near the rail", {1.0f, 1.9f}, 4.0f, {1.0f, 1.55f}},
        {"on the deck, the other rail", {-2.0f, -1.9f}, 4.0f, {-2.0f, -1.55f}},
        {"a wide mover on the deck keeps the same 0.45", {1.0f, 1.9f}, 16.0f, {1.0f, 1.55f}},
        {"well between the rails", {1.0f, 1.0f}, 4.0f, {1.0f, 1.0f}},
        {"off the deck's side into the chasm", {1.0f, 3.5f}, 4.0f, {5.0f, 3.5f}},
        {"in the chasm, radius 16 still margin 1", {3.0f, 20.0f}, 16.0f, {5.0f, 20.0f}},
        {"within the margin, west side", {-4.5f, 20.0f}, 16.0f, {-5.0f, 20.0f}},
        {"beyond the margin, radius 16 ignored", {6.0f, 20.0f}, 16.0f, {6.0f, 20.0f}},
        {"on the centre line: a quarter turn left", {0.0f, 20.0f}, 4.0f, {-5.0f, 20.0f}},
    };
    for (const WalkCase& c : cases) {
        const glm::vec2 got = walk(c.point, c.radius);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.what;
    }
}

TEST_F(WorldQueries, TheMainCoastKeepsTheClearanceAndLeavesTheCentreAlone) {
    game->sim.world.terrain.mainRadius = 100.0f;
    const float coast = game->sim.world.terrain.mainCoastRadius({200.0f, 0.0f});
    const glm::vec2 pulled = walk({200.0f, 0.0f}, 4.0f);
    EXPECT_FLOAT_EQ(pulled.x, coast - 4.0f);
    EXPECT_EQ(pulled.y, 0.0f);
    // Inside by more than the clearance: untouched.
    EXPECT_EQ(walk({50.0f, 10.0f}, 4.0f), glm::vec2(50.0f, 10.0f));
    // A clearance wider than the island puts the point on the centre, not beyond it.
    const glm::vec2 squeezed = walk({50.0f, 0.0f}, 500.0f);
    EXPECT_EQ(squeezed, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(walk({0.0f, 0.0f}, 500.0f), glm::vec2(0.0f, 0.0f));
}

TEST_F(WorldQueries, OnTheTownIslesNoChasmStepRuns) {
    game->sim.world.terrain.islandMode = 1;
    game->sim.world.terrain.flat = 1;
    game->sim.world.terrain.mainRadius = 28.0f;
    game->sim.world.terrain.isles.push_back(Isle{100.0f, 0.0f, 20.0f, 2.0f});
    // One chasm through the isle, one through the main island's neighbourhood.
    setChasms({zChasm(100.0f, false), zChasm(10.0f, false)});

    // In the chasm's line but on the isle: left where it is.
    EXPECT_EQ(walk({101.0f, 5.0f}, 4.0f), glm::vec2(101.0f, 5.0f));
    // Out at sea, nearest to the isle: brought back inside the isle, not the main island.
    ASSERT_EQ(game->sim.world.terrain.isleAt({130.0f, 0.0f}), 0);
    const float coast = game->sim.world.terrain.isleCoastRadius(0, {130.0f, 0.0f});
    const glm::vec2 back = walk({130.0f, 0.0f}, 4.0f);
    EXPECT_NEAR(back.x, 100.0f + (coast - 4.0f), 1e-4f);
    EXPECT_EQ(back.y, 0.0f);
    // On the main island the chasms still apply.
    ASSERT_EQ(game->sim.world.terrain.isleAt({10.5f, 0.0f}), -1);
    const glm::vec2 main = walk({10.5f, 0.0f}, 1.0f);
    EXPECT_NEAR(main.x, 15.0f, 1e-5f);
    EXPECT_EQ(main.y, 0.0f);
}

TEST_F(WorldQueries, TheCaveZoneIsOrdinaryGroundUntilTheWorldHasCaves) {
    setChasms({zChasm(3600.0f, false)});
    const glm::vec2 p{3601.0f, 20.0f};
    const glm::vec2 ground = walk(p, 4.0f);
    EXPECT_NEAR(ground.x, 3605.0f, 1e-3f);
    EXPECT_EQ(ground.y, 20.0f);

    // With a cave interior there the cave floor rules, whatever the radius.
    setAreas({chamberArea(3620.0f, 20.0f, 5.0f)});
    for (const float radius : {1.0f, 16.0f}) {
        const glm::vec2 cave = walk(p, radius);
        EXPECT_NEAR(cave.x, 3615.5f, 1e-3f) << radius;
        EXPECT_EQ(cave.y, 20.0f) << radius;
    }
}

TEST_F(WorldQueries, KeepInsideCavePullsHalfAUnitInsideTheNearestFeature) {
    CaveArea area = chamberArea(4000.0f, 0.0f, 5.0f);
    area.chambers.push_back({4100.0f, 0.0f, 0.3f, 0});  // narrower than the half unit
    CaveTunnel tunnel;
    tunnel.from = 0;
    tunnel.to = 0;
    tunnel.points = {{4000.0f, 40.0f}, {4040.0f, 40.0f}};
    tunnel.widths = {2.0f, 2.0f};
    area.tunnels.push_back(tunnel);
    setAreas({area});

    const WalkCase cases[] = {
        {"outside a chamber", {4010.0f, 0.0f}, 0.0f, {4004.5f, 0.0f}},
        {"barely inside a chamber", {4000.0f, -4.6f}, 0.0f, {4000.0f, -4.5f}},
        {"well inside a chamber", {4003.0f, 0.0f}, 0.0f, {4003.0f, 0.0f}},
        {"beside a tunnel", {4020.0f, 45.0f}, 0.0f, {4020.0f, 41.5f}},
        {"far from every area", {5000.0f, 500.0f}, 0.0f, {5000.0f, 500.0f}},
        // Two passes cannot bring a point half a unit inside a chamber this narrow: it stops at
        // the centre, still outside by that measure, instead of looping.
        {"a chamber narrower than the half unit", {4103.0f, 4.0f}, 0.0f, {4100.0f, 0.0f}},
    };
    for (const WalkCase& c : cases) {
        glm::vec2 p = c.point;
        keepInsideCave(*game, p);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.what;
    }
}

TEST_F(WorldQueries, IsSpotFreeKeepsItsDistancesFromEveryFeature) {
    setChasms({zChasm(0.0f, true)});
    Landmark skull;
    skull.position = {100.0f, 0.0f};
    skull.kind = static_cast<std::uint8_t>(game::LandmarkKind::DemonSkull);  // clear radius 8
    game->sim.world.landmarks.push_back(skull);
    Cave cave;
    cave.entrances.push_back(CaveEntrance{{0.0f, 100.0f}, 1.5707964f, 0});  // faces +x
    game->sim.world.caves.push_back(cave);
    Barrel barrel;
    barrel.position = {-100.0f, 0.0f};
    barrel.exploded = 1;
    game->sim.world.barrels.push_back(barrel);

    struct SpotCase {
        const char* what;
        glm::vec2 point;
        bool free;
    };
    const float r = 1.0f;
    const SpotCase cases[] = {
        {"cave zone", {3500.5f, 0.0f}, false},
        {"the zone's edge is still the surface", {3500.0f, 200.0f}, true},
        {"chasm: within half width + r + 2.5", {7.4f, 20.0f}, false},
        {"chasm: just beyond", {7.6f, 20.0f}, true},
        {"bridge's east end", {10.9f, 0.0f}, false},
        {"bridge's west end", {-10.9f, 0.0f}, false},
        {"beyond the bridge's end", {11.1f, 0.0f}, true},
        {"landmark: r + clear radius + 2", {100.0f, 10.9f}, false},
        {"landmark: just beyond", {100.0f, 11.1f}, true},
        {"cave entrance itself", {0.0f, 92.6f}, false},
        {"cave entrance: just beyond", {0.0f, 92.4f}, true},
        {"in front of the entrance", {7.9f, 100.0f}, false},
        {"in front, just beyond", {8.1f, 100.0f}, true},
        {"behind the entrance is not its front", {-7.9f, 100.0f}, true},
        {"an exploded barrel still counts", {-100.0f, 1.9f}, false},
        {"beside the barrel", {-100.0f, 2.1f}, true},
    };
    for (const SpotCase& c : cases) EXPECT_EQ(game->isSpotFree(c.point, r), c.free) << c.what;

    // The cave zone is refused with cave interiors too, inside a chamber as well.
    setAreas({chamberArea(4000.0f, 0.0f, 10.0f)});
    EXPECT_FALSE(game->isSpotFree({4000.0f, 0.0f}, 0.0f));
}

TEST_F(WorldQueries, ReflectIntoLandMirrorsOnlyOffLand) {
    game->sim.world.terrain.mainRadius = 100.0f;
    // On land: the target, merely kept walkable.
    EXPECT_EQ(game->reflectIntoLand({0.0f, 0.0f}, {50.0f, 0.0f}), glm::vec2(50.0f, 0.0f));
    // Off land: mirrored through the origin onto land.
    EXPECT_EQ(game->reflectIntoLand({60.0f, 0.0f}, {130.0f, 0.0f}), glm::vec2(-10.0f, 0.0f));
    // Both off land: the mirror, pushed 2 inside the coast.
    const float coast = game->sim.world.terrain.mainCoastRadius({-150.0f, 0.0f});
    const glm::vec2 both = game->reflectIntoLand({0.0f, 0.0f}, {150.0f, 0.0f});
    EXPECT_NEAR(both.x, -(coast - 2.0f), 1e-4f);
    EXPECT_EQ(both.y, 0.0f);
}

TEST_F(WorldQueries, CaveNumbersAndIndices) {
    setAreas({chamberArea(4000.0f, 0.0f, 5.0f), chamberArea(6000.0f, 0.0f, 5.0f)});
    game->sim.world.caves.resize(1);  // the second area has no cave record

    struct CaveCase {
        const char* what;
        glm::vec2 point;
        std::int32_t number;
        std::int32_t index;
    };
    const CaveCase cases[] = {
        {"surface", {3000.0f, 0.0f}, 0, -1},
        {"the zone's edge", {3500.0f, 0.0f}, 0, -1},
        {"first area", {4001.0f, 0.0f}, 1, 0},
        {"second area, beyond the cave list", {6001.0f, 0.0f}, 2, -1},
        {"cave zone far from every area", {9000.0f, 9000.0f}, 1, 0},
    };
    for (const CaveCase& c : cases) {
        EXPECT_EQ(game->caveNumberAt(c.point), c.number) << c.what;
        EXPECT_EQ(game->caveIndexAt(c.point), c.index) << c.what;
    }
    game->sim.world.caves.clear();
    EXPECT_EQ(game->caveIndexAt({9000.0f, 9000.0f}), -1);
    EXPECT_EQ(game->caveNumberAt({9000.0f, 9000.0f}), 1);
}

TEST_F(WorldQueries, PlayerInCaveNeedsAJoinedHeroInTheZoneOfAWorldWithCaves) {
    game->sim.heroes[1].joined = true;
    game->sim.heroes[1].position = {4000.0f, 0.0f};
    game->sim.heroes[2].position = {4000.0f, 0.0f};  // not joined
    game->sim.heroes[3].joined = true;
    game->sim.heroes[3].position = {3500.0f, 0.0f};
    EXPECT_FALSE(game->playerInCave(1)) << "no cave areas";
    setAreas({chamberArea(4000.0f, 0.0f, 5.0f)});
    EXPECT_TRUE(game->playerInCave(1));
    EXPECT_FALSE(game->playerInCave(2));
    EXPECT_FALSE(game->playerInCave(3));
    EXPECT_FALSE(game->playerInCave(-1));
    EXPECT_FALSE(game->playerInCave(4));
}

}  // namespace
