// The world drawing services without a GL context: view distances, the frustum and its sphere
// test, the beam spindle, and what the draws and the per-frame world uniforms ask of OpenGL
// (through a recording stand-in of the entry-point table).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/files/assets.h"
#include "engine/gfx/draw_math.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "support/log_capture.h"
#include "support/recording_gl.h"

namespace {

using game::FogParams;
using game::Game;

constexpr float kEps = 1e-4f;

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float eps = kEps) {
    // The difference is tested per component, not as a distance, and a difference equal to eps
    // still passes.
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// The w of 1 lets the translation take effect. The result is not divided by w, so this suits
// affine matrices and not projections.
glm::vec3 apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

TEST(FogParams, ViewDistanceTableScaledByIslandSize) {
    struct Case {
        float mainRadius;
        int setting;
        FogParams expected;
    };
    // The factor k multiplies only the second and third values. A radius of 200 gives 1.6 and 275
    // reaches the cap of 2.2, which matches radius / 125; the town's 28 would give 0.224 and is
    // raised to 1.
    const Case table[] = {
        {1e6f, 0, {0.0f, 300.0f, 300.0f, 62.0f}},
        {1e6f, 1, {0.25f, 170.0f, 320.0f, 110.0f}},                   // no coast: k = 1
        {100000.0f, 2, {0.5f, 330.0f, 480.0f, 240.0f}},               // exactly 100000 counts as no coast
        {99999.0f, 2, {0.5f, 330.0f * 2.2f, 480.0f * 2.2f, 240.0f}},  // capped at 2.2
        {200.0f, 1, {0.25f, 170.0f * 1.6f, 320.0f * 1.6f, 110.0f}},
        {275.0f, 2, {0.5f, 330.0f * 2.2f, 480.0f * 2.2f, 240.0f}},
        {28.0f, 2, {0.5f, 330.0f, 480.0f, 240.0f}},   // the town: k never below 1
        {200.0f, 0, {0.0f, 300.0f, 300.0f, 62.0f}},   // the shortest view ignores k
        {200.0f, -3, {0.0f, 300.0f, 300.0f, 62.0f}},  // setting clamped to 0..2
        {200.0f, 9, {0.5f, 330.0f * 1.6f, 480.0f * 1.6f, 240.0f}},
    };
    auto owned = std::make_unique<Game>();
    Game& game = *owned;
    for (const Case& c : table) {
        // The one game is reused for the whole table, so every row sets both inputs and nothing
        // carries over from the row before.
        game.sim.world.terrain.mainRadius = c.mainRadius;
        game.progress.settings.viewDistance = c.setting;
        const FogParams p = game.fogParams();
        const std::string what = std::to_string(c.mainRadius) + " / " + std::to_string(c.setting);
        EXPECT_NEAR(p.clear, c.expected.clear, kEps) << what;
        // The two scaled distances reach 1056, where float rounding is coarser, so they get a
        // wider tolerance than the unscaled values.
        EXPECT_NEAR(p.fogFar, c.expected.fogFar, 1e-2f) << what;
        EXPECT_NEAR(p.farPlane, c.expected.farPlane, 1e-2f) << what;
        EXPECT_NEAR(p.detailRange, c.expected.detailRange, kEps) << what;
    }
}

TEST(Frustum, PlanesOfAKnownProjectionCullSpheres) {
    // 90 degrees wide and high, looking down -z from the origin, near 1, far 100.
    const glm::mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    auto owned = std::make_unique<Game>();
    Game& game = *owned;
    // This stores the six planes in the frame state, and sphereVisible reads them from there, so
    // it has to run before any visibility question is asked.
    updateFrustum(game, proj * view);
    const float r2 = 1.0f / std::sqrt(2.0f);
    // The order is left, right, bottom, top, near, far. The normals have unit length and point
    // into the frustum; the sphere test needs unit length because it compares a plane distance
    // with a radius in world units.
    const glm::vec3 normals[6] = {{r2, 0, -r2}, {-r2, 0, -r2}, {0, r2, -r2}, {0, -r2, -r2}, {0, 0, -1}, {0, 0, 1}};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(near(glm::vec3(game.frameState.frustumPlanes[i]), normals[i], 1e-3f)) << "plane " << i;
    // A point is inside where dot(normal, p) + w is not negative. The near plane gives -z - 1, so
    // z must be at most -1, and the far plane gives z + 100.
    EXPECT_NEAR(game.frameState.frustumPlanes[4].w, -1.0f, 1e-3f);
    EXPECT_NEAR(game.frameState.frustumPlanes[5].w, 100.0f, 1e-2f);

    struct Case {
        glm::vec3 centre;
        float radius;
        bool visible;
    };
    // (-52, 0, -50) lies sqrt(2) = 1.414 outside the left plane.
    const Case table[] = {
        {{0, 0, -50}, 1.0f, true},      {{-52, 0, -50}, 1.5f, true},   {{-52, 0, -50}, 1.3f, false},
        {{52, 0, -50}, 1.3f, false},    {{0, 52, -50}, 1.3f, false},   {{0, -52, -50}, 1.5f, true},
        {{0, 0, 5}, 1.0f, false},       {{0, 0, -0.5f}, 1.0f, true},  // reaches over the near plane
        {{0, 0, -101.5f}, 1.0f, false}, {{0, 0, -100.5f}, 1.0f, true},
    };
    // A sphere is dropped once its centre lies further outside some plane than its radius. At z =
    // -0.5 the near distance is -0.5, within the radius of 1; at z = -101.5 the far distance is
    // -1.5 and the sphere is gone.
    for (const Case& c : table)
        EXPECT_EQ(game.sphereVisible(c.centre, c.radius), c.visible)
            << c.centre.x << ", " << c.centre.y << ", " << c.centre.z << " r " << c.radius;
}

TEST(Beam, SpindleFromEndToEndInARightHandedFrame) {
    struct Case {
        glm::vec3 from, to;
        glm::vec3 side;  // expected direction of the first column
    };
    // The side is the reference axis crossed with the beam's direction. A beam parallel to its
    // reference would give a zero vector, hence the switch from y to x near the vertical. A side
    // of zero marks the row whose direction is not compared.
    const Case table[] = {
        {{0, 0, 0}, {4, 0, 0}, {0, 0, -1}},     // reference y: y x x = -z
        {{1, 2, 3}, {1, 7, 3}, {0, 0, 1}},      // vertical: reference x, x x y = z
        {{1, 7, 3}, {1, 2, 3}, {0, 0, -1}},     // vertical downwards
        {{0, 0, 0}, {0.05f, 3, 0}, {0, 0, 1}},  // nearly vertical (|d.y| > 0.99) still uses x
        {{-2, 1, 5}, {3, 4, -1}, {0, 0, 0}},    // any direction: only the frame is checked
    };
    for (const Case& c : table) {
        glm::mat4 m;
        ASSERT_TRUE(engine::beamMatrix(c.from, c.to, 0.3f, m));
        const glm::vec3 s(m[0]), u(m[1]), d(m[2]);
        const float length = glm::length(c.to - c.from);
        // The first two columns carry the thickness and the third the whole length, so a sphere of
        // radius 0.5 ends up 0.15 thick on each side of the axis.
        EXPECT_NEAR(glm::length(s), 0.3f, kEps);
        EXPECT_NEAR(glm::length(u), 0.3f, kEps);
        EXPECT_NEAR(glm::length(d), length, kEps);
        EXPECT_NEAR(glm::dot(s, u), 0.0f, kEps);
        EXPECT_NEAR(glm::dot(s, d), 0.0f, kEps);
        EXPECT_NEAR(glm::dot(u, d), 0.0f, kEps);
        // A mirrored frame would pass the length and angle checks above but turn the mesh's
        // triangles to the opposite winding.
        EXPECT_GT(glm::dot(glm::cross(s, u), d), 0.0f);  // right-handed
        if (glm::length(c.side) > 0.0f) {
            EXPECT_TRUE(near(glm::normalize(s), c.side));
        }
        // The sphere of radius 0.5 reaches from one end to the other.
        EXPECT_TRUE(near(apply(m, {0, 0, -0.5f}), c.from));
        EXPECT_TRUE(near(apply(m, {0, 0, 0.5f}), c.to));
    }
    glm::mat4 untouched(5.0f);
    // A beam about 0.00005 long has no usable direction, and a zero or negative thickness has no
    // shape. All three are refused and the caller's matrix keeps its marker value of 5.
    EXPECT_FALSE(engine::beamMatrix({1, 1, 1}, {1, 1, 1.00005f}, 0.3f, untouched));
    EXPECT_FALSE(engine::beamMatrix({0, 0, 0}, {0, 0, 1}, 0.0f, untouched));
    EXPECT_FALSE(engine::beamMatrix({0, 0, 0}, {0, 0, 1}, -1.0f, untouched));
    EXPECT_EQ(untouched, glm::mat4(5.0f));
}

TEST(ModelMatrix, TranslateTurnScale) {
    // Scale comes first, then the turn about y, then the translation. The point (1, 0, 0) becomes
    // (2, 0, 0), turns to (0, 0, -2) and lands on (1, 2, 1). Scaling after the turn would use the
    // z factor 4 instead and give (1, 2, -1).
    const glm::mat4 m = engine::modelMatrix({1, 2, 3}, 1.5707964f, {2, 3, 4});
    EXPECT_TRUE(near(apply(m, {0, 0, 0}), {1, 2, 3}));
    EXPECT_TRUE(near(apply(m, {1, 0, 0}), {1, 2, 1}));  // +x turns to -z, scaled by 2
    EXPECT_TRUE(near(apply(m, {0, 1, 0}), {1, 5, 3}));
    EXPECT_TRUE(near(apply(m, {0, 0, 1}), {5, 2, 3}));
}

// The shader programs and vertex arrays get made-up numbers, all different, so a recorded draw
// shows which of them it used without anything being created in OpenGL.
class WorldDraw : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        game->gpu.shaders.basic.program = 11;
        game->gpu.shaders.skinned.program = 12;
        game->gpu.shaders.instancedModel.program = 13;
        game->gpu.shaders.sky.program = 14;
        // The pointer refers to a member of the same game object, so it stays valid for as long as
        // the fixture holds that game.
        game->gpu.shaders.activeSkinned = &game->gpu.shaders.skinned;
        // Shape 0 is the sphere that the beams stretch and shape 4 the ground disc, as the vertex
        // arrays 20 and 24 expected in the tests show.
        game->gpu.shapeMeshes[0].vao = 20;
        game->gpu.shapeMeshes[0].indexCount = 30;
        game->gpu.shapeMeshes[4].vao = 24;
        game->gpu.shapeMeshes[4].indexCount = 60;
    }
    // A hero stands in a cave when the world has caves and the hero is joined in the cave zone.
    void putInCave(int hero, bool cave) {
        game->sim.world.terrain.caveAreas.resize(1);
        game->sim.heroes[hero].joined = true;
        game->sim.heroes[hero].position.x = cave ? 5000.0f : 0.0f;
    }
    std::unique_ptr<Game> game;
    testsupport::RecordingGl gl;
};

