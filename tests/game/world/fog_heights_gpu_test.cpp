// The world's coarse ground heights for the low fog: where the grid says there is ground (the
// floating land and a stage's whole relief) and where there is none (the void), and that every
// view binds the heights of the world it draws, a view through a portal the far world's.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/game.h"
#include "game/town/travel/world_swap.h"
#include "game/world/ground_draw.h"
#include "game/world/fog_heights_gpu.h"
#include "game/world/ground_mesh.h"
#include "game/world/terrain.h"
#include "game/world/terrain_patches.h"
#include "support/recording_gl.h"

namespace {

using game::Terrain;

// The town's kind of world: a small main island, an islet 9 m up and a large isle, over the void.
Terrain floatingTown() {
    Terrain t;
    t.reset(2 * 104729 + 99);
    t.flat = 1;
    t.islandMode = 1;
    t.mainRadius = 28.0f;
    t.isles = {{99.0f, 0.0f, 15.0f, 9.0f}, {-148.5f, 40.5f, 34.0f, 0.0f}};
    t.version += 3;
    return t;
}

// A stage: relief, a hill and a coast with its rim.
Terrain stage() {
    Terrain t;
    t.reset(7919 + 20240611);
    t.mainRadius = 75.0f;
    t.setHills({{25.0f, -15.0f, 4.0f, 2.5f, 0.0f}});
    return t;
}

TEST(FogHeights, GroundWhereTheWorldHasItAndNoneOverTheVoid) {
    struct Case {
        const char* what;
        Terrain terrain;
        glm::vec2 at;  // a grid point: -337.5 + 4.5 x its index
        bool ground;
    };
    const Case cases[] = {
        {"the town's centre", floatingTown(), {0.0f, 0.0f}, true},
        {"the raised islet's centre", floatingTown(), {99.0f, 0.0f}, true},
        {"the large isle", floatingTown(), {-148.5f, 40.5f}, true},
        {"the void between the town and the islet", floatingTown(), {58.5f, 0.0f}, false},
        {"the void at the grid's corner", floatingTown(), {-337.5f, -337.5f}, false},
        {"a stage's hill", stage(), {22.5f, -13.5f}, true},
        {"a stage's rim beyond its coast", stage(), {90.0f, 0.0f}, true},
        {"a stage's far corner", stage(), {337.5f, 337.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> texels;
        game::sampleFogHeights(c.terrain, 4.5f, texels);
        ASSERT_EQ(texels.size(), 151u * 151u * 2u);
        const int k = static_cast<int>((c.at.x + 337.5f) / 4.5f);
        const int j = static_cast<int>((c.at.y + 337.5f) / 4.5f);
        ASSERT_EQ(-337.5f + 4.5f * static_cast<float>(k), c.at.x);
        ASSERT_EQ(-337.5f + 4.5f * static_cast<float>(j), c.at.y);
        const std::size_t i = static_cast<std::size_t>(j * 151 + k) * 2;
        EXPECT_EQ(texels[i], c.terrain.height(c.at, true));
        EXPECT_EQ(texels[i + 1], c.ground ? 1.0f : 0.0f);
    }
    // The raised islet's ground lies at its own height, not the town's.
    std::vector<float> texels;
    game::sampleFogHeights(floatingTown(), 4.5f, texels);
    EXPECT_NEAR(texels[(75 * 151 + 97) * 2], 9.0f, 0.3f);
}

// Floating land ends at its coast. Beyond it the terrain falls 90 m within a few metres, under the
// cliff and underside meshes; on a raised islet the first metre of that drop still lies far above
// the island cut, and taken as ground it laid the low fog on the islet's cliff and underside.
TEST(FogHeights, FloatingLandIsGroundOnlyInsideItsCoast) {
    const Terrain town = floatingTown();
    glm::vec2 inside(99.0f, 0.0f);
    glm::vec2 past = inside;
    for (float x = 99.0f; x < 130.0f; x += 0.05f) {
        past = {x, 0.0f};
        if (town.landDepth(past) < 0.0f) break;
        inside = past;
    }
    ASSERT_LT(town.landDepth(past), 0.0f);
    ASSERT_GT(town.height(past, true), game::kIslandCutHeight);
    EXPECT_EQ(game::fogGroundAt(town, inside, town.height(inside, true)), 1.0f);
    EXPECT_EQ(game::fogGroundAt(town, past, town.height(past, true)), 0.0f);
    // A stage's rim beyond its coast stays ground.
    const Terrain hills = stage();
    EXPECT_EQ(game::fogGroundAt(hills, {90.0f, 0.0f}, hills.height({90.0f, 0.0f}, true)), 1.0f);
    // The view's patch marks the same coast: its ground column follows the land.
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<float> texels;
    game::samplePatch(town, {27.0f, -72.0f}, vertices, indices, texels);
    int ground = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec2 p(vertices[i].position.x, vertices[i].position.z);
        ASSERT_EQ(texels[2 * i + 1], town.landDepth(p) >= 0.0f ? 1.0f : 0.0f) << p.x << ", " << p.y;
        ground += texels[2 * i + 1] > 0.5f ? 1 : 0;
    }
    EXPECT_GT(ground, 100);                                    // the islet
    EXPECT_LT(ground, static_cast<int>(vertices.size()) / 2);  // in the void
}

TEST(FogHeights, EachViewBindsTheHeightsOfTheWorldItDraws) {
    testsupport::RecordingGl gl;
    auto owner = std::make_unique<game::Game>();
    game::Game& g = *owner;
    // The live world: a stage wider than the grid's least spacing covers; behind the portal the
    // floating town.
    g.sim.world.terrain.reset(5);
    g.sim.world.terrain.mainRadius = 400.0f;
    g.sim.world.groundDirty = false;
    g.sim.travel.portalWorld_.world.terrain = floatingTown();
    g.sim.travel.portalWorld_.world.inTown = true;
    g.sim.travel.portalWorld_.world.groundDirty = false;
    g.sim.travel.portalWorld_.ground = std::make_unique<game::GroundRender>();
    engine::Shader program;
    program.program = 41;

    const auto bindAndSet = [&] {
        gl.clear();
        game::bindViewGround(g, 0, {0.0f, 0.0f});
        g.setWorldFrameUniforms(program, {0, 10, 0}, 0.0f, 0.0f);
    };
    bindAndSet();
    const std::uint32_t live = g.worldGround.groundRender->fogHeights.texture;
    EXPECT_NE(live, 0u);
    EXPECT_EQ(gl.textures[game::kFogHeightUnit], live);
    const float wide = game::islandMeshSpacing(g.sim.world.terrain);
    EXPECT_GT(wide, 4.5f);
    EXPECT_EQ(gl.vec3("uFogHeightInfo"), glm::vec3(-75.0f * wide, -75.0f * wide, wide));
    {
        game::ScopedWorldSwap swap(g, true, glm::mat4(1.0f));
        bindAndSet();
        EXPECT_NE(g.worldGround.groundRender->fogHeights.texture, live);
        EXPECT_EQ(gl.textures[game::kFogHeightUnit], g.worldGround.groundRender->fogHeights.texture);
        EXPECT_EQ(gl.vec3("uFogHeightInfo"), glm::vec3(-337.5f, -337.5f, 4.5f));
    }
    // Back in the live world its own heights, kept from before; a terrain change rebuilds them.
    bindAndSet();
    EXPECT_EQ(gl.textures[game::kFogHeightUnit], live);
    EXPECT_EQ(g.worldGround.groundRender->fogHeights.builtVersion, g.sim.world.terrain.version);
    g.sim.world.terrain.mainRadius = 62.0f;
    g.sim.world.terrain.version += 1;
    bindAndSet();
    EXPECT_EQ(g.worldGround.groundRender->fogHeights.builtVersion, g.sim.world.terrain.version);
    EXPECT_EQ(gl.vec3("uFogHeightInfo"), glm::vec3(-337.5f, -337.5f, 4.5f));
}

}  // namespace
