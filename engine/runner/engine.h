#pragma once
#include <cstdint>

#include "engine/runner/app.h"
#include "engine/runner/input.h"
#include "engine/runner/window.h"

namespace engine {

// The outermost loop: SDL, the window, Dear ImGui, the input record, the frame clock with its
// fixed-step accumulator, and the two loops (windowed frames, and headless steps).
struct Engine {
    App* app = nullptr;
    Options options;
    double accumulator = 0.0;
    std::uint64_t lastTicksNs = 0;
    Window window;
    Input input;
    bool panelShown = false;
    bool consoleShown = false;
    bool paused = false;

    // 0 after a normal end, 1 after a failed start.
    int run(App* application, const Options& startOptions);
    // One displayed frame; true when another frame is to run.
    bool frame();
    // The hidden-window loop of tests and tools: never draws. Always 0.
    int runHeadless(App* application, const Options& startOptions);
};

// Handed to the console window: translates its labels through the running application.
const char* appTranslateThunk(const char* text);

}  // namespace engine