TEST_F(WorldDraw, BeamDrawsTheStretchedSphereOrNothing) {
    // Both calls are refused for their size, the first for its length and the second for its
    // thickness. They must leave no GL call at all and must not count as a draw.
    game->drawBeam({0, 0, 0}, {0, 0, 0.00005f}, 0.2f, glm::vec3(1.0f));
    game->drawBeam({0, 0, 0}, {0, 0, 5}, 0.0f, glm::vec3(1.0f));
    EXPECT_TRUE(gl.events.empty());
    EXPECT_EQ(game->frameState.drawCalls, 0);

    game->drawBeam({0, 1, 0}, {0, 1, 5}, 0.2f, {0.3f, 0.6f, 1.0f});
    ASSERT_EQ(gl.draws.size(), 1u);
    EXPECT_EQ(gl.draws[0].vertexArray, 20u);
    // The beam glows at full strength in its own colour, with no hit flash mixed in.
    EXPECT_EQ(gl.number("uEmissive"), 1.0f);
    EXPECT_EQ(gl.number("uFlash"), 0.0f);
    EXPECT_TRUE(near(gl.vec3("uColor"), {0.3f, 0.6f, 1.0f}));
    EXPECT_EQ(game->frameState.drawCalls, 1);
}

TEST_F(WorldDraw, GroundDiscKeepsYZeroAndScalesToItsRadius) {
    game->drawGroundDisc(3.0f, -2.0f, 1.5f, {1, 0, 0}, 0.4f, 0.8f);
    ASSERT_EQ(gl.draws.size(), 1u);
    EXPECT_EQ(gl.draws[0].vertexArray, 24u);
    const std::vector<float> m = gl.value("uModel");
    // make_mat4 reads sixteen floats from a bare pointer, so the size has to be certain first.
    ASSERT_EQ(m.size(), 16u);
    const glm::mat4 model = glm::make_mat4(m.data());
    // The unit disc's rim is at 0.5, so the x scale must be twice the radius: 3 + 0.5 * 3 = 4.5.
    EXPECT_TRUE(near(apply(model, {0.5f, 0, 0}), {4.5f, 0.0f, -2.0f}));  // rim of the unit disc
    EXPECT_EQ(gl.number("uAlpha"), 0.4f);
    EXPECT_EQ(gl.number("uRing"), 0.8f);
}

