// The drawing of pickups, downed heroes' beacons and the shrine challenge's ring, through the
// recording GL table: what is drawn, where, in which colour, and what blinks away.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "game/core/game.h"
#include "game/core/pickups.h"
#include "support/flat_world.h"
#include "support/recording_gl.h"

namespace {

using game::Pickup;
using game::PickupKind;

constexpr std::uint32_t kSphereVao = 20;
constexpr std::uint32_t kCubeVao = 22;
constexpr std::uint32_t kDiscVao = 24;

class PickupDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        game = testsupport::makeFlatWorldGame();
        game->gpu.shaders.basic.program = 11;
        game->gpu.shapeMeshes[0].vao = kSphereVao;
        game->gpu.shapeMeshes[0].indexCount = 30;
        game->gpu.shapeMeshes[2].vao = kCubeVao;
        game->gpu.shapeMeshes[2].indexCount = 36;
        game->gpu.shapeMeshes[4].vao = kDiscVao;
        game->gpu.shapeMeshes[4].indexCount = 60;
    }

    std::vector<testsupport::GlDraw> drawsOf(std::uint32_t vao) const {
        std::vector<testsupport::GlDraw> out;
        for (const testsupport::GlDraw& draw : gl.draws)
            if (draw.vertexArray == vao) out.push_back(draw);
        return out;
    }

    static glm::vec3 colourOf(const testsupport::GlDraw& draw) {
        const std::vector<float>& v = draw.uniforms.at("uColor");
        return {v[0], v[1], v[2]};
    }

    void addPickup(PickupKind kind, glm::vec2 at, float life = 40.0f) {
        Pickup p;
        p.kind = static_cast<std::uint8_t>(kind);
        p.position = p.prevPosition = at;
        p.life = life;
        p.age = 5.0f;
        game->sim.pickups.push_back(p);
    }

    std::unique_ptr<game::Game> game;
    testsupport::RecordingGl gl;
};

TEST_F(PickupDrawing, GlowsDimWhileAPickupBlinksOut) {
    // sin(14 t) < 0 at t = 0.3: the pickup in its last 6 s glows at 0.35 of its alpha.
    game->frameState.renderTime = 0.3f;
    addPickup(PickupKind::Magnet, {2.0f, 0.0f});
    addPickup(PickupKind::Magnet, {2.0f, 5.0f}, 3.0f);
    game->drawPickupGlows();
    const auto discs = drawsOf(kDiscVao);
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_EQ(colourOf(discs[0]), game::kPickupKindTable[1].colour);
    EXPECT_EQ(discs[0].uniforms.at("uRing")[0], 0.55f);
    EXPECT_FLOAT_EQ(discs[1].uniforms.at("uAlpha")[0], discs[0].uniforms.at("uAlpha")[0] * 0.35f);
}

TEST_F(PickupDrawing, ModelsGoToTheirBatchOrFallBackToShapesAndBlinkingOnesHide) {
    game->gpu.fxLoaded[14] = true;  // the heart's model only
    game->frameState.renderTime = 0.3f;    // sin(4.2) < -0.3: blinking pickups are hidden
    addPickup(PickupKind::Heart, {0.0f, 0.0f});
    addPickup(PickupKind::Bomb, {4.0f, 0.0f});
    addPickup(PickupKind::Purse, {8.0f, 0.0f}, 2.0f);
    game->drawPickups(1.0f);
    ASSERT_EQ(game->frameState.fxBatches[14].size(), 1u);
    const engine::Instance& heart = game->frameState.fxBatches[14][0];
    EXPECT_EQ(glm::vec3(heart.extra), glm::vec3(1.0f, 0.75f, 0.85f));
    EXPECT_EQ(heart.extra.w, 0.12f);
    // The bomb without its model: a sphere and a cube of its colour; a beam each for heart and bomb.
    EXPECT_EQ(drawsOf(kCubeVao).size(), 1u);
    EXPECT_EQ(drawsOf(kSphereVao).size(), 3u);
}

TEST_F(PickupDrawing, DownedHeroesWithLivesGetABeaconOfTheirSlot) {
    game->screen = game::Screen::InRun;
    for (int j = 0; j < 3; ++j) {
        game->sim.heroes[j].joined = true;
        game->sim.heroes[j].down = true;
        game->sim.heroes[j].lives = j == 2 ? 0 : 1;  // hero 2 has no life left: no beacon
        game->sim.heroes[j].respawnPoint = {float(10 * j), 0.0f};
    }
    game->drawDownedHeroMarkers();
    const auto motes = drawsOf(kCubeVao);
    ASSERT_EQ(motes.size(), 12u);
    EXPECT_EQ(colourOf(motes[0]), glm::vec3(0.4f, 0.84f, 0.65f));
    EXPECT_EQ(colourOf(motes[6]), glm::vec3(0.89f, 0.71f, 1.0f));
    EXPECT_EQ(drawsOf(kSphereVao).size(), 2u);  // the beams
}

TEST_F(PickupDrawing, ChallengeRingShowsOnlyWhileAChallengeRuns) {
    game->sim.world.shrines.resize(2);
    game->sim.world.shrines[1].position = {5.0f, 7.0f};
    game->drawShrineChallengeRing();
    EXPECT_TRUE(drawsOf(kDiscVao).empty());
    game->sim.events.worldEvents.challengeShrine = 1;
    game->drawShrineChallengeRing();
    const auto discs = drawsOf(kDiscVao);
    ASSERT_EQ(discs.size(), 1u);
    const glm::mat4 model = glm::make_mat4(discs[0].uniforms.at("uModel").data());
    EXPECT_EQ(model[3][0], 5.0f);
    EXPECT_EQ(model[3][2], 7.0f);
    EXPECT_EQ(model[0][0], 26.0f);  // radius 13
    EXPECT_EQ(colourOf(discs[0]), glm::vec3(0.45f, 0.75f, 1.0f));
}

}  // namespace
