// Terrain patches and the whole-world mesh: when a patch rebuilds, what its arrays hold, and the
// spacing and lowering of the far mesh. The CPU halves are checked; the uploads need a context.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/world/terrain.h"
#include "game/world/terrain_patches.h"

namespace {

using game::Terrain;
using game::TerrainPatch;

Terrain hillyIsland() {
    Terrain t;
    t.reset(777);
    t.mainRadius = 90.0f;
    t.setHills({{10.0f, -5.0f, 6.0f, 2.0f, 0.0f}});
    return t;
}

TEST(TerrainPatch, RebuildsOnlyWhenItsSnappedCellOrTheTerrainChanges) {
    Terrain terrain = hillyIsland();
    TerrainPatch patch;
    // The first follow always builds: neither the initial centre nor version 0 can match.
    ASSERT_TRUE(patch.snapTo(terrain, {0.0f, 0.0f}));
    EXPECT_EQ(patch.centre, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(patch.origin, glm::vec2(-72.0f, -72.0f));

    struct Step {
        glm::vec2 focus;
        bool bumpVersion;
        bool rebuilds;
        glm::vec2 centre;
    };
    const Step steps[] = {
        {{5.9f, -5.9f}, false, false, {0.0f, 0.0f}},  // within the cell
        {{6.0f, 0.0f}, false, true, {12.0f, 0.0f}},   // the half-way line rounds away from zero
        {{17.9f, 2.0f}, false, false, {12.0f, 0.0f}},
        {{-6.0f, 0.0f}, false, true, {-12.0f, 0.0f}},  // and so does a negative half
        {{-6.0f, 0.0f}, true, true, {-12.0f, 0.0f}},   // a terrain edit rebuilds in place
        {{-6.0f, 0.0f}, false, false, {-12.0f, 0.0f}},
        {{-6.5f, -30.1f}, false, true, {-12.0f, -36.0f}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.focus.x << ", " << s.focus.y);
        if (s.bumpVersion) terrain.setHills({});
        EXPECT_EQ(patch.snapTo(terrain, s.focus), s.rebuilds);
        EXPECT_EQ(patch.centre, s.centre);
        EXPECT_EQ(patch.origin, s.centre - glm::vec2(72.0f));
        EXPECT_EQ(patch.builtVersion, terrain.version);
    }
    EXPECT_EQ(patch.window(3.0f), glm::vec4(-81.0f, -105.0f, 57.0f, 33.0f));
}

TEST(TerrainPatch, SamplesTheWindowWithDecksLoweredAndCentralDifferenceNormals) {
    const Terrain terrain = hillyIsland();
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<float> texels;
    const glm::vec2 origin(-30.0f, -42.0f);
    game::samplePatch(terrain, origin, vertices, indices, texels);
    ASSERT_EQ(vertices.size(), 97u * 97u);
    ASSERT_EQ(texels.size(), 97u * 97u * 2u);
    ASSERT_EQ(indices.size(), 55296u);
    for (const std::uint16_t i : indices) ASSERT_LT(i, vertices.size());

    for (const auto& [j, k] : std::vector<std::pair<int, int>>{{0, 0}, {0, 96}, {48, 13}, {96, 96}}) {
        const std::size_t i = static_cast<std::size_t>(j * 97 + k);
        const glm::vec2 p(origin.x + 1.5f * k, origin.y + 1.5f * j);
        EXPECT_EQ(vertices[i].position, glm::vec3(p.x, terrain.height(p, true), p.y));
        EXPECT_EQ(texels[2 * i], vertices[i].position.y);
        EXPECT_EQ(texels[2 * i + 1], 1.0f);  // a stage's relief is ground everywhere
        EXPECT_NEAR(glm::length(vertices[i].normal), 1.0f, 1e-5f);
    }
    // An inner normal: (h[k-1] - h[k+1], 3, h[j-1] - h[j+1]) normalised.
    const auto h = [&](int j, int k) { return texels[static_cast<std::size_t>(j * 97 + k) * 2]; };
    const glm::vec3 expected = glm::normalize(glm::vec3(h(20, 29) - h(20, 31), 3.0f, h(19, 30) - h(21, 30)));
    EXPECT_NEAR(glm::distance(vertices[20 * 97 + 30].normal, expected), 0.0f, 1e-6f);
    // The first cell's two triangles.
    EXPECT_EQ(std::vector<std::uint16_t>(indices.begin(), indices.begin() + 6),
              (std::vector<std::uint16_t>{0, 97, 1, 1, 97, 98}));
}

TEST(IslandTerrainMesh, SpacingCoversTheIslandAndNeverDropsBelowFourAndAHalf) {
    const struct {
        float radius;
        float spacing;
    } cases[] = {{1e6f, 4.5f},
                 {100000.0f, 4.5f},
                 {28.0f, 4.5f},
                 {62.0f, 4.5f},
                 {210.0f, 4.5f},
                 {230.0f, 4.5f},
                 {400.0f, (400.0f * 1.07f + 45.0f) * 2.0f / 150.0f}};
    for (const auto& c : cases) {
        Terrain t;
        t.mainRadius = c.radius;
        EXPECT_FLOAT_EQ(game::islandMeshSpacing(t), c.spacing) << c.radius;
    }

    Terrain terrain = hillyIsland();
    terrain.mainRadius = 1e6f;
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    game::sampleIslandMesh(terrain, 4.5f, vertices, indices);
    ASSERT_EQ(vertices.size(), 151u * 151u);
    EXPECT_EQ(indices.size(), 135000u);
    // It spans +-337.5 and lies 0.35 below the ground.
    EXPECT_EQ(vertices.front().position.x, -337.5f);
    EXPECT_EQ(vertices.back().position.z, 337.5f);
    const engine::MeshVertex& v = vertices[75 * 151 + 80];
    EXPECT_EQ(v.position.y, terrain.height({v.position.x, v.position.z}, true) - 0.35f);
}

}  // namespace