TEST_F(WorldDraw, SkyOnlyWithItsVertexArrayAndRestoresDepthState) {
    // The sky's vertex array is still 0 here. The early return has to come before the depth state
    // is changed, or the change would be left behind.
    drawSky(*game, {0, 2, 0}, glm::mat4(1.0f));
    EXPECT_TRUE(gl.events.empty());  // depth state untouched

    game->gpu.skyVao = 77;
    game->sim.world.terrain.islandMode = 1;
    drawSky(*game, {0, 2, 0}, glm::mat4(2.0f));
    ASSERT_EQ(gl.draws.size(), 1u);
    EXPECT_EQ(gl.draws[0].kind, "arrays");
    // The sky is one triangle of three vertices, drawn without an index buffer.
    EXPECT_EQ(gl.draws[0].count, 3);
    EXPECT_EQ(gl.draws[0].vertexArray, 77u);
    EXPECT_EQ(gl.draws[0].program, 14u);
    EXPECT_EQ(gl.draws[0].uniforms.at("uSea")[0], 1.0f);
    EXPECT_EQ(gl.draws[0].uniforms.at("uSeaY")[0], -40.0f);
    // The matrix passed in has 2 on its diagonal, so its inverse has 0.5. This shows that the
    // inverse is uploaded and not the matrix itself.
    EXPECT_EQ(gl.draws[0].uniforms.at("uInvViewProj")[0], 0.5f);
    // The order matters as much as the values. If the depth mask stayed off, later draws would
    // write no depth and even a depth clear would have no effect; if the function stayed at
    // LEQUAL, surfaces of equal depth would start to overwrite each other.
    std::vector<std::string> depth;
    for (const testsupport::GlEvent& e : gl.events)
        if (e.what == "depthFunc" || e.what == "depthMask") depth.push_back(e.what + std::to_string(int(e.values[0])));
    EXPECT_EQ(depth, (std::vector<std::string>{"depthFunc" + std::to_string(GL_LEQUAL), "depthMask0", "depthMask1",
                                               "depthFunc" + std::to_string(GL_LESS)}));
    EXPECT_EQ(game->frameState.drawCalls, 1);
}

