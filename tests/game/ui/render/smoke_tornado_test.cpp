// The smoke clouds and tornado funnels without a GL context: the two meshes, the puff counts and
// placement, the instance lists at their caps, and the draw calls with their blending as a fake
// GL table records them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/smoke_tornado.h"
#include "support/flat_world.h"
#include "support/recording_gl.h"

namespace {

using game::Game;

game::GroundZone smokeZone(glm::vec2 at, float radius, bool evolved) {
    game::GroundZone zone;
    zone.kind = game::ground_zone::Smoke;
    zone.position = at;
    zone.radius = radius;
    zone.duration = 8.0f;
    zone.life = 5.0f;  // fully swollen, not yet thinning
    zone.evolved = evolved ? 1 : 0;
    return zone;
}

game::Tornado tornado(glm::vec2 at) {
    game::Tornado t;
    t.position = t.prevPosition = at;
    t.radius = 2.0f;
    t.maxLife = 5.0f;
    t.life = 3.0f;
    return t;
}

TEST(SmokeTornadoMeshes, QuadAndFunnelHaveTheirShapes) {
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    game::buildEffectQuad(vertices, indices);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(vertices[2].position, glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(vertices[0].normal, glm::vec3(0.0f, 0.0f, 1.0f));

    game::buildFunnelMesh(vertices, indices);
    ASSERT_EQ(vertices.size(), 1025u);
    ASSERT_EQ(indices.size(), 5760u);
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 1024);
    // The seam is doubled: the ring's last vertex lies on its first, with the full angle.
    EXPECT_NEAR(vertices[40].position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(vertices[40].normal.y, 6.2831855f, 1e-5f);
    EXPECT_NEAR(vertices[41 * 24].position.y, 1.0f, 1e-6f);
    EXPECT_NEAR(vertices[41 * 12 + 10].normal.y, 6.2831855f / 4.0f, 1e-5f);
    // The first quad of the second ring.
    EXPECT_EQ(std::vector<std::uint16_t>(indices.begin() + 240, indices.begin() + 246),
              (std::vector<std::uint16_t>{41, 82, 42, 42, 82, 83}));
}

TEST(SmokeTornadoMeshes, PuffCountsFollowQualityRadiusAndEvolution) {
    EXPECT_EQ(game::smokePuffCount(2.0f, 1, false), 10);
    EXPECT_EQ(game::smokePuffCount(10.0f, 2, true), 40);  // 41 capped
    EXPECT_EQ(game::smokePuffCount(5.0f, 0, false), 14);
    EXPECT_EQ(game::smokePuffCount(2.0f, 7, false), 13);  // quality clamped
    EXPECT_EQ(game::smokeWispCount(0), 2);
    EXPECT_EQ(game::smokeWispCount(2), 4);
}

class SmokeTornadoLists : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->frameState.renderTime = 1.5f;
        game->progress.settings.particles = 2;
    }
};

// 48 of the largest evolved clouds make 48 x (40 puffs + 4 wisps) instances: the lists grow past
// what they were reserved for. 24 tornadoes make 48 dark and 48 bright layers.
TEST_F(SmokeTornadoLists, ListsHoldEveryInstanceAtTheCaps) {
    for (int i = 0; i < 48; ++i)
        game->sim.groundZones.push_back(smokeZone({30.0f * float(i % 8), 30.0f * float(i / 8)}, 10.0f, true));
    game::collectSmokeInstances(*game, {-500.0f, 200.0f, -500.0f});
    EXPECT_EQ(game->frameState.smokeInstances.size(), 48u * 44u);

    for (int i = 0; i < 24; ++i) game->sim.tornadoes.push_back(tornado({3.0f * float(i), 0.0f}));
    game::collectTornadoInstances(*game, 1.0f);
    EXPECT_EQ(game->frameState.tornadoDark.size(), 48u);
    EXPECT_EQ(game->frameState.tornadoBright.size(), 48u);
}

// The first puff of a cloud sits at its centre; every puff carries its ground height and lies
// within the cloud; a camera inside the cloud sees no puff within 0.4 m beyond the puff's size.
TEST_F(SmokeTornadoLists, PuffsSitInTheirCloudAndClearTheCamera) {
    game->sim.groundZones = {smokeZone({5.0f, -3.0f}, 3.0f, false)};
    game::collectSmokeInstances(*game, {100.0f, 50.0f, 100.0f});
    ASSERT_EQ(game->frameState.smokeInstances.size(), std::size_t(game::smokePuffCount(3.0f, 2, false) + 4));
    const glm::vec4 first = game->frameState.smokeInstances[0].model[0];
    EXPECT_FLOAT_EQ(first.x, 5.0f);
    EXPECT_FLOAT_EQ(first.z, -3.0f);
    for (const engine::Instance& puff : game->frameState.smokeInstances) {
        EXPECT_LE(glm::length(glm::vec2(puff.model[0].x - 5.0f, puff.model[0].z + 3.0f)), 3.0f * 1.0f + 1e-4f);
        EXPECT_EQ(puff.model[1].z, 0.0f);  // the flat ground under it
        EXPECT_EQ(puff.model[1].w, 1.0f);
        EXPECT_EQ(puff.model[2], glm::vec4(0.0f));
        EXPECT_GT(puff.extra.w, 0.0f);
    }

    const glm::vec3 inside(first.x, first.y, first.z);
    game::collectSmokeInstances(*game, inside);
    for (const engine::Instance& puff : game->frameState.smokeInstances) {
        const float d = glm::length(glm::vec3(puff.model[0]) - inside);
        if (d < puff.model[0].w + 0.4f) {
            EXPECT_EQ(puff.extra.w, 0.0f) << "a puff at " << d << " m still shows";
        }
    }
}

