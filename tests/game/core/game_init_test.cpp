// Start-up and shutdown with the real assets, against a recording stand-in for OpenGL that also
// keeps count of every GPU object created and deleted: whatever start-up creates, shutdown (or a
// failed start-up itself) must delete again while the context would still be current.
#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <set>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "support/log_capture.h"
#include "support/recording_gl.h"

namespace {

using game::Game;

std::set<GLuint>& liveObjects() {
    static std::set<GLuint> live;
    return live;
}
GLuint& nextObject() {
    static GLuint next = 500000;
    return next;
}
int& linksSoFar() {
    static int n = 0;
    return n;
}
int& failingLink() {
    static int n = 0;
    return n;
}

void created(GLsizei n, GLuint* out) {
    for (GLsizei i = 0; i < n; ++i) {
        out[i] = nextObject()++;
        liveObjects().insert(out[i]);
    }
}
void deleted(GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) liveObjects().erase(names[i]);
}

class GameStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();  // the runner sets Dear ImGui up before start-up (the fonts need it)
        liveObjects().clear();
        linksSoFar() = 0;
        failingLink() = 0;
        qvgl::glGenTextures = [](GLsizei n, GLuint* out) { created(n, out); };
        qvgl::glGenBuffers = [](GLsizei n, GLuint* out) { created(n, out); };
        qvgl::glGenVertexArrays = [](GLsizei n, GLuint* out) { created(n, out); };
        qvgl::glGenFramebuffers = [](GLsizei n, GLuint* out) { created(n, out); };
        qvgl::glGenRenderbuffers = [](GLsizei n, GLuint* out) { created(n, out); };
        qvgl::glCreateShader = [](GLenum) -> GLuint {
            GLuint name;
            created(1, &name);
            return name;
        };
        qvgl::glCreateProgram = []() -> GLuint {
            GLuint name;
            created(1, &name);
            return name;
        };
        qvgl::glDeleteTextures = [](GLsizei n, const GLuint* names) { deleted(n, names); };
        qvgl::glDeleteBuffers = [](GLsizei n, const GLuint* names) { deleted(n, names); };
        qvgl::glDeleteVertexArrays = [](GLsizei n, const GLuint* names) { deleted(n, names); };
        qvgl::glDeleteFramebuffers = [](GLsizei n, const GLuint* names) { deleted(n, names); };
        qvgl::glDeleteRenderbuffers = [](GLsizei n, const GLuint* names) { deleted(n, names); };
        qvgl::glDeleteShader = [](GLuint name) { liveObjects().erase(name); };
        qvgl::glDeleteProgram = [](GLuint name) { liveObjects().erase(name); };
        // Programs link in start-up order; one of them can be made to fail.
        qvgl::glGetProgramiv = [](GLuint, GLenum what, GLint* out) {
            *out = 0;
            if (what != GL_LINK_STATUS) return;
            *out = ++linksSoFar() == failingLink() ? GL_FALSE : GL_TRUE;
        };
    }

    // Start-up applies the language of whatever progress file the test home holds.
    void TearDown() override {
        engine::setLanguage(engine::kLanguageEnglish);
        ImGui::DestroyContext();
    }

    testsupport::RecordingGl gl;  // built first, so the counting entry points above replace its own
};

