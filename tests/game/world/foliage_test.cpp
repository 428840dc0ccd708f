// Foliage: the scatter's rules (paths, obstacles, the burnt stage, worlds without a coast), the
// chunk grid, the thinning by density, when a view's lists go stale, and the procedural meshes.
// Thread-count independence and the pinned instance lists are in tests/determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/gfx/shader.h"
#include "game/world/foliage.h"
#include "game/world/ground_mask.h"
#include "game/world/ground_render.h"
#include "game/world/terrain.h"

namespace {

using game::Foliage;
using game::FoliageObstacles;
using game::GroundExclusion;
using game::GroundRender;
using game::Terrain;

Terrain island(float radius) {
    Terrain t;
    t.reset(321);
    t.mainRadius = radius;
    return t;
}

glm::vec2 groundPoint(const engine::Instance& instance) { return {instance.model[3][0], instance.model[3][2]}; }

// A scattered world: a path east, a clearing, and three obstacles.
class ScatteredIsland : public ::testing::Test {
protected:
    void SetUp() override {
        terrain = island(60.0f);
        GroundExclusion e;
        e.seed = 5;
        e.pathEnds = {{50.0f, 0.0f}};
        e.clearings = {{-20.0f, 20.0f}};
        e.clearingRadii = {6.0f};
        game::buildGroundMask(ground, terrain, e, 3);
        obstacles = {{-20.0f, -20.0f}, {10.0f, 30.0f}, {-35.0f, 5.0f}};
        radii = {4.0f, 1.0f, 2.5f};
        ground.foliage.scatter(terrain, ground, obstacles, radii, e.seed, false, 3);
    }

    Terrain terrain;
    GroundRender ground;
    std::vector<glm::vec2> obstacles;
    std::vector<float> radii;
};

TEST_F(ScatteredIsland, EveryKindFindsItsPlacesAndIsFiledUnderItsChunk) {
    const Foliage& f = ground.foliage;
    EXPECT_EQ(f.changeCounter, 1u);
    for (int kind = 0; kind < game::kFoliageKindCount; ++kind) {
        const game::FoliageKind& k = f.kinds[kind];
        EXPECT_FALSE(k.instances.empty()) << kind;
        ASSERT_EQ(k.chunks.size(), 1444u);
        std::size_t filed = 0;
        for (std::size_t c = 0; c < k.chunks.size(); ++c)
            for (const std::uint32_t i : k.chunks[c]) {
                ++filed;
                ASSERT_LT(i, k.instances.size());
                EXPECT_EQ(game::foliageChunk(groundPoint(k.instances[i])), static_cast<std::int32_t>(c));
            }
        EXPECT_EQ(filed, k.instances.size()) << kind;
    }
    // Stems and caps come in pairs at the same spots; grass is by far the most numerous.
    EXPECT_EQ(f.kinds[3].instances.size(), f.kinds[4].instances.size());
    EXPECT_GT(f.kinds[0].instances.size(), 5 * f.kinds[1].instances.size());
}

TEST_F(ScatteredIsland, NothingGrowsOnWornGroundOrOnAnObstacle) {
    const float margins[game::kFoliageKindCount] = {0.2f, 0.3f, 0.25f, 0.1f, 0.1f, 0.05f};
    for (int kind = 0; kind < game::kFoliageKindCount; ++kind)
        for (const engine::Instance& instance : ground.foliage.kinds[kind].instances) {
            const glm::vec2 p = groundPoint(instance);
            for (std::size_t o = 0; o < obstacles.size(); ++o)
                ASSERT_GE(glm::distance(p, obstacles[o]), radii[o] + margins[kind] - 1e-4f) << kind;
            ASSERT_GT(terrain.landDepth(p), 1.5f);
            ASSERT_GT(terrain.normal(p).y, 0.82f);
        }
    // Grass is accepted only where 0.9 R + 0.25 B + 0.04 - 1.5 G reaches its draw: never on a path
    // or in the clearing, where G is at its top.
    for (const engine::Instance& instance : ground.foliage.kinds[0].instances) {
        const glm::vec2 p = groundPoint(instance);
        const glm::vec4 m = ground.sampleMask(p.x, p.y);
        ASSERT_GE(m.r * 0.9f + m.b * 0.25f + 0.04f - m.g * 1.5f, 0.0f) << p.x << ", " << p.y;
        ASSERT_GT(glm::distance(p, glm::vec2(-20.0f, 20.0f)), 4.5f);
    }
}

TEST_F(ScatteredIsland, ThinningKeepsTheSameHashedShareWithinTheViewRange) {
    Foliage& f = ground.foliage;
    const glm::vec2 focus(5.0f, -3.0f);
    std::vector<engine::Instance> all, some, again;
    f.visibleInstances(0, focus, all);
    for (const engine::Instance& i : all) EXPECT_LT(glm::distance(groundPoint(i), focus), 58.0f);
    std::size_t inRange = 0;
    for (const engine::Instance& i : f.kinds[0].instances)
        inRange += glm::distance(groundPoint(i), focus) < 58.0f ? 1 : 0;
    EXPECT_EQ(all.size(), inRange);

    f.setDensity(0.4f);
    f.visibleInstances(0, focus, some);
    f.visibleInstances(0, focus, again);
    ASSERT_EQ(some.size(), again.size());
    // The kept ones are those whose index hash falls below 102 of 256.
    std::size_t expected = 0;
    for (std::uint32_t o = 0; o < f.kinds[0].instances.size(); ++o)
        if (((o * 0x9e3779b1u) >> 24) < 102u && glm::distance(groundPoint(f.kinds[0].instances[o]), focus) < 58.0f)
            ++expected;
    EXPECT_EQ(some.size(), expected);
    EXPECT_GT(some.size(), all.size() / 3);
    EXPECT_LT(some.size(), all.size() / 2);
}

TEST(Foliage, DensityChangesAndMovesMakeAViewsListsStale) {
    Foliage f;
    EXPECT_TRUE(f.visibleListsStale(0, {0.0f, 0.0f}));  // never built
    f.builtCounter[1] = f.changeCounter;
    f.lastCamera[1] = {10.0f, 10.0f};
    EXPECT_FALSE(f.visibleListsStale(1, {13.9f, 10.0f}));
    EXPECT_TRUE(f.visibleListsStale(1, {14.1f, 10.0f}));  // more than 4 units

    const struct {
        float value;
        float density;
        bool changes;
    } steps[] = {{1.0f, 1.0f, false},
                 {0.4f, 0.4f, true},
                 {0.4f, 0.4f, false},
                 {-3.0f, 0.0f, true},
                 {0.0f, 0.0f, false},
                 {7.0f, 1.0f, true},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f, false},
                 {0.0f, 0.0f, true},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f, true}};
    for (const auto& s : steps) {
        const std::uint32_t before = f.changeCounter;
        f.setDensity(s.value);
        EXPECT_EQ(f.density, s.density) << s.value;
        EXPECT_EQ(f.changeCounter, before + (s.changes ? 1u : 0u)) << s.value;
    }
    EXPECT_TRUE(f.visibleListsStale(1, {10.0f, 10.0f}));
    // A density of 0 draws nothing (and touches no OpenGL).
    f.setDensity(0.0f);
    engine::Shader unused;
    EXPECT_EQ(f.draw(2, unused, {0.0f, 0.0f}), 0);
}

