#pragma once
#include <cstdint>
#include <string>

#include "engine/runner/app.h"

namespace game {

// The game object the runner drives. For now a small stand-in: it draws a cleared frame,
// answers the runner's questions with neutral values and ends a requested autotest after its
// length of game time.
class Game : public engine::App {
public:
    bool init() override;
    void shutdown() override;
    void frameUpdate(engine::Input& input, float dt) override;
    bool wantsRelativeMouse() override;
    bool gameplayActive() override;
    void fixedStep(float step, engine::Input& input) override;
    bool stopSteps() override;
    void render(const engine::FrameInfo& frame) override;
    void drawUi(const engine::FrameInfo& frame) override;
    void drawDebugPanel(const engine::FrameInfo& frame) override;
    bool handlesPause() override;
    bool quitRequested() override;
    void onSuspend() override;
    int fpsLimit() override;
    std::string takeScreenshotRequest() override;
    const char* translate(const char* text) override;

    void startAutotest(float seconds, bool headless, std::int32_t testId, std::uint32_t seed,
                       std::int32_t forcedWeapon);

    bool autotestActive = false;
    double autotestSeconds = 0.0;
    double autotestElapsed = 0.0;
    bool quit = false;
};

}  // namespace game