TEST_F(WorldDraw, EffectBatchesTakeOnlyLoadedModelsAndDrawOncePerModel) {
    game->gpu.fxLoaded[3] = true;
    game->gpu.fxLoaded[12] = true;
    game->gpu.fxInstanced[3].vao = 303;
    game->gpu.fxInstanced[3].indexCount = 9;
    game->gpu.fxInstanced[12].vao = 312;
    game->gpu.fxInstanced[12].indexCount = 9;
    game->gpu.fxModels[12].texture.id = 412;
    const glm::mat4 m(1.0f);
    // Model 4 is within range but not loaded, while -1 and 24 lie just outside the range 0..23.
    // The range has to be checked before the loaded flag is read, since the index goes straight
    // into arrays.
    EXPECT_FALSE(game->pushFxInstance(4, m, glm::vec3(1.0f), 0.0f));  // not loaded
    EXPECT_FALSE(game->pushFxInstance(-1, m, glm::vec3(1.0f), 0.0f));
    EXPECT_FALSE(game->pushFxInstance(24, m, glm::vec3(1.0f), 0.0f));
    EXPECT_TRUE(game->frameState.fxBatches[4].empty());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(game->pushFxInstance(12, m, {0.5f, 0.4f, 0.3f}, 2.0f));
    EXPECT_TRUE(game->pushFxInstance(3, m, glm::vec3(1.0f), 0.0f));
    // The colour travels in xyz and the last argument in w, so one vec4 per instance carries both.
    EXPECT_EQ(game->frameState.fxBatches[12].back().extra, glm::vec4(0.5f, 0.4f, 0.3f, 2.0f));
    const size_t capacity = game->frameState.fxBatches[12].capacity();

    drawFxBatches(*game);
    ASSERT_EQ(gl.draws.size(), 2u);  // empty batches are skipped
    // Batches are drawn in model order, so 3 comes before 12 although 12 was filled first. The
    // three instances of model 12 share a single draw call.
    EXPECT_EQ(gl.draws[0].vertexArray, 303u);
    EXPECT_EQ(gl.draws[1].vertexArray, 312u);
    EXPECT_EQ(gl.draws[1].instances, 3);
    EXPECT_EQ(gl.draws[1].textures.at(0), 412u);
    EXPECT_EQ(gl.draws[1].program, 13u);
    EXPECT_EQ(gl.draws[1].uniforms.at("uUseTexture")[0], 1.0f);
    EXPECT_EQ(gl.draws[1].uniforms.at("uGlowTexture")[0], 1.0f);
    // The uniforms stored with a draw are those in force at that moment, while gl.number gives the
    // latest value. Both flags are on for the textured model and off again afterwards, so the next
    // user of the program does not inherit them.
    EXPECT_EQ(gl.number("uUseTexture"), 0.0f);
    EXPECT_EQ(gl.number("uGlowTexture"), 0.0f);
    EXPECT_EQ(game->frameState.drawCalls, 2);
    EXPECT_TRUE(game->frameState.fxBatches[12].empty());
    // Keeping the capacity means that a steady number of effects needs no new allocation each
    // frame.
    EXPECT_EQ(game->frameState.fxBatches[12].capacity(), capacity);  // cleared, not freed

    pushSphereInstance(*game, m, {1, 1, 1}, 0.5f);
    EXPECT_EQ(game->frameState.sphereBatch.size(), 1u);
}

