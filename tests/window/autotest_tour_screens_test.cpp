// The windowed autotest's menu tour in a real window: the game's frame update drives the tour
// through the test tools' hook and asks for its screenshots; each asked-for picture is the
// interface the game draws at that moment, written under the name the tour gave it. The checks
// catch a tour step that shows an empty screen or the same picture as the step before.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "support/interface_screens.h"
#include "tools/autotest/autotest_hooks.h"
#include "tools/autotest/autotest_lines.h"
#include "tools/autotest/test_tools.h"

namespace {

using AutotestTourScreens = testsupport::InterfaceScreenTest;

TEST_F(AutotestTourScreens, EveryStepShowsItsOwnScreen) {
    game::TestTools tools(*game);
    tools.startAutotest(60.0f, false, 88, 1, -1);
    const std::string logPath = tools.autotest.logPath;
    engine::Input none;
    std::vector<std::string> names;
    std::vector<std::vector<unsigned char>> pictures;
    for (int frame = 0; frame < 143 && !HasFatalFailure(); ++frame) {  // 17.875 s of tour
        game->frameUpdate(none, 0.125f);
        const std::string request = game->takeScreenshotRequest();
        if (request.empty()) continue;
        names.push_back(request);
        pictures.push_back(drawInterface(request, glm::vec3(0.16f, 0.2f, 0.24f)));
    }
    ASSERT_EQ(pictures.size(), std::size_t(game::kMenuTourSteps));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_GT(testsupport::brightPixels(pictures[i]), 1500) << names[i];
        if (i > 0) {
            EXPECT_GT(testsupport::differentPixels(pictures[i - 1], pictures[i]), 2000) << names[i];
        }
    }
    game::releaseAutotestHooks(tools);
    std::remove(logPath.c_str());
}

}  // namespace
