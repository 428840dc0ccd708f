// The windowed runner end to end, in a real window with an OpenGL context (offscreen, or an X
// window under Xvfb).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <SDL3/SDL.h>
#include <stb_image.h>

#include "engine/files/screenshot.h"
#include "engine/runner/engine.h"
#include "engine/runner/gl_api.h"
#include "support/log_capture.h"
#include "support/recording_app.h"

namespace {

namespace fs = std::filesystem;

// The release event is a copy of the press with only the type and the down flag changed, so both
// name the same key. SDL_PushEvent copies the event into the queue, so these locals may go out of
// scope. The render callback calls this mid-frame, so the runner meets the key when it next reads
// the queue.
void pushKey(SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = key;
    e.key.scancode = scancode;
    e.key.down = true;
    SDL_PushEvent(&e);
    SDL_Event up = e;
    up.type = SDL_EVENT_KEY_UP;
    up.key.down = false;
    SDL_PushEvent(&up);
}

// A folder that does not exist gives an empty set, because directory_iterator would throw on it.
// Comparing the sets from before and after a run finds the file F12 wrote without knowing its full
// name.
std::set<std::string> defaultShots(const std::string& dir) {
    std::set<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string n = entry.path().filename().string();
        // rfind with start position 0 can only match at the very beginning, which makes this a
        // prefix test.
        if (n.rfind("zrzut_", 0) == 0) names.insert(n);
    }
    return names;
}

// Top half red, bottom half blue, so the orientation of a screenshot can be checked.
void drawHalves(const engine::FrameInfo& f) {
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts rows from the bottom, so the red upper half starts at height / 2. Subtracting
    // the rounded half gives the odd row, if there is one, to this part. The scissor box is what
    // limits glClear to a half.
    glScissor(0, f.height / 2, f.width, f.height - f.height / 2);
    // The alpha of 0.2 is deliberately not opaque: the check for 255 in the saved file depends on
    // it.
    glClearColor(1, 0, 0, 0.2f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, f.width, f.height / 2);
    glClearColor(0, 0, 1, 0.2f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A scissor test left on would cut later clears down to the bottom half.
    glDisable(GL_SCISSOR_TEST);
}

// The number of renders so far is the script: each callback queues the input for the next frame or
// asks for a screenshot, and the fourth render is the last one.
TEST(WindowedRunner, FrameLoopDrivesTheAppAndTakesScreenshots) {
    const std::string dir = engine::findScreenshotsDir();
    const std::set<std::string> before = defaultShots(dir);
    const std::string named = "qv-test-named.png";
    const std::string last = "qv-test-last.png";
    // A picture left by an earlier run would let the load check pass without a new screenshot.
    // Removing a file that is not there is no error.
    fs::remove(dir + named);
    fs::remove(dir + last);

    testsupport::RecordingApp app;
    engine::Engine runner;
    int renders = 0;
    int updatesWhenPaused = -1;
    engine::FrameInfo firstFrame;
    app.onRender = [&](const engine::FrameInfo& f) {
        if (renders == 0) firstFrame = f;
        drawHalves(f);
        switch (renders++) {
            case 0:
                pushKey(SDLK_F12, SDL_SCANCODE_F12);
                pushKey(SDLK_GRAVE, SDL_SCANCODE_GRAVE);
                break;
            case 1:
                app.screenshotRequest = named;  // the same frame as the F12 press
                pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
                break;
            case 2: {
                // Escape was queued during the previous render, so the engine is already paused
                // here. The same count after run() shows that the last frame made no update
                // either.
                updatesWhenPaused = app.count("frameUpdate");
                SDL_Event quit{};
                quit.type = SDL_EVENT_QUIT;
                SDL_PushEvent(&quit);
                break;
            }
            default:
                app.screenshotRequest = last;  // the quitting frame still takes it
                break;
        }
    };

    engine::Options options;
    options.vsync = false;
    ASSERT_EQ(runner.run(&app, options), 0);

    EXPECT_EQ(renders, 4);
    EXPECT_EQ(firstFrame.width, 1280);
    EXPECT_EQ(firstFrame.height, 720);
    EXPECT_TRUE(runner.consoleShown);  // the backtick toggled it
    EXPECT_TRUE(runner.paused);        // Escape paused the engine: the app does not handle pause
    EXPECT_EQ(app.count("frameUpdate"), updatesWhenPaused);
    EXPECT_EQ(app.count("shutdown"), 1);
    EXPECT_EQ(app.calls.back(), "shutdown");
    EXPECT_EQ(app.calls.front(), "init");

    // Both screenshots of frame 1 and the one of the last frame are on disk once run() returns.
    const std::set<std::string> after = defaultShots(dir);
    // The two named files start with "qv-test-", so they do not enter this count.
    EXPECT_EQ(after.size(), before.size() + 1) << "F12 writes one default-named file";
    for (const std::string& name : {named, last}) {
        SCOPED_TRACE(name);
        int w = 0, h = 0, n = 0;
        // Asking for 4 channels fixes the layout at four bytes a pixel, whatever the file holds,
        // and the bottom row offset below relies on it: 719 * 1280 * 4 = 3681280.
        unsigned char* img = stbi_load((dir + name).c_str(), &w, &h, &n, 4);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        const unsigned char* top = img;
        const unsigned char* bottom = img + size_t(h - 1) * size_t(w) * 4;
        EXPECT_EQ(top[0], 255);
        EXPECT_EQ(top[2], 0);
        EXPECT_EQ(top[3], 255);  // opaque whatever the frame's alpha was
        EXPECT_EQ(bottom[0], 0);
        EXPECT_EQ(bottom[2], 255);
        stbi_image_free(img);
        fs::remove(dir + name);
    }
    // Only files that appeared during the test are deleted; screenshots that were there before
    // stay.
    for (const std::string& n : after)
        if (!before.count(n)) fs::remove(dir + n);
}

// The log capture is made before run() so that it sees the whole start. The "OpenGL: " line is
// expected although init fails.
TEST(WindowedRunner, FailedInitEndsWithCodeOneWithoutShutdown) {
    testsupport::LogCapture log;
    testsupport::RecordingApp app;
    app.initResult = false;
    engine::Engine runner;
    engine::Options options;
    options.hiddenWindow = true;
    EXPECT_EQ(runner.run(&app, options), 1);
    EXPECT_EQ(log.count("Inicjalizacja gry nie powiodla sie"), 1);
    EXPECT_EQ(app.count("shutdown"), 0);
    EXPECT_TRUE(log.containsPrefix("OpenGL: "));
}

// No quit event is sent here: the app's limit of ten fixed steps ends the run. Shutdown is still
// expected once, unlike after a failed init.
TEST(WindowedRunner, HeadlessRunHasAContextButDrawsNothing) {
    testsupport::RecordingApp app;
    app.quitAfterFixedSteps = 10;
    engine::Engine runner;
    engine::Options options;
    options.headless = true;
    options.hiddenWindow = true;
    options.vsync = false;
    EXPECT_EQ(runner.run(&app, options), 0);
    EXPECT_EQ(app.fixedSteps, 10);
    EXPECT_EQ(app.count("render"), 0);
    EXPECT_EQ(app.count("shutdown"), 1);
}

}  // namespace
