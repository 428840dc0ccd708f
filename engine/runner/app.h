#pragma once
#include <string>

namespace engine {

struct Input;

// The runner's start options; main fills them.
struct Options {
    const char* title = "Quorran Vesk";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool hiddenWindow = false;
    double fixedStep = 1.0 / 60.0;
    int maxStepsPerFrame = 5;
    bool headless = false;
};

// What one frame draws with: drawable size in pixels, interpolation factor between the last two
// simulation states, and this frame's clamped frame time.
struct FrameInfo {
    int width = 0;
    int height = 0;
    float alpha = 0.0f;
    float dt = 0.0f;
};

// The application the runner drives. The runner knows nothing else of the game.
class App {
public:
    virtual ~App() = default;
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    virtual void frameUpdate(Input& input, float dt) = 0;
    virtual bool wantsRelativeMouse() = 0;
    virtual bool gameplayActive() = 0;
    virtual void fixedStep(float step, Input& input) = 0;
    virtual bool stopSteps() = 0;
    virtual void render(const FrameInfo& frame) = 0;
    virtual void drawUi(const FrameInfo& frame) = 0;
    virtual void drawDebugPanel(const FrameInfo& frame) = 0;
    virtual bool handlesPause() = 0;
    virtual bool quitRequested() = 0;
    virtual void onSuspend() = 0;
    virtual int fpsLimit() = 0;
    virtual std::string takeScreenshotRequest() = 0;
    virtual const char* translate(const char* text) = 0;
};

}  // namespace engine