TEST_F(WorldDraw, SkinnedDrawUploadsTheModelsBonesOnly) {
    engine::Model model;
    model.vao = 90;
    model.indexCount = 6;
    model.boneCount = 3;
    model.texture.id = 91;
    std::vector<glm::mat4> bones(48, glm::mat4(1.0f));
    // The palette has room for 48 bones but the model uses 3, so 3 * 16 = 48 floats are uploaded
    // instead of 768.
    game->drawSkinned(model, glm::mat4(1.0f), bones, glm::vec3(1.0f), 0.5f);
    ASSERT_EQ(gl.draws.size(), 1u);
    EXPECT_EQ(gl.value("uBones").size(), 3u * 16u);
    EXPECT_EQ(gl.number("uEmissive"), 0.0f);
    EXPECT_EQ(gl.number("uFlash"), 0.5f);
    EXPECT_EQ(gl.draws[0].textures.at(0), 91u);
    std::vector<glm::mat4> few(2, glm::mat4(1.0f));  // a short palette is never over-read
    game->drawSkinned(model, glm::mat4(1.0f), few, glm::vec3(1.0f), 0.0f);
    // The upload takes the smaller of the model's bone count and the palette's length: two
    // matrices here, although the model asks for three.
    EXPECT_EQ(gl.value("uBones").size(), 2u * 16u);
    EXPECT_EQ(game->frameState.drawCalls, 2);
}

