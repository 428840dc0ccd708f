// A small lit scene drawn through the whole graphics core: sky, a textured ground, spheres,
// discs, an instanced field of glowing orbs, and the post-processing chain. Each variant is
// written to the screenshots folder so that it can be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/files/screenshot.h"
#include "engine/gfx/instanced_mesh.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/post_process.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "game/core/game.h"
#include "game/draw/world_draw.h"
#include "game/ui/render/render_helpers.h"
#include "support/gl_context.h"
#include "support/scene_ground.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

// The world is lit, fogged and given its sky by a game object, as the game does it.
struct Scene {
    // Held by pointer so that the game is created in load(), once the window exists, and released
    // in destroy() while its context is still there.
    std::unique_ptr<game::Game> game;
    engine::Shader basic, instanced;
    engine::Mesh sphere, disc, ground, smallSphere;
    engine::InstancedMesh orbs;
    engine::Texture grass, dirt, path, moss, groundMap, flatHeight;
    engine::PostProcess post;

    // Stops at the first thing that does not load and returns false. The fixture's TearDown runs
    // even then, so destroy() also meets a partly loaded scene.
    bool load() {
        game = std::make_unique<game::Game>();
        if (!basic.load("shaders/basic.vert", "shaders/basic.frag", "")) return false;
        // Both programs share the fragment shader, so the orbs are shaded by the same code as the
        // single meshes; only the vertex stage differs.
        if (!instanced.load("shaders/instanced.vert", "shaders/basic.frag", "")) return false;
        if (!game->gpu.shaders.sky.load("shaders/sky.vert", "shaders/sky.frag", "")) return false;
        if (!post.loadShaders()) return false;
        sphere.makeSphere(12, 18);
        // A coarser sphere than the one above, since it is drawn 240 times. It has to be built
        // before orbs.create takes it.
        smallSphere.makeSphere(4, 6);
        disc.makeDisc(32, 6);
        orbs.create(smallSphere);
        // A flat ground of 40 x 40 quads over [-30, 30].
        testsupport::buildFlatGround(ground, 40, 30.0f);
        if (!testsupport::loadGroundTextures(grass, dirt, path, moss)) return false;
        // The ground mask over the game's [-300, 300], about a metre a texel: grass (r), a path (g)
        // across, a dirt (b) circle, moss (a) in a corner.
        const int m = 512;
        std::vector<unsigned char> mask(size_t(m) * m * 4);
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < m; ++x) {
                unsigned char* p = &mask[size_t(y * m + x) * 4];
                // The + 0.5 takes the centre of the texel. One texel is 600 / 512 = 1.17 units
                // wide, so x = 0 gives -299.41 and x = 256 gives 0.59.
                const float wx = -300.0f + 600.0f * (x + 0.5f) / m, wz = -300.0f + 600.0f * (y + 0.5f) / m;
                // A slanted band, its half width of 2.2 measured along z: at wx = 0 it covers wz
                // from 0.8 to 5.2.
                const bool onPath = std::fabs(wz - 0.3f * wx - 3.0f) < 2.2f;
                const bool onDirt = std::hypot(wx + 8.0f, wz + 6.0f) < 6.0f;
                const bool onMoss = wx > 10.0f && wz < -8.0f;
                // Exactly one channel is 255 in each texel. The path wins where areas meet: the
                // point (-8, -1) lies in both the band and the dirt circle and gets only green.
                // Dirt and moss cannot meet, as the circle ends at x = -2 and the moss starts at
                // 10.
                p[0] = (!onPath && !onDirt && !onMoss) ? 255 : 0;
                p[1] = onPath ? 255 : 0;
                p[2] = (onDirt && !onPath) ? 255 : 0;
                p[3] = (onMoss && !onPath) ? 255 : 0;
            }
        groundMap.upload(mask.data(), m, m);
        // One texel value everywhere, so reading this texture gives the same result at every point
        // of the ground.
        flatHeight.makeSolid(0, 0, 0, 255);
        glGenVertexArrays(1, &game->gpu.skyVao);
        return true;
    }

    // The sky's objects are released through the game, so that call must come before game.reset().
    // All of this deletes GPU objects and needs the context to be current.
    void destroy() {
        if (game) game::releaseWorldDrawing(*game);  // the sky's program and vertex array
        game.reset();
        for (engine::Shader* s : {&basic, &instanced}) s->destroy();
        for (engine::Mesh* m : {&sphere, &disc, &ground, &smallSphere}) m->destroy();
        orbs.destroy();
        for (engine::Texture* t : {&grass, &dirt, &path, &moss, &groundMap, &flatHeight}) t->destroy();
        post.destroy();
    }

    // setWorldFrameUniforms takes no matrix, so the view has to be stored in the game's frame
    // state first. Uniforms belong to one program, which is why render() calls this once for basic
    // and again for instanced.
    void worldUniforms(engine::Shader& s, const glm::mat4& viewProj, const glm::vec3& cam) {
        game->frameState.viewProj = viewProj;
        game->setWorldFrameUniforms(s, cam, 0.0f, 0.0f);
    }

    // Sets only what differs from mesh to mesh. uGround, uShadow and uRing keep their last value
    // in the program, so the caller sets them before a draw and puts them back to 0 after it.
    // worldUniforms must have run on basic first.
    void drawMesh(const engine::Mesh& mesh, const glm::mat4& model, glm::vec3 color, float emissive) {
        basic.setMat4("uModel", glm::value_ptr(model));
        basic.setVec3("uColor", glm::value_ptr(color));
        basic.setFloat("uEmissive", emissive);
        basic.setFloat("uFlash", 0.0f);
        mesh.draw();
    }

    void render(int w, int h) {
        const glm::vec3 cam(0.0f, 9.0f, 17.0f);
        const glm::mat4 proj = glm::perspective(glm::radians(55.0f), float(w) / float(h), 0.1f, 200.0f);
        const glm::mat4 view = glm::lookAt(cam, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0, 1, 0));
        const glm::mat4 viewProj = proj * view;

        // Must come before the clears, so that they and all the drawing go to the post-processing
        // target and not straight to the window.
        post.beginScene(w, h);
        glClearColor(0.05f, 0.05f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);

        // Sky at the far plane.
        drawSky(*game, cam, viewProj);

        worldUniforms(basic, viewProj, cam);
        // No sampler is set in this function, so the unit numbers 3 to 8 have to agree with the
        // ones the shader's samplers already use.
        flatHeight.bind(3);
        groundMap.bind(4);
        dirt.bind(5);
        grass.bind(6);
        path.bind(7);
        moss.bind(8);
        // Makes unit 0 active again, so that a later plain glBindTexture does not replace one of
        // the ground textures.
        glActiveTexture(GL_TEXTURE0);
        basic.setFloat("uGround", 1.0f);
        drawMesh(ground, glm::mat4(1.0f), {1, 1, 1}, 0.0f);
        basic.setFloat("uGround", 0.0f);

        // The scale applies first and the move second. The height is half the scale (1.5 for 3.0,
        // and 1.2 for 2.4 below), which rests a sphere of diameter 1 on the ground.
        drawMesh(sphere, glm::scale(glm::translate(glm::mat4(1.0f), {-3.0f, 1.5f, 0.0f}), glm::vec3(3.0f)),
                 {0.75f, 0.2f, 0.2f}, 0.0f);
        drawMesh(sphere, glm::scale(glm::translate(glm::mat4(1.0f), {3.0f, 1.2f, 1.0f}), glm::vec3(2.4f)),
                 {0.3f, 0.55f, 0.8f}, 0.0f);
        drawMesh(sphere, glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 3.2f, -3.0f}), glm::vec3(1.2f)),
                 {1.0f, 0.75f, 0.3f}, 1.0f);

        // Glowing ground rings.
        glEnable(GL_BLEND);
        // Additive blending can only brighten what is behind, so the order of the two discs does
        // not matter. Depth writes are off, so the discs hide nothing drawn later, while the depth
        // test still hides them behind the spheres. Their height of 0.05 keeps them from
        // flickering against the ground.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        basic.setFloat("uShadow", 1.0f);
        basic.setFloat("uRing", 0.7f);
        drawMesh(disc, glm::scale(glm::translate(glm::mat4(1.0f), {-3.0f, 0.05f, 0.0f}), glm::vec3(6.0f, 1, 6.0f)),
                 {0.4f, 0.8f, 1.0f}, 0.0f);
        basic.setFloat("uRing", 0.0f);
        drawMesh(disc, glm::scale(glm::translate(glm::mat4(1.0f), {5.5f, 0.05f, -4.0f}), glm::vec3(4.0f, 1, 4.0f)),
                 {1.0f, 0.3f, 0.6f}, 0.0f);
        // The orbs that follow need depth writes and no blending. The mask also governs glClear:
        // left off, it would keep the next render from clearing the depth buffer.
        basic.setFloat("uShadow", 0.0f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);

        // An instanced field of orbs, some of them glowing.
        std::vector<engine::Instance> field;
        for (int z = 0; z < 12; ++z)
            for (int x = 0; x < 20; ++x) {
                engine::Instance in;
                // The remainder runs from 0 to 4, so heights lie between 0.35 and 0.6: x = 1, z =
                // 1 gives 10 % 5 = 0 and 0.35, while x = 2, z = 0 gives 14 % 5 = 4 and 0.6.
                const glm::vec3 pos(-12.0f + 1.25f * x, 0.35f + 0.25f * float((x * 7 + z * 3) % 5) / 4.0f,
                                    -14.0f + 1.25f * z);
                const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), pos), glm::vec3(0.45f));
                in.model = m;
                // Every fourth diagonal glows, which makes five orbs in each row of 20 and 60 of
                // the 240.
                const float glow = ((x + z) % 4 == 0) ? 1.0f : 0.0f;
                // The first three values are the colour, kept between 0.3 and 0.94; the fourth
                // carries the glow.
                in.extra = {0.3f + 0.05f * float(x % 10), 0.9f - 0.05f * float(z % 10), 0.5f + 0.04f * float(z), glow};
                field.push_back(in);
            }
        worldUniforms(instanced, viewProj, cam);
        instanced.setFloat("uFoliage", 0.0f);
        instanced.setFloat("uSway", 0.0f);
        instanced.setFloat("uConform", 0.0f);
        orbs.draw(field);

        post.finish();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

