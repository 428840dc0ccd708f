/*
 * Brings up SDL, the window, Dear ImGui and the application in that order, then repeats frame()
 * until it answers false and takes everything down again. A frame reads the clock and the events,
 * updates the application, runs as many fixed steps as the elapsed time has earned, draws the
 * scene and then the interface over it, and swaps. frame() relies on the application, options and
 * clock that run() stores before the loop. A headless start leaves for runHeadless() instead,
 * which keeps no clock, draws nothing and does its own tear-down.
 */
#include "engine/runner/engine.h"

#include <algorithm>

#include <imgui.h>

#include "engine/files/screenshot.h"
#include "engine/log/log.h"
#include "engine/runner/frame_steps.h"
#include "engine/runner/gl_api.h"
#include "engine/runner/imgui_glue.h"

namespace engine {
namespace {

// The application the console's translator reaches; written just before the console draws.
App* g_translateApp = nullptr;

constexpr SDL_Keycode kBacktick = 0x60;

// The window goes first because SDL_Quit shuts down the video subsystem it belongs to.
void tearDown(Window& window) {
    window.destroy();
    SDL_Quit();
}

}  // namespace

// A plain function, so it can be passed as a function pointer; the application reaches it through
// g_translateApp. With none set, the text comes back untranslated.
const char* appTranslateThunk(const char* text) { return g_translateApp ? g_translateApp->translate(text) : text; }

int Engine::run(App* application, const Options& startOptions) {
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SDL_Init: %s", SDL_GetError());
        return 1;
    }
    // From here on each failed start undoes only the stages already up; the application's
    // shutdown() is not called when its own init() failed.
    if (!window.create(startOptions)) {
        tearDown(window);
        return 1;
    }
    if (!initImGui(window.window, window.context)) {
        tearDown(window);
        return 1;
    }
    if (!application->init()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Inicjalizacja gry nie powiodla sie");
        shutdownImGui();
        tearDown(window);
        return 1;
    }
    if (startOptions.headless) return runHeadless(application, startOptions);

    app = application;
    options = startOptions;
    // The clock starts after init(), so loading time does not count towards the first frame.
    lastTicksNs = SDL_GetTicksNS();
    while (frame()) {
    }

    joinScreenshotWriter();
    // The application shuts down while the window and its OpenGL context still exist; Dear ImGui
    // follows, and the window goes last.
    app->shutdown();
    input.closeGamepads();
    shutdownImGui();
    tearDown(window);
    return 0;
}

bool Engine::frame() {
    const std::uint64_t now = SDL_GetTicksNS();
    // Nanoseconds become seconds, capped: after a 2 s stall the frame still counts as 0.25 s.
    const double dt = std::min(kMaxFrameTime, double(now - lastTicksNs) / 1e9);
    lastTicksNs = now;

    input.beginFrame();

    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window.window, &windowW, &windowH);
    // Uses the pause state left by the previous frame, since this frame's events are not read yet.
    input.layoutTouchControls(app->gameplayActive() && !paused, glm::vec2(float(windowW), float(windowH)));

    bool keepRunning = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_EVENT_QUIT) {
            // The frame is still finished after a quit event; only the return value ends the loop.
            keepRunning = false;
        } else if (event.type == SDL_EVENT_TERMINATING || event.type == SDL_EVENT_WILL_ENTER_BACKGROUND) {
            app->onSuspend();
            if (app->gameplayActive()) input.pause = true;
        } else if (event.type == SDL_EVENT_KEY_DOWN && event.key.key == kBacktick && !event.key.repeat) {
            consoleShown = !consoleShown;
            continue;  // the backtick never reaches text fields or the input record
        }
        if (!imguiConsumesEvent(event)) input.handleEvent(event);
    }

    input.endFrame();

    if (input.f1) panelShown = !panelShown;
    if (input.pause && !app->handlesPause()) paused = !paused;

    // The pointer is released whenever the pause, panel or console is showing. SDL is called only
    // when the wanted mode changes.
    const bool relative = app->wantsRelativeMouse() && !paused && !panelShown && !consoleShown;
    if (relative != input.relativeMouse) {
        SDL_SetWindowRelativeMouseMode(window.window, relative);
        input.relativeMouse = relative;
    }

    if (!paused) app->frameUpdate(input, float(dt));

    const double step = options.fixedStep;
    StepResult steps;
    // While paused the accumulator is left alone, so the interpolation factor below holds still
    // and no time is owed on resuming.
    if (!paused) {
        steps = runFixedSteps(accumulator, dt, step, options.maxStepsPerFrame, [&] {
            app->fixedStep(float(step), input);
            // Asked after the step has run: a true answer ends this frame's stepping without
            // counting that step.
            return app->stopSteps();
        });
    }

    FrameInfo info;
    window.drawableSize(info.width, info.height);
    info.alpha = interpolationAlpha(accumulator, step);
    info.dt = float(dt);

    glViewport(0, 0, info.width, info.height);
    app->render(info);

    beginImGuiFrame();
    app->drawUi(info);

    if (paused) {
        const ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                                ImVec2(0.5f, 0.5f));
        ImGui::Begin("##pauza", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::TextUnformatted("PAUZA  (Esc / P, zeby wrocic)");
        ImGui::End();
    }

    if (panelShown) {
        const float fps = ImGui::GetIO().Framerate;
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
        ImGui::Begin("Silnik");
        ImGui::Text("FPS: %.0f (%.2f ms)", fps, fps > 0.0f ? 1000.0f / fps : 0.0f);
        ImGui::Text("Krokow symulacji w klatce: %d", steps.count);
        ImGui::Text("Rozdzielczosc: %d x %d", info.width, info.height);
        ImGui::TextUnformatted("Esc / P: pauza, F1: panel, ~: konsola, F12: zrzut ekranu");
        ImGui::End();
        app->drawDebugPanel(info);
    }

    if (consoleShown) {
        g_translateApp = app;
        drawConsoleWindow(&consoleShown, appTranslateThunk);
    }

    renderImGui();

    // Both kinds of screenshot come before the swap, as the back buffer's contents are undefined
    // after it.
    if (input.f12) takeScreenshot(info.width, info.height, std::string());
    const std::string requested = app->takeScreenshotRequest();
    if (!requested.empty()) takeScreenshot(info.width, info.height, requested);

    window.swap();

    const int limit = app->fpsLimit();
    if (limit > 0) {
        // A limit of 60 gives a budget of 16,666,666 ns. Time is measured from the start of the
        // frame, so any wait inside the swap counts; zero or less means no limit.
        const std::uint64_t budget = 1000000000ull / std::uint64_t(limit);
        const std::uint64_t elapsed = SDL_GetTicksNS() - now;
        if (elapsed < budget) SDL_DelayPrecise(budget - elapsed);
    }

    return keepRunning && !app->quitRequested();
}

// Each pass is one update and one step of the same fixed length, run as fast as the machine
// allows.
int Engine::runHeadless(App* application, const Options& startOptions) {
    const float step = float(startOptions.fixedStep);
    Input empty;  // never filled from events
    bool keepRunning = true;
    int counter = 0;
    for (;;) {
        // Events are polled on every 60th pass only, so a quit event can wait that long;
        // quitRequested() is checked on each pass.
        if (++counter == 60) {
            counter = 0;
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_EVENT_QUIT) keepRunning = false;
            }
        }
        application->frameUpdate(empty, step);
        application->fixedStep(step, empty);
        keepRunning = keepRunning && !application->quitRequested();
        if (!keepRunning) break;
    }
    application->shutdown();
    shutdownImGui();
    tearDown(window);
    return 0;
}

}  // namespace engine