TEST_F(WorldDraw, FrameUniformsDarkenForTheShadowPactAndCaves) {
    game->sim.world.lighting.fogDensity = 0.05f;
    game->sim.world.lighting.fogStart = 20.0f;
    game->sim.world.lighting.lanternRadius = 12.0f;
    game->sim.world.lighting.groundFog = 0.5f;
    game->sim.world.terrain.mainRadius = 200.0f;
    game->progress.settings.viewDistance = 2;
    // The darkening follows the viewed hero, so the table changes hero 1 and the last part of the
    // test uses hero 0 as the one who must not matter.
    game->frameState.viewedHero = 1;
    engine::Shader program;
    program.program = 40;

    struct Case {
        const char* what;
        bool pact, cave, fog;
        bool event;  // world event 4 running
        float density, start, clear, lantern, arena, groundFog;
    };
    // The effects multiply. With the pact, the fog option off and the event, the density is 0.05 *
    // 0.45 * 1.7 = 0.03825, the start 30 * 0.55 = 16.5 and the lantern 12 * 0.6 * 0.75 = 5.4. A
    // cave darkens like the pact and also lifts the arena radius to 1e6.
    const Case table[] = {
        {"plain", false, false, true, false, 0.05f, 20.0f, 0.5f, 12.0f, 200.0f, 0.5f},
        {"shadow pact", true, false, true, false, 0.05f * 1.7f, 20.0f * 0.55f, 0.0f, 12.0f * 0.75f, 200.0f, 0.5f},
        {"cave", false, true, true, false, 0.05f * 1.7f, 20.0f * 0.55f, 0.0f, 12.0f * 0.75f, 1e6f, 0.5f},
        {"fog option off", false, false, false, false, 0.05f * 0.45f, 30.0f, 0.5f, 12.0f, 200.0f, 0.3f},
        {"pact, fog off, event", true, false, false, true, 0.05f * 0.45f * 1.7f, 30.0f * 0.55f, 0.0f,
         12.0f * 0.6f * 0.75f, 200.0f, 0.3f},
        {"event", false, false, true, true, 0.05f, 20.0f, 0.5f, 12.0f * 0.6f, 200.0f, 0.5f},
    };
    for (const Case& c : table) {
        // The recorded values are dropped for each row; otherwise a uniform that was no longer set
        // would still pass with the value of the row before.
        gl.clear();
        game->sim.heroes[1].items[22] = c.pact ? 1 : 0;
        putInCave(1, c.cave);
        game->progress.settings.fog = c.fog;
        // Without event 4 a different event is left running, so the row also shows that the
        // dimming belongs to that one event and not to any active one.
        game->sim.events.worldEvents.activeEvent = c.event ? 4 : 2;
        game->sim.events.worldEvents.eventTimeLeft = 5.0f;
        game->setWorldFrameUniforms(program, {1, 2, 3}, 7.0f, -4.0f);
        EXPECT_NEAR(gl.number("uFogDensity"), c.density, kEps) << c.what;
        EXPECT_NEAR(gl.number("uFogStart"), c.start, kEps) << c.what;
        EXPECT_NEAR(gl.number("uFogClear"), c.clear, kEps) << c.what;
        EXPECT_NEAR(gl.number("uLanternRadius"), c.lantern, kEps) << c.what;
        EXPECT_NEAR(gl.number("uArenaRadius"), c.arena, kEps) << c.what;
        EXPECT_NEAR(gl.number("uGroundFog"), c.groundFog, kEps) << c.what;
    }
    // Another hero's darkness does not reach this view; a finished event dims nothing.
    gl.clear();
    game->sim.heroes[1].items[22] = 0;
    putInCave(1, false);
    game->sim.heroes[0].items[22] = 3;
    putInCave(0, true);
    // The event number is still 4 but its time has run out, and the lantern must be back at its
    // full 12.
    game->sim.events.worldEvents.activeEvent = 4;
    game->sim.events.worldEvents.eventTimeLeft = 0.0f;
    game->setWorldFrameUniforms(program, {1, 2, 3}, 7.0f, -4.0f);
    EXPECT_NEAR(gl.number("uFogDensity"), 0.05f, kEps);
    EXPECT_NEAR(gl.number("uLanternRadius"), 12.0f, kEps);
}

