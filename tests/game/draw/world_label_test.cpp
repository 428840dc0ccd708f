// Where a label pinned to the world may stand: inside its view and clear of the HUD's panels of the
// frame before, moved the shortest way that keeps it in view.
#include <gtest/gtest.h>

#include <memory>

#include <glm/vec2.hpp>

#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/ui/hud/hud_helpers.h"
#include "support/imgui_frame.h"

namespace {

using game::UiRect;

TEST(LabelRoom, LabelsStayInTheViewAndStepOffThePanels) {
    game::LabelRoom room;
    room.size = {1600.0f, 900.0f};
    const UiRect minimap{1215.0f, 67.0f, 1590.0f, 447.0f};
    const UiRect strip{695.0f, 822.0f, 905.0f, 890.0f};
    room.avoid[0] = minimap;
    room.avoid[1] = strip;
    room.avoidCount = 2;
    // A 100 x 20 text; its shadow takes 2 px more each way, and 4 px are kept from edges and panels.
    const glm::vec2 extent(100.0f, 20.0f);
    struct Case {
        const char* what;
        glm::vec2 at;
        glm::vec2 placed;
    };
    const Case cases[] = {
        {"free", {400.0f, 400.0f}, {400.0f, 400.0f}},
        {"past the right edge", {1550.0f, 500.0f}, {1494.0f, 500.0f}},
        {"past the top left corner", {-20.0f, -5.0f}, {4.0f, 4.0f}},
        {"on the weapon strip: above it", {750.0f, 830.0f}, {750.0f, 796.0f}},
        {"under the minimap's left edge: left of it", {1180.0f, 300.0f}, {1109.0f, 300.0f}},
        {"under the minimap's top: above it", {1300.0f, 80.0f}, {1300.0f, 41.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glm::vec2 at = c.at;
        room.place(at, extent);
        EXPECT_FLOAT_EQ(at.x, c.placed.x);
        EXPECT_FLOAT_EQ(at.y, c.placed.y);
    }

    // With nowhere to go in the view the label stays in it where it got to.
    room.avoid[0] = {0.0f, 0.0f, 1600.0f, 900.0f};
    room.avoidCount = 1;
    glm::vec2 at(700.0f, 950.0f);
    room.place(at, extent);
    EXPECT_FLOAT_EQ(at.x, 700.0f);
    EXPECT_FLOAT_EQ(at.y, 874.0f);
}

TEST(LabelRoom, AvoidsTheHudPanelsOfTheFrameBefore) {
    auto g = std::make_unique<game::Game>();
    g->frameState.hudRects.minimap = {1215.0f, 67.0f, 1590.0f, 447.0f};
    g->frameState.hudRects.replayBar = {640.0f, 150.0f, 960.0f, 200.0f};
    const game::LabelRoom room = game::labelRoom(*g, {10.0f, 20.0f}, {800.0f, 600.0f});
    EXPECT_EQ(room.origin, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(room.size, glm::vec2(800.0f, 600.0f));
    ASSERT_EQ(room.avoidCount, 2) << "only the panels drawn";
    EXPECT_EQ(room.avoid[0].x0, 1215.0f);
    EXPECT_EQ(room.avoid[1].y0, 150.0f);
}

// The town's online line is drawn with the world's labels, before the portal and shop labels and
// the name tags: they keep clear of it as of a panel.
TEST(LabelRoom, KeepsClearOfTheTownsOnlineLine) {
    testsupport::ImGuiFrames frames;
    frames.next();
    auto g = std::make_unique<game::Game>();
    g->screen = game::Screen::InRun;
    g->sim.world.inTown = true;
    g->online.enabled = true;  // and not connected: the line says so
    const glm::vec2 size(1280.0f, 720.0f);
    game::drawTownOnlineHud(*g, ImGui::GetBackgroundDrawList(), glm::mat4(1.0f), {0.0f, 0.0f}, size);
    const UiRect line = g->frameState.hudRects.onlineLine;
    ASSERT_FALSE(line.empty());
    EXPECT_NEAR(0.5f * (line.x0 + line.x1), 640.0f, 1.0f);
    const game::LabelRoom room = game::labelRoom(*g, {0.0f, 0.0f}, size);
    glm::vec2 at(line.x0 + 20.0f, line.y0 + 2.0f);  // "Portal: stage 1 32 m" over the line
    const glm::vec2 extent(140.0f, 16.0f);
    room.place(at, extent);
    EXPECT_FALSE((UiRect{at.x, at.y, at.x + extent.x, at.y + extent.y}.overlaps(line)));
    frames.end();
}

}  // namespace
