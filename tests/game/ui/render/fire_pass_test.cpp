// The fire pass without a GL context: the arcs and marks age once per frame however many views
// draw, the caps of the particles setting hold for the largest crowds without the lists growing,
// stunned enemies do not burn visibly, the flame counts of marks and burning ground, and the one
// blended, farthest-first draw.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "game/core/game.h"
#include "game/ui/render/fire_pass.h"
#include "game/ui/render/render_helpers.h"
#include "support/flat_world.h"
#include "support/recording_gl.h"

namespace {

using game::Game;

// High above the origin and 10 m back. Distances on the ground are measured from (0, 10), which
// the far-away check below relies on.
const glm::vec3 kEye(0.0f, 60.0f, 10.0f);

class FirePass : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        const glm::mat4 view = glm::lookAt(kEye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
        // The frustum is computed from viewProj, so it has to be refreshed after this line. The
        // vertical half-angle is 35 degrees.
        game->frameState.viewProj = glm::perspective(glm::radians(70.0f), 16.0f / 9.0f, 0.3f, 400.0f) * view;
        updateFrustum(*game, game->frameState.viewProj);
    }

    // count burning enemies on a grid around the origin, 1 m apart.
    void burningCrowd(int count) {
        game->sim.enemies.clear();
        for (int i = 0; i < count; ++i) {
            game::EnemyState e;
            e.id = i + 1;
            e.burnTime = 2.0f;
            // Rows of 40, starting at (-20, -20). 1600 enemies fill the square from -20 to 19 on
            // both axes. The previous position is the same, so blending between steps moves
            // nobody.
            e.position = e.prevPosition = {static_cast<float>(i % 40) - 20.0f, static_cast<float>(i / 40) - 20.0f};
            game->sim.enemies.push_back(e);
        }
    }

    std::size_t build() {
        // The list is rebuilt on each call, not appended to, so the size is the flame count of
        // this one state.
        game::buildFireInstances(*game, kEye, 1.0f);
        return game->frameState.fireInstances.size();
    }
};

TEST_F(FirePass, ArcsAndMarksAgeOncePerFrameAndExpireInOrder) {
    game->frameState.fireJumpArcs = {{{}, {}, 0.1f}, {{}, {}, 0.33f}, {{}, {}, 0.2f}};
    game->frameState.groundMarks = {{{1.0f, 0.0f}, 6.97f, 1.0f, 0}, {{2.0f, 0.0f}, 3.0f, 1.0f, 0}};
    game->frameState.fireClock = 1.0f;
    game->frameState.renderTime = 1.05f;
    game::ageFireVisuals(*game);
    ASSERT_EQ(game->frameState.fireJumpArcs.size(), 2u);
    EXPECT_NEAR(game->frameState.fireJumpArcs[0].age, 0.15f, 1e-6f);
    EXPECT_NEAR(game->frameState.fireJumpArcs[1].age, 0.25f, 1e-6f) << "the rest keep their order";
    ASSERT_EQ(game->frameState.groundMarks.size(), 1u);
    EXPECT_EQ(game->frameState.groundMarks[0].position.x, 2.0f);

    // A portal view drawn in the same frame ages nothing.
    game::ageFireVisuals(*game);
    EXPECT_NEAR(game->frameState.fireJumpArcs[0].age, 0.15f, 1e-6f);

    // A long hitch counts as 0.1 s; a clock that went back as none.
    game->frameState.renderTime = 9.0f;
    game::ageFireVisuals(*game);
    EXPECT_NEAR(game->frameState.fireJumpArcs[0].age, 0.25f, 1e-6f);
    game->frameState.renderTime = 2.0f;
    game::ageFireVisuals(*game);
    EXPECT_NEAR(game->frameState.fireJumpArcs[0].age, 0.25f, 1e-6f);
    // The clock follows even backwards. If it stayed at 9, nothing would age until renderTime had
    // caught up with it.
    EXPECT_EQ(game->frameState.fireClock, 2.0f);
}

TEST_F(FirePass, TheCapsHoldForTheLargestCrowdWithoutGrowingTheLists) {
    // Has to exist before loadFireShader, so that its OpenGL calls land in the recorder.
    testsupport::RecordingGl gl;
    game->loadFireShader();  // reserves the lists, whether or not the program could be read
    const std::size_t reserved = game->frameState.fireInstances.capacity();
    EXPECT_GE(reserved, 1600u);
    EXPECT_GE(game->frameState.fireSortKeys.capacity(), 1600u);
    EXPECT_GE(game->frameState.fireSorted.capacity(), 1600u);

    struct Case {
        int particles;
        int enemies;
        std::size_t instances;
    };
    // Each crowd wants more flames than its cap. The last row's setting of 7 lies outside 0 to 2
    // and gets the top cap.
    const Case table[] = {{0, 600, 500u}, {1, 600, 1000u}, {2, 1600, 1600u}, {7, 1600, 1600u}};
    for (const Case& c : table) {
        game->progress.settings.particles = c.particles;
        burningCrowd(c.enemies);
        // The address is compared, not the capacity: a vector that reallocates moves its storage,
        // so an unchanged address shows that the reserved memory was enough.
        const engine::Instance* storage = game->frameState.fireInstances.data();
        EXPECT_EQ(build(), c.instances) << c.particles;
        EXPECT_EQ(game->frameState.fireInstances.data(), storage) << "no reallocation at the cap";
    }

    // The whole frame at the top cap: sorting and drawing grow nothing either.
    game->gpu.fireShaderLoaded = true;
    const engine::Instance* sorted = game->frameState.fireSorted.data();
    drawBurningEnemiesAndMarks(*game, kEye, 1.0f);
    EXPECT_EQ(game->frameState.fireSorted.size(), 1600u);
    EXPECT_EQ(game->frameState.fireSorted.data(), sorted);
    // Released here, while the recorder still stands in for OpenGL.
    game->gpu.fireInstanced.destroy();
    game->gpu.shaders.fire.destroy();
}