TEST_F(GameStartUp, LoadsEverythingOpensTheTitleAndShutdownReleasesEveryObject) {
    auto game = std::make_unique<Game>();
    ASSERT_TRUE(game->init());

    // The eight world programs, the tornado, smoke and fire programs, the three of the
    // post-processing and the two portal renderers'.
    EXPECT_EQ(linksSoFar(), 16);
    EXPECT_TRUE(game->gpu.tornadoLoaded);
    EXPECT_TRUE(game->gpu.smokeLoaded);
    EXPECT_TRUE(game->gpu.fireShaderLoaded);
    EXPECT_EQ(game->gpu.funnelMesh.indexCount, 5760);
    EXPECT_EQ(game->gpu.effectQuad.indexCount, 6);
    EXPECT_NE(game->gpu.fireInstanced.vao, 0u);
    EXPECT_GE(game->frameState.fireInstances.capacity(), 1600u) << "the fire lists hold the highest cap";
    for (const engine::Shader* program :
         {&game->gpu.shaders.basic, &game->gpu.shaders.skinned, &game->gpu.shaders.skinnedLookCut, &game->gpu.shaders.instanced,
          &game->gpu.shaders.skinnedInstanced, &game->gpu.shaders.instancedModel, &game->gpu.shaders.sky, &game->gpu.shaders.islandCut})
        EXPECT_NE(program->program, 0u);
    EXPECT_NE(game->gpu.skyVao, 0u);
    EXPECT_TRUE(game->gpu.heroModelsLoaded[0]);
    EXPECT_TRUE(game->gpu.enemyModelsLoaded[0]);
    for (const game::HeroModelSet& hero : game->gpu.heroModelSets[0]) {
        EXPECT_GT(hero.model.indexCount, 0);
        EXPECT_GE(hero.idleClip, 0);
        EXPECT_GE(hero.headBone, 0);
    }
    for (int kind = 0; kind < game::kEnemyKindCount; ++kind) {
        EXPECT_GT(game->gpu.enemyModelSets[0].models[kind].indexCount, 0) << kind;
        EXPECT_GE(game->gpu.enemyModelSets[0].walkClip[kind], 0) << kind;
        EXPECT_NE(game->gpu.enemyModelSets[0].instancers[kind].bakedTexture, 0u) << kind;
    }
    for (const game::DogModel& dog : game->gpu.dogModels) {
        EXPECT_TRUE(dog.loaded);
        EXPECT_GE(dog.idleClip, 0);
    }
    for (const engine::Texture& ground : game->worldGround.groundTextures) EXPECT_NE(ground.id, 0u);
    for (const engine::Mesh& mesh : game->gpu.shapeMeshes) EXPECT_GT(mesh.indexCount, 0);
    EXPECT_EQ(game->gpu.shapeMeshes[0].indexCount, 6 * 12 * 18);
    EXPECT_NE(game->gpu.sphereInstanced.vao, 0u);
    EXPECT_NE(game->gpu.discInstanced.vao, 0u);
    EXPECT_EQ(game->gpu.post.bloomStrength, 1.1f);
    EXPECT_NE(game->sim.travel.portalWorld_.ground, nullptr);
    EXPECT_NE(game->gpu.transitionPortalRenderer.program.program, 0u);

    // The lists the step fills never reallocate within their caps.
    EXPECT_GE(game->sim.enemies.capacity(), 5000u);
    EXPECT_GE(game->sim.playerProjectiles.capacity(), 3000u);
    EXPECT_GE(game->sim.enemyProjectiles.capacity(), 400u);
    EXPECT_GE(game->sim.xpGems.capacity(), 1500u);
    EXPECT_GE(game->sim.corpses.capacity(), 150u);
    EXPECT_GE(game->sim.combatEffects.capacity(), 256u);
    EXPECT_GE(game->sim.fireZones.capacity(), 64u);
    EXPECT_GE(game->frameState.sphereBatch.capacity(), 5000u);

    // Depth test with "less" and back-face culling.
    bool depthTest = false, culling = false, less = false;
    for (const testsupport::GlEvent& e : gl.events) {
        if (e.what == "enable" && e.values[0] == float(GL_DEPTH_TEST)) depthTest = true;
        if (e.what == "enable" && e.values[0] == float(GL_CULL_FACE)) culling = true;
        if (e.what == "depthFunc") less = e.values[0] == float(GL_LESS);
    }
    EXPECT_TRUE(depthTest);
    EXPECT_TRUE(culling);
    EXPECT_TRUE(less);

    // The title is open, through the one way screens change.
    EXPECT_EQ(game->screen, game::Screen::Title);
    EXPECT_EQ(game->frameState.musicCategory, engine::kMusicMenu);
    EXPECT_FLOAT_EQ(game->frameState.heroCameras[0].yaw, 3.14159265f);

    // The game-server client knows where to connect, over TLS, and may do so; it does not
    // connect before something ticks it.
    EXPECT_TRUE(game->online.enabled);
    EXPECT_EQ(game->online.host, game::kGameServerHost);
    EXPECT_TRUE(game->online.useTls);
    EXPECT_EQ(game->online.port, 443);
    EXPECT_EQ(game->online.profilePath, game::profileFilePath(""));
    EXPECT_EQ(game->online.version, "0.112.3");
    EXPECT_EQ(game->online.state, game::online_state::Idle);

    ASSERT_FALSE(liveObjects().empty());
    game->shutdown();
    EXPECT_TRUE(liveObjects().empty()) << liveObjects().size() << " GPU objects outlive the shutdown";
    EXPECT_EQ(game->gpu.skyVao, 0u);
    EXPECT_EQ(game->gpu.shaders.sky.program, 0u);
    EXPECT_EQ(game->worldGround.groundTextures[0].id, 0u);
    EXPECT_EQ(game->gpu.heroModelSets[0][0].model.vao, 0u);
    EXPECT_EQ(game->gpu.enemyModelSets[0].instancers[0].bakedTexture, 0u);
    EXPECT_EQ(game->gpu.post.composite.program, 0u);
    EXPECT_EQ(game->audio.stream, nullptr);
    // A second shutdown finds nothing left to release.
    game->shutdown();
    EXPECT_TRUE(liveObjects().empty());
}