TEST(Foliage, AWorldWithoutACoastOverflowsEveryCountAndPlacesNothing) {
    Terrain t = island(1e6f);
    GroundRender ground;  // no mask: every lookup reads zeros
    ground.foliage.scatter(t, ground, {}, {}, 1, false, 1);
    EXPECT_EQ(ground.foliage.instanceCount(), 0u);
    EXPECT_EQ(ground.foliage.changeCounter, 1u);
    ground.foliage.scatter(t, ground, {}, {}, 1, true, 1);
    EXPECT_EQ(ground.foliage.instanceCount(), 0u);
}

TEST(Foliage, TheBurntStageHasCharredPlantsBonesAndGlowingEmbersOnly) {
    Terrain t = island(50.0f);
    GroundRender ground;
    game::buildGroundMask(ground, t, GroundExclusion{}, 2);
    ground.foliage.scatter(t, ground, {}, {}, 77, true, 2);
    const Foliage& f = ground.foliage;
    EXPECT_TRUE(f.kinds[3].instances.empty());
    EXPECT_TRUE(f.kinds[5].instances.empty());
    for (int kind : {0, 1, 2, 4}) EXPECT_FALSE(f.kinds[kind].instances.empty()) << kind;
    for (const engine::Instance& ember : f.kinds[4].instances) {
        EXPECT_EQ(ember.extra.a, 0.9f);
        EXPECT_EQ(ember.extra.r, 1.0f);
    }
    for (const engine::Instance& grass : f.kinds[0].instances) EXPECT_LT(grass.extra.r, 0.14f);  // charred
}

