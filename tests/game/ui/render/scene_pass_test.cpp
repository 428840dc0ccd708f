// The frame and the world pass without a GL context, through a recording stand-in of the
// entry-point table: what a frame resets and keeps, where the top view looks with nobody joined,
// the fog lift of the crowds, the one instanced shadow draw and the decals with the shadows off,
// reduced portal views, and one draw per enemy kind however large the crowd.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/pickups.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/scene_pass.h"
#include "support/flat_world.h"
#include "support/recording_gl.h"

namespace {

using game::Game;

// Fixture that draws through a recorder: frame() runs the whole render and scene() just drawScene,
// then the tests read gl.draws and gl.events. Call gl.clear() before a second measurement, or the
// earlier draws are counted again.
class ScenePass : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->screen = game::Screen::InRun;
        game->sim.world.groundDirty = false;  // no ground decoration rebuild on the worker pool
        game::WorldShaders& s = game->gpu.shaders;
        // The programs get the distinct names 11 to 18 in list order (basic 11, instanced 14,
        // skinnedInstanced 15), so a recorded draw or uniform can be traced to its shader.
        GLuint name = 11;
        for (engine::Shader* program : {&s.basic, &s.skinned, &s.skinnedLookCut, &s.instanced, &s.skinnedInstanced,
                                        &s.instancedModel, &s.sky, &s.islandCut})
            program->program = name++;
        s.activeSkinned = &s.skinned;
        // 90 is the mark by which shadowDraws and the foliage count recognise the shadow disc, so
        // a new value has to be changed there too.
        game->gpu.discInstanced.vao = 90;
        game->gpu.discInstanced.indexCount = 72;
    }

    // Every value a uniform got while the given program was current.
    std::vector<float> lastOn(GLuint program, const char* name) const {
        // Each match overwrites the one before, so the result is the last upload's values, or an
        // empty vector if the uniform was not set on that program.
        std::vector<float> last;
        for (const testsupport::GlEvent& e : gl.events)
            if (e.what == "uniform" && e.name == name && e.program == program) last = e.values;
        return last;
    }

    // The draws made with the instanced disc (the blob shadows).
    std::vector<testsupport::GlDraw> shadowDraws() const {
        std::vector<testsupport::GlDraw> out;
        for (const testsupport::GlDraw& d : gl.draws)
            if (d.vertexArray == 90 && d.kind == "instanced") out.push_back(d);
        return out;
    }

    void frame(int width = 640, int height = 360) {
        engine::FrameInfo info;
        info.width = width;
        info.height = height;
        info.alpha = 0.5f;
        info.dt = 1.0f / 60.0f;
        game->render(info);
    }

    void scene() {
        engine::FrameInfo info;
        info.width = 640;
        info.height = 360;
        const glm::mat4 view = glm::lookAt(glm::vec3(0.0f, 10.0f, 20.0f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
        // scene() does not go through game->render, so the view-projection is set by hand, from
        // the same eye (0, 10, 20) that drawScene is given.
        game->frameState.viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 300.0f) * view;
        game->drawScene(info, 0, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 10.0f, 20.0f});
    }

    // Built with the fixture, before SetUp runs. gtest makes a new fixture object for each test,
    // so no test sees another's draws.
    testsupport::RecordingGl gl;
};

