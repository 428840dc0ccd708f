#pragma once
// A hidden window with an OpenGL 3.3 core context and the engine's entry points loaded, for
// tests of GPU code. One per test (fixture), released with everything it created.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "engine/runner/app.h"
#include "engine/runner/gl_api.h"
#include "engine/runner/window.h"

namespace testsupport {

class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        engine::Options options;
        options.hiddenWindow = true;
        options.vsync = false;
        options.width = windowWidth;
        options.height = windowHeight;
        ASSERT_TRUE(window.create(options)) << SDL_GetError();
        if (requireFullFramebuffer) {
            int w = 0, h = 0;
            window.drawableSize(w, h);
            if (w < windowWidth || h < windowHeight) GTEST_SKIP() << "window framebuffer is only " << w << "x" << h;
        }
    }
    void TearDown() override {
        window.destroy();
        SDL_Quit();
    }

    // Reads back the pixels of the currently bound read framebuffer, rows bottom to top.
    std::vector<unsigned char> readPixels(int x, int y, int w, int h) {
        std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    // A derived fixture may ask for another size before SetUp runs, and skip (derived SetUp then
    // returns on IsSkipped()) when the drawable cannot hold it.
    int windowWidth = 640;
    int windowHeight = 360;
    bool requireFullFramebuffer = false;
    engine::Window window;
};

}  // namespace testsupport