struct Shot {
    std::vector<unsigned char> pixels;  // top row first
    double meanLuma = 0.0;
    double brightShare = 0.0;  // share of pixels brighter than 0.8
};

class GpuScene : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        // The size has to be set before the base SetUp, which opens the window with it.
        windowWidth = kWidth;
        windowHeight = kHeight;
        GlContextTest::SetUp();
        ASSERT_TRUE(scene.load());
    }
    void TearDown() override {
        // The scene goes first, because the base TearDown takes the context away.
        scene.destroy();
        GlContextTest::TearDown();
    }

    // Renders the scene into the window, saves the picture and measures it.
    Shot renderAndSave(const std::string& name) {
        scene.render(kWidth, kHeight);
        glFinish();
        engine::ScreenshotJob job;
        job.path = engine::screenshotsDir() + name;
        job.width = kWidth;
        job.height = kHeight;
        job.pixels = readPixels(0, 0, kWidth, kHeight);
        Shot shot;
        double sum = 0.0;
        size_t bright = 0;
        for (size_t i = 0; i + 3 < job.pixels.size(); i += 4) {
            // Weighted brightness from 0 to 1: white gives 1.0, pure yellow 0.886 and pure blue
            // only 0.114, so a full blue pixel does not count as bright.
            const double l = (0.299 * job.pixels[i] + 0.587 * job.pixels[i + 1] + 0.114 * job.pixels[i + 2]) / 255.0;
            sum += l;
            bright += l > 0.8 ? 1 : 0;
        }
        const size_t n = job.pixels.size() / 4;
        shot.meanLuma = sum / double(n);
        shot.brightShare = double(bright) / double(n);
        engine::writeScreenshotPng(job);
        return shot;
    }

    Scene scene;
};

