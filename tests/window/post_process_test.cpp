// Render targets and the final-image passes: target sizes and reuse, the choice between the
// scene target and drawing straight into the window, and a real frame through bloom, vignette
// and ripple read back from the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/gfx/framebuffer.h"
#include "engine/gfx/post_process.h"
#include "support/gl_context.h"
#include "support/log_capture.h"

namespace {

struct Rgb {
    int r, g, b;
};

class TargetTest : public testsupport::GlContextTest {
protected:
    void TearDown() override {
        post.destroy();
        fb.destroy();
        GlContextTest::TearDown();
    }

    // Clears whatever is bound (scissor-free) to one colour.
    static void clearTo(float r, float g, float b) {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    Rgb pixelOf(GLuint fbo, int x, int y) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        std::vector<unsigned char> px = readPixels(x, y, 1, 1);
        return {px[0], px[1], px[2]};
    }

    engine::Framebuffer fb;
    engine::PostProcess post;
};

TEST_F(TargetTest, EnsureSizeClampsSmallSizesAndKeepsAMatchingTarget) {
    struct Case {
        int w, h, expectW, expectH;
    };
    for (const Case& c :
         {Case{0, 0, 1, 1}, Case{-5, 1, 1, 1}, Case{1, 7, 1, 7}, Case{2, 2, 2, 2}, Case{300, 200, 300, 200}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ASSERT_TRUE(fb.ensureSize(c.w, c.h));
        EXPECT_EQ(fb.width, c.expectW);
        EXPECT_EQ(fb.height, c.expectH);
        EXPECT_NE(fb.fbo, 0u);
        EXPECT_NE(fb.colorTexture, 0u);
        EXPECT_NE(fb.depthRenderbuffer, 0u);
    }

    // The same size again is a no-op: same objects, contents kept.
    fb.bind();
    clearTo(0, 1, 0);
    const engine::Framebuffer before = fb;
    EXPECT_TRUE(fb.ensureSize(300, 200));
    EXPECT_EQ(fb.fbo, before.fbo);
    EXPECT_EQ(fb.colorTexture, before.colorTexture);
    EXPECT_EQ(fb.depthRenderbuffer, before.depthRenderbuffer);
    EXPECT_EQ(pixelOf(fb.fbo, 150, 100).g, 255);

    fb.destroy();
    EXPECT_EQ(fb.fbo, 0u);
    EXPECT_EQ(fb.colorTexture, 0u);
    EXPECT_EQ(fb.depthRenderbuffer, 0u);
    EXPECT_EQ(fb.width, 0);
    EXPECT_EQ(fb.height, 0);
    fb.destroy();  // nothing left to release
}

// A size beyond any texture limit cannot be made complete.
TEST_F(TargetTest, IncompleteTargetsAreReported) {
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(fb.ensureSize(100000, 4));
        EXPECT_EQ(log.count("Portal: bufor 100000x4 niekompletny"), 1);
        EXPECT_EQ(fb.fbo, 0u) << "a portal target that cannot be used is released";
        EXPECT_EQ(fb.colorTexture, 0u);
        EXPECT_EQ(fb.depthRenderbuffer, 0u);
        EXPECT_EQ(fb.width, 0);
    }
    {
        testsupport::LogCapture log;
        post.createTarget(fb, 100000, 4, true);
        EXPECT_EQ(log.count("Framebuffer 100000x4 niekompletny"), 1);
        EXPECT_NE(fb.fbo, 0u) << "a scene or bloom target is kept";
        EXPECT_EQ(fb.width, 100000);
    }
}

TEST_F(TargetTest, RenderSizeFollowsScaleAndSwitch) {
    struct Case {
        int w, h;
        bool enabled;
        float scale;
        bool direct;
        int rw, rh, bw, bh;  // render size and bloom size (0 = no targets)
    };
    const Case cases[] = {
        {640, 360, true, 1.0f, false, 640, 360, 160, 90},
        {640, 360, true, 0.1f, false, 160, 90, 40, 22},    // scale used as 0.25
        {640, 360, true, 1.5f, false, 640, 360, 160, 90},  // scale used as 1
        {640, 360, true, 0.5f, false, 320, 180, 80, 45},
        {640, 360, false, 1.0f, true, 640, 360, 0, 0},  // straight into the window
        {640, 360, false, 1.5f, true, 640, 360, 0, 0},
        {640, 360, false, 0.5f, false, 320, 180, 80, 45},  // scaled even without effects
        {1, 1, true, 1.0f, false, 1, 1, 1, 1},
        {1, 1, true, 0.25f, false, 1, 1, 1, 1},
        {3, 5, true, 0.5f, false, 2, 3, 1, 1},  // rounded to nearest
        {641, 359, true, 0.5f, false, 321, 180, 80, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " enabled " << c.enabled << " scale " << c.scale);
        engine::PostProcess p;
        p.enabled = c.enabled;
        p.renderScale = c.scale;
        p.beginScene(c.w, c.h);
        EXPECT_EQ(p.direct, c.direct);
        EXPECT_EQ(p.windowSize, glm::ivec2(c.w, c.h));
        EXPECT_EQ(p.renderSize, glm::ivec2(c.rw, c.rh));
        if (c.direct) {
            EXPECT_EQ(p.scene.fbo, 0u);
            EXPECT_EQ(p.sceneSize, glm::ivec2(0, 0));
        } else {
            EXPECT_EQ(p.sceneSize, p.renderSize);
            EXPECT_EQ(p.scene.width, c.rw);
            EXPECT_EQ(p.scene.height, c.rh);
            EXPECT_NE(p.scene.depthRenderbuffer, 0u);
            EXPECT_EQ(p.bloomA.width, c.bw);
            EXPECT_EQ(p.bloomA.height, c.bh);
            EXPECT_EQ(p.bloomB.width, c.bw);
            EXPECT_EQ(p.bloomB.height, c.bh);
            EXPECT_EQ(p.bloomA.depthRenderbuffer, 0u);
            EXPECT_EQ(p.bloomB.depthRenderbuffer, 0u);
        }
        p.destroy();
        EXPECT_EQ(p.scene.fbo, 0u);
        EXPECT_EQ(p.bloomA.fbo, 0u);
        EXPECT_EQ(p.sceneSize, glm::ivec2(0, 0));
    }
}

TEST_F(TargetTest, SceneTargetIsBoundAndKeptWhileTheSizeStays) {
    post.beginScene(200, 100);
    clearTo(1, 0, 0);  // lands in the scene target, not the window
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    clearTo(0, 0, 1);
    EXPECT_EQ(pixelOf(post.scene.fbo, 100, 50).r, 255);

    // The next frame at the same size reuses the targets with what they hold.
    const GLuint sceneFbo = post.scene.fbo;
    const GLuint sceneTexture = post.scene.colorTexture;
    post.beginScene(200, 100);
    EXPECT_EQ(post.scene.fbo, sceneFbo);
    EXPECT_EQ(post.scene.colorTexture, sceneTexture);
    EXPECT_EQ(pixelOf(post.scene.fbo, 100, 50).r, 255);

    // After drawing elsewhere, bindSceneTarget goes back to the scene target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    post.bindSceneTarget();
    clearTo(0, 1, 0);
    EXPECT_EQ(pixelOf(post.scene.fbo, 100, 50).g, 255);
    EXPECT_EQ(pixelOf(0, 10, 10).b, 255) << "the window was not touched";

    // A new size makes new targets.
    post.beginScene(100, 60);
    EXPECT_EQ(post.scene.width, 100);
    EXPECT_EQ(post.bloomA.width, 25);
    EXPECT_EQ(post.bloomA.height, 15);
}

// The full chain with the real post-processing programs from the asset folder.
class PostFrameTest : public TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        if (HasFatalFailure()) return;
        window.drawableSize(w, h);
        ASSERT_GT(w, 64);
        ASSERT_GT(h, 64);
        ASSERT_TRUE(post.loadShaders()) << "post shaders beside the test executable, in assets/shaders/";
        post.bloomStrength = 1.1f;
    }

    // One frame: a dark grey scene with a white 16 x 16 spot in the middle, through finish(),
    // then the window is read back whole (rows bottom to top).
    std::vector<unsigned char> frame() {
        post.beginScene(w, h);
        clearTo(0.2f, 0.2f, 0.2f);
        glEnable(GL_SCISSOR_TEST);
        const int sx = post.renderSize.x / 2 - 8 * post.renderSize.x / w;
        const int sy = post.renderSize.y / 2 - 8 * post.renderSize.y / h;
        glScissor(sx, sy, 16 * post.renderSize.x / w, 16 * post.renderSize.y / h);
        clearTo(1, 1, 1);
        glDisable(GL_SCISSOR_TEST);
        post.finish();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return readPixels(0, 0, w, h);
    }
    Rgb at(const std::vector<unsigned char>& img, int x, int y) const {
        const unsigned char* p = &img[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    int w = 0, h = 0;
};

TEST_F(PostFrameTest, BloomSpreadsLightAndVignetteDarkensCorners) {
    const int cx = w / 2, cy = h / 2;
    const std::vector<unsigned char> plain = [&] {
        post.bloom = false;
        return frame();
    }();
    const std::vector<unsigned char> bloomed = [&] {
        post.bloom = true;
        return frame();
    }();

    // Without bloom the spot stays sharp and the grey around it is the scene's own (no bloom
    // added through the second unit, no darkening near the centre).
    EXPECT_EQ(at(plain, cx, cy).r, 255);
    EXPECT_NEAR(at(plain, cx + 20, cy).r, 51, 2);
    EXPECT_NEAR(at(plain, cx, cy + 20).g, 51, 2);

    // Bloom lights the neighbourhood of the spot, fading with distance, and leaves the dim
    // parts of the picture alone.
    const int near = at(bloomed, cx + 14, cy).r;
    const int farther = at(bloomed, cx + 30, cy).r;
    EXPECT_GT(near, at(plain, cx + 14, cy).r + 20);
    EXPECT_GT(near, farther);
    EXPECT_GE(farther, at(plain, cx + 30, cy).r);
    EXPECT_NEAR(at(bloomed, cx, cy + h / 3).r, at(plain, cx, cy + h / 3).r, 1);
    EXPECT_EQ(at(bloomed, 0, 0).r, at(plain, 0, 0).r);

    // The vignette darkens all four corners alike and leaves the middle.
    for (const Rgb& corner : {at(plain, 0, 0), at(plain, w - 1, 0), at(plain, 0, h - 1), at(plain, w - 1, h - 1)}) {
        EXPECT_LT(corner.r, 40);
        EXPECT_GT(corner.r, 10);
        EXPECT_NEAR(corner.r, at(plain, 0, 0).r, 1);
    }

    // Without effects but at half resolution the scene is only stretched: no vignette, no bloom.
    post.enabled = false;
    post.renderScale = 0.5f;
    const std::vector<unsigned char> scaled = frame();
    EXPECT_FALSE(post.direct);
    EXPECT_NEAR(at(scaled, 0, 0).r, 51, 2);
    EXPECT_NEAR(at(scaled, w - 1, h - 1).r, 51, 2);
    EXPECT_EQ(at(scaled, cx, cy).r, 255);
    EXPECT_NEAR(at(scaled, cx + 30, cy).r, 51, 2);
}

TEST_F(PostFrameTest, BlurSpreadsTheBrightPassInsideTheBloomTarget) {
    const int bx = post.bloomA.width;  // 0 before the first frame
    EXPECT_EQ(bx, 0);

    auto bloomRow = [&](int passes) {
        post.blurPasses = passes;
        frame();
        glBindFramebuffer(GL_FRAMEBUFFER, post.bloomA.fbo);
        std::vector<unsigned char> row = readPixels(0, post.bloomA.height / 2, post.bloomA.width, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return row;
    };
    const std::vector<unsigned char> sharp = bloomRow(0);
    const std::vector<unsigned char> blurred = bloomRow(2);
    const int mid = post.bloomA.width / 2;
    // The spot covers about four bloom texels; six texels out only the blur reaches.
    EXPECT_GT(sharp[size_t(mid) * 4], 200);
    EXPECT_EQ(sharp[size_t(mid + 6) * 4], 0);
    EXPECT_GT(blurred[size_t(mid + 6) * 4], 0);
    EXPECT_LT(blurred[size_t(mid) * 4], sharp[size_t(mid) * 4]);
    // Dim grey is below the threshold and gives no bloom at all.
    EXPECT_EQ(sharp[4], 0);
}

TEST_F(PostFrameTest, RippleDrawsARingOfItsColour) {
    post.bloom = false;
    const std::vector<unsigned char> still = frame();
    post.ripple = 0.5f;  // half-way: the ring is about half the screen height from its centre
    post.rippleCenter = {0.5f, 0.5f};
    post.rippleColor = {0.0f, 0.0f, 1.0f};
    const std::vector<unsigned char> rippled = frame();

    const int cx = w / 2, cy = h / 2;
    const int ringRadius = int(0.525f * float(h));
    const Rgb onRing = at(rippled, cx + ringRadius, cy);
    const Rgb before = at(still, cx + ringRadius, cy);
    EXPECT_GT(onRing.b, before.b + 40);
    EXPECT_NEAR(onRing.r, before.r, 4);
    // The same distance straight up: the ring is round on screen.
    if (cy + ringRadius < h) {
        EXPECT_NEAR(at(rippled, cx, cy + ringRadius).b, onRing.b, 12);
    }
    // Well inside the ring the picture is untouched.
    EXPECT_NEAR(at(rippled, cx + 20, cy).b, at(still, cx + 20, cy).b, 1);
}

TEST_F(PostFrameTest, DirectFrameLeavesTheWindowToTheWorld) {
    post.enabled = false;
    post.renderScale = 1.0f;
    post.beginScene(w, h);
    ASSERT_TRUE(post.direct);
    EXPECT_EQ(post.scene.fbo, 0u);
    clearTo(0.0f, 0.5f, 0.0f);  // the world, straight into the window
    post.finish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::vector<unsigned char> img = readPixels(0, 0, w, h);
    EXPECT_NEAR(img[1], 128, 1);
    EXPECT_NEAR(img[(size_t(h / 2) * size_t(w) + size_t(w / 2)) * 4 + 1], 128, 1);
    EXPECT_EQ(post.scene.fbo, 0u);
}

}  // namespace