// The four layers of a funnel: dark ones at 1.08 r and 0.7 r, bright ones at r and 0.55 r, with
// their layer values, numbers and the tornado's fade.
TEST_F(SmokeTornadoLists, TornadoLayers) {
    game::Tornado t = tornado({4.0f, 6.0f});
    t.radius = 3.0f;
    t.heading = 0.25f;
    t.velocity = {1.0f, -2.0f};
    t.life = 0.5f;  // fading out: visibility 0.75
    game->sim.tornadoes = {t};
    game::collectTornadoInstances(*game, 1.0f);
    ASSERT_EQ(game->frameState.tornadoDark.size(), 2u);
    ASSERT_EQ(game->frameState.tornadoBright.size(), 2u);
    const engine::Instance& outer = game->frameState.tornadoDark[0];
    EXPECT_EQ(outer.model[0], glm::vec4(4.0f, -0.1f, 6.0f, 3.0f * 1.08f));
    EXPECT_NEAR(outer.model[1].x, 5.3f, 1e-5f);
    EXPECT_EQ(glm::vec3(outer.model[1].y, outer.model[1].z, outer.model[1].w), glm::vec3(1.0f, 0.25f, 0.0f));
    EXPECT_NEAR(outer.model[2].x, -0.35f, 1e-6f);
    EXPECT_NEAR(outer.model[2].y, 0.7f, 1e-6f);
    EXPECT_EQ(outer.model[2].w, 1.0f);
    EXPECT_NEAR(outer.extra.w, 0.75f * 0.75f, 1e-6f);
    EXPECT_EQ(game->frameState.tornadoDark[1].model[1].w, 3.0f);
    EXPECT_NEAR(game->frameState.tornadoDark[1].model[1].x, 0.92f * 5.3f, 1e-5f);
    const engine::Instance& core = game->frameState.tornadoBright[1];
    EXPECT_NEAR(core.model[0].w, 0.55f * 3.0f, 1e-6f);
    EXPECT_EQ(core.model[1].w, 2.0f);
    EXPECT_NEAR(core.extra.x, 0.65f * 0.55f + 0.35f, 1e-6f);
    EXPECT_NEAR(core.extra.w, 0.8f * 0.75f, 1e-6f);
}

// The loaders build their meshes and take their programs; the draws are one call for all smoke
// (farthest first) and two for all tornadoes, see-through, with the states put back after.
TEST_F(SmokeTornadoLists, DrawCallsAndBlending) {
    testsupport::RecordingGl gl;
    game->loadSmokeShader();
    game->loadTornadoShader();
    ASSERT_TRUE(game->gpu.smokeLoaded);
    ASSERT_TRUE(game->gpu.tornadoLoaded);

    drawTornadoes(*game, 1.0f);
    drawSmokeClouds(*game, {0.0f, 10.0f, 10.0f});
    EXPECT_TRUE(gl.draws.empty());  // nothing to draw

    game->sim.tornadoes = {tornado({0.0f, 0.0f}), tornado({5.0f, 0.0f})};
    game->sim.groundZones = {smokeZone({0.0f, 0.0f}, 2.0f, false), smokeZone({0.0f, -20.0f}, 2.0f, false)};
    game->frameState.drawCalls = 0;
    gl.clear();
    drawTornadoes(*game, 1.0f);
    drawSmokeClouds(*game, {0.0f, 10.0f, 10.0f});
    EXPECT_EQ(game->frameState.drawCalls, 3);
    ASSERT_EQ(gl.draws.size(), 3u);
    EXPECT_EQ(gl.draws[0].instances, 4);
    EXPECT_EQ(gl.draws[0].count, 5760);
    EXPECT_EQ(gl.draws[0].uniforms.at("uDark"), std::vector<float>{1.0f});
    EXPECT_EQ(gl.draws[1].uniforms.at("uDark"), std::vector<float>{0.0f});
    EXPECT_FALSE(gl.draws[0].cullFace);
    EXPECT_EQ(gl.draws[2].instances, static_cast<int>(game->frameState.smokeSorted.size()));
    EXPECT_EQ(gl.draws[2].count, 6);
    const std::vector<float> blend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE};
    const std::vector<float> add = {GL_ONE, GL_ONE, GL_ONE, GL_ONE};
    std::vector<std::vector<float>> blends;
    for (const testsupport::GlEvent& e : gl.events)
        if (e.what == "blendFunc") blends.push_back(e.values);
    EXPECT_EQ(blends, (std::vector<std::vector<float>>{blend, add, blend}));
    EXPECT_EQ(gl.events.back().what, "disable");  // blending off last
    EXPECT_TRUE(gl.cullFace);

    // Farthest first: the far cloud's puffs come before the near one's.
    for (std::size_t i = 1; i < game->frameState.smokeSorted.size(); ++i) {
        const glm::vec3 eye(0.0f, 10.0f, 10.0f);
        EXPECT_GE(glm::length(glm::vec3(game->frameState.smokeSorted[i - 1].model[0]) - eye),
                  glm::length(glm::vec3(game->frameState.smokeSorted[i].model[0]) - eye) - 1e-4f);
    }
}

// Without their programs neither draws anything (the weapon effects draw spheres instead).
TEST_F(SmokeTornadoLists, NothingWithoutThePrograms) {
    testsupport::RecordingGl gl;
    game->sim.tornadoes = {tornado({0.0f, 0.0f})};
    game->sim.groundZones = {smokeZone({0.0f, 0.0f}, 2.0f, false)};
    drawTornadoes(*game, 1.0f);
    drawSmokeClouds(*game, {0.0f, 10.0f, 10.0f});
    EXPECT_TRUE(gl.draws.empty());
    EXPECT_EQ(game->frameState.drawCalls, 0);
}

}  // namespace
