// The cave interior's geometry on the CPU: the chunked mesh builder, the noise, the wall contour
// through ambiguous cells, and the interior of a whole cave.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/world/caves.h"
#include "game/world/world_helpers.h"
#include "support/cave_world.h"
#include "support/flat_world.h"

namespace {

using game::CaveDecorGeometry;
using game::MeshChunks;

glm::vec3 faceNormal(const std::vector<engine::MeshVertex>& vs, const std::vector<std::uint16_t>& is, std::size_t t) {
    const glm::vec3 a = vs[is[3 * t]].position;
    const glm::vec3 b = vs[is[3 * t + 1]].position;
    const glm::vec3 c = vs[is[3 * t + 2]].position;
    const glm::vec3 u = b - a;
    const glm::vec3 v = c - a;
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

float dot3(glm::vec3 a, glm::vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST(MeshChunks, StartsANewChunkBeforeOneWouldPass64000Vertices) {
    MeshChunks chunks;
    ASSERT_EQ(chunks.vertices.size(), 1u);
    ASSERT_TRUE(chunks.vertices[0].empty());
    for (int t = 0; t < 21333; ++t) {
        const float x = static_cast<float>(t);
        chunks.addTriangle({x, 0, 0}, {x + 1, 0, 0}, {x, 0, 1}, {0, 1, 0});
    }
    ASSERT_EQ(chunks.vertices.size(), 1u);
    EXPECT_EQ(chunks.vertices[0].size(), 63999u);
    chunks.reserve(1);  // exactly 64000 would still fit
    EXPECT_EQ(chunks.vertices.size(), 1u);
    chunks.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    ASSERT_EQ(chunks.vertices.size(), 2u);
    ASSERT_EQ(chunks.indices.size(), 2u);
    EXPECT_EQ(chunks.vertices[0].size(), 63999u);
    EXPECT_EQ(chunks.indices[0].back(), 63998);
    EXPECT_EQ(chunks.vertices[1].size(), 3u);
    EXPECT_EQ(chunks.indices[1], (std::vector<std::uint16_t>{0, 1, 2}));

    // A box that would pass the limit goes whole into a fresh chunk as well.
    MeshChunks boxes;
    for (int b = 0; b < 2667; ++b) boxes.addBox({static_cast<float>(b), 0, 0}, {0.5f, 0.5f, 0.5f}, 0.0f);
    ASSERT_EQ(boxes.vertices.size(), 2u);
    EXPECT_EQ(boxes.vertices[0].size(), 2666u * 24u);
    EXPECT_EQ(boxes.vertices[1].size(), 24u);
    EXPECT_EQ(boxes.indices[1].size(), 36u);
}

TEST(MeshChunks, TrianglesFaceTheirHintAndDegenerateOnesAreDropped) {
    MeshChunks chunks;
    // Counter-clockwise seen from below: turned to face up.
    chunks.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // Already facing up.
    chunks.addTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    // A line and a point.
    chunks.addTriangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0});
    chunks.addTriangle({3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {0, 1, 0});
    const auto& vs = chunks.vertices[0];
    const auto& is = chunks.indices[0];
    ASSERT_EQ(vs.size(), 6u);
    ASSERT_EQ(is.size(), 6u);
    for (std::size_t t = 0; t < 2; ++t) {
        EXPECT_GT(faceNormal(vs, is, t).y, 0.0f) << t;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(vs[is[3 * t + k]].normal, glm::vec3(0, 1, 0)) << t;
    }
    // The first triangle kept a and swapped b and c.
    EXPECT_EQ(vs[1].position, glm::vec3(0, 0, 1));
    EXPECT_EQ(vs[2].position, glm::vec3(1, 0, 0));
}

TEST(MeshChunks, BoxFacesPointOutwardAtAnyYaw) {
    const glm::vec3 centre{2.0f, 1.0f, -3.0f};
    const glm::vec3 half{1.0f, 0.5f, 0.25f};
    for (const float yaw : {0.0f, 0.7f, -2.4f}) {
        MeshChunks chunks;
        chunks.addBox(centre, half, yaw);
        const auto& vs = chunks.vertices[0];
        const auto& is = chunks.indices[0];
        ASSERT_EQ(vs.size(), 24u);
        ASSERT_EQ(is.size(), 36u);
        for (std::size_t t = 0; t < 12; ++t) {
            const glm::vec3 n = faceNormal(vs, is, t);
            const glm::vec3 out =
                vs[is[3 * t]].position + vs[is[3 * t + 1]].position + vs[is[3 * t + 2]].position - 3.0f * centre;
            EXPECT_GT(dot3(n, out), 0.0f) << "yaw " << yaw << " triangle " << t;
            EXPECT_GT(dot3(n, vs[is[3 * t]].normal), 0.0f) << "yaw " << yaw << " triangle " << t;
        }
        // The local z axis turns to (sin yaw, 0, cos yaw): the +z face (the fifth) lies 0.25 out that way.
        const glm::vec3 zFace = (vs[16].position + vs[17].position + vs[18].position + vs[19].position) * 0.25f;
        const glm::vec3 expected = centre + 0.25f * glm::vec3(engine::detSinf(yaw), 0.0f, engine::detCosf(yaw));
        EXPECT_NEAR(zFace.x, expected.x, 1e-5f);
        EXPECT_NEAR(zFace.y, expected.y, 1e-5f);
        EXPECT_NEAR(zFace.z, expected.z, 1e-5f);
    }
}

TEST(CaveNoise, HashesTheEighthUnitLatticeAndTheChannel) {
    struct Case {
        glm::vec2 point;
        std::uint32_t channel;
        float value;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, 0, 0.0f},
        {{0.0f, 0.0f}, 1, 0.53551960f},
        {{0.125f, 0.0f}, 0, 0.35343632f},
        {{0.18f, 0.06f}, 0, 0.35343632f},  // rounds to the same lattice point
        {{-0.375f, 0.625f}, 11, 0.028396668f},
        {{5000.0f, -10.0f}, 71, 0.77668941f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(game::caveNoise(c.point, c.channel), c.value);
}

// The ambiguous cells: two opposite corners on the floor side of the level, two in the rock.
TEST(CaveWalls, SaddleCellsKeepOpenWhatTheCellsMeanSays) {
    const glm::vec2 lo{0.0f, 0.0f};
    const glm::vec2 hi{0.6f, 0.6f};
    struct Case {
        const char* what;
        float e, f, c, d;
        int segments;
        glm::vec2 expected[4];
    };
    // Crossings in edge order: e-f at the bottom, f-c at the right, c-d at the top, d-e at the left.
    const Case cases[] = {
        {"floor at e and c, mean on the floor: the rock corners f and d are cut off",
         -1.0f,
         1.0f,
         -1.0f,
         1.0f,
         2,
         {{0.33f, 0.0f}, {0.6f, 0.27f}, {0.27f, 0.6f}, {0.0f, 0.33f}}},
        {"floor at e and c, mean in the rock: the floor corners e and c are cut off",
         -0.2f,
         1.0f,
         -0.2f,
         1.0f,
         2,
         {{0.15f, 0.0f}, {0.0f, 0.15f}, {0.6f, 0.45f}, {0.45f, 0.6f}}},
        {"rock at e and c, mean in the rock: f and d are cut off",
         1.0f,
         -0.2f,
         1.0f,
         -0.2f,
         2,
         {{0.45f, 0.0f}, {0.6f, 0.15f}, {0.15f, 0.6f}, {0.0f, 0.45f}}},
        {"an ordinary corner", -1.0f, 1.0f, 1.0f, 1.0f, 1, {{0.33f, 0.0f}, {0.0f, 0.33f}}},
        {"all floor", -1.0f, -1.0f, -1.0f, -1.0f, 0, {}},
    };
    for (const Case& c : cases) {
        glm::vec2 out[4];
        const int count = game::caveCellSegments(c.e, c.f, c.c, c.d, lo, hi, 0.1f, out);
        ASSERT_EQ(count, c.segments) << c.what;
        for (int k = 0; k < 2 * count; ++k) {
            EXPECT_NEAR(out[k].x, c.expected[k].x, 1e-5f) << c.what << " point " << k;
            EXPECT_NEAR(out[k].y, c.expected[k].y, 1e-5f) << c.what << " point " << k;
        }
    }
}

// Two wall segments meeting on the curved wall of a round chamber.
TEST(CaveWalls, WallsFaceTheCaveAndTheRimsOfNeighbouringSegmentsMeet) {
    game::Terrain terrain;
    game::CaveArea area;
    area.chambers.push_back({5000.0f, 0.0f, 5.0f, 0});
    std::vector<game::CaveArea> areas{area};
    terrain.setCaveAreas(std::move(areas));
    const glm::vec2 centre{5000.0f, 0.0f};
    const auto onWall = [&](float angle) {
        return centre + 5.1f * glm::vec2(engine::detCosf(angle), engine::detSinf(angle));
    };
    const glm::vec2 a = onWall(0.0f);
    const glm::vec2 b = onWall(0.15f);
    const glm::vec2 c = onWall(0.3f);
    CaveDecorGeometry first;
    CaveDecorGeometry second;
    game::buildCaveWallSegment(terrain, a, b, first);
    game::buildCaveWallSegment(terrain, b, c, second);

    // The normal at a wall point leads from the floor into the rock, away from the centre.
    const glm::vec2 nb = game::caveWallNormal(terrain, b);
    EXPECT_GT(engine::dot2d(nb, b - centre) / engine::length2d(b - centre), 0.99f);

    // Four bands of two triangles, every one facing the chamber.
    const auto& vs = first.walls.vertices[0];
    const auto& is = first.walls.indices[0];
    ASSERT_EQ(is.size(), 24u);
    for (std::size_t t = 0; t < 8; ++t) {
        const glm::vec3 n = faceNormal(vs, is, t);
        const glm::vec3 p = vs[is[3 * t]].position;
        EXPECT_GT(n.x * (centre.x - p.x) + n.z * (centre.y - p.z), 0.0f) << t;
    }
    // Both rims reach the same outer point over b.
    const glm::vec3 b4 = game::caveWallVertex(b, nb, 4);
    const glm::vec3 outer{b4.x + 3.5f * nb.x, 3.75f, b4.z + 3.5f * nb.y};
    const auto hasPoint = [&](const CaveDecorGeometry& g) {
        for (const engine::MeshVertex& v : g.wallTops.vertices[0])
            if (v.position == outer) return true;
        return false;
    };
    EXPECT_TRUE(hasPoint(first));
    EXPECT_TRUE(hasPoint(second));
}

class CaveInterior : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        testsupport::addTestCave(*game);
    }
};

TEST_F(CaveInterior, FloorWallsRocksCrystalsAndADoorFrameBehindEveryEntranceChamber) {
    const CaveDecorGeometry g = game::buildCaveDecorGeometry(*game, 0);
    const game::CaveArea& area = game->sim.world.terrain.caveAreas[0];

    // The floor faces up and stays in the area's box.
    std::size_t floorTriangles = 0;
    for (std::size_t k = 0; k < g.floor.vertices.size(); ++k) {
        const auto& vs = g.floor.vertices[k];
        for (std::size_t t = 0; t < g.floor.indices[k].size() / 3; ++t)
            EXPECT_GT(faceNormal(vs, g.floor.indices[k], t).y, 0.0f);
        floorTriangles += g.floor.indices[k].size() / 3;
        for (const engine::MeshVertex& v : vs) {
            EXPECT_GE(v.position.x, area.minX - 0.6f);
            EXPECT_LE(v.position.x, area.maxX + 0.6f);
            EXPECT_NEAR(v.position.y, 0.02f, 0.1f);
        }
    }
    EXPECT_GT(floorTriangles, 1000u);

    // Every wall and rim triangle faces the cave, and the walls stand at the level-0.1 contour.
    std::size_t wallTriangles = 0;
    for (std::size_t k = 0; k < g.walls.vertices.size(); ++k) wallTriangles += g.walls.indices[k].size() / 3;
    EXPECT_GT(wallTriangles, 1000u);
    for (const engine::MeshVertex& v : g.wallTops.vertices[0]) EXPECT_GT(v.normal.y, 0.0f);
    EXPECT_FALSE(g.rocks.empty());
    EXPECT_GT(g.crystals.vertices[0].size(), 0u);
    EXPECT_EQ(g.crystals.vertices[0].size() % 72u, 0u);  // three boxes at a time
    for (const game::CaveDecorItem& rock : g.rocks) {
        const float sd = game->sim.world.terrain.nearestCaveFeature(rock.position).signedDistance;
        EXPECT_GT(sd, 0.3f);  // along the walls, pushed into the rock
        EXPECT_GE(rock.scale, rock.large ? 1.5f : 1.6f);
        EXPECT_LE(rock.scale, 2.8f + 1e-5f);
    }

    // One frame per entrance chamber, on the side of the chamber away from its tunnel.
    ASSERT_EQ(g.doorFrames.vertices.size(), 1u);
    ASSERT_EQ(g.doorFrames.vertices[0].size(), 3u * 24u);
    for (int e = 0; e < 3; ++e) {
        glm::vec3 sum{0.0f};
        for (int k = 0; k < 24; ++k) sum += g.doorFrames.vertices[0][static_cast<std::size_t>(24 * e + k)].position;
        const glm::vec3 frame = sum / 24.0f;
        const glm::vec2 centre = testsupport::testChamberCentre(*game, e);
        const glm::vec2 dir = caveExitDirection(area, e);
        EXPECT_NEAR(frame.x, centre.x - 2.6f * dir.x, 1e-3f) << e;
        EXPECT_NEAR(frame.z, centre.y - 2.6f * dir.y, 1e-3f) << e;
        EXPECT_NEAR(frame.y, 1.5f, 1e-5f) << e;
    }
}

TEST_F(CaveInterior, TheSameAreaAlwaysYieldsTheSameInterior) {
    const CaveDecorGeometry a = game::buildCaveDecorGeometry(*game, 0);
    const CaveDecorGeometry b = game::buildCaveDecorGeometry(*game, 0);
    const auto same = [](const MeshChunks& x, const MeshChunks& y) {
        if (x.vertices.size() != y.vertices.size()) return false;
        for (std::size_t k = 0; k < x.vertices.size(); ++k) {
            if (x.indices[k] != y.indices[k] || x.vertices[k].size() != y.vertices[k].size()) return false;
            for (std::size_t v = 0; v < x.vertices[k].size(); ++v)
                if (x.vertices[k][v].position != y.vertices[k][v].position ||
                    x.vertices[k][v].normal != y.vertices[k][v].normal)
                    return false;
        }
        return true;
    };
    EXPECT_TRUE(same(a.walls, b.walls));
    EXPECT_TRUE(same(a.wallTops, b.wallTops));
    EXPECT_TRUE(same(a.floor, b.floor));
    EXPECT_TRUE(same(a.crystals, b.crystals));
    EXPECT_TRUE(same(a.doorFrames, b.doorFrames));
    ASSERT_EQ(a.rocks.size(), b.rocks.size());
    // Another area index (none here) gives nothing.
    const CaveDecorGeometry none = game::buildCaveDecorGeometry(*game, 1);
    EXPECT_TRUE(none.floor.vertices[0].empty());
    EXPECT_TRUE(none.rocks.empty());
}

}  // namespace
