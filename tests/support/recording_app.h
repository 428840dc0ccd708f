/*
 * Stands in for a real application so a test can drive the runner and then inspect what happened.
 * Most hooks append their own name to one shared list, which gives both order and counts; the
 * plain queries, such as the pause, quit and frame-limit ones, leave no entry. Answers come from
 * public fields, and two optional callbacks let a test act in the middle of a frame.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/runner/app.h"
#include "engine/runner/input.h"

namespace testsupport {

// An application that records which operations the runner calls, in order, and lets a test
// steer the answers.
class RecordingApp : public engine::App {
public:
    std::vector<std::string> calls;
    bool initResult = true;
    // The default -1 turns this off; 0 quits at the first query.
    int quitAfterFixedSteps = -1;  // quitRequested answers true once this many steps ran
    int fixedSteps = 0;
    int frames = 0;
    bool pauseHandled = false;
    std::string screenshotRequest;
    std::function<void(const engine::FrameInfo&)> onRender;
    std::function<void(int frame)> onFrameUpdate;

    // The comma records the call before the result is returned, so a failing init is listed too.
    bool init() override { return record("init"), initResult; }
    void shutdown() override { record("shutdown"); }
    void frameUpdate(engine::Input&, float) override {
        record("frameUpdate");
        // Passes the number of quitRequested calls so far, since that is where frames is counted.
        if (onFrameUpdate) onFrameUpdate(frames);
    }
    bool wantsRelativeMouse() override { return false; }
    bool gameplayActive() override { return false; }
    void fixedStep(float, engine::Input&) override {
        record("fixedStep");
        ++fixedSteps;
    }
    bool stopSteps() override { return record("stopSteps"), false; }
    void render(const engine::FrameInfo& frame) override {
        record("render");
        if (onRender) onRender(frame);
    }
    void drawUi(const engine::FrameInfo&) override { record("drawUi"); }
    void drawDebugPanel(const engine::FrameInfo&) override { record("drawDebugPanel"); }
    bool handlesPause() override { return pauseHandled; }
    bool quitRequested() override {
        ++frames;
        return quitAfterFixedSteps >= 0 && fixedSteps >= quitAfterFixedSteps;
    }
    void onSuspend() override { record("onSuspend"); }
    int fpsLimit() override { return 0; }
    std::string takeScreenshotRequest() override {
        std::string r;
        // The swap empties the stored request, so one request is handed out once.
        r.swap(screenshotRequest);
        return r;
    }
    const char* translate(const char* text) override { return text; }

    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& c : calls) n += c == name ? 1 : 0;
        return n;
    }

private:
    void record(const char* name) { calls.emplace_back(name); }
};

}  // namespace testsupport
