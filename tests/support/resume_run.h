#pragma once
// A saved run continued in a program started anew: the title reads the save, "Kontynuuj wyprawę"
// starts the resume, and the frames re-simulate it, one bounded batch each.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "game/core/game.h"

namespace testsupport {

// watch, when given, sees the game after every frame.
inline std::unique_ptr<game::Game> resumeInNewGame(int maxFrames = 2000,
                                                   const std::function<void(const game::Game&)>& watch = {}) {
    constexpr float kDt = 1.0f / 60.0f;
    auto g = std::make_unique<game::Game>();
    g->setScreen(game::Screen::Title);
    EXPECT_TRUE(g->runSaveState.runSave.exists);
    EXPECT_TRUE(g->runSaveState.runSave.compatible);
    if (!g->resumeSavedRun()) return g;
    for (int frame = 0; frame < maxFrames && g->runSaveState.resuming; ++frame) {
        g->runSaveState.resumeFrameGuard = false;
        for (int s = 0; s < 5; ++s) g->fixedStep(kDt, g->commandLatch.input);
        if (watch) watch(*g);
    }
    return g;
}

}  // namespace testsupport
