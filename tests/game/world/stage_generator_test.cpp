// The stage generator: what it promises about the features it places (bridges by chasm length,
// chamber sizes, barrel spacing, landmark kinds and spacing), that it leaves the run's streams
// alone, that the final stage and the town stay empty, the landmark directions without sites,
// and the shape of one cave tunnel.
#include "game/world/stage_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "game/core/game.h"
#include "game/world/terrain.h"
#include "support/stage_world.h"

namespace {

using game::Game;

// Left squared to spare the root, so the limits below are squares too: 1.69 is 1.3 squared, 64 is
// 8 squared and 3600 is 60 squared.
float distanceSquared(glm::vec2 a, glm::vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

float polylineLength(const std::vector<glm::vec2>& pts) {
    float length = 0.0f;
    for (std::size_t i = 1; i < pts.size(); ++i) length += std::sqrt(distanceSquared(pts[i], pts[i - 1]));
    return length;
}

struct Generated {
    std::uint32_t seed;
    std::int32_t stage;
};

class GeneratedStage : public ::testing::TestWithParam<Generated> {
protected:
    void SetUp() override {
        game = testsupport::makeStageGame(GetParam().stage, GetParam().seed);
        game->generateStageWorld();
    }
    std::unique_ptr<Game> game;
};

// Counts are asserted before the bridges are indexed, because an EXPECT would carry on and read
// past the end. A stage without chasms passes, as only an upper limit is set.
TEST_P(GeneratedStage, ChasmsCarryBridgesByTheirLength) {
    const game::Terrain& t = game->sim.world.terrain;
    EXPECT_LE(t.chasms.size(), 3u);
    for (const game::Chasm& chasm : t.chasms) {
        ASSERT_EQ(chasm.points.size(), 4u);
        EXPECT_GE(chasm.maxHalfWidth, 3.6f);
        EXPECT_LT(chasm.maxHalfWidth, 4.8f);
        EXPECT_FLOAT_EQ(chasm.length, polylineLength(chasm.points));  // set by the terrain
        // A length of exactly 60 still gets one bridge. A chasm of 80 gets two, at 24 and 56 along
        // its line.
        if (chasm.length > 60.0f) {
            ASSERT_EQ(chasm.bridges.size(), 2u);
            EXPECT_FLOAT_EQ(chasm.bridges[0].arc, 0.3f * chasm.length);
            EXPECT_FLOAT_EQ(chasm.bridges[1].arc, 0.7f * chasm.length);
        } else {
            ASSERT_EQ(chasm.bridges.size(), 1u);
            EXPECT_GE(chasm.bridges[0].arc, 0.4f * chasm.length - 1e-3f);
            EXPECT_LE(chasm.bridges[0].arc, 0.6f * chasm.length + 1e-3f);
        }
        for (const game::Bridge& b : chasm.bridges) {
            EXPECT_EQ(b.halfWidth, 1.7f);
            EXPECT_FLOAT_EQ(b.halfLength, chasm.maxHalfWidth + 2.4f);
            // The deck spans the chasm: along is the chasm's direction turned a quarter.
            EXPECT_NEAR(b.along.x * b.across.x + b.along.y * b.across.y, 0.0f, 1e-5f);
            EXPECT_NE(b.startHeight, 0.0f);  // deck heights from the ground at its ends
        }
    }
}

// The order of an area's chambers is fixed: the n mouths first, the treasure chamber at index n,
// the side chambers after it. The index in treasureChamber relies on that order.
TEST_P(GeneratedStage, CavesHaveTheirChambersAndAreaInOrder) {
    const game::Terrain& t = game->sim.world.terrain;
    // Caves and cave areas are parallel lists: entry c of one belongs to entry c of the other, so
    // their sizes must match before the loop.
    ASSERT_EQ(game->sim.world.caves.size(), t.caveAreas.size());
    for (std::size_t c = 0; c < game->sim.world.caves.size(); ++c) {
        const game::Cave& cave = game->sim.world.caves[c];
        const game::CaveArea& area = t.caveAreas[c];
        const std::size_t n = cave.entrances.size();
        ASSERT_GE(n, 2u);
        ASSERT_LE(n, 4u);
        // Four mouths bring two side chambers, two or three mouths bring one. So n = 4 gives 7
        // chambers with 6 or 7 tunnels, and n = 2 gives 4 chambers with 3 or 4 tunnels.
        const std::size_t sides = n > 3 ? 2 : 1;
        ASSERT_EQ(area.chambers.size(), n + 1 + sides);
        EXPECT_EQ(cave.treasureChamber, static_cast<std::int32_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const game::CaveEntrance& e = cave.entrances[i];
            const game::CaveChamber& ch = area.chambers[static_cast<std::size_t>(e.chamber)];
            EXPECT_EQ(ch.radius, 3.2f);
            EXPECT_EQ(ch.entrance, 1);
            // The chamber has its mouth's map position moved 5000 along x: a mouth at (100, 40)
            // has its chamber at (5100, 40). The y of a 2D position is the world's z.
            EXPECT_EQ(ch.x, e.position.x + 5000.0f);
            EXPECT_EQ(ch.z, e.position.y);
        }
        const game::CaveChamber& treasure = area.chambers[n];
        EXPECT_GE(treasure.radius, 8.0f);
        EXPECT_LT(treasure.radius, 10.0f);
        for (std::size_t s = n + 1; s < area.chambers.size(); ++s) {
            EXPECT_GE(area.chambers[s].radius, 4.8f);
            EXPECT_LT(area.chambers[s].radius, 6.4f);
        }
        // A tunnel per mouth, one per side chamber, perhaps one between the first two mouths.
        EXPECT_GE(area.tunnels.size(), n + sides);
        EXPECT_LE(area.tunnels.size(), n + sides + 1);
        for (const game::CaveTunnel& tunnel : area.tunnels) {
            EXPECT_EQ(tunnel.points.size(), tunnel.widths.size());
            EXPECT_GT(tunnel.length, 0.0f);
            for (const glm::vec2& p : tunnel.points) EXPECT_GT(p.x, game::kCaveZoneX);
        }
        EXPECT_EQ(cave.populated, 0);
        EXPECT_EQ(cave.visited, 0);
    }
}

TEST_P(GeneratedStage, BarrelsKeepTheirDistances) {
    const game::Terrain& t = game->sim.world.terrain;
    for (std::size_t i = 0; i < game->sim.world.barrels.size(); ++i) {
        const game::Barrel& b = game->sim.world.barrels[i];
        EXPECT_GE(t.landDepth(b.position), 6.0f);
        EXPECT_EQ(b.fuse, -1.0f);
        EXPECT_EQ(b.owner, -1);
        EXPECT_EQ(t.nearestChasm(b.position, 1.2f).chasm, -1);
        // Looking back at earlier barrels tests each pair once and never a barrel against itself,
        // whose distance of 0 would fail.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(distanceSquared(b.position, game->sim.world.barrels[j].position), 1.69f) << i << " " << j;
        for (const game::Cave& cave : game->sim.world.caves)
            for (const game::CaveEntrance& e : cave.entrances)
                EXPECT_GE(distanceSquared(b.position, e.position), 64.0f);
    }
    // The loop above passes on an empty list, so this makes sure that there were barrels to check.
    EXPECT_GT(game->sim.world.barrels.size(), 0u);
}

TEST_P(GeneratedStage, LandmarksOfTheWorldStyleStandApart) {
    // World style 1 takes its landmarks from kinds 4 to 7, the others from 0 to 3.
    const std::uint8_t low = game->worldStyle() == 1 ? 4 : 0;
    EXPECT_GT(game->sim.world.landmarks.size(), 0u);
    EXPECT_LE(game->sim.world.landmarks.size(), 4u);
    for (std::size_t i = 0; i < game->sim.world.landmarks.size(); ++i) {
        const game::Landmark& lm = game->sim.world.landmarks[i];
        EXPECT_GE(lm.kind, low);
        EXPECT_LT(lm.kind, low + 4);
        EXPECT_EQ(lm.baseY, 0.0f);
        EXPECT_EQ(lm.discovered, 0);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_GT(distanceSquared(lm.position, game->sim.world.landmarks[j].position), 3600.0f);
            EXPECT_NE(lm.kind, game->sim.world.landmarks[j].kind);
        }
    }
}

// 4000000000 lies above the signed 32-bit maximum, so the upper half of the seed range is covered
// too. Stage 4 is left out because it stays empty and would fail the checks for at least one
// barrel and landmark.
INSTANTIATE_TEST_SUITE_P(Stages, GeneratedStage,
                         ::testing::Values(Generated{20240611u, 1}, Generated{20240611u, 2}, Generated{20240611u, 3},
                                           Generated{7u, 1}, Generated{991u, 2}, Generated{31337u, 3},
                                           Generated{4000000000u, 1}));

TEST(StageGenerator, SameStageAndSeedGiveTheSameWorldAndLeaveTheRunStreamsAlone) {
    auto a = testsupport::makeStageGame(3, 424242u);
    auto b = testsupport::makeStageGame(3, 424242u);
    // Only b's spawn stream is reseeded. If the generator drew from it, the two worlds could
    // differ, so equal results speak for stage and seed alone deciding them.
    b->sim.spawnRng.seed(99u);
    // A copy of an mt19937 holds its whole state, and == compares that state, so even a single
    // draw by the generator would be noticed.
    const std::mt19937 spawnBefore = b->sim.spawnRng;
    const std::mt19937 lootBefore = b->sim.lootRng;
    a->generateStageWorld();
    b->generateStageWorld();
    EXPECT_TRUE(b->sim.spawnRng == spawnBefore);
    EXPECT_TRUE(b->sim.lootRng == lootBefore);
    ASSERT_EQ(a->sim.world.landmarks.size(), b->sim.world.landmarks.size());
    ASSERT_EQ(a->sim.world.barrels.size(), b->sim.world.barrels.size());
    ASSERT_EQ(a->sim.world.terrain.chasms.size(), b->sim.world.terrain.chasms.size());
    ASSERT_EQ(a->sim.world.caves.size(), b->sim.world.caves.size());
    for (std::size_t i = 0; i < a->sim.world.barrels.size(); ++i) {
        EXPECT_EQ(a->sim.world.barrels[i].position, b->sim.world.barrels[i].position);
        EXPECT_EQ(a->sim.world.barrels[i].yaw, b->sim.world.barrels[i].yaw);
    }
}

TEST(StageGenerator, FinalStageAndTownAreLeftEmpty) {
    for (const bool town : {false, true}) {
        // The town case uses stage 2, which the suite above expects to be filled with features, so
        // inTown alone has to keep it empty.
        auto g = testsupport::makeStageGame(town ? 2 : 4, 5150u);
        g->sim.world.inTown = town;
        // Leftovers of an earlier world must go.
        g->sim.world.barrels.push_back({});
        g->sim.world.landmarks.push_back({});
        g->sim.world.caves.push_back({});
        game::Chasm old;
        old.points = {{10.0f, 10.0f}, {30.0f, 10.0f}};
        g->sim.world.terrain.setChasms({old});
        // The cooldown and the flag are set to something other than what is expected, so the
        // values checked below must come from the generator.
        g->sim.caveDoorCooldown[2] = 0.5f;
        g->sim.world.caveDecorDirty = false;
        // Read after setChasms, so that the expected rise of 2 counts just the generator's own
        // changes to the terrain.
        const std::uint32_t version = g->sim.world.terrain.version;
        g->generateStageWorld();
        EXPECT_TRUE(g->sim.world.barrels.empty());
        EXPECT_TRUE(g->sim.world.landmarks.empty());
        EXPECT_TRUE(g->sim.world.caves.empty());
        EXPECT_TRUE(g->sim.world.terrain.chasms.empty());
        EXPECT_TRUE(g->sim.world.terrain.caveAreas.empty());
        EXPECT_EQ(g->sim.world.terrain.version, version + 2);
        EXPECT_EQ(g->sim.caveDoorCooldown[2], 0.0f);
        EXPECT_TRUE(g->sim.world.caveDecorDirty);
    }
}

// Without two sites to find gaps between, the four directions are a quarter turn apart from one
// random base; each landmark lies within 0.25 radians of its direction.
TEST(StageGenerator, WithoutSitesLandmarksLieAQuarterTurnApart) {
    int placed = 0;
    for (const std::uint32_t seed : {3u, 1234u, 77777u}) {
        auto g = testsupport::makeStageGame(1, seed);
        g->sim.world.siteCount = 1;
        g->generateStageWorld();
        placed += static_cast<int>(g->sim.world.landmarks.size());
        for (std::size_t i = 1; i < g->sim.world.landmarks.size(); ++i) {
            const glm::vec2 a = g->sim.world.landmarks[0].position;
            const glm::vec2 b = g->sim.world.landmarks[i].position;
            const double turn = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
            const double quarter = 3.14159265358979 / 2.0;
            // The difference of two atan2 values can be off by a full turn. Taking away the
            // nearest multiple of a quarter turn removes that too: -4.6 is nearest to -3 quarters,
            // -4.712, and leaves 0.112.
            const double off = turn - quarter * std::round(turn / quarter);
            // Both landmarks may stray 0.25 from their directions, in opposite senses, so the
            // difference may reach 0.5.
            EXPECT_LE(std::fabs(off), 0.5 + 1e-6) << seed << " " << i;
        }
    }
    // Counted over three seeds, since a world with one landmark or none would pass the loop
    // unchecked; six means two per seed on average.
    EXPECT_GE(placed, 6);
}

// A tunnel from a mouth's chamber runs 7 units behind the mouth first, then on to its target; it
// starts and ends at the chamber centres and carries one width per point.
TEST(StageGenerator, CaveTunnelLeavesBehindTheMouthAndEndsAtItsTarget) {
    game::CaveArea area;
    area.chambers.push_back({5100.0f, 40.0f, 3.2f, 1});
    area.chambers.push_back({5130.0f, 70.0f, 9.0f, 0});
    game::Cave cave;
    // Entrances hold surface coordinates, without the 5000 of the chambers. Facing +z puts the
    // corner behind the mouth at the smaller z: 40 - 7 = 33.
    cave.entrances.push_back({{100.0f, 40.0f}, 0.0f, 0});  // facing +z
    std::mt19937 rng(12345u);
    game::buildCaveTunnel(rng, area, cave, 0, 1);
    ASSERT_EQ(area.tunnels.size(), 1u);
    const game::CaveTunnel& tunnel = area.tunnels[0];
    EXPECT_EQ(tunnel.from, 0);
    EXPECT_EQ(tunnel.to, 1);
    ASSERT_GE(tunnel.points.size(), 6u);
    ASSERT_EQ(tunnel.points.size(), tunnel.widths.size());
    EXPECT_EQ(tunnel.points.front(), glm::vec2(5100.0f, 40.0f));
    EXPECT_NEAR(tunnel.points.back().x, 5130.0f, 1e-3f);
    EXPECT_NEAR(tunnel.points.back().y, 70.0f, 1e-3f);
    // The corner 7 behind the mouth: the first segment has 2 steps, so it is the third point.
    EXPECT_NEAR(tunnel.points[2].x, 5100.0f, 1e-3f);
    EXPECT_NEAR(tunnel.points[2].y, 33.0f, 1e-3f);
    for (const float w : tunnel.widths) {
        EXPECT_GE(w, 1.75f);
        EXPECT_LT(w, 1.75f + 1.3f + 0.25f);
    }

    // Side chambers carry no mouth: straight from centre to centre (no corner).
    game::CaveArea plain;
    plain.chambers.push_back({5000.0f, 0.0f, 5.0f, 0});
    plain.chambers.push_back({5040.0f, 0.0f, 9.0f, 0});
    // The cave still lists a mouth at chamber 0, but this chamber's own entrance value is 0, and
    // that must be enough for a straight tunnel.
    game::buildCaveTunnel(rng, plain, cave, 0, 1);
    EXPECT_EQ(plain.tunnels[0].points.size(), 11u);  // 40 * 0.25 steps, both ends included
}

}  // namespace