TEST_F(GpuScene, RendersWithBloomOnOffAndAtHalfScale) {
    int w = 0, h = 0;
    window.drawableSize(w, h);
    if (w < kWidth || h < kHeight) GTEST_SKIP() << "window framebuffer is only " << w << "x" << h;

    // The settings stay in scene.post from one picture to the next. Bloom is turned on again
    // before the half-scale picture, so that it differs from the first one in resolution alone.
    scene.post.bloom = true;
    const Shot bloomOn = renderAndSave("scena_testowa_bloom.png");
    scene.post.bloom = false;
    const Shot bloomOff = renderAndSave("scena_testowa_bez_bloomu.png");
    scene.post.bloom = true;
    scene.post.renderScale = 0.5f;
    const Shot half = renderAndSave("scena_testowa_skala_050.png");

    // Something was drawn, and not just one colour.
    EXPECT_GT(bloomOff.meanLuma, 0.05);
    EXPECT_LT(bloomOff.meanLuma, 0.8);
    // The bloom adds light around the glowing parts.
    EXPECT_GT(bloomOn.meanLuma, bloomOff.meanLuma + 0.002);
    // Equality is allowed, since the added light need not lift any further pixel over 0.8.
    EXPECT_GE(bloomOn.brightShare, bloomOff.brightShare);
    // Half the resolution shows the same scene: about the same brightness.
    EXPECT_NEAR(half.meanLuma, bloomOn.meanLuma, 0.05);
    // Holds the size of the latest render, 480 x 270, so the half-scale picture has to be the last
    // one.
    EXPECT_EQ(scene.post.renderSize, glm::ivec2(kWidth / 2, kHeight / 2));
}

}  // namespace
