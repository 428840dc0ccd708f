#pragma once
// A game with its test tools, whose autotest may be started by the test, with the process-wide
// switches the start changes put back afterwards and the test's log file removed. Each test passes
// its own test id, so that tests running side by side write different log files.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "support/progress_save_switch.h"
#include "tools/autotest/test_tools.h"

namespace testsupport {

class AutotestFixture : public ::testing::Test {
protected:
    void TearDown() override {
        std::string path;
        if (tools) path = tools->autotest.logPath;
        tools.reset();  // lets go of the hooks and closes the log
        game.reset();
        if (!path.empty()) std::remove(path.c_str());
        engine::setRecordMissingTranslations(false);
    }

    void start(bool headless, std::int32_t testId, std::uint32_t seed = 1, float seconds = 60.0f) {
        tools->startAutotest(seconds, headless, testId, seed, -1);
    }

    // The log's lines as written so far (every line is flushed when written).
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::ifstream in(tools->autotest.logPath);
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
    std::unique_ptr<game::TestTools> tools = std::make_unique<game::TestTools>(*game);
};

}  // namespace testsupport
