// Drawing of the stage objects without a GL context, through the recording stand-in of the
// entry-point table: which objects are drawn with which matrix, colour and flash, the shrine
// stand-ins for missing models, the ground glows, and the model loading with its warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/files/assets.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/world/world_helpers.h"
#include "support/flat_world.h"
#include "support/log_capture.h"
#include "support/recording_gl.h"

namespace {

using game::Barrel;
using game::Shrine;
using game::ShrineKind;

constexpr float kEps = 1e-3f;

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b) {
    // Compared per component, not by distance. A NaN makes its comparison false and so fails here
    // instead of slipping through.
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(kEps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Treats p as a point, with w = 1, so translation counts. Subtracting two results cancels it,
// which is how directions are checked below.
glm::vec3 apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

glm::mat4 modelOf(const testsupport::GlDraw& draw) { return glm::make_mat4(draw.uniforms.at("uModel").data()); }

glm::vec3 colourOf(const testsupport::GlDraw& draw) {
    const std::vector<float>& v = draw.uniforms.at("uColor");
    return {v[0], v[1], v[2]};
}

float valueOf(const testsupport::GlDraw& draw, const char* name) { return draw.uniforms.at(name)[0]; }

class StageObjectDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        game = testsupport::makeFlatWorldGame();
        game->gpu.shaders.basic.program = 11;
        // No context exists, so these ids are made up. They are nonzero and differ, which lets a
        // recorded draw be traced to its mesh by number.
        game->gpu.shaders.skinned.program = 12;
        game->gpu.shaders.activeSkinned = &game->gpu.shaders.skinned;
        game->gpu.shapeMeshes[2].vao = 22;  // the unit cube
        game->gpu.shapeMeshes[2].indexCount = 36;
        game->gpu.shapeMeshes[4].vao = 24;  // the ground disc
        game->gpu.shapeMeshes[4].indexCount = 60;
    }
    // A vertex array and an index count are enough to pass for a loaded file. Models that are not
    // given them count as missing, which the shrine and landmark tests rely on.
    static void fakeLoaded(engine::Model& model, std::uint32_t vao) {
        model.vao = vao;
        model.indexCount = 6;
    }
    std::vector<testsupport::GlDraw> drawsOf(std::uint32_t vao) const {
        std::vector<testsupport::GlDraw> out;
        for (const testsupport::GlDraw& draw : gl.draws)
            if (draw.vertexArray == vao) out.push_back(draw);
        return out;
    }

    std::unique_ptr<game::Game> game;
    testsupport::RecordingGl gl;
};

TEST_F(StageObjectDrawing, BridgesStretchFromDeckEndToDeckEnd) {
    fakeLoaded(game->gpu.bridgeModel, 31);
    game::Chasm chasm;
    game::Bridge bridge;
    bridge.centre = {10.0f, 0.0f};
    bridge.along = {0.6f, 0.8f};
    // Along is a unit vector, so the deck ends lie 9 * 0.6 = 5.4 in x and 9 * 0.8 = 7.2 in z from
    // the centre. The 12 unit model is stretched to 18 over the ground, while its ends drop by
    // 0.08 to 0.92 and 3.92.
    bridge.halfLength = 9.0f;
    bridge.startHeight = 1.0f;
    bridge.endHeight = 4.0f;
    chasm.bridges.push_back(bridge);
    bridge.centre = {250.0f, 0.0f};  // beyond the draw distance of 240
    chasm.bridges.push_back(bridge);
    // Added straight to the list and not through setChasms, so the heights and half length set
    // above are the ones drawn.
    game->sim.world.terrain.chasms.push_back(chasm);

    drawStageObjects(*game, {0.0f, 0.0f});
    const std::vector<testsupport::GlDraw> draws = drawsOf(31);
    ASSERT_EQ(draws.size(), 1u);
    const glm::mat4 model = modelOf(draws[0]);
    // The model's ends at z = -6 and +6 land on the deck ends, 0.08 below the decks.
    EXPECT_TRUE(near(apply(model, {0.0f, 0.0f, -6.0f}), {10.0f - 5.4f, 0.92f, -7.2f}));
    EXPECT_TRUE(near(apply(model, {0.0f, 0.0f, 6.0f}), {10.0f + 5.4f, 3.92f, 7.2f}));
    // Its width is kept: one unit across stays one unit, at right angles to the travel.
    EXPECT_TRUE(near(apply(model, {1.0f, 0.0f, 0.0f}) - apply(model, {0.0f, 0.0f, 0.0f}), {0.8f, 0.0f, -0.6f}));
    EXPECT_TRUE(near(colourOf(draws[0]), glm::vec3(1.0f)));

    gl.clear();
    game->sim.world.stage = 2;  // the ash lands tint the bridges
    drawStageObjects(*game, {0.0f, 0.0f});
    ASSERT_EQ(drawsOf(31).size(), 1u);
    EXPECT_TRUE(near(colourOf(drawsOf(31)[0]), {0.72f, 0.62f, 0.58f}));
}