TEST_F(ScenePass, AFrameCountsItsOwnDrawsAndLeavesTheOverlayItsCamera) {
    game->sim.heroes[0].joined = true;
    frame();
    // The number itself is free to change. The test needs an identical second frame to give the
    // same count, where a missing reset would add the two together.
    const int first = game->frameState.drawCalls;
    EXPECT_GT(first, 0);
    frame();
    EXPECT_EQ(game->frameState.drawCalls, first) << "the counters start again every frame";
    EXPECT_EQ(game->frameState.heroViewProj[0], game->frameState.viewProj);
    EXPECT_EQ(game->frameState.viewRects[0], glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(game->frameState.frameSize, glm::ivec2(640, 360));
    EXPECT_FALSE(game->frameState.occlusionFadeOn) << "only while the live view is drawn";
    EXPECT_GT(game->frameState.renderMsAvg, 0.0f);

    // A zero-sized drawable draws nothing but still advances the clock.
    const float clock = game->frameState.renderTime;
    gl.clear();
    // One zero dimension is enough to skip the drawing. The draw counter must still be reset, or
    // it would show the previous frame's count.
    frame(0, 360);
    EXPECT_TRUE(gl.draws.empty());
    EXPECT_EQ(game->frameState.drawCalls, 0);
    EXPECT_NEAR(game->frameState.renderTime, clock + 1.0f / 60.0f, 1e-6f);

    // Re-simulating a saved run shows only the clear colour.
    game->runSaveState.resuming = true;
    gl.clear();
    frame();
    EXPECT_TRUE(gl.draws.empty());
    EXPECT_EQ(gl.eventCount("use"), 0);
}

TEST_F(ScenePass, TheTopViewWithNobodyJoinedCentresOnTheOrigin) {
    game->frameState.heroCameras[0].topView = 1;
    game->frameState.heroCameras[0].focus = {20.0f, 3.0f, -7.0f};
    // 300 frames are 5 seconds of game time, which lets a focus that moves a little each frame
    // settle to within 0.001 of its goal from 20 units away.
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_NEAR(game->frameState.heroCameras[0].focus.x, 0.0f, 1e-3f);
    EXPECT_NEAR(game->frameState.heroCameras[0].focus.z, 0.0f, 1e-3f);
}

TEST_F(ScenePass, TheDownedHeroIsLeftOutOfTheTopViewsCentre) {
    game->frameState.heroCameras[0].topView = 1;
    for (int i = 0; i < 3; ++i) game->sim.heroes[i].joined = true;
    game->sim.heroes[0].position = game->sim.heroes[0].prevPosition = {-4.0f, 0.0f};
    game->sim.heroes[1].position = game->sim.heroes[1].prevPosition = {4.0f, 2.0f};
    game->sim.heroes[2].position = game->sim.heroes[2].prevPosition = {40.0f, 40.0f};
    game->sim.heroes[2].down = true;
    for (int i = 0; i < 300; ++i) frame();
    // The two standing heroes give (-4 + 4) / 2 = 0 and (0 + 2) / 2 = 1. With the downed hero at
    // (40, 40) the mean would be about (13.3, 14).
    EXPECT_NEAR(game->frameState.heroCameras[0].focus.x, 0.0f, 1e-3f);
    EXPECT_NEAR(game->frameState.heroCameras[0].focus.z, 1.0f, 1e-3f);
}

TEST_F(ScenePass, TheCrowdsFogLiftFollowsTheViewDistanceAndGoesBackToZero) {
    const GLuint crowd = game->gpu.shaders.skinnedInstanced.program;
    struct Case {
        int viewDistance;
        float lift;
    };
    // The order matters: the 0 row follows two non-zero ones, so it fails if the lift is not
    // uploaded when it is 0, and the last row shows that it comes back.
    const Case table[] = {{2, 0.7f}, {1, 0.45f}, {0, 0.0f}, {2, 0.7f}};
    for (const Case& c : table) {
        game->progress.settings.viewDistance = c.viewDistance;
        gl.clear();
        scene();
        const std::vector<float> lift = lastOn(crowd, "uFogClear");
        // lastOn returns an empty vector when nothing was uploaded, so this has to stop the test
        // before lift[0] is read.
        ASSERT_EQ(lift.size(), 1u) << c.viewDistance;
        EXPECT_NEAR(lift[0], c.lift, 1e-5f) << c.viewDistance;
    }
}

TEST_F(ScenePass, BlobShadowsGoOutInOneDrawAndDecalsStayWithShadowsOff) {
    for (int i = 0; i < 4; ++i) game->sim.heroes[i].joined = true;
    game::EnemyState elite;
    elite.elite = 2;
    elite.position = elite.prevPosition = {2.0f, 0.0f};
    game->sim.enemies.assign(5, elite);
    scene();
    const std::vector<testsupport::GlDraw> shadows = shadowDraws();
    ASSERT_EQ(shadows.size(), 1u);
    // Four heroes and five elites make nine discs.
    EXPECT_EQ(shadows[0].instances, 9);
    EXPECT_EQ(shadows[0].program, game->gpu.shaders.instanced.program);
    EXPECT_EQ(shadows[0].uniforms.at("uShadow")[0], 1.0f);
    EXPECT_EQ(shadows[0].uniforms.at("uAlpha")[0], 0.55f);
    EXPECT_EQ(shadows[0].uniforms.at("uConform")[0], 0.04f);
    // The number of uRing uploads stands in for the rings drawn. It is taken before gl.clear() and
    // compared with the run without shadows, so switching shadows off must not change any ring
    // upload.
    const int ringsWithShadows = static_cast<int>(gl.history("uRing").size());

    game->progress.settings.shadows = false;
    gl.clear();
    scene();
    EXPECT_TRUE(shadowDraws().empty());
    EXPECT_EQ(static_cast<int>(gl.history("uRing").size()), ringsWithShadows) << "the elites' rings still show";
    EXPECT_GE(ringsWithShadows, 5);
    // The last uConform on the basic program has to be 0, since a uniform keeps its value and
    // would carry over into whatever that program draws next.
    EXPECT_EQ(lastOn(game->gpu.shaders.basic.program, "uConform"), std::vector<float>{0.0f}) << "decal mode ends";
}

TEST_F(ScenePass, PickupGlowsChallengeRingAndWhirlwindAreDecalsAndTheTeleporterLeadsTheObjects) {
    game::HeroState& hero = game->sim.heroes[0];
    hero.joined = true;
    hero.whirlTime = 1.0f;
    hero.weapons[game::weapon::BloodyWhirlwind].level = 1;
    game::Pickup magnet;
    magnet.kind = static_cast<std::uint8_t>(game::PickupKind::Magnet);
    magnet.position = magnet.prevPosition = {3.0f, 1.0f};
    magnet.life = 40.0f;
    magnet.age = 5.0f;
    game->sim.pickups.push_back(magnet);
    game->sim.world.shrines.resize(1);
    game->sim.world.shrines[0].position = {-6.0f, -4.0f};
    // challengeShrine is an index into shrines, which is why the list is given its one entry
    // first.
    game->sim.events.worldEvents.challengeShrine = 0;
    game->sim.world.teleporterHidden = false;
    game->sim.world.teleporterPos = {4.0f, -8.0f};
    scene();

    // Each draw of a colour, with whether the decal mode was on and the ring value it had.
    struct Seen {
        std::size_t index;
        float shadow;
        float ring;
    };
    // Finds draws by their exact uColor, so the colours asked for must be the very floats the
    // renderer uploads. Uniforms are read as they stood at each draw, and a missing uShadow or
    // uRing counts as 0.
    const auto drawsOf = [&](const glm::vec3& colour) {
        std::vector<Seen> out;
        for (std::size_t i = 0; i < gl.draws.size(); ++i) {
            const auto& u = gl.draws[i].uniforms;
            const auto c = u.find("uColor");
            if (c == u.end() || c->second.size() < 3 || glm::vec3(c->second[0], c->second[1], c->second[2]) != colour)
                continue;
            const auto shadow = u.find("uShadow");
            const auto ring = u.find("uRing");
            out.push_back({i, shadow == u.end() ? 0.0f : shadow->second[0], ring == u.end() ? 0.0f : ring->second[0]});
        }
        return out;
    };
    // A decal is a draw made with uShadow at 1; the ring value tells apart the kinds of decal.
    const auto decal = [](const std::vector<Seen>& seen, float ring) {
        return std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.shadow == 1.0f && s.ring == ring; });
    };
    EXPECT_EQ(decal(drawsOf(game::pickupKindInfo(magnet.kind).colour), 0.55f), 1) << "the magnet's glow";
    EXPECT_EQ(decal(drawsOf({0.45f, 0.75f, 1.0f}), 1.0f), 1) << "the challenge ring";
    EXPECT_EQ(decal(drawsOf({0.9f, 0.25f, 0.2f}), 0.9f), 1) << "the whirlwind's circle";

    // The teleporter's stones and orb stand in the static objects after the decals, lit.
    const std::vector<Seen> orb = drawsOf({0.7f, 0.35f, 1.0f});
    ASSERT_FALSE(orb.empty()) << "the teleporter's orb";
    // The last draw in the orb's colour is the one checked, with decal mode off again. Its
    // emissive value is 0.4 + 0.6 x 0.15 = 0.49, compared exactly.
    EXPECT_EQ(orb.back().shadow, 0.0f);
    EXPECT_EQ(gl.draws[orb.back().index].uniforms.at("uEmissive")[0], 0.4f + 0.6f * 0.15f);
}