TEST_F(WorldDraw, FrameUniformsBindTheProgramAndFixedValues) {
    game->frameState.viewProj = glm::mat4(3.0f);
    game->frameState.viewPatchOrigin = {-12.0f, 40.0f};
    game->worldGround.groundRender->fogHeights.spacing = 4.5f;
    game->sim.world.stage = 2;  // the ash lands
    game->sim.world.inTown = false;
    game->frameState.renderTime = 8.5f;
    game->sim.world.terrain.islandMode = 1;
    engine::Shader program;
    program.program = 41;
    game->setWorldFrameUniforms(program, {1, 2, 3}, 7.0f, -4.0f);
    ASSERT_FALSE(gl.events.empty());
    // A uniform call acts on the program in use, so binding has to come first; otherwise the
    // values would go to whichever program was bound before.
    EXPECT_EQ(gl.events.front().what, "use");
    for (const testsupport::GlEvent& e : gl.events)
        if (e.what == "uniform") {
            EXPECT_EQ(e.program, 41u) << e.name;
        }
    EXPECT_EQ(gl.value("uViewProj")[0], 3.0f);
    EXPECT_TRUE(near(gl.vec3("uCameraPos"), {1, 2, 3}));
    EXPECT_TRUE(near(gl.vec3("uFogCenter"), {7, 0, -4}));
    EXPECT_TRUE(near(gl.vec3("uHeightInfo"), {-12, 40, 1.5f}));
    // The fog height grid is centred on the world origin: its corner lies 75 spacings back, 75 *
    // 4.5 = 337.5, so it moves when the spacing changes.
    EXPECT_TRUE(near(gl.vec3("uFogHeightInfo"), {-337.5f, -337.5f, 4.5f}));
    // The corner and the inverse size map world positions from -300..300 to 0..1 on the ground
    // map.
    EXPECT_TRUE(near(gl.vec3("uGroundInfo"), {-300, -300, 1.0f / 600.0f}));
    EXPECT_NEAR(glm::length(gl.vec3("uLightDir")), 1.0f, kEps);
    // These are the texture units of the samplers and the resting values of the per-draw switches.
    // Uniforms keep their values between frames, so each switch has to be reset here or a setting
    // from the last draw would leak into the next frame.
    const std::pair<const char*, float> fixed[] = {
        {"uHeightMap", 3}, {"uFogHeightMap", 10}, {"uGroundMap", 4},   {"uTexDirt", 5}, {"uTexGrass", 6}, {"uTexPath", 7}, {"uTexMoss", 8},
        {"uAlpha", 1},     {"uConform", 0},     {"uShadow", 0},  {"uRing", 0},     {"uGround", 0},  {"uUseTexture", 0},
        {"uRecolor", 0},   {"uGlowTexture", 0}, {"uSway", 0},    {"uFoliage", 0},  {"uSolid", 0},   {"uOutline", 0},
        {"uLava", 1},      {"uCloudDepth", 1},  {"uTime", 8.5f},
    };
    for (const auto& [name, v] : fixed) EXPECT_EQ(gl.number(name), v) << name;
    EXPECT_EQ(gl.value("uHole"), std::vector<float>(4, 0.0f));
    EXPECT_EQ(gl.value("uCurseZone"), std::vector<float>(4, 0.0f));
}

TEST(FxModels, MissingModelsAreNamedAndSkipped) {
    // Locals are destroyed in reverse order, so the game goes first, while the recording table and
    // the log capture are still in place.
    testsupport::RecordingGl gl;
    testsupport::LogCapture log;
    auto game = std::make_unique<Game>();
    game->loadFxModels();
    for (int i = 0; i < game::kFxModelCount; ++i) {
        const std::string path = std::string("models/fx/") + game::fxModelName(i) + ".glb";
        // The expectation is taken from the files found at run time, so the test holds with or
        // without the assets. A missing model must be logged exactly once and keep its vertex
        // array at 0.
        const bool present = engine::assetExists(path.c_str());
        EXPECT_EQ(game->gpu.fxLoaded[i], present) << path;
        EXPECT_EQ(log.count("Brak modelu efektu " + path), present ? 0 : 1);
        EXPECT_EQ(game->gpu.fxInstanced[i].vao != 0, present) << path;
        // The space for 64 instances is reserved for missing models too, so the batch arrays are
        // set up the same way for every index.
        EXPECT_GE(game->frameState.fxBatches[i].capacity(), 64u);
    }
    EXPECT_STREQ(game::fxModelName(0), "fx_bolt");
    EXPECT_STREQ(game::fxModelName(23), "fx_hammer");
    // One past the last name gives null, so a caller has to check the range before building a path
    // from the result.
    EXPECT_EQ(game::fxModelName(24), nullptr);
    // Releasing must clear every loaded flag, because pushFxInstance relies on that flag to refuse
    // models it cannot draw.
    game::releaseWorldDrawing(*game);
    for (int i = 0; i < game::kFxModelCount; ++i) EXPECT_FALSE(game->gpu.fxLoaded[i]);
}

}  // namespace