TEST_F(FirePass, AStunnedBurningEnemyShowsNoFlamesUntilTheStunEnds) {
    burningCrowd(1);
    game->sim.enemies[0].stunTime = 0.5f;
    EXPECT_EQ(build(), 0u);
    game->sim.enemies[0].stunTime = 0.0f;
    EXPECT_EQ(build(), 1u + 3u + 4u) << "main flame, three embers and four sparks at full quality";
    // The distance is taken along the ground. The first spot, (-20, -20), is about 36 m from (0,
    // 10) and this one is 50 m; with the eye's 60 m of height included both would be far. The spot
    // is still in view, about 30 degrees off the view axis.
    game->sim.enemies[0].position = game->sim.enemies[0].prevPosition = {0.0f, -40.0f};  // beyond 45 m of the eye
    EXPECT_EQ(build(), 1u) << "far away only the main flame";
}

TEST_F(FirePass, MarkAndBurningGroundFlameCounts) {
    struct Mark {
        float size, age;
        std::uint8_t flames;
        std::size_t count;
    };
    const Mark marks[] = {{2.925f, 0.1f, 1, 9u}, {1.0f, 0.1f, 1, 4u}, {2.925f, 0.7f, 1, 0u}, {2.925f, 0.1f, 0, 0u}};
    for (const Mark& m : marks) {
        // The mark takes its age before its size, the other way round from the rows above.
        game->frameState.groundMarks = {{{0.0f, 0.0f}, m.age, m.size, m.flames}};
        EXPECT_EQ(build(), m.count) << m.size << " " << m.age;
    }
    game->frameState.groundMarks.clear();

    game::FireZone zone;
    zone.radius = 1.0f;
    zone.life = 2.0f;
    zone.maxLife = 3.0f;
    game->sim.fireZones = {zone};
    // A zone of radius 1 gets the minimum of 3 flames at every quality. The loop leaves particles
    // at 2, so the larger zone below is counted at full quality.
    for (int particles = 0; particles <= 2; ++particles) {
        game->progress.settings.particles = particles;
        EXPECT_EQ(build(), 3u) << "the lower clamp at quality " << particles;
    }
    game->sim.fireZones[0].radius = 10.0f;
    EXPECT_EQ(build(), 18u) << "the upper clamp";
}

// Without the program the pass still ages the arcs but draws nothing. With it, flames from the arc
// and the barrel go out in a single instanced draw, back to front, since blending depends on the
// order.
TEST_F(FirePass, OneBlendedDrawFarthestFirstAndNothingWithoutTheProgram) {
    testsupport::RecordingGl gl;
    game->gpu.fireInstanced.vao = 77;
    game->gpu.fireInstanced.indexCount = 6;
    game->frameState.fireJumpArcs = {{{-3.0f, 1.0f, -10.0f}, {3.0f, 1.0f, 10.0f}, 0.1f}};
    game::Barrel barrel;
    barrel.position = {4.0f, -6.0f};
    barrel.fuse = 1.0f;
    game->sim.world.barrels = {barrel};

    game->gpu.fireShaderLoaded = false;
    game->frameState.renderTime = 0.05f;
    drawBurningEnemiesAndMarks(*game, kEye, 1.0f);
    EXPECT_TRUE(gl.draws.empty());
    EXPECT_NEAR(game->frameState.fireJumpArcs[0].age, 0.15f, 1e-6f) << "arcs age without the program";

    game->gpu.fireShaderLoaded = true;
    game->gpu.shaders.fire.program = 55;
    // renderTime has not moved since the first call, so the arc does not age again and is still
    // alive to be drawn.
    drawBurningEnemiesAndMarks(*game, kEye, 1.0f);
    ASSERT_EQ(gl.draws.size(), 1u);
    EXPECT_EQ(gl.draws[0].program, 55u);
    EXPECT_EQ(gl.draws[0].instances, static_cast<int>(game->frameState.fireSorted.size()));
    EXPECT_FALSE(gl.draws[0].cullFace);
    EXPECT_TRUE(gl.cullFace) << "culling is back on after the pass";
    EXPECT_EQ(game->frameState.drawCalls, 1);
    float last = 1e30f;
    for (const engine::Instance& instance : game->frameState.fireSorted) {
        // A fire instance holds its position in the first column of model, not in the fourth as a
        // transform would.
        const glm::vec3 d = glm::vec3(instance.model[0]) - kEye;
        const float d2 = glm::dot(d, d);
        EXPECT_LE(d2, last);
        last = d2;
    }
    bool premultiplied = false;
    // Every blendFunc event overwrites the flag, so the last one decides. With these factors the
    // flame's colour is added as it is and alpha only dims what lies behind: alpha 0 is purely
    // additive.
    for (const testsupport::GlEvent& e : gl.events)
        if (e.what == "blendFunc")
            premultiplied =
                e.values == std::vector<float>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    EXPECT_TRUE(premultiplied);
    // The name 55 was made up, so it is taken back before any clean-up could try to delete it.
    game->gpu.shaders.fire.program = 0;
}

}  // namespace