TEST(FoliageObstacles, BlockStrictlyWithinTheirReachAcrossCells) {
    const FoliageObstacles none({}, {});
    EXPECT_EQ(none.largestRadius, 0.0f);
    EXPECT_FALSE(none.blocks({0.0f, 0.0f}, 5.0f));

    // A large obstacle whose centre lies two cells away still blocks.
    const FoliageObstacles some({{0.0f, 0.0f}, {20.0f, 0.0f}, {-400.0f, 0.0f}}, {1.0f, 9.0f, 2.0f});
    EXPECT_EQ(some.largestRadius, 9.0f);
    const struct {
        glm::vec2 p;
        float margin;
        bool blocked;
    } cases[] = {
        {{1.25f, 0.0f}, 0.5f, true},    {{1.5f, 0.0f}, 0.5f, false},  // strictly less
        {{11.5f, 0.0f}, 0.0f, true},    {{11.5f, 0.0f}, -0.6f, false},
        {{-301.0f, 0.0f}, 0.0f, false}, {{-399.0f, 0.0f}, 0.0f, true},  // filed under the border cell
    };
    for (const auto& c : cases) EXPECT_EQ(some.blocks(c.p, c.margin), c.blocked) << c.p.x << " " << c.margin;
}

TEST(Foliage, ChunksCover16UnitSquaresAndClampToTheBorder) {
    const struct {
        glm::vec2 p;
        std::int32_t chunk;
    } cases[] = {{{-300.0f, -300.0f}, 0},         {{-284.0f, -300.0f}, 1},   {{-300.0f, -284.0f}, 38},
                 {{307.9f, 307.9f}, 1443},        {{5000.0f, -5000.0f}, 37}, {{0.0f, 0.0f}, 18 * 38 + 18},
                 {{std::nanf(""), 0.0f}, 18 * 38}};
    for (const auto& c : cases) EXPECT_EQ(game::foliageChunk(c.p), c.chunk) << c.p.x << ", " << c.p.y;
}

TEST(FoliageInstance, StandsOnTheGroundTurnedToItsNormal) {
    Terrain t = island(80.0f);
    t.setHills({{0.0f, 0.0f, 4.0f, 6.0f, 0.0f}});  // a slope around the pad's edge
    for (const glm::vec2 p : {glm::vec2(30.0f, -10.0f), glm::vec2(6.5f, 0.0f)}) {
        const engine::Instance i =
            game::foliageInstance(t, p, -0.03f, 1.1f, {2.0f, 3.0f, 2.0f}, {0.1f, 0.2f, 0.3f}, 0.5f, 0.0f);
        EXPECT_EQ(glm::vec3(i.model[3]), glm::vec3(p.x, t.height(p) - 0.03f, p.y));
        EXPECT_EQ(i.extra, glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
        // The up axis, scaled by 3, along the ground normal.
        const glm::vec3 up = glm::vec3(i.model[1]) / 3.0f;
        EXPECT_NEAR(glm::distance(up, t.normal(p)), 0.0f, 2e-3f) << p.x;
    }
}

// Every closed foliage mesh faces outward: each triangle's normal agrees with the vertex normals
// of its corners. The flat pieces (grass blades, leaves) come in both windings; the bush's jitter
// folds a few triangles of its flattened underside, which lies below the ground.
TEST(FoliageMeshes, HaveTheirCountsAndFaceOutward) {
    const struct {
        int kind;
        std::size_t vertices;
        std::size_t indices;
        bool twoSided;
        int folds;  // triangles allowed to face inward
    } cases[] = {
        {0, 27, 54, true, 0},  {1, 5 * 8, 4 * 7 * 6, false, 8}, {2, 14 + 4 * 4 * 7, 36 + 4 * 3 * 6 * 6, false, 0},
        {3, 14, 36, false, 0}, {4, 5 * 9, 4 * 8 * 6, false, 0}, {5, 6, 12, true, 0},
    };
    std::vector<engine::MeshVertex> v;
    std::vector<std::uint16_t> idx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        game::buildFoliageMesh(c.kind, v, idx);
        ASSERT_EQ(v.size(), c.vertices);
        ASSERT_EQ(idx.size(), c.indices);
        for (const engine::MeshVertex& vertex : v) EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-5f);
        int inward = 0, facing = 0;
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, d = v[idx[t + 2]].position;
            const glm::vec3 n = glm::cross(b - a, d - a);
            if (glm::length(n) < 1e-9f) continue;  // the poles' collapsed triangles
            const glm::vec3 corners = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
            (glm::dot(n, corners) < 0.0f ? inward : facing) += 1;
        }
        if (c.twoSided) {
            EXPECT_EQ(inward, facing);
        } else {
            EXPECT_LE(inward, c.folds);
            EXPECT_GT(facing, 4 * inward);
        }
    }
}

}  // namespace