TEST_F(GameStartUp, AFailedStartUpReleasesWhatItCreatedBeforeReturning) {
    // The first world program, the sky program (the seventh), and the first and last program of the
    // post-processing, which load after every model and the effect programs.
    for (const int failing : {1, 7, 12, 14}) {
        liveObjects().clear();
        linksSoFar() = 0;
        failingLink() = failing;
        auto game = std::make_unique<Game>();
        EXPECT_FALSE(game->init()) << failing;
        EXPECT_EQ(linksSoFar(), failing) << "start-up goes no further than the failing program";
        EXPECT_TRUE(liveObjects().empty()) << failing << ": " << liveObjects().size() << " GPU objects left";
        EXPECT_EQ(game->gpu.skyVao, 0u);
        EXPECT_FALSE(game->gpu.heroModelsLoaded[0]);
        EXPECT_EQ(game->audio.stream, nullptr) << "the sound starts after the fatal steps";
    }
}

// A tornado, smoke or fire program that fails to link ends nothing: its flag stays false and the
// game starts with the simpler looks.
TEST_F(GameStartUp, AFailedEffectProgramOnlyClearsItsFlag) {
    for (const int failing : {9, 10, 11}) {
        liveObjects().clear();
        linksSoFar() = 0;
        failingLink() = failing;
        auto game = std::make_unique<Game>();
        testsupport::LogCapture log;
        ASSERT_TRUE(game->init()) << failing;
        EXPECT_EQ(linksSoFar(), 16);
        EXPECT_EQ(log.count("Brak shadera tornada: Trąba cieni bez lejka"), failing == 9 ? 1 : 0);
        EXPECT_EQ(log.count("Brak shadera dymu: Bomba dymna z kul"), failing == 10 ? 1 : 0);
        EXPECT_EQ(game->gpu.tornadoLoaded, failing != 9);
        EXPECT_EQ(game->gpu.smokeLoaded, failing != 10);
        EXPECT_EQ(log.count("Brak shadera ognia: podpaleni tylko sie zarza"), failing == 11 ? 1 : 0);
        EXPECT_EQ(game->gpu.fireShaderLoaded, failing != 11);
        game->shutdown();
        EXPECT_TRUE(liveObjects().empty()) << failing << ": " << liveObjects().size() << " GPU objects left";
    }
}

}  // namespace