TEST_F(StageObjectDrawing, LitBarrelsFlashFasterAsTheFuseBurnsDown) {
    fakeLoaded(game->gpu.barrelModel, 32);
    // At time 0 the sine would be 0 and the lit barrels would all flash at 0.35, hiding the rate.
    // The rate is 6 + 18 * (1 - fuse / 1.6): 6 for a fresh fuse of 1.6, 19.5 for 0.4.
    game->frameState.renderTime = 0.1f;
    struct Case {
        glm::vec2 at;
        float fuse;
        bool exploded;
        float flash;  // < 0: not drawn
    };
    // The drawn cases come first, because the check below matches draw i with case i. An undrawn
    // one in between would shift the rest.
    const Case cases[] = {
        {{1.0f, 2.0f}, -1.0f, false, 0.0f},
        {{2.0f, 0.0f}, 1.6f, false, 0.35f + 0.35f * std::sin(0.1f * 6.0f)},
        {{3.0f, 0.0f}, 0.4f, false, 0.35f + 0.35f * std::sin(0.1f * (6.0f + 18.0f * 0.75f))},
        {{4.0f, 0.0f}, 3.0f, false, 0.35f + 0.35f * std::sin(0.1f * 6.0f)},  // a fuse above 1.6 counts as 1.6
        {{5.0f, 0.0f}, -1.0f, true, -1.0f},
        {{71.0f, 0.0f}, -1.0f, false, -1.0f},  // beyond 70
    };
    for (const Case& c : cases) {
        Barrel barrel;
        barrel.position = c.at;
        barrel.yaw = 0.5f;
        barrel.fuse = c.fuse;
        barrel.exploded = c.exploded ? 1 : 0;
        game->sim.world.barrels.push_back(barrel);
    }
    drawStageObjects(*game, {0.0f, 0.0f});
    const std::vector<testsupport::GlDraw> draws = drawsOf(32);
    ASSERT_EQ(draws.size(), 4u);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        EXPECT_NEAR(valueOf(draws[i], "uFlash"), cases[i].flash, 1e-5f) << i;
        const glm::mat4 model = modelOf(draws[i]);
        EXPECT_TRUE(near(apply(model, {0.0f, 0.0f, 0.0f}), {cases[i].at.x, 0.0f, cases[i].at.y})) << i;
        EXPECT_TRUE(near(colourOf(draws[i]), glm::vec3(1.0f))) << i;
    }
    // Unlit: only turned by its yaw; lit: also rocking about its own x axis.
    EXPECT_TRUE(near(apply(modelOf(draws[0]), {0.0f, 1.0f, 0.0f}), {1.0f, 1.0f, 2.0f}));
    // Yaw turns about the vertical and leaves this point at z = 0, where the barrel stands; a z
    // away from 0 can thus come only from the rocking.
    EXPECT_GT(std::abs(apply(modelOf(draws[1]), {0.0f, 1.0f, 0.0f}).z), 0.01f);

    // Outside the view frustum nothing is drawn.
    gl.clear();
    // The camera stands at z = -20 and looks towards -z, with the barrels behind it at z of 0 or
    // more. Four are still within 70 and unexploded, so the frustum has to drop them.
    const glm::mat4 view =
        glm::lookAt(glm::vec3(0.0f, 5.0f, -20.0f), glm::vec3(0.0f, 5.0f, -30.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    updateFrustum(*game, glm::perspective(1.0f, 1.5f, 0.1f, 500.0f) * view);
    drawStageObjects(*game, {0.0f, 0.0f});
    EXPECT_TRUE(drawsOf(32).empty());
}

TEST_F(StageObjectDrawing, CaveMouthsAndLandmarksWithTheirModels) {
    fakeLoaded(game->gpu.caveMouthModel, 33);
    fakeLoaded(game->gpu.landmarkModels[static_cast<int>(game::LandmarkKind::GhostlyObelisk)], 35);
    game::Cave cave;
    // Facing a quarter turn, (sin a, cos a) is (1, 0), so the model's +z points along world x: one
    // unit forward moves from 20 to 21.
    cave.entrances.push_back({{20.0f, 5.0f}, 1.5707964f, 0});
    cave.entrances.push_back({{300.0f, 5.0f}, 0.0f, 0});  // beyond the draw distance
    game->sim.world.caves.push_back(cave);
    game::Landmark obelisk;
    obelisk.kind = static_cast<std::uint8_t>(game::LandmarkKind::GhostlyObelisk);
    obelisk.position = {-30.0f, 10.0f};
    obelisk.baseY = 2.5f;
    game->sim.world.landmarks.push_back(obelisk);
    game::Landmark tower = obelisk;  // its model is missing
    // Copied from the obelisk, so it stands at the same drawable spot; only its model keeps it
    // from being drawn, and the total of two draws shows that nothing replaces it.
    tower.kind = static_cast<std::uint8_t>(game::LandmarkKind::BellTower);
    game->sim.world.landmarks.push_back(tower);

    drawStageObjects(*game, {0.0f, 0.0f});
    ASSERT_EQ(drawsOf(33).size(), 1u);
    const glm::mat4 mouth = modelOf(drawsOf(33)[0]);
    EXPECT_TRUE(near(apply(mouth, {0.0f, 0.0f, 0.0f}), {20.0f, -0.25f, 5.0f}));
    EXPECT_TRUE(near(apply(mouth, {0.0f, 0.0f, 1.0f}), {21.0f, -0.25f, 5.0f}));  // faces (sin a, cos a)
    ASSERT_EQ(drawsOf(35).size(), 1u);
    EXPECT_TRUE(near(apply(modelOf(drawsOf(35)[0]), {0.0f, 0.0f, 0.0f}), {-30.0f, 2.5f, 10.0f}));
    EXPECT_EQ(gl.draws.size(), 2u);

    // In the cave zone none of the surface objects are drawn.
    gl.clear();
    drawStageObjects(*game, {5000.0f, 0.0f});
    EXPECT_TRUE(gl.draws.empty());
}

TEST_F(StageObjectDrawing, ShrinesWithoutAModelStandAsFiveBoxesAndADepletedOneGreys) {
    fakeLoaded(game->gpu.shrineModels[1], 41);  // the combat shrine's model is there
    const auto add = [&](ShrineKind kind, glm::vec2 at, bool depleted, float glow) {
        Shrine shrine;
        shrine.kind = static_cast<std::uint8_t>(kind);
        shrine.position = at;
        shrine.depleted = depleted ? 1 : 0;
        shrine.glow = glow;
        game->sim.world.shrines.push_back(shrine);
    };
    add(ShrineKind::Blood, {3.0f, 4.0f}, false, 0.5f);
    add(ShrineKind::Combat, {10.0f, 0.0f}, false, 0.0f);
    add(ShrineKind::Challenge, {-6.0f, 0.0f}, true, 0.0f);
    game->frameState.renderTime = 0.0f;

    game->drawShrineFallbacks();
    // Draw order is list order: indices 0 to 4 are the blood shrine, 5 to 8 the challenge shrine.
    // The fixed indices below depend on it.
    ASSERT_EQ(gl.draws.size(), 9u);  // five boxes, none for the modelled shrine, four when depleted
    for (const testsupport::GlDraw& draw : gl.draws) EXPECT_EQ(draw.vertexArray, 22u);

    // The plinth: 1.8 x 0.3 x 1.8 resting on the ground.
    EXPECT_TRUE(near(apply(modelOf(gl.draws[0]), {0.5f, 0.5f, 0.5f}), {3.9f, 0.3f, 4.9f}));
    // The band carries the kind's colour, the gem glows above it.
    const glm::vec3 blood(0.95f, 0.18f, 0.22f);
    EXPECT_TRUE(near(colourOf(gl.draws[3]), blood));
    EXPECT_EQ(valueOf(gl.draws[3], "uEmissive"), 0.6f);
    EXPECT_TRUE(near(colourOf(gl.draws[4]), blood));
    EXPECT_FLOAT_EQ(valueOf(gl.draws[4], "uEmissive"), 1.4f);
    const glm::mat4 gem = modelOf(gl.draws[4]);
    // At time 0 the bob is 0.15 * sin(3), matching the shrine's x of 3, and puts the gem at a
    // height of about 2.321.
    EXPECT_TRUE(near(apply(gem, {0.0f, 0.0f, 0.0f}), {3.0f, 2.3f + 0.15f * std::sin(3.0f), 4.0f}));
    // Scaled by its glow and tipped by a quarter of a right angle off the vertical.
    const float size = 0.42f + 0.25f * 0.5f;
    // Subtracting the moved origin leaves the gem's scaled y axis. Its length is the size, 0.42 +
    // 0.125 = 0.545, and its y share is the cosine of the tilt, about 0.707.
    const glm::vec3 up = apply(gem, {0.0f, 1.0f, 0.0f}) - apply(gem, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(glm::length(up), size, 1e-4f);
    EXPECT_NEAR(up.y / glm::length(up), std::cos(0.78539816f), 1e-4f);

    // The depleted shrine: a grey band without light, and no gem.
    const glm::vec3 stone(0.3f, 0.28f, 0.33f);
    EXPECT_TRUE(near(colourOf(gl.draws[8]), stone));
    EXPECT_EQ(valueOf(gl.draws[8], "uEmissive"), 0.0f);
    EXPECT_TRUE(near(apply(modelOf(gl.draws[8]), {0.0f, 0.0f, 0.0f}), {-6.0f, 1.0f, 0.0f}));
}

TEST_F(StageObjectDrawing, GlowsUnderLandmarksCaveMouthsAndLitBarrels) {
    game->frameState.renderTime = 0.0f;
    game::Landmark skull;
    skull.kind = static_cast<std::uint8_t>(game::LandmarkKind::DemonSkull);
    skull.position = {40.0f, -10.0f};
    game->sim.world.landmarks.push_back(skull);

    game::CaveArea area;
    // Chamber 0 belongs to the mouth added below, which therefore gets two glows: one in front of
    // it outside and one here in the chamber.
    area.chambers.push_back({5000.0f, 0.0f, 6.0f, 1});
    game->sim.world.terrain.caveAreas.push_back(area);
    game::Cave cave;
    cave.entrances.push_back({{20.0f, 5.0f}, 0.0f, 0});
    game->sim.world.caves.push_back(cave);
    // Caves and areas pair up by index. This second cave has index 1 while there is one area, so
    // it must be passed over without reading past the end.
    game->sim.world.caves.push_back(cave);  // no cave area of its own: no glow

    Barrel lit;
    lit.position = {-8.0f, 3.0f};
    lit.fuse = 0.9f;
    game->sim.world.barrels.push_back(lit);
    Barrel unlit = lit;
    unlit.fuse = -1.0f;
    game->sim.world.barrels.push_back(unlit);
    Barrel gone = lit;
    // Its fuse still reads 0.9, so exploded has to be checked as well as the fuse.
    gone.exploded = 1;
    game->sim.world.barrels.push_back(gone);

    game->drawLandmarkGlows();
    struct Disc {
        glm::vec3 centre;
        float radius;
        glm::vec3 colour;
        float alpha;
        float ring;
    };
    // Order matters, as draws are matched by index: landmarks, then the cave's mouth and its
    // chamber, then barrels. The mouth's disc lies 1.6 ahead in its facing direction, at z 5 + 1.6
    // = 6.6. At time 0 the skull's alpha is about 0.15 and the barrel's 0.21.
    const Disc expected[] = {
        {{40.0f, 0.0f, -10.0f}, 11.0f, {1.0f, 0.5f, 0.15f}, 0.12f + 0.04f * std::sin(40.0f), 0.2f},
        {{20.0f, 0.0f, 6.6f}, 2.6f, {0.45f, 1.0f, 0.85f}, 0.08f, 0.6f},
        {{5000.0f, 0.0f, 0.0f}, 4.0f, {1.0f, 0.95f, 0.8f}, 0.22f, 0.5f},
        {{-8.0f, 0.0f, 3.0f}, 6.5f, {1.0f, 0.4f, 0.1f}, 0.5f * 0.18f + 0.12f, 1.0f},
    };
    ASSERT_EQ(gl.draws.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const testsupport::GlDraw& draw = gl.draws[i];
        EXPECT_EQ(draw.vertexArray, 24u) << i;
        const glm::mat4 model = modelOf(draw);
        EXPECT_TRUE(near(apply(model, {0.0f, 0.0f, 0.0f}), expected[i].centre)) << i;
        // Column 0, row 0 is the x scale of an unturned disc. It equals the diameter, so the
        // skull's radius of 11 gives 22.
        EXPECT_NEAR(model[0][0], 2.0f * expected[i].radius, kEps) << i;
        EXPECT_TRUE(near(colourOf(draw), expected[i].colour)) << i;
        EXPECT_NEAR(valueOf(draw, "uAlpha"), expected[i].alpha, 1e-5f) << i;
        EXPECT_EQ(valueOf(draw, "uRing"), expected[i].ring) << i;
    }
}

TEST(StageObjectModels, EachMissingModelIsNamedAndLeftUnloaded) {
    testsupport::RecordingGl gl;
    testsupport::LogCapture log;
    // Made after the recorder and the log capture and so destroyed before them, while both still
    // stand for whatever the game's cleanup calls.
    auto game = std::make_unique<game::Game>();
    loadStageObjectModels(*game);
    const struct {
        const engine::Model* model;
        const char* path;
        std::string warning;
    } fixed[] = {
        {&game->gpu.bridgeModel, "models/props/bridge.glb", "Brak modelu mostu"},
        {&game->gpu.barrelModel, "models/props/fire_barrel.glb", "Brak modelu beczki"},
        {&game->gpu.caveMouthModel, "models/props/cave_mouth.glb", "Brak modelu wejscia do jaskini"},
    };
    for (const auto& f : fixed) {
        // The expectation follows the files at hand: a present asset must load without its
        // warning, an absent one must leave indexCount at 0 and warn exactly once. So the test
        // holds with or without the assets.
        const bool present = engine::assetExists(f.path);
        EXPECT_EQ(f.model->indexCount > 0, present) << f.path;
        EXPECT_EQ(log.count(f.warning), present ? 0 : 1) << f.path;
    }
    for (int kind = 0; kind < game::kLandmarkKindCount; ++kind) {
        const char* path = game::kLandmarkKinds[kind].model;
        const bool present = engine::assetExists(path);
        EXPECT_EQ(game->gpu.landmarkModels[kind].indexCount > 0, present) << path;
        // Landmarks share one message and are told apart by the path in it.
        EXPECT_EQ(log.count(std::string("Brak modelu ") + path), present ? 0 : 1) << path;
    }
}

}  // namespace
