// The island-mode ground meshes: ring meshes and undersides, the cliffs of the main island and
// the isles, the floating-isle shapes and where the floating isles go.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/ground_mesh.h"
#include "game/world/terrain.h"

namespace {

using game::RingMeshBuilder;
using game::Terrain;

Terrain town() {
    Terrain t;
    t.reset(2 * 104729 + 99);
    t.flat = 1;
    t.islandMode = 1;
    t.mainRadius = 28.0f;
    t.isles = {{60.0f, 10.0f, 9.0f, 2.0f}, {-45.0f, 40.0f, 7.0f, -1.0f}};
    t.version += 3;
    return t;
}

// Every triangle obeys the orientation rule of its mesh, and the normals are unit vectors.
void expectOriented(const RingMeshBuilder& m, std::size_t firstIndex, bool upFacing) {
    for (std::size_t t = firstIndex; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                        c = m.vertices[m.indices[t + 2]].position;
        const glm::vec3 n = glm::cross(b - a, c - a);
        glm::vec3 d(0.0f, 1.0f, 0.0f);
        if (!upFacing) {
            const glm::vec2 mid((a.x + b.x + c.x) / 3.0f, (a.z + b.z + c.z) / 3.0f);
            const float l = glm::length(mid);
            d = l > 1e-5f ? glm::vec3(mid.x / l, -0.25f, mid.y / l) : glm::vec3(0.0f, -0.25f, 0.0f);
        }
        ASSERT_GE(glm::dot(n, d), 0.0f) << "triangle " << t / 3;
    }
    for (const engine::MeshVertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    for (const std::uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
}

TEST(GroundMesh, CliffsAreFourteenRingsAndATipFacingOutAndDown) {
    const Terrain t = town();
    RingMeshBuilder main;
    game::buildMainCliff(t, main);
    EXPECT_EQ(main.vertices.size(), 14u * 72u + 1u);
    EXPECT_EQ(main.indices.size(), (13u * 144u + 72u) * 3u);
    expectOriented(main, 0, false);
    // Rings 0 and 1 hug the coast: just inside it below the ground, and just outside at -3.
    const glm::vec3 inner = main.vertices[0].position;
    EXPECT_NEAR(inner.y, t.height({inner.x, inner.z}) - 0.6f, 1e-5f);
    EXPECT_EQ(main.vertices[72].position.y, -3.0f);
    // The tip hangs 1.05 x depth below the first ring of the underside.
    EXPECT_NEAR(main.vertices.back().position.y, -3.0f - 1.9f * 28.0f * 1.05f, 1e-3f);

    RingMeshBuilder isle;
    ASSERT_TRUE(game::buildIsleCliff(t, 0, isle));
    EXPECT_EQ(isle.vertices.size(), 14u * 72u + 1u);
    expectOriented(isle, 0, false);
    EXPECT_EQ(isle.vertices[72].position.y, 2.0f - 3.5f + 0.5f);  // relative to the isle's centre
    RingMeshBuilder none;
    EXPECT_FALSE(game::buildIsleCliff(t, 2, none));
    EXPECT_TRUE(none.vertices.empty());
}

TEST(GroundMesh, FloatingIsleShapesHaveAGrassyTopAndAnUnderside) {
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        RingMeshBuilder m;
        game::buildFloatingIsleShape(k, m);
        ASSERT_EQ(m.vertices.size(), 1u + 3u * 72u + 14u * 72u + 1u);
        ASSERT_EQ(m.indices.size(), (72u + 2u * 144u + 13u * 144u + 72u) * 3u);
        expectOriented(
            RingMeshBuilder{
                {m.vertices.begin(), m.vertices.begin() + 217}, {m.indices.begin(), m.indices.begin() + 360 * 3}, true},
            0, true);
        EXPECT_EQ(m.vertices[0].position, glm::vec3(0.0f, 0.13f, 0.0f));
        EXPECT_LT(m.vertices.back().position.y, -(1.7f + 0.3f * float(k)));
    }
}

TEST(GroundMesh, NineFloatingIslesKeepClearOfTheIsles) {
    Terrain bare = town();
    bare.isles.clear();
    const std::vector<game::FloatingIsle> free = game::placeFloatingIsles(bare);
    ASSERT_EQ(free.size(), 9u);
    for (int n = 0; n < 9; ++n) {
        const game::FloatingIsle& f = free[static_cast<std::size_t>(n)];
        EXPECT_EQ(f.mesh, n % 3);
        EXPECT_EQ(f.trees, f.size < 6.0f ? 0 : f.size < 8.0f ? 1 : (n & 1) + 1);
        EXPECT_GE(f.size, 4.0f);
        const float distance = glm::length(glm::vec2(f.position.x, f.position.z));
        EXPECT_GE(distance, 2.2f * 28.0f * 0.999f);
        EXPECT_LE(distance, 4.8f * 28.0f * 1.001f);
    }

    // An isle right where floating isle 4 would float pushes it outward along its own direction.
    Terrain crowded = bare;
    const game::FloatingIsle& before = free[4];
    crowded.isles = {{before.position.x, before.position.z, 6.0f, 1.0f}};
    const std::vector<game::FloatingIsle> pushed = game::placeFloatingIsles(crowded);
    const glm::vec2 from(before.position.x, before.position.z), to(pushed[4].position.x, pushed[4].position.z);
    const float expected = (1.3f * 6.0f + 1.3f * before.size + 10.0f) * 1.6f + glm::length(from);
    EXPECT_NEAR(glm::length(to), expected, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(to), glm::normalize(from)), 1.0f, 1e-5f);
    for (int n = 0; n < 9; ++n) {
        if (n == 4) continue;
        EXPECT_EQ(pushed[static_cast<std::size_t>(n)].position, free[static_cast<std::size_t>(n)].position) << n;
    }
}

}  // namespace
