// Test entry: every test binary runs headless and keeps player files inside the build tree,
// whether it is started by CTest or by hand. Values already set in the environment win (the
// Xvfb run asks for the X11 video driver).
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIO_DRIVER", "dummy", 0);
    setenv("XDG_DATA_HOME", QV_TEST_HOME "/data", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
