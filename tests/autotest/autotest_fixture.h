#pragma once
// A game whose autotest may be started by the test, with the process-wide switches the start
// changes put back afterwards and the test's log file removed. Each test passes its own test id,
// so that tests running side by side write different log files.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "support/progress_save_switch.h"

namespace testsupport {

class AutotestFixture : public ::testing::Test {
protected:
    void TearDown() override {
        std::string path;
        if (game) path = game->autotest.logPath;
        game.reset();  // lets go of the hooks and closes the log
        if (!path.empty()) std::remove(path.c_str());
        engine::setRecordMissingTranslations(false);
    }

    void start(bool headless, std::int32_t testId, std::uint32_t seed = 1, float seconds = 60.0f) {
        game->startAutotest(seconds, headless, testId, seed, -1);
    }

    // The log's lines as written so far (every line is flushed when written).
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::ifstream in(game->autotest.logPath);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    bool hasLine(const std::string& line) const {
        for (const std::string& l : logLines())
            if (l == line) return true;
        return false;
    }

    bool hasLineContaining(const std::string& text) const {
        for (const std::string& l : logLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    ProgressSaveSwitch saveSwitch{true};
    std::unique_ptr<game::Game> game = std::make_unique<game::Game>();
};

}  // namespace testsupport