TEST_F(ScenePass, AReducedPortalViewDrawsNoFoliageFarGroundOrShadows) {
    game->sim.heroes[0].joined = true;
    // Foliage and blob shadows share the instanced program, so the disc's vertex array 90 is left
    // out to count the foliage alone.
    const auto foliageDraws = [&] {
        int n = 0;
        for (const testsupport::GlDraw& d : gl.draws)
            n += d.program == game->gpu.shaders.instanced.program && d.vertexArray != 90 ? 1 : 0;
        return n;
    };
    // The full view comes first as the baseline: it proves that this scene has a shadow draw to
    // lose and gives the draw count the reduced view must stay below.
    scene();
    const int fullDraws = static_cast<int>(gl.draws.size());
    EXPECT_EQ(shadowDraws().size(), 1u);

    game->frameState.drawingPortalView = true;
    game->progress.settings.portals = 1;
    gl.clear();
    scene();
    EXPECT_TRUE(shadowDraws().empty());
    EXPECT_EQ(foliageDraws(), 0);
    EXPECT_LT(static_cast<int>(gl.draws.size()), fullDraws);

    game->progress.settings.portals = 2;  // full portal views keep their shadows
    gl.clear();
    scene();
    EXPECT_EQ(shadowDraws().size(), 1u);
}

