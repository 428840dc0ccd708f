/*
 * Runs the engine's headless loop with an app that records its calls, and checks their order and
 * the two ways to end: the app's own wish and a queued quit event.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "engine/runner/engine.h"
#include "support/recording_app.h"

namespace {

TEST(HeadlessLoop, OneUpdateAndOneStepPerIterationUntilQuit) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS));
    testsupport::RecordingApp app;
    // The app ends the loop itself after three steps, so the full call list is short and fixed.
    app.quitAfterFixedSteps = 3;
    engine::Engine runner;
    engine::Options options;
    options.headless = true;
    EXPECT_EQ(runner.runHeadless(&app, options), 0);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"frameUpdate", "fixedStep", "frameUpdate", "fixedStep",
                                                   "frameUpdate", "fixedStep", "shutdown"}));
}

TEST(HeadlessLoop, QuitEventIsSeenOnlyEverySixtiethIteration) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS));
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    // Queued before the loop starts, yet sixty steps still run before it is noticed.
    ASSERT_TRUE(SDL_PushEvent(&quit));
    testsupport::RecordingApp app;
    engine::Engine runner;
    engine::Options options;
    options.headless = true;
    EXPECT_EQ(runner.runHeadless(&app, options), 0);
    EXPECT_EQ(app.fixedSteps, 60);
    EXPECT_EQ(app.count("stopSteps"), 0);  // the headless loop never asks
    EXPECT_EQ(app.count("shutdown"), 1);
    EXPECT_EQ(app.count("render"), 0);
}

}  // namespace
