// Portal surfaces drawn for real: a view rendered into an off-screen target shows through the
// arched opening at the same screen place, nothing of it outside; the opening scales with
// `open`, the meshes follow the portal size, and the tunnel form reaches behind the plane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "engine/files/screenshot.h"
#include "engine/gfx/framebuffer.h"
#include "engine/gfx/portal.h"
#include "support/gl_context.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Clear colours, as the 8-bit target stores them.
const glm::vec3 kBackground(0.05f, 0.05f, 0.1f);
const glm::vec3 kViewGreen(0.1f, 0.8f, 0.2f);
const glm::vec3 kViewBlue(0.15f, 0.25f, 0.9f);
const glm::vec3 kTint(0.9f, 0.3f, 0.8f);

int to8(float v) { return int(std::lround(v * 255.0f)); }

bool near(const Rgb& p, const glm::vec3& c, int tolerance) {
    return std::abs(p.r - to8(c.r)) <= tolerance && std::abs(p.g - to8(c.g)) <= tolerance &&
           std::abs(p.b - to8(c.b)) <= tolerance;
}

std::string describe(const Rgb& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

class PortalDraw : public testsupport::GlContextTest {
protected:
    static constexpr int kW = 640;
    static constexpr int kH = 360;

    void SetUp() override {
        windowWidth = kW;
        windowHeight = kH;
        requireFullFramebuffer = true;
        GlContextTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(portal.loadShader());
        ASSERT_TRUE(view.ensureSize(kW, kH));
        frame = engine::makePortalFrame({0.0f, 0.0f, 0.0f}, 0.0f, {1.2f, 2.0f});
        lookFrom({0.0f, 2.0f, 6.0f});
    }
    void TearDown() override {
        portal.destroy();
        view.destroy();
        GlContextTest::TearDown();
    }

    void lookFrom(const glm::vec3& eye) {
        const glm::mat4 v = glm::lookAt(eye, glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        viewProj = glm::perspective(glm::radians(60.0f), float(kW) / float(kH), 0.3f, 200.0f) * v;
    }

    // The view seen through the portal: green, with its left half blue, so that a wrong
    // sampling place shows.
    void renderView() {
        view.bind();
        glViewport(0, 0, kW, kH);
        glClearColor(kViewGreen.r, kViewGreen.g, kViewGreen.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, kW / 2, kH);
        glClearColor(kViewBlue.r, kViewBlue.g, kViewBlue.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    engine::PortalDrawParams params(uint32_t texture) const {
        engine::PortalDrawParams p;
        p.viewProj = viewProj;
        p.invTargetSize = glm::vec2(1.0f / float(kW), 1.0f / float(kH));
        p.targetTexture = texture;
        p.open = 1.0f;
        p.show = 1.0f;
        p.time = 0.0f;
        p.colour = kTint;
        p.wave = glm::vec3(0.0f, 0.0f, -1.0f);
        return p;
    }

    // Renders the view, then one frame of the window with the given portals.
    void drawFrame(const std::vector<std::pair<engine::PortalFrame, engine::PortalDrawParams>>& draws) {
        renderView();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kW, kH);
        glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        for (const auto& d : draws) portal.draw(d.first, d.second);
        glDisable(GL_DEPTH_TEST);
        glFinish();
        pixels = readPixels(0, 0, kW, kH);
    }

    // The window pixel of a point given in the frame's local coordinates.
    Rgb at(const engine::PortalFrame& f, const glm::vec3& local) const {
        const glm::vec4 c = viewProj * f.transform * glm::vec4(local, 1.0f);
        const int x = int(std::floor((c.x / c.w * 0.5f + 0.5f) * float(kW)));
        const int y = int(std::floor((c.y / c.w * 0.5f + 0.5f) * float(kH)));
        if (x < 0 || y < 0 || x >= kW || y >= kH) {
            ADD_FAILURE() << "point off screen";
            return {-1, -1, -1};
        }
        const size_t i = (size_t(y) * kW + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Rgb at(const glm::vec3& local) const { return at(frame, local); }

    int pixelsOtherThanBackground() const {
        int n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            if (!near({pixels[i], pixels[i + 1], pixels[i + 2]}, kBackground, 1)) ++n;
        }
        return n;
    }

    void saveScreenshot(const std::string& name) const {
        engine::ScreenshotJob job;
        job.path = engine::screenshotsDir() + name;
        job.width = kW;
        job.height = kH;
        job.pixels = pixels;
        engine::writeScreenshotPng(job);
    }

    engine::Portal portal;
    engine::Framebuffer view;
    engine::PortalFrame frame;
    glm::mat4 viewProj{1.0f};
    std::vector<unsigned char> pixels;  // the window, rows bottom to top
};

TEST_F(PortalDraw, ShowsTheViewInsideTheArchAndNothingOutside) {
    drawFrame({{frame, params(view.colorTexture)}});
    saveScreenshot("portal_test.png");

    // Inside, the view at the same screen place: blue left of the middle, green right of it.
    const Rgb left = at({-0.6f, -0.2f, 0.0f});
    const Rgb right = at({0.6f, -0.2f, 0.0f});
    const Rgb low = at({0.5f, -1.4f, 0.0f});
    EXPECT_TRUE(near(left, kViewBlue, 3)) << describe(left);
    EXPECT_TRUE(near(right, kViewGreen, 3)) << describe(right);
    EXPECT_TRUE(near(low, kViewGreen, 3)) << describe(low);
    // The rim glows in the portal's colour.
    const Rgb rim = at({1.15f, -0.2f, 0.0f});
    EXPECT_GT(rim.r, to8(kViewGreen.r) + 40) << describe(rim);

    // Outside: beside the opening, below its foot, and in the corners of the bounding
    // rectangle that the round top leaves out.
    for (const glm::vec3& l : {glm::vec3(-1.6f, 0.0f, 0.0f), glm::vec3(0.0f, -2.3f, 0.0f), glm::vec3(1.1f, 1.9f, 0.0f),
                               glm::vec3(-1.1f, 1.9f, 0.0f)}) {
        const Rgb p = at(l);
        EXPECT_TRUE(near(p, kBackground, 1)) << "local " << l.x << " " << l.y << ": " << describe(p);
    }
    EXPECT_EQ(portal.builtHalfSize, frame.halfSize);
    EXPECT_NE(portal.front.vao, 0u);
    EXPECT_NE(portal.tunnel.vao, 0u);
}

TEST_F(PortalDraw, WithoutAViewOnlyTheVeilShows) {
    drawFrame({{frame, params(0)}});
    const Rgb middle = at({0.6f, -0.2f, 0.0f});
    EXPECT_FALSE(near(middle, kViewGreen, 40)) << describe(middle);
    EXPECT_GT(middle.r, middle.g) << "tinted by the portal colour: " << describe(middle);
    EXPECT_TRUE(near(at({-1.6f, 0.0f, 0.0f}), kBackground, 1));
}

TEST_F(PortalDraw, TheOpeningScalesFromItsCentre) {
    engine::PortalDrawParams p = params(view.colorTexture);

    p.open = 0.0005f;
    drawFrame({{frame, p}});
    EXPECT_EQ(pixelsOtherThanBackground(), 0) << "an opening of 0.0005 draws nothing";

    // Half open: the surface covers half the size (and glows brighter while it opens).
    p.open = 0.5f;
    drawFrame({{frame, p}});
    EXPECT_FALSE(near(at({0.3f, 0.0f, 0.0f}), kBackground, 1));
    EXPECT_TRUE(near(at({0.9f, 0.0f, 0.0f}), kBackground, 1)) << "beyond the half-open width";
    EXPECT_TRUE(near(at({0.0f, -1.5f, 0.0f}), kBackground, 1)) << "beyond the half-open height";

    p.open = 1.0f;
    drawFrame({{frame, p}});
    const std::vector<unsigned char> full = pixels;
    p.open = 3.0f;
    drawFrame({{frame, p}});
    EXPECT_TRUE(pixels == full) << "an opening above 1 draws at full size";
}

TEST_F(PortalDraw, MeshesFollowThePortalSize) {
    // The same centre, wider and taller; a point beside the narrow opening and clear of the
    // wide one's glowing rim.
    const engine::PortalFrame wide = engine::makePortalFrame({0.0f, -1.5f, 0.0f}, 0.0f, {3.0f, 3.5f});
    const glm::vec3 onlyInWide(1.6f, 0.0f, 0.0f);

    drawFrame({{frame, params(view.colorTexture)}});
    EXPECT_TRUE(near(at(wide, onlyInWide), kBackground, 1));

    drawFrame({{wide, params(view.colorTexture)}});
    EXPECT_EQ(portal.builtHalfSize, wide.halfSize);
    EXPECT_TRUE(near(at(wide, onlyInWide), kViewGreen, 3)) << describe(at(wide, onlyInWide));

    // Both in one frame with the one renderer: each is drawn at its own size.
    drawFrame({{wide, params(view.colorTexture)}, {frame, params(view.colorTexture)}});
    EXPECT_EQ(portal.builtHalfSize, frame.halfSize);
    EXPECT_TRUE(near(at(wide, onlyInWide), kViewGreen, 3)) << describe(at(wide, onlyInWide));

    drawFrame({{frame, params(view.colorTexture)}});
    EXPECT_TRUE(near(at(wide, onlyInWide), kBackground, 1));
}

TEST_F(PortalDraw, DepthDrawsTheTunnelBehindThePlane) {
    // Seen from the right, the outside of the tunnel's right wall shows beside the opening.
    lookFrom({3.0f, 2.0f, 5.0f});
    const glm::vec3 wall(1.2f, 0.0f, -0.8f);

    drawFrame({{frame, params(view.colorTexture)}});
    EXPECT_TRUE(near(at(wall), kBackground, 1)) << "the flat surface has no wall";

    engine::PortalDrawParams p = params(view.colorTexture);
    p.depth = 1.0f;
    p.depthScale = 1.0f;
    drawFrame({{frame, p}});
    EXPECT_FALSE(near(at(wall), kBackground, 1)) << "the tunnel wall: " << describe(at(wall));
    EXPECT_TRUE(near(at({0.6f, -0.2f, 0.0f}), kViewGreen, 3)) << describe(at({0.6f, -0.2f, 0.0f}));

    // Half the depth: the wall ends before that point.
    p.depthScale = 0.5f;
    drawFrame({{frame, p}});
    EXPECT_TRUE(near(at(wall), kBackground, 1)) << describe(at(wall));
}

TEST_F(PortalDraw, NothingWithoutAProgramAndReleaseResetsNames) {
    engine::Portal bare;
    bare.draw(frame, params(view.colorTexture));  // no program: returns at once
    EXPECT_EQ(bare.front.vao, 0u);
    EXPECT_EQ(bare.builtHalfSize, glm::vec2(0.0f));

    drawFrame({{frame, params(view.colorTexture)}});
    portal.destroy();
    EXPECT_EQ(portal.program.program, 0u);
    EXPECT_EQ(portal.front.vao, 0u);
    EXPECT_EQ(portal.front.vbo, 0u);
    EXPECT_EQ(portal.tunnel.vao, 0u);
    EXPECT_EQ(portal.tunnel.ebo, 0u);
    portal.destroy();  // nothing left to release
}

}  // namespace