TEST_F(ScenePass, EnemyListsHoldTheCrowdInOneListPerSetAndKind) {
    for (int i = 0; i < 700; ++i) {
        game::EnemyState e;
        e.kind = static_cast<std::uint8_t>(i % 4);
        e.id = i + 1;
        // The crowd stands in 28 rows of 25, with x from -12 to 12 and z from 0 to -27. That is 20
        // to 47 units ahead of the eye along the ground, so both sides of the 24-unit limit are
        // filled.
        e.position = e.prevPosition = {static_cast<float>(i % 25) - 12.0f, -static_cast<float>(i / 25)};
        game->sim.enemies.push_back(e);
    }
    // Marks the low set as loaded, so that the distant enemies have a set 1 to go to.
    game->gpu.enemyModelsLoaded[1] = true;
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f, 10.0f, 20.0f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
    updateFrustum(*game, glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 300.0f) * view);
    game::collectEnemyInstances(*game, {0.0f, 10.0f, 20.0f}, {0.0f, 0.0f});
    // Summing over both sets and all kinds shows that no enemy is dropped or listed twice.
    std::size_t total = 0;
    for (int set = 0; set < 2; ++set)
        for (int kind = 0; kind < game::kEnemyKindCount; ++kind) total += game->frameState.enemyInstances[set][kind].size();
    EXPECT_EQ(total, 700u);
    EXPECT_FALSE(game->frameState.enemyInstances[0][2].empty()) << "near enemies use the full set";
    EXPECT_FALSE(game->frameState.enemyInstances[1][2].empty()) << "those beyond 24 units the low set";
    // The kinds above are i % 4, so 0 to 3, and the list of kind 5 has to stay empty.
    EXPECT_TRUE(game->frameState.enemyInstances[0][5].empty());

    // A stunned enemy stands in its first walk frame in the icy tint.
    game->sim.enemies.resize(1);
    // The enemy left is the first one, kind 0 at (-12, 0). It is about 23.3 units from the eye
    // along the ground but 25.4 with the height counted, and it is looked up below in the full
    // set.
    game->sim.enemies[0].stunTime = 1.0f;
    game->sim.enemies[0].burnTime = 1.0f;
    game->sim.enemies[0].vulnerableTime = 1.0f;
    game::collectEnemyInstances(*game, {0.0f, 10.0f, 20.0f}, {0.0f, 0.0f});
    const engine::SkinnedInstance& frozen = game->frameState.enemyInstances[0][0].at(0);
    EXPECT_EQ(frozen[1][1], 0.0f);
    EXPECT_EQ(frozen[1][2], 0.0f) << "no burning glow while stunned";
    // Stun sets the tint and vulnerable multiplies it, giving 0.7425 for red and 0.51 for green;
    // the burn time leaves no trace.
    EXPECT_NEAR(frozen[2][0], 0.55f * 1.35f, 1e-5f);
    EXPECT_NEAR(frozen[2][1], 0.85f * 0.6f, 1e-5f);
}

}  // namespace
