// Test entry: every test binary runs headless and keeps player files inside the build tree,
// whether it is started by CTest or by hand. Values already set in the environment win (the
// Xvfb run asks for the X11 video driver). Each test process gets a player folder of its own,
// since CTest runs tests side by side and two games writing one settings or profile file at
// once would disturb each other; the folder goes when every test in the process passed.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIO_DRIVER", "dummy", 0);
    const char* given = std::getenv("XDG_DATA_HOME");
    const std::string base = given && *given ? given : QV_TEST_HOME "/data";
    const std::string own = base + "/process-" + std::to_string(static_cast<long>(getpid()));
    setenv("XDG_DATA_HOME", own.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(own, ignored);
    }
    return result;
}
